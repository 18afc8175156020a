// The ordering module: the computer's choice of a unit type, its orders at
// its factories, and the generation points' ordering.
#include "ai/modules.h"

#include "ai/ai.h"
#include "ai/airules.h"
#include "ai/aiunits.h"
#include "ai/teams.h"
#include "session/gamemsg.h"
#include "session/campaign.h"
#include "session/gameframe.h"
#include "session/players.h"
#include "platform/debug.h"
#include "unitinfo/unitinfo.h"
#include "world/bridges.h"
#include "world/conditions.h"
#include "world/hosting.h"
#include "world/mission.h"
#include "world/orderlist.h"
#include "world/units.h"

// Each row is a factory kind, numbered as FactoryKind returns it, and the column is the side, 1
// for SIDE_MACHINE. The factories array of a generation point follows the same row order, so rows
// can't be moved in one place alone.
const u8 orderFactoryTypes[ORDER_FACTORY_KINDS][2] = {{33, 78}, {34, 79}, {37, 82}, {36, 81}};
// Polls left before the generation points may order again; OrderAIUnit neither reads nor sets it.
i32 orderCountdown;

enum : i32 {
    FIXED_DRAW = 398623,
    CLASS_GROUND = 0,
    CLASS_SEA = 1,
    CLASS_AIR = 2,
    FACTORY_OWNER = 2,
    BRIDGE_MISSION = 15,
    NO_SUBMARINE_MISSION = 8,
    NO_KIND = -1,
};
enum : u8 { SUBMARINE = 18, HUNTER = 63 };

int InitAIOrdering()
{
    orderCountdown = 0;
    return 1;
}

void ShutdownAIOrdering()
{
}

// Choosing a type -----------------------------------------------------------------

static int FitsClass(const UnitInfoType& info, i32 orderClass, i32 need)
{
    // The type's firepower may not exceed the need, so with a need of 20 a type of 25 is passed
    // over. Ground orders draw on troops as well as vehicles, and an unknown class fits nothing.
    switch (orderClass) {
    case CLASS_GROUND:
        return (info.category == CATEGORY_TROOP || info.category == CATEGORY_GROUND) && info.groundfirepower <= need;
    case CLASS_SEA:
        return info.category == CATEGORY_SEA && info.seafirepower <= need;
    case CLASS_AIR:
        return info.category == CATEGORY_AIR && info.airfirepower <= need;
    default:
        return 0;
    }
}

static int IsCandidate(i32 type, i32 need, i32 resources, i32 orderClass, i32 side)
{
    // ChooseUnitToOrder asks this twice for each type, once to add up the scores and once to pick.
    // The answer must not change in between, or the pick would no longer match the total.
    const UnitInfoType& info = unitInfo[type];
    return missionPlayers[aiCurrentPlayer].buildable[type] && orderScore[type] > 0 && info.side == side &&
           info.cost <= resources && FitsClass(info, orderClass, need);
}

// The computer orders nothing while it is already the stronger by its
// rules' factor than the human players, whose sum every machine agrees on
// (in a game against the computer, the local player's firepower).
static i64 HumanFirepower()
{
    i64 sum = 0;
    for (i32 p = 1; p < playerCount && p < MAX_PLAYERS; p++)
        sum += players[p].aiControlled ? 0 : players[p].firepower;
    return sum;
}

static int IsStrongEnough()
{
    // With a factor of 2 and human players at 100, a computer at 51 stops ordering (102 > 100)
    // while one at 50 goes on, as equality is not enough. The product is formed in 64 bits.
    return (i64)players[aiCurrentPlayer].firepower * aiRules.maxFirepower > HumanFirepower();
}

// Draws one type, weighted by its order score, from those that are buildable, affordable and
// within the need. Returns -1 when nothing qualifies or the computer is strong enough, so callers
// must test the result before using it as an index.
i32 ChooseUnitToOrder(i32 need, i32 resources, i32 orderClass, i32 side)
{
    if (aiCurrentPlayer < 0 || aiCurrentPlayer >= MAX_PLAYERS || IsStrongEnough())
        return -1;
    i64 total = 0;
    for (i32 type = 0; type < UNIT_TYPE_COUNT; type++)
        if (IsCandidate(type, need, resources, orderClass, side))
            total += orderScore[type];
    if (!total)
        return -1;
    // The draw is fixed, so equal scores always lead to the same type. With candidates scored 2, 3
    // and 4 the total is 9 and 398623 % 10 is 3; the running sum goes 2, then 5, and the second
    // candidate is chosen. A pick of 0 takes the first.
    i64 pick = FIXED_DRAW % (total + 1), sum = 0;
    for (i32 type = 0; type < UNIT_TYPE_COUNT; type++) {
        if (!IsCandidate(type, need, resources, orderClass, side))
            continue;
        sum += orderScore[type];
        if (sum >= pick)
            return type;
    }
    return -1;
}

// Placing orders ------------------------------------------------------------------

int IsAIOrderingHeldOff()
{
    return players[1].hardwareType == SIDE_HUMAN && gameSave.currLevel == BRIDGE_MISSION && bridgeBoundaryLetter == 0;
}

static int IsSubmarineBanned(i32 type)
{
    return players[1].hardwareType == SIDE_HUMAN && gameSave.currLevel == NO_SUBMARINE_MISSION &&
           (type == SUBMARINE || type == HUNTER);
}

