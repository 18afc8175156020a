// The developer keys of the in-game poll (with the developer keys switch
// on and the chat line closed).
#pragma once

#include "platform/types.h"

// 1 while the terrain and object palettes have no colour balance.
extern i32 colourBalanceRemoved;

// Ctrl+D, Ctrl+M and Ctrl+S; they work during play-back too.
void PollDeveloperSwitchKeys();
// Ctrl+X and X, every frame while held.
void PollDeveloperDamageKeys();
// G: the colour settings dialog.
void PollColourDialogKey();
// Ctrl+C and Ctrl+F: the mission counts as completed or failed.
void PollDeveloperMissionKeys();
