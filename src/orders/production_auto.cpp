// The computer's factories ordering by themselves: the weighted choice of a
// type, whether the new unit could hunt from its factory, and the troop
// factories' care of the troops they hold.
#include "ai/ai.h"
#include "session/aitargets.h"
#include "ai/airules.h"
#include "ai/aistate.h"
#include "ai/modules.h"
#include "session/gamemsg.h"
#include "session/handover.h"
#include "session/players.h"
#include "orders/orderrules.h"
#include "orders/production.h"
#include "world/unitaction.h"
#include "platform/debug.h"
#include "platform/random.h"
#include "unitinfo/unitinfo.h"
#include "world/boundquery.h"
#include "world/freespots.h"
#include "world/hosting.h"
#include "world/orderlist.h"

#include <cstring>

enum : i32 {
    TROOP_HEAL_PERIOD = 30,
    TEST_UNIT_OWNER = 2,
};

// The pick adds up the scores and draws a number below the total, then walks the list until the
// running sum passes the draw. With scores 2, 0 and 3 the total is 5: draws 0 and 1 give the first
// type, 2 to 4 the third, and the second is never drawn.
i32 PickWeightedUnitType(const u8* types, i32 count)
{
    if (count <= 0)
        return -1;
    // A lone type is returned without a look at its score, so a score of zero does not hold it
    // back here.
    if (count == 1)
        return types[0];
    i64 total = 0;
    for (i32 i = 0; i < count; i++)
        total += orderScore[types[i]];
    // This also keeps the remainder below from dividing by zero.
    if (total <= 0)
        return -1;
    i64 r = (i64)OrderPickRandom() % total, sum = 0;
    for (i32 i = 0; i < count; i++) {
        if (orderScore[types[i]] == 0)
            continue;
        sum += orderScore[types[i]];
        if (sum > r)
            return types[i];
    }
    return -1;
}

// Categories without a hunt search yield null, which the caller takes as a type that cannot hunt.
static UnitType* FindHuntTarget(UnitType* hunter)
{
    switch (unitInfo[hunter->type].category) {
    case CATEGORY_TROOP:
    case CATEGORY_GROUND:
        return FindGroundHuntTarget(hunter);
    case CATEGORY_SEA:
        return FindSeaHuntTarget(hunter);
    default:
        return nullptr;
    }
}

// A trial unit on the stack is given the new unit's type and spot, and the usual target search is
// run for it. It never joins the unit list, and every field not set here stays zero.
int CanOrderedUnitHunt(const UnitType* factory, u8 type)
{
    i32 x, y, z;
    if (!FindSpotNearUnit(factory, type, &x, &y, &z, 0.0f))
        return 0;
    // Aircraft need just the free spot, as no ground path has to be checked for them.
    if (unitInfo[type].category == CATEGORY_AIR)
        return 1;
    UnitType trial;
    std::memset(&trial, 0, sizeof(trial));
    trial.type = type;
    trial.info = &unitInfo[type];
    trial.owner = TEST_UNIT_OWNER;
    trial.x = x, trial.y = y, trial.z = z;
    UnitType* target = FindHuntTarget(&trial);
    // A target alone is not enough: the straight line to it must be clear for the type's movement
    // class.
    return target && IsSegmentClear(x, y, target->x, target->y, unitInfo[type].movementClass);
}

// The count is set to 1, not raised, so a repeated pick of a type does not pile up orders. The
// message carries the factory's GUID, the type and the factory's position.
static void PostAutoOrder(UnitType* factory, i32 type)
{
    SetOrderCount(factory->orderList, type, 1);
    if (PostsOrdersFor(factory->owner))
        PostGameMessage(KRMSG_ORDER, factory->guid, (u32)type, (u32)factory->x, (u32)factory->y);
}

// Troop factories ------------------------------------------------------------

static int IsTroopOrderDue(const UnitType* factory)
{
    // The opening delay comes first, so even a factory under attack orders nothing before it is
    // over.
    if (CurrentFrame() <= groundAutoOrderInitialDelay)
        return 0;
    // The test for a frequency above zero guards the remainder. Under attack the order is due on
    // every poll, not just on the period's frames.
    return (troopAutoOrderFrequency > 0 && CurrentFrame() % troopAutoOrderFrequency == 0) ||
           (factory->flags & UNIT_BEINGATTACKED);
}

static void AutoOrderTroop(UnitType* factory)
{
    static const u8 human[] = {25, 26, 27, 28}, machine[] = {70, 71, 72, 73};
    i32 t = PickWeightedUnitType(factory->type == UTYPE_CLONING ? human : machine, 4);
    if (t < 0)
        return;
    if (!CanOrderedUnitHunt(factory, (u8)t)) {
        DebugPrintf("New sly troop cannot hunt, ordering aborted\n");
        return;
    }
    PostAutoOrder(factory, t);
}

