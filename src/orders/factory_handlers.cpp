// The orders of factories and sites: ordering a unit, cancelling the order,
// cancelling a construction site and selling a building.
#include "session/debriefstats.h"
#include "session/campaign.h"
#include "session/gameframe.h"
#include "session/globals.h"
#include "session/players.h"
#include "orders/actions.h"
#include "orders/handlers.h"
#include "orders/orderrules.h"
#include "orders/production.h"
#include "world/unitparams.h"
#include "platform/debug.h"
#include "platform/textstr.h"
#include "unitinfo/unitinfo.h"
#include "world/hosting.h"
#include "world/orderlist.h"
#include "world/sites.h"
#include "world/unitaction.h"

#include <cstdlib>
#include <cstring>

enum : i32 {
    AIRFIELD_PADS = 6,
    HANGAR_PADS = 5,
    COMPUTER_ORDER_STEPS = 320,
    NO_SUBMARINES_MISSION = 8,
    BERTH_REACH = 500,
    PERCENT = 100,
};

static int IsHarbour(const UnitType* unit)
{
    return unit->type == UTYPE_HARBOR || unit->type == UTYPE_DOCKS;
}

// An order still counts while another action runs in its place, so the saved action is looked at
// too.
static int IsProducing(const UnitType* factory)
{
    return factory->action == ACTION_ORDER || factory->savedAction == ACTION_ORDER;
}

// Also takes the targetGuid of a construction site, which holds the type being built; a value
// outside the type table costs 0.
static i32 CostOf(u32 type)
{
    return type < UNIT_TYPE_COUNT ? unitInfo[type].cost : 0;
}

// Only shows text on the owner's machine; it changes no game state, so the machines stay alike.
static void RefuseForLocalPlayer(const UnitType* factory, u8 type)
{
    if (IsLocalPlayersUnit(factory))
        ShowGameText(TEXTSTR_ERROR10, "ds", (i32)factory->owner, UnitTypeName(type));
}

static int IsSubmarineBanned(const UnitType* factory, u8 type)
{
    return players[1].hardwareType == SIDE_HUMAN && gameSave.currLevel == NO_SUBMARINES_MISSION &&
           IsComputerPlayer(factory->owner) && (type == UTYPE_SUBMAR || type == UTYPE_HUNTER);
}

static int HasFullPads(const UnitType* factory)
{
    return (factory->type == UTYPE_AIRFLD && CountHostedUnits(factory) >= AIRFIELD_PADS) ||
           (factory->type == UTYPE_AIRHGR && CountHostedUnits(factory) >= HANGAR_PADS);
}

// Takes the whole price at the start and keeps the type in word 0, where the cancel handler reads
// it to find the refund. The tests for cash, limits and pads are the caller's job.
static void StartProduction(UnitType* factory, u8 type, u32 isLocal)
{
    PlayerType* owner = &players[factory->owner];
    i32 cost = unitInfo[type].cost;
    owner->resources -= cost;
    debriefStats[factory->owner].cashSpent += cost;
    owner->cashSpent += cost;
    owner->unitsOrdered++;
    factory->action = ACTION_ORDER;
    i32 steps = unitInfo[type].orderspeed;
    // Computer players do not use orderspeed: at gameSpeed 4 their order gets 320 / 4 = 80 steps.
    // A speed below 1 counts as 1, so the division never meets zero.
    if (IsComputerPlayer(factory->owner))
        steps = COMPUTER_ORDER_STEPS / (gameSpeed > 0 ? gameSpeed : 1);
    SetUnitParam(factory, 0, type);
    SetUnitParam(factory, 1, steps);
    SetUnitParam(factory, 2, steps);
    if (!isLocal)
        PushUnitAction(factory);
}

// Word 0 of the message is the factory's guid and word 1 the type ordered. The tests run before
// anything is paid, so a refused order returns 0 with the player's cash untouched.
u32 MessageExHandler_Order(GameMessageType* message, i32* result, u32 isLocal)
{
    (void)result;
    u32 type = message->data[1];
    if (messageLog)
        DebugPrintf("NetMsg@%d: KRMSG_ORDER(%d,%d,%d,%d)\n", CurrentFrame(), (i32)message->data[0], (i32)type,
                    (i32)message->data[2], (i32)message->data[3]);
    UnitType* factory = FindOrderedUnit(message->data[0]);
    if (!factory)
        return 0;
    // The type comes straight from the message and later indexes unitInfo and is cut to a byte, so
    // it has to be checked before either.
    if (!CheckUnitTypeValue("MessageExHandler_Order", type))
        return 0;
    if (!factory->orderList) {
        DebugPrintf("MessageExHandler_Order: Unit 0x%x takes no orders\n", factory->guid);
        return 0;
    }
    if (IsSubmarineBanned(factory, (u8)type))
        return 0;
    if ((factory->flags & UNIT_BERSERKER) || factory->hitPoints < 1 || IsProducing(factory))
        return 0;
    if (networkGame && CountLimitedUnits(factory->owner) >= unitLimit) {
        RefuseForLocalPlayer(factory, (u8)type);
        return 0;
    }
    // Cash equal to the price is enough. A shortage also empties the factory's order list, while
    // the unit limit and full pads leave the list as it is. Computer players skip this test.
    if (!IsComputerPlayer(factory->owner) && players[factory->owner].resources < unitInfo[type].cost) {
        RefuseForLocalPlayer(factory, (u8)type);
        ClearOrderList(factory->orderList);
        return 0;
    }
    if (HasFullPads(factory)) {
        if (IsLocalPlayersUnit(factory))
            ShowGameText(TEXTSTR_ERROR11, "");
        return 0;
    }
    // Harbours build ships on a site at their berth, so StartProduction is bypassed and the result
    // of the harbour order is passed on.
    if (IsHarbour(factory))
        return (u32)CreateHarbourOrder(factory, (u8)type);
    StartProduction(factory, (u8)type, isLocal);
    return 1;
}

