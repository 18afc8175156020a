// Game recording and playback.
#pragma once

#include "game/gamemsg.h"

extern char recordFileName[256];

// Stand-ins until recording is built.
void RecordFrameStart();
void RecordFrameEnd();
void RecordMessage(const GameMessageType* message);
void PlaybackFrame();
// The begin-game mode starts recording; the main menu starts play-back,
// which gives the recorded mission and side.
void StartRecording();
void StartPlayback(u8* mission, u8* side);
