// Loading a saved game over the level its map made: the world is reset,
// every section but the pre-loaded ones is read, and unit links are
// rebuilt from their GUIDs.
#pragma once

#include "platform/types.h"

// 1 loaded; 0 when the file does not open or is damaged, and then nothing
// of it is left in the world.
int LoadMidGamePositionPost(i32 slot);
// Reads the sections of a slot file image over a reset world; 0 for a
// damaged image.
int LoadSavedSections(const u8* data, u32 size);
// Empties every list that the sections fill.
void DiscardLoadedGame();
