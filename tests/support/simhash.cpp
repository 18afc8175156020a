/*
 * Reduces the state of the running game to 64-bit hashes, so that two runs can be compared and the
 * part where they differ can be named. Each Fold function adds one part to a running hash, reading
 * the game's globals directly or hashing the bytes a save routine writes. The table
 * simulationHashParts ties these functions to their names. HashSimulation chains all parts into
 * one value, while HashSimulationParts hashes each alone for NameSimulationDifference. Pointers
 * are replaced by guids or list positions, since addresses differ between processes.
 */
#include "support/simhash.h"

#include "ai/ai.h"
#include "session/aitargets.h"
#include "ai/ailists.h"
#include "ai/defcon.h"
#include "ai/modules.h"
#include "game/gamethread.h"
#include "session/players.h"
#include "session/savefile.h"
#include "game/savesections.h"
#include "orders/globaleffects.h"
#include "platform/random.h"
#include "weapons/particles.h"
#include "world/bridges.h"
#include "world/conditions.h"
#include "world/destroyed.h"
#include "world/level.h"
#include "world/mission.h"
#include "world/orderlist.h"
#include "world/units.h"

#include <iterator>
#include <mutex>

// Xors in each byte and then multiplies, wrapping at 64 bits, so the order of the bytes counts as
// well as their values. The work continues from *hash: folding a buffer in two calls gives the
// same result as in one, and size 0 changes nothing.
void FoldHashBytes(u64* hash, const void* bytes, size_t size)
{
    const u8* at = (const u8*)bytes;
    for (size_t i = 0; i < size; i++)
        *hash = (*hash ^ at[i]) * 1099511628211ull;
}

// Hashes the raw bytes of the value, so its width matters and an array passed whole is folded with
// all its elements. A type with pointers or padding bytes must not come here, as those could
// differ between equal games.
template <typename T>
static void Fold(u64* hash, const T& value)
{
    FoldHashBytes(hash, &value, sizeof(value));
}

// A part that the save writes field by field: its section as it would be
// saved, without a pointer or a display field in it.
static void FoldSection(u64* hash, void (*save)(SaveWriterType* file))
{
    // A new writer for each section, so that its bytes hold that section alone.
    SaveWriterType file;
    save(&file);
    FoldHashBytes(hash, file.bytes.data(), file.bytes.size());
}

// A person's factory's counts are the interface's (only its owner's machine
// fills them, and they reach the others as orders); the computer's are the
// game's.
static void FoldOrderList(u64* hash, const UnitType* unit)
{
    // The owner's range is checked before it indexes players.
    if (!unit->orderList || unit->owner >= MAX_PLAYERS || !players[unit->owner].aiControlled)
        return;
    // Zero counts are folded too, so each type keeps a fixed place in the sequence.
    for (i32 type = 0; type < UNIT_ORDER_LIST_SIZE; type++)
        Fold(hash, GetOrderCount(unit->orderList, type));
}

// Every field that the simulation decides, none that is a pointer or
// belongs to the display.
static void FoldUnit(u64* hash, const UnitType* unit)
{
    // The order of the folds is part of the hash: hashes compare only between programs that fold
    // the same fields in the same order.
    Fold(hash, unit->guid), Fold(hash, unit->type), Fold(hash, unit->owner), Fold(hash, unit->inCarrier);
    Fold(hash, unit->flags), Fold(hash, unit->x), Fold(hash, unit->y), Fold(hash, unit->z);
    Fold(hash, unit->pitch), Fold(hash, unit->roll), Fold(hash, unit->heading), Fold(hash, unit->speed);
    Fold(hash, unit->cargo), Fold(hash, unit->hitPoints), Fold(hash, unit->animFrame), Fold(hash, unit->animCount);
    Fold(hash, unit->fuel), Fold(hash, unit->animSeq), Fold(hash, unit->animNext), Fold(hash, unit->animDelay);
    Fold(hash, unit->action), Fold(hash, unit->savedAction), Fold(hash, unit->formerOwner);
    Fold(hash, unit->padBits), Fold(hash, unit->padSlot), Fold(hash, unit->targetGuid), Fold(hash, unit->params);
    Fold(hash, unit->savedTargetGuid), Fold(hash, unit->savedParams), Fold(hash, unit->waypointCount);
    Fold(hash, unit->waypointIndex), Fold(hash, unit->routeGoalX), Fold(hash, unit->routeGoalY);
    Fold(hash, unit->routeTargetGuid), Fold(hash, unit->reload), Fold(hash, unit->typeState);
    Fold(hash, unit->cloak), Fold(hash, unit->rockX), Fold(hash, unit->rockY), Fold(hash, unit->turretHeading);
    Fold(hash, unit->special), Fold(hash, unit->deckGuid), Fold(hash, unit->aiStackTop);
    Fold(hash, unit->aiStackDepth), Fold(hash, unit->aiStack), Fold(hash, unit->aiList);
    Fold(hash, unit->aiDefence), Fold(hash, unit->aiThreat), Fold(hash, unit->aiBalance);
    Fold(hash, unit->attackerGuid), Fold(hash, unit->blockedFrames), Fold(hash, unit->detourSide);
    Fold(hash, unit->detourState), Fold(hash, unit->detourCounter);
    // The host is a pointer, so its guid stands in for it, and 0 when there is none.
    Fold(hash, unit->host ? unit->host->guid : 0u);
    // The count was folded above, so it still tells in the hash when the array is null.
    for (i32 i = 0; i < unit->waypointCount && unit->waypoints; i++)
        Fold(hash, unit->waypoints[i].x), Fold(hash, unit->waypoints[i].y);
    FoldOrderList(hash, unit);
}