static int MayOrder(i32 type, i32 x, i32 y)
{
    if (!aiPollOrdering || IsAIOrderingHeldOff())
        return 0;
    // These bounds come before the log line below, which already indexes unitInfo with the type.
    if (type < 0 || type >= UNIT_TYPE_COUNT || aiCurrentPlayer < 0 || aiCurrentPlayer >= MAX_PLAYERS) {
        DebugPrintf("MayOrder: No unit type %d for player %d\n", type, aiCurrentPlayer);
        return 0;
    }
    DebugPrintf("AI Player #%d wants to order a '%s' from (%.2f,%.2f)\n", aiCurrentPlayer,
                unitInfo[type].name ? unitInfo[type].name : "", x / 1024.0, y / 1024.0);
    return 1;
}

// The factory kind that takes orders for the type; NO_KIND for aircraft,
// buildings and the rest.
static i32 FactoryKind(i32 type)
{
    i32 category = unitInfo[type].ordercategory;
    // Order categories count from 1 and table rows from 0, so category 2 gives row 1.
    return category >= 1 && category <= ORDER_FACTORY_KINDS ? category - 1 : NO_KIND;
}

// Both ordering routes end here, so the submarine ban and the owner test hold for each. A null
// factory is accepted and refuses the order, which lets callers pass on a failed lookup unchecked.
static i32 PlaceOrder(UnitType* factory, i32 type)
{
    if (!factory || factory->owner != FACTORY_OWNER || !factory->orderList || IsSubmarineBanned(type))
        return 0;
    DebugPrintf("Attempting to order, AI resources = %d\n", players[aiCurrentPlayer].resources);
    // The count is set on this machine's list in any case, while the message goes out only where
    // this machine posts for the owner. The result is 1 either way.
    SetOrderCount(factory->orderList, type, 1);
    if (PostsOrdersFor(factory->owner))
        PostGameMessage(KRMSG_ORDER, factory->guid, (u32)type, (u32)factory->x, (u32)factory->y);
    return 1;
}

i32 OrderAIUnit(i32 type, i32 x, i32 y)
{
    if (!MayOrder(type, x, y))
        return 0;
    i32 kind = FactoryKind(type);
    if (kind == NO_KIND)
        return 0;
    i32 side = players[aiCurrentPlayer].hardwareType == SIDE_MACHINE ? 1 : 0;
    return PlaceOrder(FindNearestUnitOfType(x, y, orderFactoryTypes[kind][side], (u8)aiCurrentPlayer), type);
}

// Unlike OrderAIUnit, which searches for the nearest factory at each order, this uses the ids that
// FindGenPointFactories stored for the point. The array must have an entry for every factory kind.
i32 GenPointOrderUnit(i32 type, i32 x, i32 y, const u32* factories)
{
    if (!MayOrder(type, x, y))
        return 0;
    i32 kind = FactoryKind(type);
    if (kind == NO_KIND)
        return 0;
    return PlaceOrder(FindLiveUnit(factories[kind]), type);
}

// The generation points ------------------------------------------------------------

static i32 FirstLackingEntry(const GenPointType* point)
{
    for (i32 e = 0; e < point->entryCount && e < GENPOINT_ENTRIES; e++)
        if (point->entries[e].count < point->loadedEntries[e].count)
            return e;
    return -1;
}

static void OrderForPoint(GenPointType* point, i32 index)
{
    i32 entry = FirstLackingEntry(point);
    // Nothing is lacking any more. An entry count of 0 makes PollGenPointOrdering pass over this
    // point from now on.
    if (entry < 0) {
        point->entryCount = 0;
        return;
    }
    i32 type = point->entries[entry].unitType;
    DebugPrintf("Ordering genpoint #%d (%d, %d) unit Index#%d '%s'\n", index, point->x, point->y, type,
                type >= 0 && type < UNIT_TYPE_COUNT && unitInfo[type].name ? unitInfo[type].name : "");
    // A placed order does not raise the entry's count here, so the same entry still reads as
    // lacking until the count is updated elsewhere.
    if (GenPointOrderUnit(type, point->x, point->y, point->factories)) {
        orderCountdown = ORDER_AGAIN_FRAMES;
        return;
    }
    orderCountdown = ORDER_RETRY_FRAMES;
    // Back in the waiting state, the point must have its condition hold again before the next
    // attempt.
    point->state = GENPOINT_WAITING;
}

// The countdown rests at -1 once run out, as any value below 0 reads alike.
void PollGenPointOrdering()
{
    // Leaving before the decrement freezes the countdown while ordering is held off.
    if (IsAIOrderingHeldOff())
        return;
    // A countdown of 3 goes to 2, 1 and 0 on the next three polls and lets the fourth through at
    // -1.
    if (orderCountdown >= 0)
        orderCountdown--;
    if (orderCountdown >= 0 || !genPoints)
        return;
    // At most one point is served per poll, the first in order that has something to do. A point
    // whose condition fails does not block the ones behind it, and one that has just become active
    // uses up the poll.
    for (i32 i = 0; i < genPointCount; i++) {
        GenPointType* point = &genPoints[i];
        if (point->state == GENPOINT_WAITING) {
            if (!EvalCondition(point->condition))
                continue;
            point->state = GENPOINT_ACTIVE;
            return;
        }
        if (point->state != GENPOINT_ACTIVE || point->entryCount <= 0)
            continue;
        // Returning instead of going on makes the later points wait until this one's frame has
        // come.
        if (gframecount < point->nextOrderFrame)
            return;
        OrderForPoint(point, i);
        return;
    }
}
