/*
 * Defines the state shared with the game thread; nothing is initialised here explicitly, so flags
 * and counters start at zero and the pointers at null.
 */
#include "session/gameframe.h"

std::atomic<u32> gameThreadRunning;
std::atomic<u32> gameThreadAlive;
u32 pauseRequest;
u32 paused;
std::atomic<i32> gframecount;
i32 startFrame;
MissionEventType* missionEventCursor;
i32 victoryOffered;
std::atomic<u32> leavingGame;
std::atomic<i32> victoryClaimed;
i32 frameWorkTime, frameSleepTime, totalWorkTime, totalSleepTime, timedFrames;
i32 gameLatencySum, gameLatencySamples;
std::atomic<int> steppedGame;
std::atomic<i32> gameFramesGranted, gameFramesRun;
std::atomic<void (*)()> gameTickHook;
std::atomic<u32> opponentsDestroyRequested;
