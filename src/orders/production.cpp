// Factories working through their orders: build steps, the delivery of the
// finished unit by its kind, and the next queued type.
#include "orders/production.h"

#include "ai/ai.h"
#include "session/debriefstats.h"
#include "session/gamemsg.h"
#include "session/gameframe.h"
#include "session/globals.h"
#include "session/handover.h"
#include "orders/actions.h"
#include "orders/aircraft.h"
#include "orders/orderrules.h"
#include "world/unitparams.h"
#include "orders/units.h"
#include "platform/debug.h"
#include "platform/textstr.h"
#include "ui/message.h"
#include "world/collide.h"
#include "unitinfo/unitinfo.h"
#include "world/freespots.h"
#include "world/heights.h"
#include "world/hosting.h"
#include "world/level.h"
#include "world/orderlist.h"
#include "world/sites.h"
#include "world/unitaction.h"

#include <cstdlib>
#include <cstring>

// Word positions in a factory's order: the unit type, the steps and the total. For a factory the
// steps count down; for a harbour they mirror the hit points of the ship's site.
enum : i32 {
    ORDER_TYPE_WORD = 0,
    ORDER_STEPS_WORD = 1,
    ORDER_TOTAL_WORD = 2,
    DELIVERY_HEIGHT = 2500,
    TROOP_ARRIVAL_SAMPLE = 160,
    QORN_TROOP_ARRIVAL_SAMPLE = 165,
    HARBOUR_SITE_REACH = 1000,
};

// The result is used as a modulus, so a game speed of 0 or less becomes 1.
static i32 ProductionFrameDivisor()
{
    return gameSpeed > 0 ? gameSpeed : 1;
}

int IsAircraftFactory(const UnitType* factory)
{
    return factory->type == UTYPE_AIRFLD || factory->type == UTYPE_AIRHGR;
}

static int IsHarbour(const UnitType* unit)
{
    return unit->type == UTYPE_HARBOR || unit->type == UTYPE_DOCKS;
}

// Only aircraft factories can be held up by pads; for other factories this is 0.
static int HasNoFreePad(const UnitType* factory)
{
    return IsAircraftFactory(factory) && FindFreePadSlot(factory) == NO_FREE_PAD;
}

// The running order's words: the action's own, or the saved ones while the
// factory does something else.
static u8* OrderWords(UnitType* factory)
{
    // Returns a pointer into the factory, so writes change the real order. Fetch it again after
    // the action changes, since the running order may then be in the other array.
    return factory->action == ACTION_ORDER ? factory->params : factory->savedParams;
}

static i32 GetOrderWord(const u8* words, int word)
{
    i32 value;
    // Copied byte by byte because the words sit in a plain byte array with no promise of
    // alignment.
    std::memcpy(&value, words + 4 * word, sizeof(value));
    return value;
}

static void SetOrderWord(u8* words, int word, i32 value)
{
    std::memcpy(words + 4 * word, &value, sizeof(value));
}

static int IsPlayingBack()
{
    return recordMode == RECORD_PLAYBACK;
}

// The first type after the given one, going round the table, with a count
// in the order list; -1 when none.
static i32 NextQueuedType(const UnitType* factory, i32 after)
{
    for (i32 i = 0; i < UNIT_ORDER_LIST_SIZE; i++) {
        // After type 5 the search tries 6, 7 and so on to the end, wraps to 0 and comes to 5 last,
        // so a type with a long queue does not shut out the others.
        i32 t = (after + 1 + i) % UNIT_ORDER_LIST_SIZE;
        if (GetOrderCount(factory->orderList, t) > 0)
            return t;
    }
    return -1;
}

// The next order is posted as a game message, not started directly; it carries the factory's
// position as well as the type.
static void PostOrder(const UnitType* factory, i32 type)
{
    PostGameMessage(KRMSG_ORDER, factory->guid, (u32)type, (u32)factory->x, (u32)factory->y);
}

// Returns 1 when an order was posted. It posts none if the queue is empty, an aircraft factory has
// no free pad or a recording is being played.
int ContinueFactoryOrders(UnitType* factory)
{
    if (!factory->orderList)
        return 0;
    i32 t = NextQueuedType(factory, GetUnitParam(factory, ORDER_TYPE_WORD));
    if (t < 0 || HasNoFreePad(factory) || IsPlayingBack())
        return 0;
    PostOrder(factory, t);
    return 1;
}

// Arrivals -------------------------------------------------------------------

