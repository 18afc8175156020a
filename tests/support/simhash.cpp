#include "support/simhash.h"

#include "game/gamethread.h"
#include "game/players.h"
#include "platform/random.h"
#include "world/units.h"

void FoldHashBytes(u64* hash, const void* bytes, size_t size)
{
    const u8* at = (const u8*)bytes;
    for (size_t i = 0; i < size; i++)
        *hash = (*hash ^ at[i]) * 1099511628211ull;
}

template <typename T>
static void Fold(u64* hash, const T& value)
{
    FoldHashBytes(hash, &value, sizeof(value));
}

// Every field that the simulation decides, none that is a pointer or
// belongs to the display.
static void FoldUnit(u64* hash, const UnitType* unit)
{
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
    Fold(hash, unit->aiStackDepth), Fold(hash, unit->aiStack);
    Fold(hash, unit->host ? unit->host->guid : 0u);
    for (i32 i = 0; i < unit->waypointCount && unit->waypoints; i++)
        Fold(hash, unit->waypoints[i].x), Fold(hash, unit->waypoints[i].y);
}

static void FoldUnits(u64* hash)
{
    if (!unitListRoot)
        return;
    for (const UnitType* unit = unitListRoot->next; unit != unitListRoot; unit = unit->next)
        FoldUnit(hash, unit);
    Fold(hash, unitCount);
}

static void FoldPlayers(u64* hash)
{
    for (const PlayerType& player : players) {
        Fold(hash, player.resources), Fold(hash, player.cashSpent), Fold(hash, player.unitsOrdered);
        Fold(hash, player.allies), Fold(hash, player.eliminated), Fold(hash, player.lost);
        Fold(hash, player.leaveFrame), Fold(hash, player.inGame), Fold(hash, player.finished);
        Fold(hash, player.failed);
    }
}

static void FoldRandom(u64* hash)
{
    Fold(hash, randomSeed);
    Fold(hash, gframecount.load());
}

std::vector<HashPartType> simulationHashParts = {FoldUnits, FoldPlayers, FoldRandom};

u64 HashSimulation()
{
    u64 hash = 14695981039346656037ull;
    for (HashPartType part : simulationHashParts)
        part(&hash);
    return hash;
}
