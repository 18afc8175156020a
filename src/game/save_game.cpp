/*
 * Saves and loads the mission header, the players, the number of unit types and a few global
 * values. Saving reads the live state, while loading puts the header and players into preload
 * copies and the frame number into startFrame, so the running game's own records are not
 * overwritten. The boundary set is the exception: Load_Misc loads it on the spot. Fields have no
 * tags in the file, so the order and width of the reads must follow the writes exactly.
 */
#include "game/gamesave.h"
#include "game/gamethread.h"
#include "game/savesections.h"
#include "platform/debug.h"
#include "unitinfo/unitinfo.h"
#include "world/boundary.h"
#include "world/bridges.h"

enum : u32 {
    GAMESAVE_BLOCK_VERSION = 1,
    PLAYERS_VERSION = 1,
    UNITINFO_VERSION = 1,
    MISC_VERSION = 3,
    PLAYER_BLOCK_SIZE = 32,
    PLAYER_PROGRESS_BYTES = 3,
};

// Writes nothing when times is 0 or less.
void WriteSaveU8Repeated(SaveWriterType* file, u32 value, int times)
{
    for (int i = 0; i < times; i++)
        WriteSaveU8(file, value);
}

// Gives the last of the bytes read, or 0 when times is 0 or less. The count must be the one used
// for writing, or the reads that follow are shifted.
u8 ReadSaveU8Repeated(SaveReaderType* file, int times)
{
    u8 value = 0;
    for (int i = 0; i < times; i++)
        value = ReadSaveU8(file);
    return value;
}

// A text field of its full size, terminated whatever the file holds.
static void ReadSaveText(SaveReaderType* file, char* text, u32 size)
{
    ReadSaveBytes(file, text, size);
    // The last byte is given up to the terminator, so a field of 16 bytes keeps at most 15
    // characters; size must not be 0.
    text[size - 1] = 0;
}

// Counts the non-zero bytes, whatever their value; used for the debug output.
static int CountMarked(const u8* missions)
{
    int count = 0;
    for (int i = 0; i < CAMPAIGN_OBJECTIVE_SLOTS; i++)
        count += missions[i] != 0;
    return count;
}

// Takes its values from gameSave, whereas the loader fills preloadGameSave. Both objective tables
// are written at full length, without a count.
void Save_OldGameSaveBlock(SaveWriterType* file)
{
    u32 position = BeginSaveSection(SECTION_GAMESAVE, GAMESAVE_BLOCK_VERSION, file);
    WriteSaveU16(file, gameSave.version);
    WriteSaveBytes(file, gameSave.name, GAME_SAVE_NAME_SIZE);
    WriteSaveBytes(file, gameSave.fullName, GAME_SAVE_FULL_NAME_SIZE);
    WriteSaveU16(file, (u16)gameSave.hardwareType);
    WriteSaveU16(file, (u16)gameSave.currLevel);
    WriteSaveBytes(file, gameSave.primaryObj, CAMPAIGN_OBJECTIVE_SLOTS);
    WriteSaveBytes(file, gameSave.secondaryObj, CAMPAIGN_OBJECTIVE_SLOTS);
    EndSaveSection(position, file);
}

