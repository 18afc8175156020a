// CD music: the disc's audio tracks, one at a time, repeated by the window
// procedure when a track ends; the music volume is the mixer's CD line.
#pragma once

#include "platform/types.h"

enum : int { MCI_ERROR_TEXT_SIZE = 128 };
enum : i32 { CD_TRACK_CURRENT = -1, MUSIC_OPTION = 1 };

extern u32 cdDeviceId;
extern i32 cdTrackCount;
extern i32 currentCdTrack;
extern i32 cdMixerDevice;
extern i32 cdVolumeAvailable;
extern u32 cdVolumeControlId;
extern u32 lastCdVolume;
extern char mciErrorText[MCI_ERROR_TEXT_SIZE];

// 0 for success, else the device's error.
u32 InitCDaudio();
u32 CloseCDaudio();
// Starts a track (or CD_TRACK_CURRENT); with the music option at 0 it only
// remembers the track. 0 when nothing was sent.
u32 PlayCDaudio(i32 track);
// Forgets the current track and stops.
u32 StopCDaudio();
// Stops, keeping the current track for a later resume.
u32 PauseCDaudio();
u32 GetCDVolume();
// 0 to 0xFFFF; moving to 0 pauses the music, moving up from 0 resumes it.
void SetCDVolume(u32 volume);
const char* MciErrorString(u32 error);
