// Save games.
#pragma once

void ReadSaveSlotNames();
