// The briefing's looped music: faded in while the briefing runs and faded
// out at its end. Without the tune in the music library it is silent.
#pragma once

#include "platform/streamsample.h"

enum : i32 { BRIEF_MUSIC_SILENT = -10000, BRIEF_MUSIC_LEVEL = -500, BRIEF_MUSIC_FADED = -9500 };

extern StreamingSampleType briefMusic;
extern i32 briefMusicVolume; // hundredths of a decibel

// The next volume of the fade-in, and the step of the fade-out.
i32 FadeInVolume(i32 volume);
i32 FadeOutStep(i32 volume);

void StartBriefingMusic();
// One frame: the fade-in moves on and the stream is refilled.
void PollBriefingMusic();
// Fades out, refilling meanwhile, and stops the stream.
void StopBriefingMusic();