// One held troop a round, in turn, heals a point.
static void HealHeldTroop(UnitType* factory)
{
    UnitType* held[UNIT_CARGO_SLOTS];
    i32 capacity = unitInfo[factory->type].cancontain, n = 0;
    // Empty slots and GUIDs that find no unit are left out, so the turns below go round the troops
    // really there.
    for (i32 slot = 0; slot < capacity && slot < UNIT_CARGO_SLOTS; slot++)
        if (UnitType* troop = factory->cargo[slot] ? FindUnitByGuid(factory->cargo[slot]) : nullptr)
            held[n++] = troop;
    if (n == 0)
        return;
    // The poll calls this on frames divisible by 30, so the quotient grows by one each round. With
    // two troops, frame 90 gives 3 % 2 = 1, the second, and frame 120 the first.
    UnitType* troop = held[(CurrentFrame() / TROOP_HEAL_PERIOD) % n];
    if (troop->hitPoints < (i32)unitInfo[troop->type].maxhealth)
        troop->hitPoints++;
    sidebarEvents |= SIDEBAREVENT_CARGOCHANGED;
}

void TroopFactoryPoll(UnitType* factory)
{
    // Ordering is for an idle factory of a computer player; the healing below serves any owner.
    if (factory->orderList && IsComputerPlayer(factory->owner) && factory->action == ACTION_NONE &&
        IsTroopOrderDue(factory))
        AutoOrderTroop(factory);
    if (CurrentFrame() % TROOP_HEAL_PERIOD == 0)
        HealHeldTroop(factory);
}

// Vehicles, aircraft and ships -----------------------------------------------

static i32 PickGroundType(u8 factoryType)
{
    // The counts passed below must match the lengths of these lists.
    static const u8 pad[] = {1, 2, 3, 4, 5, 7}, advanced[] = {6, 10};
    static const u8 qornPad[] = {48, 49, 50, 51, 52}, qornAdvanced[] = {53, 56};
    switch (factoryType) {
    case UTYPE_HELPAD:
        return PickWeightedUnitType(pad, 6);
    case UTYPE_ADVHPAD:
        return PickWeightedUnitType(advanced, 2);
    case UTYPE_LANPAD:
        return PickWeightedUnitType(qornPad, 5);
    default:
        return PickWeightedUnitType(qornAdvanced, 2);
    }
}

void AutoOrderGround(UnitType* factory)
{
    if (!factory->orderList || IsAIOrderingHeldOff())
        return;
    i32 t = PickGroundType(factory->type);
    if (t < 0)
        return;
    if (!CanOrderedUnitHunt(factory, (u8)t)) {
        DebugPrintf("New sly unit cannot hunt, ordering aborted\n");
        return;
    }
    DebugPrintf("Auto-Ordering '%s'...\n", unitInfo[t].name ? unitInfo[t].name : "");
    PostAutoOrder(factory, t);
}

void AutoOrderAir(UnitType* factory)
{
    static const u8 human[] = {20, 22, 24, 23}, machine[] = {65, 67, 69, 68};
    // Without a free pad nothing is ordered. The hunt check of the other factories is not made
    // here.
    if (!factory->orderList || FindFreePadSlot(factory) == NO_FREE_PAD)
        return;
    i32 t = PickWeightedUnitType(factory->type == UTYPE_AIRFLD ? human : machine, 4);
    if (t >= 0)
        PostAutoOrder(factory, t);
}

// The random draws are made only as far as the choice needs them.
static i32 PickShipType(u8 harbourType)
{
    int human = harbourType == UTYPE_HARBOR;
    // With a submarine target the first draw decides between the two types, and the next test then
    // succeeds without drawing. Without one, the first draw is skipped and a 1 from the second
    // picks 17 or 62; otherwise the scores decide.
    if (aiSubmarineTarget && GameRandom(4) == 1)
        return human ? 18 : 63;
    if (aiSubmarineTarget || GameRandom(4) == 1)
        return human ? 17 : 62;
    static const u8 humanShips[] = {14, 15, 16, 17, 18}, machineShips[] = {59, 60, 61, 62, 63};
    return PickWeightedUnitType(human ? humanShips : machineShips, 5);
}

void AutoOrderShip(UnitType* harbour)
{
    if (!harbour->orderList)
        return;
    i32 t = PickShipType(harbour->type);
    if (t >= 0)
        PostAutoOrder(harbour, t);
}
