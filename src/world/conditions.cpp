/*
 * Reads trees of mission conditions from a stream of words, evaluates them against the units,
 * destroyed-unit records, flags, timers and frame count, and frees them. Reading recurses in
 * pre-order under depth and node limits, and a failure at any point gives back the whole partial
 * tree. Evaluation recurses the same way down to the leaves, where a selector in the first
 * argument often decides which units a test runs over. The unit tests share one walk that handles
 * both the all and the any forms. The flags and timers are globals that must be cleared or
 * restored before conditions rely on them.
 */
#include "world/conditions.h"

#include "session/gameframe.h"
#include "session/players.h"
#include "platform/datafile.h"
#include "platform/debug.h"
#include "platform/mem.h"
#include "unitinfo/unitinfo.h"
#include "world/destroyed.h"
#include "world/units.h"

#include <cstring>

ConditionTeamHooksType conditionTeamHooks;
i32 missionFlags[MISSION_FLAG_COUNT];
i32 missionTimers[MISSION_TIMER_COUNT];

enum : u8 { FULL_CLOAK = 100 };

void SetMissionFlagByte(i32 k, u8 value)
{
    if (k < 0 || k >= MISSION_FLAG_BYTES) {
        DebugPrintf("SetMissionFlagByte: Byte %d is outside the flags\n", k);
        return;
    }
    // Byte 6 lies in flag 1 at shift 16. The work is done unsigned, so that a byte shifted by 24
    // cannot overflow a signed value.
    u32 shift = 8 * (u32)(k % 4);
    u32 word = (u32)missionFlags[k / 4];
    missionFlags[k / 4] = (i32)((word & ~(0xFFu << shift)) | (u32)value << shift);
}

// A timer left at 0 counts as expired from frame 1 on.
void ClearMissionFlagsAndTimers()
{
    std::memset(missionFlags, 0, sizeof(missionFlags));
    std::memset(missionTimers, 0, sizeof(missionTimers));
}

// Reading

static const char* const methodLogLines[CONDITION_METHOD_COUNT] = {
    "<CONTAINS> %d,%d\n",  "<DESTROYED> %d,%d\n",  "<ELIMINATED> %d\n", "<EVENT> %d\n", "<FLAG> %d\n",
    "<OWNS> %d\n",         "<PRESENT> %d\n",       "<TIME> %d\n",       "<TRUE>\n",     "<FALSE>\n",
    "<EXPIREDTIMER> %d\n", "<TEAMDESTROYED> %d\n", "<ATTACKED> %d\n",
};

// Callers may pass more arguments than the format uses; printf formatting ignores the surplus.
static void LogNode(const ConditionReaderType* reader, const char* format, i32 a1 = 0, i32 a2 = 0)
{
    if (reader->logTree)
        DebugPrintf(format, a1, a2);
}

static void LogOpening(const ConditionReaderType* reader, u32 kind)
{
    static const char* const openings[] = {"", "<AND>{\n", "<OR>{\n", "<XOR>{\n", "<NOT>{\n"};
    // The check keeps unknown kinds from indexing past the table. Their children are read all the
    // same.
    if (kind <= CONDITION_NOT)
        LogNode(reader, openings[kind]);
}

static int ReadWord(ConditionReaderType* reader, u32* word)
{
    if (reader->readWord(reader->source, word))
        return 1;
    DebugPrintf("%s: The data ends inside a condition tree\n", reader->name);
    return 0;
}

static int ReadLeaf(ConditionReaderType* reader, MissionConditionType* leaf)
{
    if (!ReadWord(reader, &leaf->method))
        return 0;
    // A leaf stores four arguments whatever its method uses, so all of them must be read to keep
    // the stream in step.
    for (i32& arg : leaf->args) {
        u32 word;
        if (!ReadWord(reader, &word))
            return 0;
        arg = (i32)word;
    }
    // An unknown method is kept without a log line and evaluates to false.
    if (leaf->method < CONDITION_METHOD_COUNT)
        LogNode(reader, methodLogLines[leaf->method], leaf->args[0], leaf->args[1]);
    return 1;
}

static MissionConditionType* ReadNode(ConditionReaderType* reader, u32 depth);

