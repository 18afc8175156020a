// The computer opponent.
#pragma once

#include "platform/types.h"

// GUIDs that computer players' aircraft and submarines go after.
extern u32 aiSubmarineTarget;
extern u32 aiGunshipTarget;
// Frames between two recomputations of the DEFCON level (AI rules).
extern i32 defconFrequency;

void PollAI();
void UpdateDefconLevel();
