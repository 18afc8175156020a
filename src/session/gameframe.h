// The game thread's state that every folder reads: its run and pause
// flags, the game frame counter and the frame timings.
#pragma once

#include "platform/types.h"

#include <atomic>

struct MissionEventType;

enum : i32 { GAME_FRAME_MS = 50, MIN_FRAME_SLEEP_MS = 2 };

// 1 while the thread is to go on; cleared to stop it.
extern std::atomic<u32> gameThreadRunning;
// 1 from just before the thread starts until its last act.
extern std::atomic<u32> gameThreadAlive;
extern u32 pauseRequest;
extern u32 paused;
// The number of the current game frame (20 a second). Atomic: the game
// thread counts it, the window thread and the log read it.
extern std::atomic<i32> gframecount;
// The frame a game starts at: 0, or a loaded game's saved frame.
extern i32 startFrame;
extern MissionEventType* missionEventCursor;
// The claim-victory panel has been offered in this network game.
extern i32 victoryOffered;
// Set by the options page when the local player leaves a network game, and
// when the claim of victory is made.
extern std::atomic<u32> leavingGame;
extern std::atomic<i32> victoryClaimed;

// A test may step the game thread: while steppedGame is set, each game
// frame waits until gameFramesRun falls behind gameFramesGranted, runs
// without sleeping and counts itself in gameFramesRun. Both counts start
// at 0 with each game.
extern std::atomic<int> steppedGame;
extern std::atomic<i32> gameFramesGranted, gameFramesRun;
// Run by the game thread right after each game tick; null but for tests
// and tools that follow the simulation frame by frame.
extern std::atomic<void (*)()> gameTickHook;

// Timing of the frames, for the developer status lines.
extern i32 frameWorkTime, frameSleepTime, totalWorkTime, totalSleepTime, timedFrames;
// Milliseconds spent waiting for the frame's messages, summed, and the
// number of frames summed.
extern i32 gameLatencySum, gameLatencySamples;

// Set by any thread to have the game thread destroy every other player's
// units before its next tick.
extern std::atomic<u32> opponentsDestroyRequested;