static int ReadChildren(ConditionReaderType* reader, MissionConditionType* node, u32 depth)
{
    LogOpening(reader, node->kind);
    // Unknown kinds also take two children, which keeps the words that follow in step even though
    // such a node is false.
    int count = node->kind == CONDITION_NOT ? 1 : 2;
    // On failure the children read so far stay attached to the node, and ReadNode frees them with
    // it.
    for (int i = 0; i < count; i++)
        if (!(node->children[i] = ReadNode(reader, depth + 1)))
            return 0;
    LogNode(reader, "}\n");
    return 1;
}

static MissionConditionType* AllocCondition()
{
    auto* node = (MissionConditionType*)AllocMem(sizeof(MissionConditionType), "MissionCondition", __FILE__, __LINE__);
    // Zeroing makes a fresh node a leaf without children, so it can be freed at any stage of
    // reading.
    if (node)
        std::memset(node, 0, sizeof(MissionConditionType));
    return node;
}

static MissionConditionType* ReadNode(ConditionReaderType* reader, u32 depth)
{
    // The root has depth 0, so a tree may be 256 levels deep. The limit also bounds the recursion
    // on damaged data.
    if (depth >= CONDITION_DEPTH_LIMIT) {
        DebugPrintf("%s: A condition tree is deeper than %u nodes\n", reader->name, CONDITION_DEPTH_LIMIT);
        return nullptr;
    }
    if (++reader->nodes > CONDITION_NODE_LIMIT) {
        DebugPrintf("%s: A condition tree has more than %u nodes\n", reader->name, CONDITION_NODE_LIMIT);
        return nullptr;
    }
    MissionConditionType* node = AllocCondition();
    if (!node) {
        DebugPrintf("%s: Out of memory (%d bytes)\n", reader->name, (int)sizeof(MissionConditionType));
        return nullptr;
    }
    int read = ReadWord(reader, &node->kind);
    if (read)
        read = node->kind == CONDITION_LEAF ? ReadLeaf(reader, node) : ReadChildren(reader, node, depth);
    if (read)
        return node;
    // Each level frees its own node. A child that failed has already freed itself and left a null
    // pointer here, so nothing is freed twice.
    FreeCondition(node);
    return nullptr;
}

MissionConditionType* ReadConditionTree(ConditionReaderType* reader)
{
    // The count starts again for each tree, so one reader can read several in a row.
    reader->nodes = 0;
    return ReadNode(reader, 0);
}

static int ReadMapWord(void* source, u32* word)
{
    // The word is put together byte by byte, so the result does not depend on the machine's byte
    // order. Fewer than four bytes count as the end of the data.
    u8 bytes[4];
    if (FileReadX(bytes, 1, 4, (MemFileType*)source) != 4)
        return 0;
    *word = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | (u32)bytes[3] << 24;
    return 1;
}

MissionConditionType* LoadCondition(MemFileType* file)
{
    ConditionReaderType reader = {ReadMapWord, file, "LoadCondition", 1, 0};
    return ReadConditionTree(&reader);
}

MissionConditionType* NewCondition(u32 method)
{
    MissionConditionType* leaf = AllocCondition();
    // The zeroed kind already makes this a leaf, so only the method is set.
    if (leaf)
        leaf->method = method;
    return leaf;
}

void FreeCondition(MissionConditionType* condition)
{
    if (!condition)
        return;
    // The second child of a NOT node is null, which the recursive call accepts.
    if (condition->kind != CONDITION_LEAF) {
        FreeCondition(condition->children[0]);
        FreeCondition(condition->children[1]);
    }
    FreeMem(condition);
}

// Evaluation

int EvalCondition(const MissionConditionType* condition)
{
    if (!condition)
        return 0;
    const MissionConditionType* const* child = condition->children;
    switch (condition->kind) {
    case CONDITION_LEAF:
        return EvalConditionLeaf(condition->method, condition->args[0], condition->args[1], condition->args[2],
                                 condition->args[3]);
    case CONDITION_AND:
        return EvalCondition(child[0]) && EvalCondition(child[1]);
    case CONDITION_OR:
        return EvalCondition(child[0]) || EvalCondition(child[1]);
    // Unlike AND and OR, both sides are evaluated here. The values are compared directly, so a
    // leaf must return exactly 0 or 1.
    case CONDITION_XOR: {
        int left = EvalCondition(child[0]);
        return left != EvalCondition(child[1]);
    }
    case CONDITION_NOT:
        return !EvalCondition(child[0]);
    }
    return 0;
}

// The test of one unit named by its GUID; for the leaves the context is
// the leaf's four words.
typedef int (*UnitTestFunc)(u32 guid, const void* context);

