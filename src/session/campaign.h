// The campaign's progression: the map, the music and the objectives of
// each mission of the two sides, and the campaign record's file.
#pragma once

#include "session/gamesave_type.h"

#include <cstddef>

enum : i32 { CAMPAIGN_LAST_MISSION = 15, MENU_CD_TRACK = 2 };

// The campaign record: the player's names and side, the mission reached
// and the objectives met.
extern GameSaveType gameSave;

// "Maps\Human\hMiss%02d.krm" on the human side, "Maps\QORN\qMiss%02d.krm"
// on the machine side.
void FormatCampaignMapName(char* name, std::size_t size, i32 side, i32 mission);
// Tracks 3 to 6 on the human side and 7 to 10 on the machine side, in turn
// by mission.
i32 BattleCDTrack(i32 side, i32 mission);
// The mission just won: its objectives go under its number and the
// campaign moves on to the next mission.
void AdvanceCampaign(u8 secondaryMet);
// 1 with the side and mission (1..15) of a campaign game; 0 in a network
// game or for any other mission number.
int GetCampaignMission(i32* side, i32* mission);

// The campaign record's defaults; returns 1.
int InitGameSave();
// Reads the campaign record from the named file; 0 with a log line when it
// does not open or is short.
int LoadGameSave(const char* name);
int WriteGameSave(const char* path);