// The first ship site of the harbour's owner near its berth, or null.
static UnitType* FindBerthSite(const UnitType* harbour)
{
    i32 berthX, berthY;
    GetPointAheadOfUnit(harbour, &berthX, &berthY);
    // The list is a ring whose root is not a unit, so the walk ends on coming back to it.
    for (UnitType* unit = unitListRoot->next; unit != unitListRoot; unit = unit->next) {
        if (unit->type != UTYPE_UNUSED || unit->owner != harbour->owner || (unit->flags & UNIT_DESTROYED))
            continue;
        // In a site, targetGuid is the type being built; the range test must come first because
        // the value indexes unitInfo.
        if ((unit->targetGuid >= UNIT_TYPE_COUNT || unitInfo[unit->targetGuid].category != CATEGORY_SEA))
            continue;
        // The reach is a square, not a circle: 499 off on both axes is still near, 500 on either
        // is not. Widening to 64 bits keeps the subtraction from overflowing.
        if (std::abs((i64)unit->x - berthX) < BERTH_REACH && std::abs((i64)unit->y - berthY) < BERTH_REACH)
            return unit;
    }
    return nullptr;
}

// Gives back the full price of the type in word 0, as unitInfo states it now, and takes it off the
// debriefing's spending.
u32 MessageExHandler_CancelOrder(GameMessageType* message, i32* result, u32 isLocal)
{
    (void)result, (void)isLocal;
    DebugPrintf("NetMsg@%d: KRMSG_CANCELORDER(%d)\n", CurrentFrame(), (i32)message->data[0]);
    UnitType* factory = FindOrderedUnit(message->data[0]);
    if (!factory)
        return 0;
    if (!factory->orderList || !IsProducing(factory)) {
        DebugPrintf("MessageExHandler_CancelOrder: Unit 0x%x has no order to cancel\n", factory->guid);
        return 0;
    }
    u32 type = (u32)GetUnitParam(factory, 0);
    if (!CheckUnitTypeValue("MessageExHandler_CancelOrder", type))
        return 0;
    players[factory->owner].resources += unitInfo[type].cost;
    debriefStats[factory->owner].cashSpent -= unitInfo[type].cost;
    // Both the running and the saved action must go, since IsProducing accepts either and a saved
    // order could otherwise still count.
    factory->action = ACTION_NONE;
    ClearSavedUnitAction(factory);
    if (IsHarbour(factory))
        DestroyUnit(FindBerthSite(factory));
    return 1;
}

static void LeaveContainer(const UnitType* container)
{
    // Empty slots hold 0, and a guid whose unit is no longer found is passed over.
    for (u32 guid : container->cargo)
        if (UnitType* inside = guid ? FindUnitByGuid(guid) : nullptr)
            InitLeave(inside);
}

// Accepts construction sites only, which are units of type UTYPE_UNUSED. Those inside are sent out
// first, while the site still exists, and the price of the planned type is refunded in full.
u32 MessageExHandler_Cancel(GameMessageType* message, i32* result, u32 isLocal)
{
    (void)result, (void)isLocal;
    if (messageLog)
        DebugPrintf("NetMsg@%d: KRMSG_CANCEL(%d)\n", CurrentFrame(), (i32)message->data[0]);
    UnitType* site = FindOrderedUnit(message->data[0]);
    if (!site || site->type != UTYPE_UNUSED)
        return 0;
    LeaveContainer(site);
    i32 cost = CostOf(site->targetGuid);
    players[site->owner].resources += cost;
    debriefStats[site->owner].cashSpent -= cost;
    DestroyUnit(site);
    return 1;
}

u32 MessageExHandler_Sell(GameMessageType* message, i32* result, u32 isLocal)
{
    (void)result, (void)isLocal;
    if (messageLog)
        DebugPrintf("NetMsg@%d: KRMSG_SELL(%d)\n", CurrentFrame(), (i32)message->data[0]);
    UnitType* building = FindOrderedUnit(message->data[0]);
    if (!building)
        return 0;
    LeaveContainer(building);
    i32 cost = unitInfo[building->type].cost;
    // Network games use the agreed percentage: a cost of 1500 at 70 gives 1050. Other games give
    // half, 750, with an odd unit of money dropped.
    players[building->owner].resources += networkGame ? cost * sellPercent / PERCENT : cost / 2;
    if (building->type == UTYPE_AIRFLD || building->type == UTYPE_AIRHGR)
        DestroyParkedAircraft(building);
    // A ship under construction goes with its harbour, but at its full price. The berth is worked
    // out from the harbour, so this must precede the harbour's own destruction.
    if (IsHarbour(building)) {
        if (UnitType* site = FindBerthSite(building)) {
            players[building->owner].resources += CostOf(site->targetGuid);
            DestroyUnit(site);
        }
    }
    DestroyUnit(building);
    return 1;
}
