// Frames of arbitrary game messages from arbitrary senders, gathered into a
// network game on a generated level, dispatched to the order handlers and
// ticked. Input: records of one sender byte (the sender in the low bits,
// bit 7 ends the frame) and a 20-byte message.
#include "fuzz_setup.h"

#include "game/dispatch.h"
#include "session/gamemsg.h"
#include "game/gamethread.h"
#include "game/gametick.h"
#include "session/globals.h"
#include "session/players.h"
#include "platform/mem.h"
#include "unitinfo/unitinfo.h"
#include "world/level.h"
#include "world/units.h"
#include "world/vecroute.h"

#include <cstdint>

namespace {

// Runs message dispatch and the game tick on fuzz bytes. The initializer builds the unit rows and
// the level once; StartGame then resets the players, units, pause state and outbox for each input.
// Records collect in the global inbox, and PlayFrame dispatches and empties it, then ticks unless
// the game is paused.
enum : int { RECORD_SIZE = 1 + GAME_MESSAGE_SIZE, MAX_FRAMES = 48, MAP_TILES = 32 };

struct CastType {
    u32 guid;
    u8 type, owner;
    i32 x, y;
};

// Units of every kind the handlers treat apart: vehicles, troops, a tower,
// factories, a harbour, an airfield, a hacker, a site, mines, ships.
const CastType cast[] = {
    {0x10, 2, 1, 10000, 10000},   {0x11, 25, 1, 12000, 10000},  {0x12, 25, 1, 8000, 20000},
    {0x13, 38, 1, 8000, 20000},   {0x14, 34, 1, 15000, 5000},   {0x15, 36, 1, 25000, 5000},
    {0x16, 35, 1, 5000, 15000},   {0x17, 32, 1, 4000, 4000},    {0x18, 209, 1, 9000, 9000},
    {0x19, 26, 1, 9000, 9000},    {0x1A, 14, 1, 25000, 9000},   {0x1B, 13, 1, 11000, 11000},
    {0x20, 47, 2, 20000, 20000},  {0x21, 64, 2, 22000, 22000},  {0x22, 79, 2, 24000, 24000},
    {0x23, 81, 2, 28000, 3000},   {0x24, 207, 2, 15000, 15000}, {0x25, 206, 2, 26000, 12000},
    {0x30, 43, 3, 30000, 30000},  {0x31, 12, 3, 29000, 29000},  {0x40, 43, 0, 16000, 16000},
    {0x41, 136, 0, 17000, 17000}, {0x42, 107, 0, 18000, 18000},
};

// Each type number in the cast has a row here. A type added to the cast needs one too, or it keeps
// whatever the table already held.
void SetUpRows()
{
    SetUnitInfoNames();
    const struct {
        u8 type, category;
    } rows[] = {{2, 2},  {25, 1}, {38, 5}, {34, 5}, {36, 5},  {35, 5},  {32, 1}, {209, 5}, {26, 1},  {14, 3}, {13, 3},
                {47, 2}, {64, 4}, {79, 5}, {81, 5}, {207, 2}, {206, 3}, {43, 5}, {12, 2},  {136, 5}, {107, 5}};
    for (const auto& row : rows) {
        unitInfo[row.type].category = row.category;
        unitInfo[row.type].maxhealth = 200;
        unitInfo[row.type].cost = 100;
        unitInfo[row.type].orderspeed = 10;
        // Type 38 is in category 5, so unit 0x13 gets 4 places, room for the passenger StartGame
        // puts in it.
        unitInfo[row.type].cancontain = row.category == 5 || row.type == UTYPE_LANDCR ? 4 : 0;
    }
}

void StartGame()
{
    ResetPlayers();
    AddPlayer("Neutral", "Neutral player", 0, SIDE_NEUTRAL, 0, 3, 0);
    AddPlayer("Ann", "Ann", 0, SIDE_HUMAN, 10000, 0, 0);
    AddPlayer("Bob", "Bob", 0, SIDE_MACHINE, 10000, 1, 0);
    AddPlayer("Cy", "Cy", 0, SIDE_HUMAN, 10000, 2, 0);
    SetLocalPlayer(1);
    networkGame = 3;
    FreeUnitList();
    InitUnitList();
    for (const CastType& unit : cast)
        AddUnit(unit.guid, unit.type, unit.owner, unit.x, unit.y, 1000, 0, 0, 0);
    // Both ends of the link are set: 0x13 lists 0x12 as cargo, and 0x12 is marked as carried. The
    // lookups are used unchecked, so these GUIDs must stay in the cast.
    FindUnitByGuid(0x13)->cargo[0] = 0x12;
    FindUnitByGuid(0x12)->inCarrier = 1;
    FindUnitByGuid(0x18)->targetGuid = 38;
    gframecount = 0;
    gameThreadRunning = 1;
    pauseRequest = paused = 0;
    gameMessageOutboxCount = 0;
    InitMessageHandlers();
    ResetChatAssembly();
}

void PlayFrame()
{
    DispatchFrameMessages(gameMessageInboxCount);
    gameMessageInboxCount = gameMessageInboxRead = 0;
    gameMessageOutboxCount = 0;
    if (!paused) {
        GameTick();
        gframecount++;
    }
    // A pause requested during this frame takes hold only after its tick. Paused frames still
    // dispatch their messages.
    paused = pauseRequest;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QuietReports();
    InitMem(MEM_SOFTWARE_POOL);
    SetUpRows();
    level.width = level.height = MAP_TILES;
    // The base-2 logarithm of MAP_TILES: 1 << 5 is 32, so the two must change together.
    level.widthShift = 5;
    AllocLevelGrids(&level);
    SetupLevel(&level);
    InitFindVecRoute();
    InitUnitList();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartGame();
    i32 frames = 0;
    for (size_t at = 0; at + RECORD_SIZE <= size && frames < MAX_FRAMES; at += RECORD_SIZE) {
        GameMessageType message;
        DecodeGameMessage(data + at + 1, &message);
        gameMessageInboxSenders[gameMessageInboxCount] = data[at] & 7;
        gameMessageInbox[gameMessageInboxCount++] = message;
        // A full inbox ends the frame even without bit 7, which keeps the next index below
        // INBOX_SIZE.
        if ((data[at] & 0x80) || gameMessageInboxCount == INBOX_SIZE) {
            PlayFrame();
            frames++;
        }
    }
    // Plays the records gathered since the last frame end and leaves the inbox empty for the next
    // input, as StartGame does not clear it.
    PlayFrame();
    return 0;
}