// Fills the record first and checks it last, so the debug output shows the values even of a header
// that is then refused.
int Load_OldGameSaveBlock(SaveReaderType* file, u32 version)
{
    (void)version;
    GameSaveType* record = &preloadGameSave;
    DebugPrintf("Load_OldGameSaveBlock\n");
    // Only the low 16 bits are in the file and the upper half stays as it was: 0x00050003 with 4
    // read becomes 0x00050004.
    record->version = (record->version & 0xFFFF0000u) | ReadSaveU16(file);
    ReadSaveText(file, record->name, GAME_SAVE_NAME_SIZE);
    ReadSaveText(file, record->fullName, GAME_SAVE_FULL_NAME_SIZE);
    record->hardwareType = (i16)ReadSaveU16(file);
    record->currLevel = (i16)ReadSaveU16(file);
    ReadSaveBytes(file, record->primaryObj, CAMPAIGN_OBJECTIVE_SLOTS);
    ReadSaveBytes(file, record->secondaryObj, CAMPAIGN_OBJECTIVE_SLOTS);
    DebugPrintf("\tversion %d\n", (i32)record->version);
    // One buffer can serve both names because each is printed before the next call reuses it.
    char shown[GAME_SAVE_FULL_NAME_SIZE];
    DebugPrintf("\tname '%s'\n", PrintableText(record->name, shown, sizeof(shown)));
    DebugPrintf("\tfullName '%s'\n", PrintableText(record->fullName, shown, sizeof(shown)));
    DebugPrintf("\thardwareType %d\n", record->hardwareType);
    DebugPrintf("\tcurrLevel %d\n", record->currLevel);
    DebugPrintf("\tprimaryObj %d\n", CountMarked(record->primaryObj));
    DebugPrintf("\tsecondaryObj %d\n", CountMarked(record->secondaryObj));
    // Mission 0 is refused, and the upper bound keeps currLevel a valid index into the objective
    // tables. Both fields are signed, so 0xFFFF in the file arrives as -1 and fails as well.
    if (!file->failed && (record->currLevel < 1 || record->currLevel >= CAMPAIGN_OBJECTIVE_SLOTS ||
                          record->hardwareType < 0 || record->hardwareType > SIDE_MACHINE))
        FailSaveRead(file, "Load_OldGameSaveBlock: Bad mission %d of side %d\n", record->currLevel,
                     record->hardwareType);
    return !file->failed;
}

// Each i32 is cut down to one byte, so only values from 0 to 255 come back unchanged.
static void SaveProgressBytes(SaveWriterType* file, const i32* progress)
{
    for (u32 i = 0; i < PLAYER_PROGRESS_BYTES; i++)
        WriteSaveU8(file, (u32)progress[i]);
}

// The order here is the file format and LoadPlayer repeats it line by line. The index is not
// written; it only serves the debug output.
static void SavePlayer(SaveWriterType* file, i32 index, const PlayerType* player)
{
    WriteSaveBytes(file, player->name, PLAYER_NAME_SIZE);
    WriteSaveBytes(file, player->fullName, PLAYER_FULL_NAME_SIZE);
    WriteSaveU32(file, player->colour);
    WriteSaveU32(file, player->halfColour);
    WriteSaveU32(file, (u32)player->resources);
    WriteSaveU32(file, (u32)player->noofunitsiown);
    DebugPrintf("Saving noofunitsiown for P%d = %d\n", index, player->noofunitsiown);
    WriteSaveU32(file, (u32)player->firepower);
    WriteSaveU8(file, player->hardwareType);
    WriteSaveU8(file, player->present);
    WriteSaveU8(file, player->colourIndex);
    WriteSaveU8(file, player->aiControlled);
    WriteSaveU8(file, player->aiHomeSquareX);
    WriteSaveU8(file, player->aiHomeSquareY);
    // The levels are signed: -2 is stored as 254, and the i8 cast on loading makes it -2 again.
    WriteSaveU8(file, (u8)player->armourLevel);
    WriteSaveU8(file, (u8)player->speedLevel);
    WriteSaveU8(file, (u8)player->firepowerLevel);
    WriteSaveU32(file, player->aiBuildPending);
    for (u32 count : player->aiBuildCount)
        WriteSaveU32(file, count);
    WriteSaveU32(file, player->aiEngineerCount);
    const i32 words[] = {player->complete,  player->failed,       player->emJam,
                         player->cashSpent, player->unitsOrdered, player->buildingsConstructed,
                         player->spareWord, player->techLevel,    player->techProgress};
    for (i32 word : words)
        WriteSaveU32(file, (u32)word);
    SaveProgressBytes(file, player->upgradeProgress);
    SaveProgressBytes(file, player->degradeProgress);
}

// No count is written: the section holds exactly SAVED_PLAYERS records, so changing that number
// changes the format.
void Save_Players(SaveWriterType* file)
{
    u32 position = BeginSaveSection(SECTION_PLAYERS, PLAYERS_VERSION, file);
    for (i32 i = 0; i < SAVED_PLAYERS; i++)
        SavePlayer(file, i, &players[i]);
    EndSaveSection(position, file);
}

static void LoadProgressBytes(SaveReaderType* file, i32* progress)
{
    for (u32 i = 0; i < PLAYER_PROGRESS_BYTES; i++)
        progress[i] = ReadSaveU8(file);
}