static void FoldUnits(u64* hash)
{
    if (!unitListRoot)
        return;
    // The root only marks the ends of the ring and is not hashed. The same units linked in another
    // order give another hash.
    for (const UnitType* unit = unitListRoot->next; unit != unitListRoot; unit = unit->next)
        FoldUnit(hash, unit);
    // Runs with equal units but different guid counters still differ here.
    Fold(hash, unitCount), Fold(hash, GetUnitGuidCounter());
}

// Names, colours and the local player's own frame count differ between
// machines and replays; the rest is the game's. In a network game the last
// player standing sees its own win some frames before the objective
// judgement shows it to the others.
static void FoldPlayers(u64* hash)
{
    // Every slot is folded, whether a player is present or not.
    for (const PlayerType& player : players) {
        if (IsComputerGame())
            Fold(hash, player.complete);
        Fold(hash, player.resources), Fold(hash, player.noofunitsiown), Fold(hash, player.firepower);
        Fold(hash, player.hardwareType), Fold(hash, player.present), Fold(hash, player.aiControlled);
        Fold(hash, player.aiHomeSquareX), Fold(hash, player.aiHomeSquareY), Fold(hash, player.invulnerable);
        Fold(hash, player.armourLevel), Fold(hash, player.speedLevel), Fold(hash, player.firepowerLevel);
        Fold(hash, player.aiBuildPending), Fold(hash, player.aiBuildCount), Fold(hash, player.aiEngineerCount);
        Fold(hash, player.failed), Fold(hash, player.emJam);
        Fold(hash, player.cashSpent), Fold(hash, player.unitsOrdered), Fold(hash, player.buildingsConstructed);
        Fold(hash, player.techLevel), Fold(hash, player.techProgress), Fold(hash, player.upgradeProgress);
        Fold(hash, player.degradeProgress), Fold(hash, player.allies), Fold(hash, player.eliminated);
        Fold(hash, player.lost), Fold(hash, player.leaveFrame), Fold(hash, player.inGame);
        Fold(hash, player.finished);
    }
}

static void FoldRandom(u64* hash)
{
    Fold(hash, randomSeed);
    // load() takes the plain number out of the atomic, because Fold hashes the raw bytes of what
    // it gets.
    Fold(hash, gframecount.load());
}

// Flames burn what they touch; wakes and trails are only drawn.
static void FoldGameParticles(u64* hash)
{
    // Held until the return, so that the list stays still during the walk and the cursor belongs
    // to the same moment.
    std::lock_guard<std::mutex> lock(gameParticles.mutex);
    if (!gameParticles.head)
        return;
    // The head is skipped, and the walk ends on returning to it or at a null link.
    for (const ParticleType* p = gameParticles.head->next; p && p != gameParticles.head; p = p->next)
        Fold(hash, p->x), Fold(hash, p->y), Fold(hash, p->z), Fold(hash, p->kind), Fold(hash, p->vx), Fold(hash, p->vy),
            Fold(hash, p->vz), Fold(hash, p->life);
    Fold(hash, gameParticles.cursor);
}

static void FoldMissiles(u64* hash)
{
    FoldSection(hash, Save_Missiles);
}

static void FoldAnimations(u64* hash)
{
    FoldSection(hash, Save_AnimFXs);
    FoldSection(hash, Save_AnimFXGenerators);
}

