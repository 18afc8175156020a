// A machine of a network game: hosts or joins a session on 127.0.0.1,
// then plays scripted orders to its player's units in lockstep and writes,
// in its folder, the hash of the simulation after each frame and the count
// of units still moving at the end ("checksums.txt") and each frame's work
// time in milliseconds ("frametimes.txt").
#pragma once

#include "options.h"

// --root DIR --port PORT --players N --frames N [--host 1] [--name NAME]; 0 on success.
int RunMachine(const DriverOptionsType* options);
