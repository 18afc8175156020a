// Save games: saving a game into a slot file and pre-loading one; the
// sections are those of savesections.h.
#pragma once

#include "session/campaign.h"
#include "session/gamesave_type.h"
#include "session/globals.h"
#include "session/players.h"
#include "session/saveslots.h"
#include "platform/datafile.h"

#include <vector>

// What a pre-load read from a slot, until the next game start takes it.
extern GameSaveType preloadGameSave;
extern PlayerType preloadPlayers[SAVED_PLAYERS];

// The slots' save and pre-load hooks are this module's.
void InitSaveSlotHooks();
void ShutdownSaveSlotHooks();
// 1 when the slot file was replaced by the new save; on failure the old
// file stays as it was and the player is told.
int SaveMidGamePosition(i32 slot, const char* description);
// 1 pre-loaded (loadSlotPending is set), 0 when the file is not readable
// or damaged.
int LoadMidGamePosition(i32 slot, i32 quiet);
// Makes the pre-loaded state current and chooses the saved mission's map
// (mapName, missionIndex).
void CopyMidGameSave();

// The whole slot file as written by SaveMidGamePosition, for the tests.
void BuildSaveImage(const char* description, struct SaveWriterType* file);
// The pre-load's walk over a slot file image: 1 when sections 1 and 10
// were read and the file is whole.
int PreloadSaveImage(const u8* data, u32 size);
// The slot file read whole; 0 when it does not open or is too large.
int ReadSaveFile(const char* path, std::vector<u8>* bytes);