// A new unit handed to the computer's bookkeeping, logged when asked.
void AnnounceArrival(UnitType* unit, const char* kind)
{
    if (messageLog)
        DebugPrintf("NetAction@%d: %s0x%x arrived\n", CurrentFrame(), kind, unit->guid);
    AddNewUnitToAI(unit);
}

static void DeliverTroops(UnitType* factory, u8 type)
{
    // A type without a pack size is delivered as a single unit.
    i32 count = unitInfo[type].numinpack > 0 ? unitInfo[type].numinpack : 1;
    for (i32 i = 0; i < count; i++) {
        i32 x, y, z;
        // A new spot is searched for each member, as the one before now stands on the last. If the
        // third search of a pack of five fails, two have arrived and the rest are not delivered.
        if (!FindSpotNearUnit(factory, type, &x, &y, &z, 0.0f)) {
            DebugPrintf("ProcessOrder: Could not find free space for new arrival\n");
            return;
        }
        UnitType* troop = AddNewUnit(type, factory->owner, x, y, GetGroundHeight(&level, x, y), 0, 0, 0);
        if (!troop) {
            DebugPrintf("GroundArriving: Could not allocate unit\n");
            return;
        }
        troop->host = factory;
        AnnounceArrival(troop, "Unit ");
        AlertLocalPlayer(factory, TROOP_ARRIVAL_SAMPLE, QORN_TROOP_ARRIVAL_SAMPLE);
        debriefStats[factory->owner].unitsOrdered++;
    }
}

// Ground units come by air: a craft starts 2500 units above the ground at the nearest map edge and
// is told the type and the factory's position. The side's hardware type picks the craft.
static void SendDeliveryCraft(UnitType* factory, u8 type)
{
    i32 x, y;
    i32 edge = GetNearestMapEdgePoint(factory->x, factory->y, &x, &y);
    u8 craftType = players[factory->owner].hardwareType == SIDE_MACHINE ? UTYPE_QORNDEL : UTYPE_HUMDEL;
    UnitType* craft = AddNewUnit(craftType, factory->owner, x, y, GetGroundHeight(&level, x, y) + DELIVERY_HEIGHT, 0, 0,
                                 360 * edge);
    if (!craft)
        return;
    craft->host = factory;
    // Automatic control makes the craft count as busy, so FindFreeOrderedUnit does not hand it to
    // order handlers.
    craft->flags |= UNIT_AUTOCONTROL | UNIT_INVULNERABLE;
    SetDeliveryOrder(craft, type, factory->x, factory->y);
    // Counted when the craft sets out, not when the unit is dropped.
    debriefStats[factory->owner].unitsOrdered++;
}

static void Deliver(UnitType* factory, u8 type)
{
    switch (unitInfo[type].category) {
    case CATEGORY_TROOP:
        DeliverTroops(factory, type);
        break;
    case CATEGORY_GROUND:
        SendDeliveryCraft(factory, type);
        break;
    case CATEGORY_AIR:
        AirUnitArrival(factory, type);
        debriefStats[factory->owner].unitsOrdered++;
        break;
    // Ships need no delivery here: their site has been standing at the berth since the order
    // began.
    default:
        break;
    }
}

// The order steps ----------------------------------------------------------

static void StartNextQueuedOrder(UnitType* factory, i32 finished)
{
    factory->action = ACTION_NONE;
    // The search starts after the type just finished, so other queued types get their turn before
    // it is built again.
    i32 t = NextQueuedType(factory, finished);
    if (t < 0 || HasNoFreePad(factory) || IsPlayingBack())
        return;
    PostOrder(factory, t);
}

// Takes the finished unit off the queue, delivers it and looks for the next type. The count goes
// down first, or the search would find the finished item again.
static void FinishOrder(UnitType* factory, u8* words, int saved)
{
    i32 type = GetOrderWord(words, ORDER_TYPE_WORD);
    if (type < 0 || type >= UNIT_ORDER_LIST_SIZE)
        return;
    LowerOrderCount(factory->orderList, type);
    Deliver(factory, (u8)type);
    ClearSavedUnitAction(factory);
    // When the order ran from the saved words, the factory is busy with another action; starting
    // the next order would reset that action, so it is left out.
    if (!saved)
        StartNextQueuedOrder(factory, type);
}

