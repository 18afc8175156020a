// The game thread: one game frame every 50 ms, in lockstep with the other
// machines.
#pragma once

#include "session/gameframe.h"

// Puts the per-game state back to the start: no pause, no panel, no
// timings, the frame counter at startFrame.
void ResetGameThreadState();
// Resets the per-game state and starts the thread; gameThreadRunning stays
// 0 when it could not be started.
void InitGameThread();
// Asks the thread to stop after its current frame; wait for gameThreadAlive to drop.
void StopGameThread();
// Stops the game thread and waits for its end, also when it cleared its
// run flag itself.
void StopGameThreadAndWait();
void GameThread(void* unused);

// The thread's parts, for driving frames one by one.
void BeginGameThread();
// One game frame; 0 when the thread is to end at once.
int RunGameFrame();
void EndGameThread();
