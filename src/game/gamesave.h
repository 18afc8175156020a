// Save games and the campaign record.
#pragma once

#include "platform/types.h"

enum : int { GAME_SAVE_NAME_SIZE = 24, GAME_SAVE_FULL_NAME_SIZE = 40, CAMPAIGN_OBJECTIVE_SLOTS = 20 };

// The campaign: the side played, the mission reached and, per mission
// number, whether its primary and secondary objectives were met.
struct GameSaveType {
    u32 version;
    char name[GAME_SAVE_NAME_SIZE];
    char fullName[GAME_SAVE_FULL_NAME_SIZE];
    i16 hardwareType;
    i16 currLevel;
    u8 primaryObj[CAMPAIGN_OBJECTIVE_SLOTS];
    u8 secondaryObj[CAMPAIGN_OBJECTIVE_SLOTS];
};

extern GameSaveType gameSave;

void ReadSaveSlotNames();
// The record of a new campaign: "Player1", the human side, mission 1.
int InitGameSave();
// Makes a pre-loaded save current and chooses its mission's map.
void CopyMidGameSave();
// Completes a pre-loaded save over the freshly loaded level; 1 on success.
int LoadMidGamePositionPost(i32 slot);
