/*
 * Loads a mission section into the player records and a ring of scripted events, sets the players
 * up from those records, and fires the events. LoadMissionSection frees the old mission first,
 * then reads the header, the player records and the events in file order; the readers return 0 on
 * damage, which ends the load. Trees and events are hooked into the globals as they are read, so
 * FreeMission can still find them after a failed load. StartMissionPlayers needs the loaded
 * records, and ProcessMissionEvent tests a single event and marks it spent.
 */
#include "world/mission.h"

#include "session/globals.h"
#include "platform/datafile.h"
#include "platform/debug.h"
#include "platform/mem.h"
#include "platform/random.h"
#include "platform/ringlist.h"
#include "session/camera.h"
#include "unitinfo/unitinfo.h"
#include "world/events.h"
#include "world/heights.h"
#include "world/level.h"

#include <cstring>

MissionEventType* missionEventRoot;
i32 missionEventCount;
// Indexed by player number; the section's records fill entries from 1 up, and entry 0 has none in
// the file.
MissionPlayerType missionPlayers[MAX_PLAYERS];
u8 missionHeader[MISSION_HEADER_SIZE];
i32 missionPlayerCount;

enum : int {
    FILE_TYPE_COUNT = 93,
    FILE_HACK_COUNT = 13,
    EVENT_SKIPPED_BYTES = 256,
    OLD_EVENT_SKIPPED_BYTES = 40,
    LEAF_BYTES = 24,
    HACK_ALL_UPGRADES = 4,
    HACK_NETWORK_ONLY = 6,
    FIRST_UPGRADE_HACK = 9,
    CAMERA_HEIGHT = 8000,
    START_ZOOM = 250,
    COMPUTER_START_MONEY = 5000,
    COMPUTER_EXTRA_MONEY = 10000,
};

// The types the unit section turns into mines; nobody orders them.
static const u8 mineTypes[] = {41, 42, 86, 87};
// A network map must let each side order its starting types.
static const u8 humanStartTypes[] = {0, 1, 2};
static const u8 machineStartTypes[] = {47, 48, 49};

static int ReadBytes(MemFileType* file, void* dest, u32 count)
{
    return FileReadX(dest, 1, count, file) == count;
}

static int ReadWord(MemFileType* file, i32* word)
{
    u8 bytes[4];
    if (!ReadBytes(file, bytes, 4))
        return 0;
    *word = (i32)(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | (u32)bytes[3] << 24);
    return 1;
}

// Names the part the section ends inside: what, and the number when it has one.
static int ShortSection(const char* what, i32 number = -1)
{
    if (number < 0)
        DebugPrintf("LoadMissionSection: The section ends inside %s\n", what);
    else
        DebugPrintf("LoadMissionSection: The section ends inside %s %d\n", what, number);
    return 0;
}

static void ForbidMines(MissionPlayerType* record)
{
    for (u8 type : mineTypes)
        record->buildable[type] = 0;
}

static int AllowsAny(const MissionPlayerType* record, const u8* types, int count)
{
    for (int i = 0; i < count; i++)
        if (record->buildable[types[i]])
            return 1;
    return 0;
}

// A network game's player orders all of its own side's types, and only
// those.
static void FitBuildableToSide(MissionPlayerType* record)
{
    // The map's own flags stand only if they allow a starting type of both sides. With types 0 and
    // 1 allowed but none of 47 to 49, all 93 flags become 1, and the mines must be cleared again
    // because the fill turned them on.
    if (!AllowsAny(record, humanStartTypes, 3) || !AllowsAny(record, machineStartTypes, 3)) {
        std::memset(record->buildable, 1, FILE_TYPE_COUNT);
        ForbidMines(record);
    }
    for (int type = 0; type < FILE_TYPE_COUNT; type++)
        if (unitInfo[type].side != record->side)
            record->buildable[type] = 0;
}

static int ReadSide(MemFileType* file, i32 p, MissionPlayerType* record)
{
    i32 side;
    // The word is read even in a network game, which takes the side from players[p], so that the
    // reads after it start at the right byte.
    if (!ReadWord(file, &side))
        return ShortSection("the side of player", p);
    record->side = networkGame >= 1 ? players[p].hardwareType : side;
    DebugPrintf("Player %d has hardware type %s\n", p, record->side ? "QORN" : "TARVO");
    return 1;
}