// Advances the order by one step on frames divisible by the game speed. At a speed of 4, three
// steps left are used up on the third frame divisible by 4, and the unit is delivered then.
void ProcessOrder(UnitType* factory)
{
    if (CurrentFrame() % ProductionFrameDivisor() != 0)
        return;
    // A factory without a queue or without hit points drops its action.
    if (!factory->orderList || factory->hitPoints < 1) {
        factory->action = ACTION_NONE;
        return;
    }
    int saved = factory->action != ACTION_ORDER;
    u8* words = OrderWords(factory);
    // Tested before the step is counted, so an order waits unchanged until a pad is free.
    if (HasNoFreePad(factory))
        return;
    // Harbours do not count down; their word follows the ship's site and drops to 0 through
    // ClearHarbourOrderAt.
    i32 steps = IsHarbour(factory) ? UpdateHarbourOrderProgress(factory) : GetOrderWord(words, ORDER_STEPS_WORD) - 1;
    SetOrderWord(words, ORDER_STEPS_WORD, steps);
    sidebarEvents |= SIDEBAREVENT_CARGOCHANGED;
    if (steps > 0)
        return;
    FinishOrder(factory, words, saved);
}

// Harbours -------------------------------------------------------------------

static int IsShipSite(const UnitType* unit)
{
    // A site's targetGuid holds a unit type, so it is bounded before it indexes the table.
    return unit->type == UTYPE_UNUSED && unit->targetGuid < UNIT_TYPE_COUNT &&
           unitInfo[unit->targetGuid].category == CATEGORY_SEA;
}

static int IsWithin(const UnitType* unit, i32 x, i32 y, i32 reach)
{
    // Tests a square, not a circle, and subtracts in 64 bits so that distant points cannot
    // overflow.
    return std::llabs((i64)unit->x - x) <= reach && std::llabs((i64)unit->y - y) <= reach;
}

// Copies the hit points of the first ship site within 1000 units of the berth into the steps word.
// With no site there the word keeps its last value, so a 0 written by ClearHarbourOrderAt stays
// and ends the order.
i32 UpdateHarbourOrderProgress(UnitType* harbour)
{
    u8* words = OrderWords(harbour);
    i32 x, y;
    GetPointAheadOfUnit(harbour, &x, &y);
    for (UnitType* unit = unitListRoot->next; unit != unitListRoot; unit = unit->next)
        if (IsShipSite(unit) && IsWithin(unit, x, y, HARBOUR_SITE_REACH)) {
            SetOrderWord(words, ORDER_STEPS_WORD, unit->hitPoints);
            break;
        }
    return GetOrderWord(words, ORDER_STEPS_WORD);
}

// Signals to a harbour within 3000 units on each axis that its ship is done: zero steps let
// ProcessOrder finish the order.
void ClearHarbourOrderAt(UnitType* ship)
{
    for (UnitType* unit = unitListRoot->next; unit != unitListRoot; unit = unit->next)
        if (IsHarbour(unit) && IsWithin(unit, ship->x, ship->y, 3000))
            SetOrderWord(OrderWords(unit), ORDER_STEPS_WORD, 0);
}

// Turns the bare site into one for this ship, charges the owner and sets the harbour to work. The
// caller must have checked the money, as nothing is tested here.
static void StartHarbourOrder(UnitType* harbour, UnitType* site, u8 shipType)
{
    const UnitInfoType& ship = unitInfo[shipType];
    PlayerType& owner = players[harbour->owner];
    site->hitPoints = 1;
    site->targetGuid = shipType;
    site->speed = 0;
    owner.resources -= ship.cost;
    owner.cashSpent += ship.cost;
    owner.unitsOrdered++;
    debriefStats[harbour->owner].cashSpent += ship.cost;
    harbour->action = ACTION_ORDER;
    SetUnitParam(harbour, ORDER_TYPE_WORD, shipType);
    DebugPrintf("Harbour 0x%x idata[0] = %d\n", harbour->guid, (i32)shipType);
    // Starts at 1 to match the site's single hit point; with the total set to the ship's maximum
    // health, the two words give the progress.
    SetUnitParam(harbour, ORDER_STEPS_WORD, 1);
    SetUnitParam(harbour, ORDER_TOTAL_WORD, ship.maxhealth);
}

