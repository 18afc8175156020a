// The 16 save slots: their file names and descriptions, deleting one, and
// the save and the pre-load, which the game sets since they need every
// part of the game.
//
// Slot file "%s\saves\slot%02d.sav": a 64-byte description, then the
// game's sections in a fixed order, ended by section 255.
#pragma once

#include "session/gamesave_type.h"

extern char saveSlotNames[SAVE_SLOT_COUNT][SAVE_SLOT_NAME_SIZE];

void SaveSlotFileName(i32 slot, char* out, u32 size);
// The file a save is written to before it replaces the slot's.
void SaveSlotTempName(i32 slot, char* out, u32 size);
// A save that was killed half way leaves its temporary file behind.
void RemoveLeftoverSaveFiles();
void ReadSaveSlotNames();
// 0 deleted, -1 failure.
int DeleteSaveSlot(i32 slot);

// The game sets both as it starts and clears them as it shuts down.
struct SaveSlotHooksType {
    // 1 when the slot file was replaced by the new save; on failure the
    // old file stays as it was and the player is told.
    int (*save)(i32 slot, const char* description);
    // 1 pre-loaded (loadSlotPending is set), 0 when the file is not
    // readable or damaged.
    int (*preload)(i32 slot, i32 quiet);
};
extern SaveSlotHooksType saveSlotHooks;

// The hooks' calls; 0 with a log line while they are not set.
int SaveGameToSlot(i32 slot, const char* description);
int PreloadSaveSlot(i32 slot, i32 quiet);
