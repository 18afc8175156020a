// A machine of a network game: hosts or joins a session on 127.0.0.1,
// then plays scripted frames in lockstep and writes, in its folder, the
// checksum of the messages executed up to each frame ("checksums.txt") and
// each frame's work time in milliseconds ("frametimes.txt").
#pragma once

#include "options.h"

// --root DIR --port PORT --players N --frames N [--host 1] [--name NAME]; 0 on success.
int RunMachine(const DriverOptionsType* options);