static int SelectsRecord(u32 selector, u8 type, u8 owner)
{
    u32 value = selector & SELECT_VALUE_MASK;
    // The type bits take precedence over the player bits. SELECT_EVERY_TYPE is 0x100, which no u8
    // type can equal, so it is checked apart: 0x80000100 selects all units, 0x20000002 those of
    // player 2.
    if (selector & (SELECT_ALL_OF_TYPE | SELECT_ANY_OF_TYPE))
        return value == SELECT_EVERY_TYPE || value == type;
    return value == owner;
}

// The test over the units the selector names in a list of unit or
// destroyed-unit records: all of them, any of them, or the one GUID.
static int SelectsEvery(u32 selector)
{
    if (selector & (SELECT_ALL_OF_TYPE | SELECT_ANY_OF_TYPE))
        return (selector & SELECT_ALL_OF_TYPE) != 0;
    return (selector & SELECT_ALL_OF_PLAYER) != 0;
}

// The walk stops at the first unit that settles the answer: a failure for all, a success for any.
// If nothing is selected, all gives 1 and any gives 0. Results are compared with the all flag, so
// a test must return exactly 0 or 1.
template <typename RecordType>
static int TestSelection(const RecordType* root, u32 selector, UnitTestFunc test, const void* context)
{
    // Without a selector bit the value is a GUID and goes straight to the test, so the list is not
    // walked and the test must cope with a GUID it cannot find.
    if (!(selector & ~SELECT_VALUE_MASK))
        return test(selector, context);
    int all = SelectsEvery(selector);
    for (const RecordType* record = root ? root->next : nullptr; record && record != root; record = record->next) {
        if (!SelectsRecord(selector, record->type, record->owner))
            continue;
        if (test(record->guid, context) != all)
            return !all;
    }
    return all;
}

static int HoldsCargo(const UnitType* unit, u32 guid)
{
    for (u32 slot : unit->cargo)
        if (slot == guid)
            return 1;
    return 0;
}

static int IsCarriedBy(u32 guid, const void* carrier)
{
    return HoldsCargo((const UnitType*)carrier, guid);
}

static int TestContains(u32 guid, const void* context)
{
    const UnitType* carrier = FindUnitByGuid(guid);
    // The outer selection chose the carrier; this inner one runs over the cargo named by the
    // second argument. With 0x40000009 and 0x80000005 the leaf asks whether some unit of type 9
    // holds every unit of type 5.
    return carrier && TestSelection(unitListRoot, (u32)((const i32*)context)[1], IsCarriedBy, carrier);
}

static int DestroyedAsPlayer(u32 guid, i32 player)
{
    // The owner in the record must match as well, so a unit lost under another player does not
    // count for this one.
    for (DestroyedUnitType* record = destroyedUnitRoot ? destroyedUnitRoot->next : nullptr;
         record && record != destroyedUnitRoot; record = record->next)
        if (record->guid == guid && record->owner == player)
            return 1;
    // A unit captured by player 1 counts as destroyed. Player 1 stands for
    // the single player's side on every machine alike.
    const UnitType* unit = FindUnitByGuid(guid);
    return unit && (unit->flags & UNIT_CAPTURED) && unit->owner == 1;
}

static int TestDestroyed(u32 guid, const void* context)
{
    const i32* args = (const i32*)context;
    if (!((u32)args[1] & PLAYER_ANY))
        return DestroyedAsPlayer(guid, args[1]);
    for (i32 p = 0; p < playerCount; p++)
        if (DestroyedAsPlayer(guid, p))
            return 1;
    return 0;
}

// A command centre, UTYPE_COMCENT, does not keep its player in the game by itself. In a computer
// game it does so while at least one cargo slot is filled.
static int KeepsPlayerAlive(const UnitType* unit)
{
    if (unit->type != UTYPE_COMCENT)
        return 1;
    if (!IsComputerGame())
        return 0;
    for (u32 slot : unit->cargo)
        if (slot)
            return 1;
    return 0;
}

static int IsEliminated(i32 player)
{
    // A player number past the count is treated as eliminated, and hidden units save nobody.
    if (player >= playerCount)
        return 1;
    for (const UnitType* unit = unitListRoot ? unitListRoot->next : nullptr; unit && unit != unitListRoot;
         unit = unit->next)
        if (unit->owner == player && !(unit->flags & UNIT_HIDDEN) && KeepsPlayerAlive(unit))
            return 0;
    return 1;
}