static int ReadHacks(MemFileType* file, u16 version, MissionPlayerType* record)
{
    if (version < 2) {
        // Before version 2 the file holds no hack bytes, so nothing is read and all hacks are on.
        std::memset(record->hacks, 1, sizeof(record->hacks));
        return 1;
    }
    std::memset(record->hacks, 0, sizeof(record->hacks));
    // The file gives 13 of the 15 hacks; the last two stay 0 unless the all-upgrades hack sets
    // them below.
    if (!ReadBytes(file, record->hacks, FILE_HACK_COUNT))
        return 0;
    // Turns on hacks 9 to 14, whatever the file says of them: 15 - 9 = 6 bytes.
    if (record->hacks[HACK_ALL_UPGRADES])
        std::memset(record->hacks + FIRST_UPGRADE_HACK, 1, (std::size_t)MISSION_HACK_COUNT - FIRST_UPGRADE_HACK);
    // Overrides the byte just read: this hack follows the kind of game, not the map.
    record->hacks[HACK_NETWORK_ONLY] = networkGame ? 1 : 0;
    return 1;
}

static int ReadObjective(MemFileType* file, const char* title, i32 p, MissionConditionType** tree)
{
    // The title is itself the format string, so it must hold exactly one %d, for the player.
    DebugPrintf(title, p);
    *tree = LoadCondition(file);
    return *tree != nullptr;
}

static void FreeObjectives(MissionPlayerType* record)
{
    FreeCondition(record->primary);
    FreeCondition(record->secondary);
    FreeCondition(record->fail);
    // Cleared so that a later FreeMission does not free the same trees again.
    record->primary = record->secondary = record->fail = nullptr;
}

static int UseNetworkObjectives(i32 p, MissionPlayerType* record)
{
    // The map's trees had to be read to reach the data behind them, but a network game drops them
    // here. If one of the new conditions cannot be made, the others stay in the record for
    // FreeMission.
    FreeObjectives(record);
    record->primary = MakeNetworkObjective(p);
    record->secondary = NewCondition(CONDITION_TRUE);
    record->fail = NewCondition(CONDITION_FALSE);
    if (record->primary && record->secondary && record->fail)
        return 1;
    DebugPrintf("LoadMissionSection: Out of memory for the network objectives of player %d\n", p);
    return 0;
}

static int ReadPlayer(MemFileType* file, u16 version, i32 p)
{
    MissionPlayerType* record = &missionPlayers[p];
    if (!ReadWord(file, &record->startX) || !ReadWord(file, &record->startY) || !ReadWord(file, &record->startYaw) ||
        !ReadBytes(file, record->buildable, FILE_TYPE_COUNT) || !ReadWord(file, &record->resources))
        return ShortSection("the record of player", p);
    ForbidMines(record);
    DebugPrintf("Player %d starts with %d resources\n", p, record->resources);
    if (version >= 1 && !ReadSide(file, p, record))
        return 0;
    // Must come after ReadSide, since it clears the types that are not of record->side.
    if (networkGame >= 1)
        FitBuildableToSide(record);
    if (!ReadHacks(file, version, record))
        return ShortSection("the hacks of player", p);
    if (!ReadObjective(file, "PLAYER %d PRIMARY OBJECTIVE:\n", p, &record->primary) ||
        !ReadObjective(file, "PLAYER %d SECONDARY OBJECTIVE:\n", p, &record->secondary) ||
        !ReadObjective(file, "PLAYER %d FAIL CONDITION:\n", p, &record->fail)) {
        DebugPrintf("LoadMissionSection: Player %d's objectives are damaged\n", p);
        return 0;
    }
    return networkGame < 1 || UseNetworkObjectives(p, record);
}

