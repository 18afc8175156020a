// Save games: the campaign record, the 16 slot files and their
// descriptions, saving a game and pre-loading a slot.
//
// Slot file "%s\saves\slot%02d.sav": a 64-byte description, then the
// sections (savesections.h) in a fixed order, ended by section 255.
#pragma once

#include "session/campaign.h"
#include "session/gamesave_type.h"
#include "session/globals.h"
#include "session/players.h"
#include "platform/datafile.h"

#include <vector>

// What a pre-load read from a slot, until the next game start takes it.
extern GameSaveType preloadGameSave;
extern PlayerType preloadPlayers[SAVED_PLAYERS];
extern char saveSlotNames[SAVE_SLOT_COUNT][SAVE_SLOT_NAME_SIZE];

// The campaign record's defaults; returns 1.
int InitGameSave();
void SaveSlotFileName(i32 slot, char* out, u32 size);
void ReadSaveSlotNames();
// 0 deleted, -1 failure.
int DeleteSaveSlot(i32 slot);
// 1 when the slot file was replaced by the new save; on failure the old
// file stays as it was and the player is told.
int SaveMidGamePosition(i32 slot, const char* description);
// 1 pre-loaded (loadSlotPending is set), 0 when the file is not readable
// or damaged.
int LoadMidGamePosition(i32 slot, i32 quiet);
// Makes the pre-loaded state current and chooses the saved mission's map
// (mapName, missionIndex).
void CopyMidGameSave();
int LoadGameSave(const char* name);
int WriteGameSave(const char* path);

// The whole slot file as written by SaveMidGamePosition, for the tests.
void BuildSaveImage(const char* description, struct SaveWriterType* file);
// The pre-load's walk over a slot file image: 1 when sections 1 and 10
// were read and the file is whole.
int PreloadSaveImage(const u8* data, u32 size);
// The slot file read whole; 0 when it does not open or is too large.
int ReadSaveFile(const char* path, std::vector<u8>* bytes);
