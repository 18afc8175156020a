// Game recording and playback.
#pragma once

#include "game/gamemsg.h"

extern char recordFileName[256];

// Stand-ins until recording is built.
void RecordFrameStart();
void RecordFrameEnd();
void RecordMessage(const GameMessageType* message);
void PlaybackFrame();