static int ReadEvent(MemFileType* file, u16 version, i32 i)
{
    // The event joins the list before its data is read, so a failure further on leaves it to
    // FreeMissionEvents.
    MissionEventType* event = AddMissionEvent();
    if (!event) {
        DebugPrintf("LoadMissionSection: Out of memory for event %d\n", i);
        return 0;
    }
    DebugPrintf("EVENT #%d CONDITON\n", i);
    if (!(event->condition = LoadCondition(file))) {
        DebugPrintf("LoadMissionSection: The condition of event %d is damaged\n", i);
        return 0;
    }
    // Before version 3 the file gives no action, so the event keeps EVENT_NONE and
    // ProcessMissionEvent passes it over.
    i32 method = EVENT_NONE;
    int read = 1;
    if (version >= 3) {
        read = ReadWord(file, &method);
        for (i32& arg : event->args)
            read = read && ReadWord(file, &arg);
    }
    i32 skipped = version >= 3 ? EVENT_SKIPPED_BYTES : OLD_EVENT_SKIPPED_BYTES;
    // The length is checked before the seek, so the skip cannot go past the end of the section.
    if (!read || file->remaining < skipped)
        return ShortSection("event", i);
    FileSeekX(file, skipped, 1);
    // Stored only once the whole event has been read; until then the zeroed event counts as having
    // no action.
    event->method = (u32)method;
    DebugPrintf("Event %p: action %u (%d, %d, %d, %d)\n", (void*)event->condition, event->method, event->args[0],
                event->args[1], event->args[2], event->args[3]);
    return 1;
}

static int ReadEvents(MemFileType* file, u16 version)
{
    i32 count;
    if (!ReadWord(file, &count))
        return ShortSection("the event count");
    DebugPrintf("Found %d mission events\n", count);
    // The smallest possible event, with a single leaf as its condition: 24 + 4 * 6 + 256 = 304
    // bytes from version 3 on, 24 + 40 = 64 before. A damaged count is thus refused before
    // anything is allocated, and the i64 product cannot overflow.
    i64 least = version >= 3 ? LEAF_BYTES + 4 * (1 + MISSION_EVENT_ARGS) + EVENT_SKIPPED_BYTES
                             : LEAF_BYTES + OLD_EVENT_SKIPPED_BYTES;
    if (count < 0 || (i64)count * least > file->remaining) {
        DebugPrintf("LoadMissionSection: %d events cannot fit in the %d bytes left\n", count, file->remaining);
        return 0;
    }
    if (!InitMissionEvents()) {
        DebugPrintf("LoadMissionSection: Out of memory for the event list\n");
        return 0;
    }
    for (i32 i = 0; i < count; i++)
        if (!ReadEvent(file, version, i))
            return 0;
    return 1;
}

int LoadMissionSection(MemFileType* file, u16 version)
{
    DebugPrintf("Map mission section version %d\n", version);
    FreeMission();
    // The file covers only the first 93 types; for these players the flags above that keep the 1
    // set here.
    for (i32 p = 0; p < playerCount && p < MAX_PLAYERS; p++)
        std::memset(missionPlayers[p].buildable, 1, sizeof(missionPlayers[p].buildable));
    i32 count;
    if (!ReadBytes(file, missionHeader, MISSION_HEADER_SIZE) || !ReadWord(file, &count))
        return ShortSection("the header");
    // The count comes from the file and bounds the index into missionPlayers, so it is checked
    // before any record is written.
    if (count < 0 || count > MISSION_MAX_PLAYERS) {
        DebugPrintf("LoadMissionSection: %d players, more than the %d a mission has\n", count, MISSION_MAX_PLAYERS);
        return 0;
    }
    missionPlayerCount = count;
    for (i32 p = 1; p <= count; p++)
        if (!ReadPlayer(file, version, p))
            return 0;
    if (!ReadEvents(file, version))
        return 0;
    ClearMissionFlagsAndTimers();
    return 1;
}

// Takes over both children. If one is missing or the node cannot be made, it frees what it was
// given and returns null, so calls can be chained without checks between them. Only CONDITION_NOT
// may go without a right child.
static MissionConditionType* JoinConditions(u32 kind, MissionConditionType* left, MissionConditionType* right)
{
    MissionConditionType* node = left && (right || kind == CONDITION_NOT) ? NewCondition(0) : nullptr;
    if (!node) {
        FreeCondition(left);
        FreeCondition(right);
        return nullptr;
    }
    node->kind = kind;
    node->children[0] = left;
    node->children[1] = right;
    return node;
}

static MissionConditionType* EliminatedLeaf(i32 player)
{
    MissionConditionType* leaf = NewCondition(CONDITION_ELIMINATED);
    if (leaf)
        leaf->args[0] = player;
    return leaf;
}

