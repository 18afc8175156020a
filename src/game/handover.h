// The display-state hand-over: once per game frame the game thread copies
// what the display needs into a staging copy; once per drawn frame the
// window thread moves it into its own display copies. The display reads
// only these copies.
#pragma once

#include "session/handover.h"

void InitDisplayState();
void ShutdownDisplayState();
// Game thread, once per game frame.
void SnapshotDisplayState();
// Window thread, once per drawn frame.
void PublishDisplayState();
