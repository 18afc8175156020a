#include "session/campaign.h"

#include "session/globals.h"
#include "session/players.h"

#include <cstdio>

GameSaveType gameSave;

enum : i32 { HUMAN_FIRST_TRACK = 3, MACHINE_FIRST_TRACK = 7, TRACKS_PER_SIDE = 4 };

void FormatCampaignMapName(char* name, std::size_t size, i32 side, i32 mission)
{
    const char* format = side == SIDE_HUMAN ? "Maps\\Human\\hMiss%02d.krm" : "Maps\\QORN\\qMiss%02d.krm";
    std::snprintf(name, size, format, mission);
}

i32 BattleCDTrack(i32 side, i32 mission)
{
    i32 first = side == SIDE_HUMAN ? HUMAN_FIRST_TRACK : MACHINE_FIRST_TRACK;
    return first + mission % TRACKS_PER_SIDE;
}

int GetCampaignMission(i32* side, i32* mission)
{
    if (networkGame || gameSave.currLevel < 1 || gameSave.currLevel > CAMPAIGN_LAST_MISSION)
        return 0;
    *side = players[1].hardwareType == SIDE_MACHINE ? SIDE_MACHINE : SIDE_HUMAN;
    *mission = gameSave.currLevel;
    return 1;
}

// A mission number outside the tables (a damaged save or recording) has
// nowhere to be recorded.
static void RecordObjectives(i32 mission, u8 secondaryMet)
{
    if (mission < 0 || mission >= CAMPAIGN_OBJECTIVE_SLOTS)
        return;
    gameSave.primaryObj[mission] = 1;
    gameSave.secondaryObj[mission] = secondaryMet;
}

void AdvanceCampaign(u8 secondaryMet)
{
    RecordObjectives(gameSave.currLevel, secondaryMet);
    gameSave.currLevel++;
}