// Builds the chain from the last player back. For p = 2 it gives: 1 eliminated and (not 2
// eliminated and (3 eliminated and 4 eliminated)). All four numbers are used, however many players
// take part. A failed allocation makes the later joins free their parts and pass null on.
MissionConditionType* MakeNetworkObjective(i32 p)
{
    MissionConditionType* leaves[MISSION_MAX_PLAYERS];
    for (i32 i = 0; i < MISSION_MAX_PLAYERS; i++) {
        leaves[i] = EliminatedLeaf(i + 1);
        if (i + 1 == p)
            leaves[i] = JoinConditions(CONDITION_NOT, leaves[i], nullptr);
    }
    MissionConditionType* tree = leaves[MISSION_MAX_PLAYERS - 1];
    for (i32 i = MISSION_MAX_PLAYERS - 2; i >= 0; i--)
        tree = JoinConditions(CONDITION_AND, leaves[i], tree);
    return tree;
}

void StartMissionPlayers()
{
    // A local player number outside the array falls back to player 1's start.
    const MissionPlayerType* local = &missionPlayers[localPlayer >= 0 && localPlayer < MAX_PLAYERS ? localPlayer : 1];
    cameraX = local->startX;
    cameraY = local->startY;
    // Needs cameraX and cameraY set first, as the height is measured from the ground below them.
    cameraZ = GetTerrainHeight(&level, cameraX, cameraY) + CAMERA_HEIGHT;
    cameraYaw = local->startYaw;
    cameraZoom = zoomTarget = START_ZOOM;
    cameraMovedFrame = 1;
    for (i32 p = 0; p <= missionPlayerCount; p++) {
        const MissionPlayerType* record = &missionPlayers[p];
        if (networkGame) {
            // Resources already set for a network player are kept; the map's amount only replaces
            // 0.
            if (!players[p].resources)
                players[p].resources = record->resources;
            continue;
        }
        // Outside network games player 2 ignores the map's amount: a random 1234 gives it 6234.
        players[p].resources = p == 2 ? (i32)GameRandom(COMPUTER_EXTRA_MONEY) + COMPUTER_START_MONEY
                                      : record->resources;
        // Here the side goes from the record to the player; in a network game ReadSide copies it
        // the other way.
        players[p].hardwareType = (u8)record->side;
    }
    cameraMode = 1;
}

void FreeMission()
{
    // Goes through the whole array rather than missionPlayerCount, so no tree is missed whatever
    // the count says.
    for (MissionPlayerType& record : missionPlayers)
        FreeObjectives(&record);
    FreeMissionEvents();
    missionPlayerCount = 0;
}

int InitMissionEvents()
{
    // Overwrites the root without freeing it, so an older list must have gone through
    // FreeMissionEvents first.
    missionEventRoot = NewRingRoot<MissionEventType>("DummyMissionEvent");
    missionEventCount = 0;
    return missionEventRoot != nullptr;
}

void FreeMissionEvents()
{
    if (!missionEventRoot)
        return;
    // Takes the first event off until the root points to itself. The prev links are not mended,
    // because the whole ring goes.
    while (missionEventRoot->next != missionEventRoot) {
        MissionEventType* event = missionEventRoot->next;
        missionEventRoot->next = event->next;
        FreeCondition(event->condition);
        FreeMem(event);
    }
    FreeMem(missionEventRoot);
    missionEventRoot = nullptr;
    missionEventCount = 0;
}

MissionEventType* AddMissionEvent()
{
    if (!missionEventRoot)
        return nullptr;
    MissionEventType* event = (MissionEventType*)AllocMem(sizeof(MissionEventType), "MissionEvent", __FILE__, __LINE__);
    if (!event)
        return nullptr;
    // Zeroing leaves the method at EVENT_NONE and the condition null until the reader fills them
    // in.
    std::memset(event, 0, sizeof(MissionEventType));
    LinkAtTail(missionEventRoot, event);
    missionEventCount++;
    return event;
}

int ProcessMissionEvent(MissionEventType* event)
{
    // The method is tested first, so a spent event's condition is no longer evaluated.
    if (event->method == EVENT_NONE || !EvalCondition(event->condition))
        return 0;
    const i32* a = event->args;
    ExecuteEvent(event->method, a[0], a[1], a[2], a[3], a[4]);
    // The spent event stays in the ring, and missionEventCount does not drop.
    event->method = EVENT_NONE;
    return 1;
}