// Clears the player first, so that fields the file does not hold start at 0, and takes the index
// from the position in the section.
static void LoadPlayer(SaveReaderType* file, i32 index, PlayerType* player)
{
    std::memset(player, 0, sizeof(PlayerType));
    player->index = index;
    ReadSaveText(file, player->name, PLAYER_NAME_SIZE);
    ReadSaveText(file, player->fullName, PLAYER_FULL_NAME_SIZE);
    player->colour = ReadSaveU32(file);
    player->halfColour = ReadSaveU32(file);
    player->resources = ReadSaveI32(file);
    player->noofunitsiown = ReadSaveI32(file);
    DebugPrintf("Loading noofunitsiown for P%d = %d\n", index, player->noofunitsiown);
    player->firepower = ReadSaveI32(file);
    player->hardwareType = ReadSaveU8(file);
    player->present = ReadSaveU8(file);
    player->colourIndex = ReadSaveU8(file);
    player->aiControlled = ReadSaveU8(file);
    player->aiHomeSquareX = ReadSaveU8(file);
    player->aiHomeSquareY = ReadSaveU8(file);
    player->armourLevel = (i8)ReadSaveU8(file);
    player->speedLevel = (i8)ReadSaveU8(file);
    player->firepowerLevel = (i8)ReadSaveU8(file);
    player->aiBuildPending = ReadSaveU32(file);
    for (u32& count : player->aiBuildCount)
        count = ReadSaveU32(file);
    player->aiEngineerCount = ReadSaveU32(file);
    // Same order as the words array in SavePlayer; an entry added to one needs its twin in the
    // other.
    i32* words[] = {&player->complete,  &player->failed,       &player->emJam,
                    &player->cashSpent, &player->unitsOrdered, &player->buildingsConstructed,
                    &player->spareWord, &player->techLevel,    &player->techProgress};
    for (i32* word : words)
        *word = ReadSaveI32(file);
    LoadProgressBytes(file, player->upgradeProgress);
    LoadProgressBytes(file, player->degradeProgress);
    // Not in the file. This field needs -1, not the 0 that clearing left, while the two flags
    // below start at 0.
    player->leaveFrame = -1;
    player->eliminated = player->lost = 0;
}

// Reads on to the last player even if the file fails on the way; the result tells the caller
// whether preloadPlayers can be used.
int Load_Players(SaveReaderType* file, u32 version)
{
    (void)version;
    for (i32 i = 0; i < SAVED_PLAYERS; i++)
        LoadPlayer(file, i, &preloadPlayers[i]);
    return !file->failed;
}

void Save_UnitInfo(SaveWriterType* file)
{
    u32 position = BeginSaveSection(SECTION_UNITINFO, UNITINFO_VERSION, file);
    WriteSaveU32(file, UNIT_TYPE_COUNT);
    EndSaveSection(position, file);
}

// Reads nothing and accepts any section, so the saved number of unit types is not compared with
// UNIT_TYPE_COUNT here.
int Load_UnitInfo(SaveReaderType* file, u32 version)
{
    (void)file, (void)version;
    return 1;
}

// The frame comes first because it is the one word that older versions share; the boundary letter
// was added behind it.
void Save_Misc(SaveWriterType* file)
{
    u32 position = BeginSaveSection(SECTION_MISC, MISC_VERSION, file);
    WriteSaveU32(file, (u32)gframecount);
    DebugPrintf("Saving currentboundaryset as %d\n", (i32)bridgeBoundaryLetter);
    WriteSaveU32(file, bridgeBoundaryLetter);
    EndSaveSection(position, file);
}

// Version 1 has the frame word but its value is not used, version 2 starts from that frame, and
// version 3 adds the boundary letter.
int Load_Misc(SaveReaderType* file, u32 version)
{
    u32 frame = ReadSaveU32(file);
    // startFrame is signed, so a value such as 0x80000000 would turn negative in the cast below.
    if (frame > INT32_MAX)
        FailSaveRead(file, "Load_Misc: Bad game frame %u\n", frame);
    // A refused frame also leaves 0 here, not the bad value.
    startFrame = version >= 2 && !file->failed ? (i32)frame : 0;
    if (version < 3)
        return !file->failed;
    u32 letter = ReadSaveU32(file);
    if (file->failed)
        return 0;
    DebugPrintf("Loaded currentboundaryset as %d\n", (i32)letter);
    // Letter 0 means no boundary set was in use, and no file is loaded.
    if (letter)
        LoadExtendedBoundaryFile(letter, 0, -1, -1);
    return 1;
}