// Which event the next event step examines.
static i32 MissionEventCursorIndex()
{
    // Turns the cursor's address into a position that can be compared between processes: with
    // three events and the cursor on the last, the result is 2. The loop copes with a ring and
    // with a list ending in null. An empty list, or a cursor not found in it, gives -1.
    i32 index = 0;
    for (const MissionEventType* event = missionEventRoot; event; event = event->next, index++) {
        if (event == missionEventCursor)
            return index;
        if (event->next == missionEventRoot)
            break;
    }
    return -1;
}

static void FoldMission(u64* hash)
{
    Fold(hash, missionFlags), Fold(hash, missionTimers);
    FoldSection(hash, Save_Events);
    Fold(hash, MissionEventCursorIndex());
}

static void FoldDestroyedUnits(u64* hash)
{
    // Without a root nothing is folded, and the hash passes through unchanged.
    if (destroyedUnitRoot)
        FoldSection(hash, Save_DestroyedList);
}

static void FoldGround(u64* hash)
{
    // The section is saved only when there are heights; the bridge letter is folded either way.
    if (level.heights)
        FoldSection(hash, Save_Heights);
    Fold(hash, bridgeBoundaryLetter);
}

// Folds the members' guids in list order and then the separately kept count, so a count that has
// drifted from its list shows up too.
static void FoldAIList(u64* hash, const AIListEntryType* root, i32 count)
{
    FOR_EACH_AI_LIST_UNIT(root, unit)
    {
        Fold(hash, unit->guid);
    }
    Fold(hash, count);
}

static void FoldAILists(u64* hash)
{
    FoldAIList(hash, aiDefenceList, aiDefenceCount);
    FoldAIList(hash, aiFreeList, aiFreeCount);
    FoldAIList(hash, aiHackList, aiHackCount);
    FoldAIList(hash, aiNonAIList, aiNonAICount);
    Fold(hash, defconFlags), Fold(hash, lastDefconAlertFrame), Fold(hash, orderCountdown);
    Fold(hash, aiSubmarineTarget), Fold(hash, aiGunshipTarget);
}

static void FoldTeams(u64* hash)
{
    FoldSection(hash, Save_Teams);
    FoldSection(hash, Save_GenPoints);
}

static void FoldGlobalEffects(u64* hash)
{
    FoldSection(hash, Save_SpecialEvents);
    Fold(hash, lastTransportFrame);
}

// The order here is shared: HashSimulation chains the parts in it, and an index into the result of
// HashSimulationParts selects the name in the same row. Moving or adding a row changes the total
// hash, so lists being compared must come from the same table.
static const struct {
    const char* name;
    void (*fold)(u64* hash);
} simulationHashParts[] = {
    {"units", FoldUnits},
    {"players", FoldPlayers},
    {"random generator and frame", FoldRandom},
    {"missiles", FoldMissiles},
    {"effect animations", FoldAnimations},
    {"flames", FoldGameParticles},
    {"mission flags, timers and events", FoldMission},
    {"destroyed units", FoldDestroyedUnits},
    {"ground", FoldGround},
    {"AI lists", FoldAILists},
    {"AI teams and generation points", FoldTeams},
    {"global effects", FoldGlobalEffects},
};

// The start must not be zero: leading zero bytes would then leave the hash at zero and go
// unnoticed.
static const u64 HASH_START = 14695981039346656037ull;

u64 HashSimulation()
{
    u64 hash = HASH_START;
    for (const auto& part : simulationHashParts)
        part.fold(&hash);
    return hash;
}

// Parts that differ at indexes 0 and 3 give "units, missiles", and equal lists give an empty
// string. A part absent from either list counts as different, so lists that are too short are
// reported rather than read past their end.
std::string NameSimulationDifference(const std::vector<u64>& parts, const std::vector<u64>& others)
{
    std::string names;
    for (size_t i = 0; i < std::size(simulationHashParts); i++)
        if (i >= parts.size() || i >= others.size() || parts[i] != others[i])
            names += std::string(names.empty() ? "" : ", ") + simulationHashParts[i].name;
    return names;
}

std::vector<u64> HashSimulationParts()
{
    std::vector<u64> hashes;
    for (const auto& part : simulationHashParts) {
        // Each part starts afresh, so a difference in one does not spread to those after it as it
        // does in HashSimulation.
        u64 hash = HASH_START;
        part.fold(&hash);
        hashes.push_back(hash);
    }
    return hashes;
}
