/*
 * Keeps the player's campaign progress in one shared record and derives the map name, music track
 * and current mission from it or from a given side and mission. InitGameSave sets a fresh record
 * and LoadGameSave replaces it from a file. AdvanceCampaign then marks the finished mission and
 * moves to the next.
 */
#include "session/campaign.h"

#include "session/globals.h"
#include "session/players.h"
#include "session/savefile.h"
#include "host/files.h"
#include "platform/debug.h"

#include <cstdio>
#include <cstring>

GameSaveType gameSave;

enum : i32 { HUMAN_FIRST_TRACK = 3, MACHINE_FIRST_TRACK = 7, TRACKS_PER_SIDE = 4 };
enum : u32 { GAME_SAVE_RECORD_SIZE = 112 };

// Any side but the human one gets the other folder; human mission 4 gives hMiss04.krm.
void FormatCampaignMapName(char* name, std::size_t size, i32 side, i32 mission)
{
    const char* format = side == SIDE_HUMAN ? "Maps\\Human\\hMiss%02d.krm" : "Maps\\QORN\\qMiss%02d.krm";
    std::snprintf(name, size, format, mission);
}

// Each side cycles through four tracks: human mission 5 gives 3 + 1 = 4, machine mission 8 gives 7
// + 0 = 7.
i32 BattleCDTrack(i32 side, i32 mission)
{
    i32 first = side == SIDE_HUMAN ? HUMAN_FIRST_TRACK : MACHINE_FIRST_TRACK;
    return first + mission % TRACKS_PER_SIDE;
}

// The outputs are written only on 1. Any hardware type other than the machine side counts as
// human.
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
    // Must come before the increment, so that the objectives go under the mission just finished.
    RecordObjectives(gameSave.currLevel, secondaryMet);
    gameSave.currLevel++;
}

int InitGameSave()
{
    std::memset(&gameSave, 0, sizeof(gameSave));
    gameSave.version = GAME_SAVE_TAG;
    CopyString(gameSave.name, "Player1", sizeof(gameSave.name));
    CopyString(gameSave.fullName, "Player One", sizeof(gameSave.fullName));
    gameSave.hardwareType = SIDE_HUMAN;
    // Missions count from 1; GetCampaignMission refuses 0.
    gameSave.currLevel = 1;
    return 1;
}

int LoadGameSave(const char* name)
{
    std::FILE* file = HostFileOpen(name, "rb");
    if (!file) {
        DebugPrintf("Could not read game save '%s'\n", name);
        return 0;
    }
    u8 bytes[GAME_SAVE_RECORD_SIZE];
    // The whole record is read before anything is stored, so a missing or short file leaves
    // gameSave untouched.
    int read = std::fread(bytes, 1, sizeof(bytes), file) == sizeof(bytes);
    std::fclose(file);
    if (!read) {
        DebugPrintf("Problem reading game save '%s'\n", name);
        return 0;
    }
    SaveReaderType record = SaveReaderOf(bytes, sizeof(bytes));
    // The reads must follow the file's field order, since each one continues where the last ended.
    gameSave.version = ReadSaveU32(&record);
    ReadSaveBytes(&record, gameSave.name, GAME_SAVE_NAME_SIZE);
    // The file may hold a name without a terminator, so one is forced into the last byte.
    gameSave.name[GAME_SAVE_NAME_SIZE - 1] = 0;
    ReadSaveBytes(&record, gameSave.fullName, GAME_SAVE_FULL_NAME_SIZE);
    gameSave.fullName[GAME_SAVE_FULL_NAME_SIZE - 1] = 0;
    gameSave.hardwareType = (i16)ReadSaveU16(&record);
    gameSave.currLevel = (i16)ReadSaveU16(&record);
    ReadSaveBytes(&record, gameSave.primaryObj, CAMPAIGN_OBJECTIVE_SLOTS);
    ReadSaveBytes(&record, gameSave.secondaryObj, CAMPAIGN_OBJECTIVE_SLOTS);
    return 1;
}

// Campaign files are not written: the path is not used.
int WriteGameSave(const char* path)
{
    (void)path;
    return 1;
}
