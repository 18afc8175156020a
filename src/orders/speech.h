// Speech groups: a channel does not repeat a line of the group it plays.
#pragma once

#include "platform/types.h"

enum : int { SPEECH_GROUP_ENTRIES = 360 };
enum : u8 { SPEECH_GROUP_NONE = 255 };

// One group per sample number; 255 belongs to no group.
extern u8 speechGroups[SPEECH_GROUP_ENTRIES];

// Fills the speech group of every sample number.
void InitSpeechPriorities();

// Forgets every pending and requested line and stops following the channels.
void ResetSpeechLines();
// Starts the pending lines of channels 2, 1 and 0.
void ServeSpeechChannels();