static int TestEliminated(u32 player)
{
    if (!(player & (PLAYER_ALL | PLAYER_ANY)))
        return IsEliminated((i32)player);
    // The same early exit as in TestSelection: all players stops at the first survivor, any player
    // at the first one eliminated.
    int all = (player & PLAYER_ALL) != 0;
    for (i32 p = 0; p < playerCount; p++)
        if (IsEliminated(p) != all)
            return !all;
    return all;
}

static int TestOwns(u32 guid, const void* context)
{
    const UnitType* unit = FindUnitByGuid(guid);
    return unit && unit->owner == ((const i32*)context)[1];
}

// The first unit of the list that can carry units and holds the GUID.
static const UnitType* FindCarrierOf(u32 guid)
{
    for (const UnitType* unit = unitListRoot->next; unit != unitListRoot; unit = unit->next)
        if (unitInfo[unit->type].cancontain && HoldsCargo(unit, guid))
            return unit;
    return nullptr;
}

static i64 Distance(i32 a, i32 b)
{
    // The difference is taken in 64 bits, since two far-apart i32 values could overflow.
    i64 d = (i64)a - b;
    return d < 0 ? -d : d;
}

static int TestPresent(u32 guid, const void* context)
{
    const i32* args = (const i32*)context;
    const UnitType* unit = FindUnitByGuid(guid);
    if (!unit)
        return 0;
    // A carried unit is judged by its carrier, so the cloak, type and position checks below apply
    // to that. If no carrier is found, the unit's own fields are used.
    if (unit->inCarrier) {
        const UnitType* carrier = FindCarrierOf(guid);
        unit = carrier ? carrier : unit;
    }
    if (unit->cloak == FULL_CLOAK || unit->type == UTYPE_HUMDEL || unit->type == UTYPE_QORNDEL ||
        (unit->flags & UNIT_AUTOCONTROL))
        return 0;
    // The area is a square with args[3] as half its side, borders excluded: for centre 1000 and
    // half side 200, 1199 is inside and 1200 is not.
    return Distance(unit->x, args[1]) < args[3] && Distance(unit->y, args[2]) < args[3];
}

static int TestAttacked(u32 guid, const void* context)
{
    (void)context;
    const UnitType* unit = FindUnitByGuid(guid);
    if (!unit || !(unit->flags & UNIT_BEENATTACKED))
        return 0;
    DebugPrintf("BEENATTACKED\n");
    return 1;
}

static int IsTableIndex(i32 n, int size)
{
    return n >= 0 && n < size;
}

int EvalConditionLeaf(u32 method, i32 a1, i32 a2, i32 a3, i32 a4)
{
    // The unit tests read their arguments by index from this array, where entry 0 is the selector
    // itself.
    const i32 args[4] = {a1, a2, a3, a4};
    switch (method) {
    case CONDITION_CONTAINS:
        return TestSelection(unitListRoot, (u32)a1, TestContains, args);
    case CONDITION_DESTROYED:
        // The selector picks among the destroyed records, so an all-of-type selector asks about
        // the lost units of that type, not those still alive.
        return TestSelection(destroyedUnitRoot, (u32)a1, TestDestroyed, args);
    case CONDITION_ELIMINATED:
        return TestEliminated((u32)a1);
    case CONDITION_FLAG:
        // A flag is set when positive; a negative value counts as clear, and so does an index
        // outside the table.
        return IsTableIndex(a1, MISSION_FLAG_COUNT) && missionFlags[a1] > 0;
    case CONDITION_OWNS:
        return TestSelection(unitListRoot, (u32)a1, TestOwns, args);
    case CONDITION_PRESENT:
        return TestSelection(unitListRoot, (u32)a1, TestPresent, args);
    case CONDITION_TIME:
        // Both ends belong to the span: 100 to 200 holds on frame 100 and on frame 200.
        return a1 <= gframecount && gframecount <= a2;
    case CONDITION_TRUE:
        return 1;
    case CONDITION_EXPIREDTIMER:
        // The timer's own frame does not count yet: a timer of 500 has expired from frame 501 on.
        return IsTableIndex(a1, MISSION_TIMER_COUNT) && gframecount > missionTimers[a1];
    case CONDITION_TEAMDESTROYED:
        return conditionTeamHooks.isTeamDestroyed ? conditionTeamHooks.isTeamDestroyed(a1) : 1;
    case CONDITION_ATTACKED:
        return TestSelection(unitListRoot, (u32)a1, TestAttacked, args);
    default: // EVENT, FALSE and unknown methods
        return 0;
    }
}
