// The campaign record's type and the sizes of the save slots, without the
// functions that save and load them.
#pragma once

#include "platform/datafile.h"

enum : int {
    SAVE_SLOT_COUNT = 16,
    SAVE_SLOT_NAME_SIZE = 64,
    GAME_SAVE_NAME_SIZE = 24,
    GAME_SAVE_FULL_NAME_SIZE = 40,
    CAMPAIGN_OBJECTIVE_SLOTS = 20,
    SAVED_PLAYERS = 3,
    // The root plus "\saves\slotNN.sav" always fits.
    SAVE_PATH_SIZE = ROOT_DIRECTORY_SIZE + 32,
};

// "KRS1" as a little-endian tag.
enum : u32 { GAME_SAVE_TAG = 0x3153524B };

struct GameSaveType {
    u32 version;
    char name[GAME_SAVE_NAME_SIZE];
    char fullName[GAME_SAVE_FULL_NAME_SIZE];
    i16 hardwareType;
    i16 currLevel;
    u8 primaryObj[CAMPAIGN_OBJECTIVE_SLOTS];
    u8 secondaryObj[CAMPAIGN_OBJECTIVE_SLOTS];
};