// Returns 0 when money is short or the site cannot be created. Nothing is charged in either case,
// because payment comes after the site exists.
static i32 BuildShipSite(UnitType* harbour, u8 shipType, i32 x, i32 y)
{
    if (players[harbour->owner].resources < unitInfo[shipType].cost)
        return 0;
    UnitType* site = AddNewUnit(UTYPE_UNUSED, harbour->owner, x, y, GetGroundHeight(&level, x, y), 0, 0,
                                harbour->heading + 360);
    if (!site) {
        ShowMessage("SYSTEM ERROR: Could not create new unit");
        DebugPrintf("KRMSG_BUILD: Could not create new unit\n");
        harbour->action = ACTION_NONE;
        ClearSavedUnitAction(harbour);
        return 0;
    }
    StartHarbourOrder(harbour, site, shipType);
    return 1;
}

static int IsShipMoving(const UnitType* ship)
{
    return ship->action == ACTION_MOVE || ship->action == ACTION_MOVEQ;
}

// An idle ship on the berth is sent off it, away from the harbour.
static void ClearBerth(const UnitType* harbour, UnitType* ship)
{
    i32 x, y;
    // The aim is the harbour's position mirrored through the ship: harbour at x 1000 and ship at
    // 3000 give 5000, straight on away from the harbour.
    if (ship->action == ACTION_NONE && FindSpotTowards(ship, 2 * ship->x - harbour->x, 2 * ship->y - harbour->y,
                                                       ship->type, &x, &y, 6000.0f, 4000, 512))
        ExecuteLocalMessage(KRMSG_MOVE, ship->guid, (u32)x, (u32)y, ~0u);
    else if (!IsShipMoving(ship) && IsLocalPlayersUnit(harbour))
        ShowGameText(TEXSTR_ERROR7, "");
}

// Tests the berth with a trial unit that is filled in on the stack and not added to the game. A
// free berth starts the order; a blocked one returns 0 after trying to move the ship or telling
// the local player.
i32 CreateHarbourOrder(UnitType* harbour, u8 shipType)
{
    i32 x, y;
    GetPointAheadOfUnit(harbour, &x, &y);
    UnitType trial;
    // Cleared first so that the collision test finds no leftover values in the fields not set
    // below.
    std::memset(&trial, 0, sizeof(trial));
    trial.type = shipType;
    trial.info = &unitInfo[shipType];
    trial.x = x, trial.y = y;
    trial.heading = harbour->heading + 360;
    UnitType* blocker = FindCollidingUnit(&trial, nullptr, 0);
    if (!blocker)
        return BuildShipSite(harbour, shipType, x, y);
    // A ship still under construction has type UTYPE_UNUSED and cannot sail away, so it is not
    // asked to.
    if (unitInfo[blocker->type].category == CATEGORY_SEA && blocker->type != UTYPE_UNUSED)
        ClearBerth(harbour, blocker);
    else if (IsLocalPlayersUnit(harbour))
        ShowGameText(TEXSTR_ERROR7, "");
    return 0;
}

enum : i32 { HARBOUR_GATE_OPEN = 14, HARBOUR_ORDER_PERIOD = 25 };

// The gate moves one frame on odd game frames, so a full opening of 14 takes about 28. It opens
// while the harbour builds or repairs and closes otherwise.
static void MoveHarbourGate(UnitType* harbour)
{
    i32 step = CurrentFrame() & 1;
    if (harbour->action == ACTION_ORDER || harbour->action == ACTION_REPAIR)
        harbour->animFrame = (u8)std::min<i32>(harbour->animFrame + step, HARBOUR_GATE_OPEN);
    else
        harbour->animFrame = (u8)std::max<i32>(harbour->animFrame - step, 0);
}

// Moves the gate on each poll and, while no order is running, looks at the queue on frames
// divisible by 25. This gives waiting types another chance besides the one at the end of an order.
void HarbourPoll(UnitType* harbour)
{
    if (harbour->type == UTYPE_HARBOR)
        MoveHarbourGate(harbour);
    if (harbour->action == ACTION_ORDER || !harbour->orderList)
        return;
    if (CurrentFrame() % HARBOUR_ORDER_PERIOD != 0 || harbour->hitPoints < 1 || IsPlayingBack())
        return;
    // The type of the last order stays in its word, so the search goes on from there.
    i32 after = GetUnitParam(harbour, ORDER_TYPE_WORD);
    for (i32 i = 0; i < UNIT_ORDER_LIST_SIZE; i++) {
        i32 t = (after + 1 + i) % UNIT_ORDER_LIST_SIZE;
        if (GetOrderCount(harbour->orderList, t) > 0)
            PostOrder(harbour, t);
    }
}
