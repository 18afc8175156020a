/*
 * Turns order messages into changes on units, buildings and players. An order handler typically
 * logs the message, finds the unit by GUID, checks that the order may apply, then sets the unit's
 * action, target and parameter words and starts a move where one is needed. The work itself, such
 * as building or repairing, is left to whatever later acts on those fields. The return value is 1
 * or 0, while result separately carries the outcome of the move or attack, in several handlers
 * only for the local player's units. The isLocal flag separates orders the game gives itself from
 * those that came over the net, which in some handlers also replace the saved action. The last
 * handlers deal with the game and its players instead of units.
 */
#include "orders/handlers.h"

#include "ui/console.h"

#include "ai/ai.h"
#include "session/gameframe.h"
#include "session/globals.h"
#include "session/players.h"
#include "orders/actions.h"
#include "orders/aircraft.h"
#include "orders/attack.h"
#include "orders/orderrules.h"
#include "world/unitparams.h"
#include "platform/debug.h"
#include "platform/textstr.h"
#include "platform/gametext.h"
#include "platform/trig.h"
#include "render/qmt3d.h"
#include "world/walker.h"
#include "ui/input.h"
#include "ui/console.h"
#include "ui/message.h"
#include "ui/replies.h"
#include "unitinfo/unitinfo.h"
#include "weapons/weapons.h"
#include "world/collide.h"
#include "world/hosting.h"
#include "world/placement.h"
#include "world/freespots.h"
#include "world/sites.h"
#include "world/unitaction.h"

// The two ranges are squares, so they compare directly with SquaredDistance and need no root:
// 562500 is 750 map units and 250000 is 500.
enum : i32 {
    RELOCATION_START = 254,
    FOLLOW_START = 254,
    HARBOUR_REPAIR_RANGE_SQUARED = 562500,
    REPAIR_RANGE_SQUARED = 250000,
    HACK_TYPES = 15,
    HACK_ENTRY_MARGIN = 350,
    HACK_ENTRY_PUSH = 5,
};

// Words of the message: p1 the unit's GUID, p2 to p4 the order's values.
static u32 Word(const GameMessageType* message, int n)
{
    // The words count from 1 here but from 0 in the array, so p1 is data[0] and n must be at least
    // 1.
    return message->data[n - 1];
}

static i32 Value(const GameMessageType* message, int n)
{
    // The same word read as signed, for coordinates, which must be able to come out negative
    // before they are checked or clamped.
    return (i32)message->data[n - 1];
}

static void SetTarget(UnitType* unit, UnitType* target)
{
    // Pointer and GUID are written together so that they name the same unit; a null target gives
    // GUID 0.
    unit->target = target;
    unit->targetGuid = target ? target->guid : 0;
}

static int IsGarrison(const UnitType* unit)
{
    // These types take attack and stop orders on behalf of the soldiers in their cargo slots.
    return unit->type == UTYPE_GUATWR || unit->type == UTYPE_DEFPST || unit->type == UTYPE_SPYBASE;
}

static int IsSubmarine(const UnitType* unit)
{
    return unit->type == UTYPE_SUBMAR || unit->type == UTYPE_HUNTER;
}

static int IsBuilding(const UnitType* unit)
{
    return unitInfo[unit->type].category == CATEGORY_BUILDING;
}

static int IsAt(const UnitType* unit, i32 x, i32 y)
{
    // The match is exact, with no tolerance: one map unit off already counts as elsewhere.
    return unit->x == x && unit->y == y;
}

// The order's line in the message log: the format takes the frame, then
// the message's words in their order.
static void LogOrder(const GameMessageType* message, const char* format)
{
    // Five values are passed whatever the format; one that names fewer simply leaves the last ones
    // unused.
    if (messageLog)
        DebugPrintf(format, CurrentFrame(), Word(message, 1), Word(message, 2), Word(message, 3), Word(message, 4));
}

// The order's log line, then the unit of p1 when it is free to take it.
static UnitType* LogOrderForFreeUnit(const GameMessageType* message, const char* format)
{
    // Logging comes before the lookup, so an order for a unit that is gone or busy still shows in
    // the log.
    LogOrder(message, format);
    return FindFreeOrderedUnit(Word(message, 1));
}

// Attack ---------------------------------------------------------------

static int MayStartAttack(const UnitType* unit)
{
    // Units under automatic control, units of owner 0 and units without hit points refuse the
    // attack.
    if ((unit->flags & UNIT_AUTOCONTROL) || unit->owner == 0 || unit->hitPoints <= 0)
        return 0;
    // A UTYPE_MOLE may attack only while GetMoleHole gives 0 for it; other types pass straight
    // through.
    return unit->type != UTYPE_MOLE || GetMoleHole(unit) == 0;
}

// Every soldier inside takes the order, unless already attacking and the
// order is not forced.
static void PassAttackToGarrison(const UnitType* tower, const GameMessageType* message)
{
    // Target, pursue word and force word go on unchanged under each soldier's own GUID. Empty
    // slots and GUIDs that no longer find a unit are skipped.
    for (u32 guid : tower->cargo) {
        UnitType* soldier = guid ? FindUnitByGuid(guid) : nullptr;
        if (soldier && (soldier->action != ACTION_ATTACK || Word(message, 4)))
            ExecuteLocalMessage(KRMSG_ATTACK, guid, Word(message, 2), Word(message, 3), Word(message, 4));
    }
}

// A target inside another unit is attacked through its carrier.
static UnitType* CarrierOf(const UnitType* target)
{
    // The unit list is a ring whose root is not itself a unit, so the walk starts after the root
    // and ends on coming back to it. It looks through the cargo of every unit, which is why the
    // caller first tests inCarrier.
    for (UnitType* unit = unitListRoot->next; unit != unitListRoot; unit = unit->next)
        for (u32 guid : unit->cargo)
            if (guid == target->guid)
                return unit;
    return nullptr;
}

static int WeaponSuits(const UnitType* attacker, u8 targetClass, const UnitType* target)
{
    // The ground bit covers three categories: troops, ground units and buildings. The other
    // categories need a bit of their own.
    u8 category = unitInfo[target->type].category;
    if ((category == CATEGORY_TROOP || category == CATEGORY_GROUND || category == CATEGORY_BUILDING) &&
        (targetClass & TARGETCLASS_GROUND))
        return 1;
    // This must come before the plain sea test, because here the attacker's type and the depth of
    // the submarine decide. A weapon without the submarine bit skips the block and is judged by
    // the category tests below.
    if (IsSubmarine(target) && (targetClass & TARGETCLASS_SUBMARINE)) {
        u8 type = attacker->type;
        int submerged = (target->flags & UNIT_SUBMERGED) != 0;
        // These two types reach a submarine only while it is submerged, the next two reach it in
        // either state, and the remaining attackers need it surfaced.
        if (type == UTYPE_MINESW || type == UTYPE_SEEKER)
            return submerged;
        if (type == UTYPE_ANSUBH || type == UTYPE_HUNKIL)
            return 1;
        return !submerged;
    }
    if (category == CATEGORY_SEA && (targetClass & TARGETCLASS_SEA))
        return 1;
    return category == CATEGORY_AIR && (targetClass & TARGETCLASS_AIR);
}

// Marks the weapon slots that can fire on the target; 1 when any can.
static int SelectWeapons(UnitType* unit, const UnitType* target)
{
    // The flags are written straight into the unit's params, so an earlier choice is lost even
    // when the new target is refused; in that case the flag of each slot ends at 0. An empty slot
    // counts as unsuitable.
    int any = 0;
    for (int slot = 0; slot < UNIT_WEAPON_SLOTS; slot++) {
        const WeaponSystemType* weapon = unitInfo[unit->type].weaponSystems[slot];
        unit->params[slot] = weapon && WeaponSuits(unit, weapon->targetClass, target);
        any |= unit->params[slot];
    }
    return any;
}

static void StartBomberRun(UnitType* unit, UnitType* target, u32 isLocal)
{
    AcknowledgeOrder(unit, isLocal);
    SetUnitParamByte(unit, 3, 2, 0);
    SetTarget(unit, target);
    // The flight is started as a plain move, so the attack action is written after it; the other
    // way round the move could replace it. No weapon slots are chosen for this run.
    StartAirMove(KRMSG_MOVE, unit, target->x, target->y);
    SetUnitParam(unit, 0, 0);
    unit->action = ACTION_ATTACK;
}

static void StartGroundAttack(UnitType* unit, UnitType* target, u32 pursue, i32* result)
{
    // This reads the old action and target, so it must stay ahead of the lines that overwrite
    // them. A repeated order on the same target keeps the route under way; a new target or a unit
    // not yet attacking starts afresh.
    if ((unit->waypoints && unit->targetGuid != target->guid) || unit->action != ACTION_ATTACK)
        ClearUnitRoute(unit);
    unit->action = ACTION_ATTACK;
    SetTarget(unit, target);
    SetUnitParamByte(unit, 1, 2, RELOCATION_START);
    // Only the low byte of the pursue word is kept, so a value of 256 would be stored as 0.
    SetUnitParamByte(unit, 1, 3, (u8)pursue);
    // Ground units remember where the target stood when the order came, in words 2 and 3. Aircraft
    // and UTYPE_GUNSHP use a byte of word 3 for something else, so they can't store the position
    // there.
    if (!IsAircraft(unit) && unit->type != UTYPE_GUNSHP) {
        SetUnitParam(unit, 2, target->x);
        SetUnitParam(unit, 3, target->y);
    } else {
        SetUnitParamByte(unit, 3, 2, 0);
    }
    // For other players' units result stays as the caller set it.
    if (IsLocalPlayersUnit(unit))
        *result = 1;
}

static int IsPadAttacker(const UnitType* unit)
{
    // These types attack through AttackFromPad instead of the ground attack.
    return unit->type == UTYPE_GRATAR || unit->type == UTYPE_PHOENX || unit->type == UTYPE_STLBMB;
}

u32 MessageExHandler_Attack(GameMessageType* message, i32* result, u32 isLocal)
{
    LogOrder(message, isLocal ? "LocalMsg@%d: KRMSG_ATTACK(0x%x,0x%x)\n" : "NetMsg@%d: KRMSG_ATTACK(0x%x,0x%x)\n");
    UnitType* unit = FindOrderedUnit(Word(message, 1));
    if (!unit) {
        DebugPrintf("MessageExHandler_Attack : could not find source unit\n");
        return 0;
    }
    if (!MayStartAttack(unit))
        return 0;
    // The tower itself gets no target and no weapons. The order is passed on before the target is
    // looked up, and 1 is returned even if no soldier took it.
    if (IsGarrison(unit)) {
        PassAttackToGarrison(unit, message);
        return 1;
    }
    // A unit in this state takes attack orders only from the game itself, not from the net.
    if ((unit->flags & UNIT_BERSERKER) && !isLocal)
        return 0;
    UnitType* target = FindOrderedUnit(Word(message, 2));
    if (!target) {
        ForgetComputerTarget(Word(message, 2));
        DebugPrintf("MessageExHandler_Attack : could not find target unit\n");
        return 0;
    }
    if (target->owner == unit->owner)
        return 0;
    // From here on target means the carrier, so the weapons must suit the carrier: soldiers riding
    // in an aircraft call for a weapon with the air bit.
    if (target->inCarrier && !(target = CarrierOf(target)))
        return 0;
    // This type goes only for buildings and skips the weapon choice, so it has to branch off
    // before SelectWeapons could refuse it.
    if (unit->type == UTYPE_DEVEST) {
        if (!IsBuilding(target))
            return 0;
        StartBomberRun(unit, target, isLocal);
        return 1;
    }
    if (!SelectWeapons(unit, target)) {
        // The -1 marks a refused attack for the local player; for other units result is left
        // alone.
        if (IsLocalPlayersUnit(unit))
            *result = -1;
        return 0;
    }
    AcknowledgeOrder(unit, isLocal);
    if (IsPadAttacker(unit)) {
        i32 fromPad = AttackFromPad(unit, target);
        *result = IsLocalPlayersUnit(unit) ? fromPad : 0;
    } else {
        StartGroundAttack(unit, target, Word(message, 3), result);
    }
    // An order from the net drops the saved action; one given by the game itself leaves it in
    // place.
    if (!isLocal)
        ClearSavedUnitAction(unit);
    return 1;
}

// Build, mines ------------------------------------------------------------

u32 MessageExHandler_Build(GameMessageType* message, i32* result, u32 isLocal)
{
    i32 x = Value(message, 3), y = Value(message, 4);
    LogOrder(message, "NetMsg@%d: KRMSG_BUILD(0x%x,%d,%d,0x%x)\n");
    // Type and point are checked before the unit is touched, so a bad message changes nothing. A
    // point off the map is refused here, not clamped as in the move and patrol orders.
    if (!CheckUnitTypeValue("MessageExHandler_Build", Word(message, 2)) ||
        !CheckPointInsideMap("MessageExHandler_Build", x, y))
        return 0;
    UnitType* unit = FindFreeOrderedUnit(Word(message, 1));
    if (!unit)
        return 0;
    DebugPrintf("Building requested at (%d, %d)\n", x, y);
    *result = MoveUnitTo(ACTION_BUILD, unit, x, y);
    AcknowledgeAccepted(unit, result, isLocal);
    ClearSavedUnitAction(unit);
    // The building type goes into a single byte, the top one of word 3, and the site into words 0
    // and 1. They are written after the move has been started.
    SetUnitParamByte(unit, 3, 3, (u8)Word(message, 2));
    SetUnitParam(unit, 0, x);
    SetUnitParam(unit, 1, y);
    // Only the local player's builder is remembered, so another player's build order doesn't
    // replace it.
    if (IsLocalPlayersUnit(unit))
        builderGuid = unit->guid;
    return 1;
}

// A unit standing exactly on the point starts at once; otherwise it goes there.
static void StartOrMoveTo(u8 action, UnitType* unit, i32 x, i32 y, i32* result, u32 isLocal)
{
    // The old route goes first, whichever way the order continues. On the spot the action is set
    // directly and result stays untouched; otherwise result takes what MoveUnitTo reports.
    ClearUnitRoute(unit);
    unit->routeGoalX = x, unit->routeGoalY = y;
    if (IsAt(unit, x, y)) {
        unit->action = action;
        AcknowledgeOrder(unit, isLocal);
        return;
    }
    *result = MoveUnitTo(action, unit, x, y);
    AcknowledgeAccepted(unit, result, isLocal);
}

u32 MessageExHandler_LayMine(GameMessageType* message, i32* result, u32 isLocal)
{
    i32 x = Value(message, 2), y = Value(message, 3);
    LogOrder(message, "NetMsg@%d: KRMSG_LAYMINE(0x%x,%d,%d)\n");
    if (!CheckPointInsideMap("MessageExHandler_LayMine", x, y))
        return 0;
    UnitType* unit = FindFreeOrderedUnit(Word(message, 1));
    if (!unit)
        return 0;
    StartOrMoveTo(ACTION_LAYMINE, unit, x, y, result, isLocal);
    SetUnitParamByte(unit, 0, 0, 0);
    ClearSavedUnitAction(unit);
    return 1;
}

u32 MessageExHandler_ClearMine(GameMessageType* message, i32* result, u32 isLocal)
{
    UnitType* unit = LogOrderForFreeUnit(message, "NetMsg@%d: KRMSG_CLEARMINE(0x%x, 0x%x)\n");
    if (!unit)
        return 0;
    // The mine may have gone since the order was sent, so it is looked up before the unit's saved
    // action or route is changed.
    UnitType* mine = FindOrderedUnit(Word(message, 2));
    if (!mine)
        return 0;
    ClearSavedUnitAction(unit);
    StartOrMoveTo(ACTION_CLEARMINE, unit, mine->x, mine->y, result, isLocal);
    SetUnitParamByte(unit, 0, 0, 0);
    SetUnitParam(unit, 1, 0);
    // The route leads to where the mine stood; the target records which mine is meant.
    SetTarget(unit, mine);
    return 1;
}

// Into and out of containers --------------------------------------------

u32 MessageExHandler_Occupy(GameMessageType* message, i32* result, u32 isLocal)
{
    ConsolePrintf("Occupy message received\n");
    LogOrder(message, "NetMsg@%d: KRMSG_OCCUPY(0x%x,0x%x)\n");
    UnitType* unit = FindOrderedUnit(Word(message, 1));
    if (!unit) {
        DebugPrintf("MessageExHandler_Occupy: Could not find source unit from GUID\n");
        return 0;
    }
    if (IsUnitBusy(unit))
        return 0;
    UnitType* container = FindOrderedUnit(Word(message, 2));
    if (!container) {
        DebugPrintf("MessageExHandler_Occupy: Could not find target unit from GUID\n");
        return 0;
    }
    // A container of owner 0 is open to any player; otherwise the owners must match.
    if (container->owner != unit->owner && container->owner != 0)
        return 0;
    // Aircraft have their own way in and skip the cargo test below. The handler returns 0 for them
    // even though the order has been passed on.
    if (IsAircraft(unit)) {
        AircraftOccupy(unit, container);
        return 0;
    }
    if (FindFreeCargoSlot(container, unit) < 0) {
        // The message appears only for the local player's unit and a container that is not a
        // building; a full building refuses silently.
        if (IsLocalPlayersUnit(unit) && !IsBuilding(container))
            ShowGameText(TEXSTR_TRANSPORTFULL, "");
        return 0;
    }
    SetTarget(unit, container);
    i32 x, y;
    FindEntrySpot(container, unit, 7000, 500, 128, &x, &y);
    *result = MoveUnitTo(ACTION_OCCUPY, unit, x, y);
    AcknowledgeAccepted(unit, result, isLocal);
    ClearSavedUnitAction(unit);
    return 1;
}

u32 MessageExHandler_Leave(GameMessageType* message, i32* result, u32 isLocal)
{
    (void)result, (void)isLocal;
    LogOrder(message, "NetMsg@%d: KRMSG_LEAVE(0x%x)\n");
    UnitType* unit = FindOrderedUnit(Word(message, 1));
    if (!unit)
        return 0;
    // Only the action changes here. There is no busy test, and the saved action is kept.
    unit->action = ACTION_LEAVE;
    return 1;
}

u32 MessageExHandler_Pickup(GameMessageType* message, i32* result, u32 isLocal)
{
    UnitType* carrier = LogOrderForFreeUnit(message, "NetMsg@%d: KRMSG_PICKUP(0x%x,0x%x)\n");
    if (!carrier)
        return 0;
    UnitType* unit = FindOrderedUnit(Word(message, 2));
    if (!unit || unit->owner != carrier->owner)
        return 0;
    // The carrier's table has one mask of allowed actions for each type of target, so the type of
    // the unit to be fetched picks the entry.
    if (!(unitInfo[carrier->type].allowedActions[unit->type] & ActionBit(ActionCode::ACTION_PICKUP)))
        return 0;
    if (IsAircraft(carrier)) {
        // AircraftPickup is given the carrier alone, so the unit to fetch has to be set in target
        // before the call.
        carrier->target = unit;
        AircraftPickup(carrier);
        return 1;
    }
    if (FindFreeCargoSlot(carrier, unit) < 0) {
        if (IsLocalPlayersUnit(carrier))
            ShowGameText(TEXSTR_TRANSPORTFULL, "");
        return 0;
    }
    // The target is set only once a free slot is known, so a full carrier keeps its earlier one.
    // The trip goes to where the unit stands now.
    SetTarget(carrier, unit);
    *result = MoveUnitTo(ACTION_PICKUP, carrier, unit->x, unit->y);
    AcknowledgeAccepted(carrier, result, isLocal);
    ClearSavedUnitAction(carrier);
    return 1;
}

// Orders on a building: bombs, capture, hacking ------------------------

// The bomb and capture orders: the unit and a building it goes to.
struct BuildingOrderType {
    // The name only goes into the debug lines, so that the shared code can tell which order
    // failed.
    const char* handler;
    u8 action;
    int structureAtCentre; // a structure-like building is entered at its centre
};

static u32 OrderOnBuilding(const BuildingOrderType& order, GameMessageType* message, i32* result, u32 isLocal)
{
    // Shared body of the bomb and capture orders. The busy test and the building test come before
    // the first change, so a refused order leaves the unit as it was.
    UnitType* unit = FindOrderedUnit(Word(message, 1));
    if (!unit) {
        DebugPrintf("%s: Could not find source unit from GUID\n", order.handler);
        return 0;
    }
    if (IsUnitBusy(unit))
        return 0;
    UnitType* building = FindOrderedUnit(Word(message, 2));
    if (!building) {
        DebugPrintf("%s: Could not find target unit from GUID\n", order.handler);
        return 0;
    }
    if (!IsBuilding(building)) {
        DebugPrintf("%s: Target is not a building\n", order.handler);
        return 0;
    }
    SetTarget(unit, building);
    i32 x = building->x, y = building->y;
    // The centre set above stands only if the order asks for it and the building's type has the
    // bridge flag; in the other cases FindEntrySpot supplies the point. Capture passes 0 and so
    // goes to an entry spot even at a bridge.
    if (!order.structureAtCentre || !(unitInfo[building->type].flags & UNITFLAG_BRIDGE))
        FindEntrySpot(building, unit, 5000, 100, 128, &x, &y);
    *result = MoveUnitTo(order.action, unit, x, y);
    AcknowledgeAccepted(unit, result, isLocal);
    ClearSavedUnitAction(unit);
    SetUnitParamByte(unit, 3, 3, 0);
    return 1;
}

u32 MessageExHandler_PlaceBomb(GameMessageType* message, i32* result, u32 isLocal)
{
    LogOrder(message, "NetMsg@%d: KRMSG_PLACEBOMB(0x%x,0x%x)\n");
    return OrderOnBuilding({"MessageExHandler_PlaceBomb", ACTION_PLACEBOMB, 1}, message, result, isLocal);
}

u32 MessageExHandler_Capture(GameMessageType* message, i32* result, u32 isLocal)
{
    LogOrder(message, "NetMsg@%d: KRMSG_CAPTURE(0x%x,0x%x)\n");
    return OrderOnBuilding({"MessageExHandler_Capture", ACTION_CAPTURE, 0}, message, result, isLocal);
}

static int HasForeignCargo(const UnitType* building, u8 player)
{
    // One living unit of another player is enough. Empty slots, GUIDs that find nothing and the
    // player's own units don't count.
    for (u32 guid : building->cargo) {
        const UnitType* inside = guid ? FindUnitByGuid(guid) : nullptr;
        if (inside && inside->owner != player)
            return 1;
    }
    return 0;
}

// The entry offset is pushed out of the model's box, grown by the margin,
// past its nearest side.
static void PushEntryOutOfBounds(const QmtObjectType* model, i32* ex, i32* ey)
{
    // The box is in the model's own axes, before any turning. With minX -200 and maxX 200 the
    // grown sides lie at -550 and 550.
    i32 left = model->minX - HACK_ENTRY_MARGIN, right = model->maxX + HACK_ENTRY_MARGIN;
    i32 bottom = model->minY - HACK_ENTRY_MARGIN, top = model->maxY + HACK_ENTRY_MARGIN;
    // A point on the grown edge already counts as outside and stays unchanged.
    if (*ex <= left || *ex >= right || *ey <= bottom || *ey >= top)
        return;
    DebugPrintf("Entry point is inside unit bounds (%d,%d)\n", *ex, *ey);
    // The point is strictly inside here, so all four distances are positive. With sides at -550
    // and 550 on both axes, the point (500, 0) gives 1050, 50, 550 and 550, so the right side is
    // nearest and ex becomes 555.
    i32 distances[] = {*ex - left, right - *ex, *ey - bottom, top - *ey};
    int nearest = 0;
    // The strict comparison keeps the earlier side on a tie, in the order left, right, bottom,
    // top. The same input must give the same side every time.
    for (int side = 1; side < 4; side++)
        if (distances[side] < distances[nearest])
            nearest = side;
    // Only one coordinate changes, so the point moves straight out through the chosen side, and
    // the extra push puts it clearly past the edge.
    if (nearest == 0)
        *ex = left - HACK_ENTRY_PUSH;
    else if (nearest == 1)
        *ex = right + HACK_ENTRY_PUSH;
    else if (nearest == 2)
        *ey = bottom - HACK_ENTRY_PUSH;
    else
        *ey = top + HACK_ENTRY_PUSH;
}

static void HackEntryPoint(const UnitType* building, i32* x, i32* y)
{
    const UnitInfoType& info = unitInfo[building->type];
    // The push must come before the turn below, since offset and box share the model's axes. A
    // type without a model uses its entry point as it is.
    i32 ex = info.entryPoint.x, ey = info.entryPoint.y;
    if (info.object)
        PushEntryOutOfBounds(info.object, &ex, &ey);
    // Sine and cosine are scaled so that 4096 stands for 1, and the shift by 12 takes the scale
    // out again. At c = 0 and s = 4096 the offset (100, 0) becomes (0, -100). The 64-bit type
    // keeps the products from overflowing before the shift.
    i64 c = Cosine4096(building->heading), s = Sine4096(building->heading);
    *x = building->x + (i32)((c * ex + s * ey) >> 12);
    *y = building->y + (i32)((c * ey - s * ex) >> 12);
}

u32 MessageExHandler_Hack(GameMessageType* message, i32* result, u32 isLocal)
{
    LogOrder(message, "NetMsg@%d: KRMSG_HACK(%d,%d,%d,%d))\n");
    // The word is compared unsigned, so a negative type counts as too large and is refused as
    // well.
    if (Word(message, 3) >= HACK_TYPES) {
        DebugPrintf("MessageExHandler_Hack: Hack type %u out of range\n", Word(message, 3));
        return 0;
    }
    UnitType* hacker = FindFreeOrderedUnit(Word(message, 1));
    if (!hacker)
        return 0;
    if (hacker->type != UTYPE_HACKER && hacker->type != UTYPE_AGENT)
        return 0;
    UnitType* building = FindOrderedUnit(Word(message, 2));
    // A building of owner 0 is refused while another player's unit is inside. For an owned
    // building the cargo isn't looked at.
    if (!building || (building->owner == 0 && HasForeignCargo(building, hacker->owner)))
        return 0;
    SetTarget(hacker, building);
    i32 x, y;
    HackEntryPoint(building, &x, &y);
    *result = MoveUnitTo(ACTION_HACK, hacker, x, y);
    // Words 0 and 1 carry the hack type and the order's fourth value along while the hacker walks
    // to the building. They go in after the move has been started.
    SetUnitParam(hacker, 0, Value(message, 3));
    SetUnitParam(hacker, 1, Value(message, 4));
    AcknowledgeAccepted(hacker, result, isLocal);
    // The action is set whatever MoveUnitTo reported.
    hacker->action = ACTION_HACK;
    ClearSavedUnitAction(hacker);
    return 1;
}

// Patrol, protect, repair, return -----------------------------------------

u32 MessageExHandler_Patrol(GameMessageType* message, i32* result, u32 isLocal)
{
    (void)result;
    i32 x = Value(message, 2), y = Value(message, 3);
    UnitType* unit = LogOrderForFreeUnit(message, "NetMsg@%d: KRMSG_PATROL(0x%x,%d,%d)\n");
    if (!unit)
        return 0;
    // A point off the map is pulled to the map instead of refusing the order.
    ClampPointIntoMap(&x, &y);
    // The two ends of the patrol: words 0 and 1 hold where the unit stands now, words 2 and 3 the
    // ordered point.
    SetUnitParam(unit, 0, unit->x);
    SetUnitParam(unit, 1, unit->y);
    SetUnitParam(unit, 2, x);
    SetUnitParam(unit, 3, y);
    unit->action = ACTION_PATROL;
    // The action and its words must be complete by now, so that the push works on the new patrol
    // and not on a half-written one.
    if (!isLocal) {
        PushUnitAction(unit);
        PlayOrderAcknowledge(unit);
    }
    return 1;
}

u32 MessageExHandler_Protect(GameMessageType* message, i32* result, u32 isLocal)
{
    UnitType* unit = LogOrderForFreeUnit(message, "NetMsg@%d: KRMSG_PROTECT(0x%x,0x%x)\n");
    if (!unit)
        return 0;
    unit->action = ACTION_PROTECT;
    UnitType* protectee = FindOrderedUnit(Word(message, 2));
    unit->target = protectee;
    // The GUID comes from the message and not from the unit found, so it stays on record even when
    // the lookup gives null; SetTarget would have written 0.
    unit->targetGuid = Word(message, 2);
    if (!IsAircraft(unit)) {
        SetUnitParamByte(unit, 0, 2, FOLLOW_START);
        // Without a unit to protect, words 2 and 3 keep their old values.
        if (protectee) {
            SetUnitParam(unit, 2, protectee->x);
            SetUnitParam(unit, 3, protectee->y);
        }
    }
    *result = IsLocalPlayersUnit(unit) ? 1 : 0;
    if (!isLocal) {
        PushUnitAction(unit);
        PlayOrderAcknowledge(unit);
    }
    return 1;
}

// A harbour calls a ship to its berth; a ship already near it is repaired
// where it lies.
static u32 CallShipForRepair(UnitType* harbour, UnitType* ship, i32* result, u32 isLocal)
{
    if (unitInfo[ship->type].category != CATEGORY_SEA)
        return 0;
    // Only an idle or already repairing harbour accepts; in the second case the new ship takes the
    // place of the old target.
    if (harbour->action != ACTION_NONE && harbour->action != ACTION_REPAIR)
        return 0;
    i32 berthX, berthY;
    GetPointAheadOfUnit(harbour, &berthX, &berthY);
    SetTarget(harbour, ship);
    harbour->action = ACTION_REPAIR;
    // A ship 600 units along one axis and 400 along the other from the berth gives 520000, which
    // is under the limit, so it stops and is repaired where it lies. At exactly 750 units it is
    // still sent to the berth.
    if (SquaredDistance(ship->x, ship->y, berthX, berthY) < HARBOUR_REPAIR_RANGE_SQUARED) {
        AcknowledgeOrder(harbour, isLocal);
        ship->action = ACTION_NONE;
        ship->flags |= UNIT_SHIPREPAIR;
        ClearUnitRoute(ship);
        ClearSavedUnitAction(ship);
        return 1;
    }
    *result = MoveUnitTo(KRMSG_MOVE, ship, berthX, berthY);
    ship->flags |= UNIT_SHIPREPAIR;
    AcknowledgeAccepted(harbour, result, isLocal);
    ClearSavedUnitAction(ship);
    return 1;
}

static u32 RepairBuilding(UnitType* unit, UnitType* building, i32* result, u32 isLocal)
{
    // Undamaged buildings are refused, so a unit isn't sent off with nothing to do.
    if (!IsBuilding(building) || building->hitPoints >= unitInfo[building->type].maxhealth)
        return 0;
    SetTarget(unit, building);
    // The limit itself counts as near: 300 and 400 units off gives exactly 250000. The repair then
    // begins at once, and 0 is returned although the order took effect.
    if (SquaredDistance(unit->x, unit->y, building->x, building->y) <= REPAIR_RANGE_SQUARED) {
        unit->action = ACTION_REPAIR;
        ClearUnitRoute(unit);
        return 0;
    }
    // The low byte of the frame number, 0 to 255, is stored as the starting value of word 0.
    SetUnitParam(unit, 0, CurrentFrame() & 255);
    i32 x, y;
    if (!FindSpotTowards(building, unit->x, unit->y, unit->type, &x, &y, 5000.0f, 100, 128)) {
        DebugPrintf("MessageExHandler_Repair: FindNearestFreeSpace() did not find spot\n");
        return 0;
    }
    *result = MoveUnitTo(ACTION_REPAIR, unit, x, y);
    AcknowledgeAccepted(unit, result, isLocal);
    ClearSavedUnitAction(unit);
    return 1;
}

u32 MessageExHandler_Repair(GameMessageType* message, i32* result, u32 isLocal)
{
    LogOrder(message, "NetMsg@%d: KRMSG_REPAIR(0x%x,0x%x)\n");
    UnitType* unit = FindOrderedUnit(Word(message, 1));
    UnitType* target = FindOrderedUnit(Word(message, 2));
    if (!unit || !target) {
        DebugPrintf("_repair no 'up'/'targup' (0x%x, 0x%x)\n", Word(message, 1), Word(message, 2));
        return 0;
    }
    if (IsUnitBusy(unit)) {
        DebugPrintf("_repair no status\n");
        return 0;
    }
    // For these two types the roles turn round: the building takes the order, and the target is
    // the ship to be repaired.
    if (unit->type == UTYPE_HARBOR || unit->type == UTYPE_DOCKS)
        return CallShipForRepair(unit, target, result, isLocal);
    return RepairBuilding(unit, target, result, isLocal);
}

u32 MessageExHandler_Return(GameMessageType* message, i32* result, u32 isLocal)
{
    UnitType* unit = LogOrderForFreeUnit(message, "NetMsg@%d: KRMSG_RETURN(0x%x)\n");
    if (!unit)
        return 0;
    if (IsAircraft(unit)) {
        AircraftReturn(unit);
        AcknowledgeOrder(unit, isLocal);
        return 1;
    }
    UnitType* base = FindReturnBase(unit);
    if (!base) {
        DebugPrintf("MessageExHandler_Return: Could not find base for unit\n");
        return 0;
    }
    // A ship doesn't look for a spot itself. Its base is told to repair it, so the base's GUID
    // goes first and the ship's second; the return is acknowledged without looking at how that
    // order went.
    if (unitInfo[unit->type].category == CATEGORY_SEA) {
        ExecuteLocalMessage(KRMSG_REPAIR, base->guid, unit->guid);
        AcknowledgeOrder(unit, isLocal);
        return 1;
    }
    SetTarget(unit, base);
    // Already at the base: the action starts without a move, and the return value is 0 all the
    // same.
    if (UnitsOverlap(unit, base)) {
        unit->action = ACTION_RETURN;
        ClearUnitRoute(unit);
        return 0;
    }
    i32 x, y;
    if (!FindSpotTowards(base, unit->x, unit->y, unit->type, &x, &y, 4000.0f, 512, 320)) {
        DebugPrintf("MessageExHandler_Return: FindEntryPoint() failure\n");
        return 0;
    }
    *result = MoveUnitTo(ACTION_RETURN, unit, x, y);
    AcknowledgeAccepted(unit, result, isLocal);
    ClearSavedUnitAction(unit);
    return 1;
}

// Stop, move, self-destruct ----------------------------------------------

static int CanEverStop(const UnitType* unit)
{
    // The masks are listed by target type, but stopping has no target, so the bit in any one of
    // them is enough.
    for (u32 mask : unitInfo[unit->type].allowedActions)
        if (mask & ActionBit(ActionCode::ACTION_STOP))
            return 1;
    return 0;
}

u32 MessageExHandler_Stop(GameMessageType* message, i32* result, u32 isLocal)
{
    (void)result, (void)isLocal;
    LogOrder(message, "NetMsg@%d: KRMSG_STOP(%d)\n");
    UnitType* unit = FindOrderedUnit(Word(message, 1));
    if (!unit || IsUnitBusy(unit) || !CanEverStop(unit))
        return 0;
    // The soldiers inside get stop orders of their own, and then the building stops too.
    if (IsGarrison(unit))
        for (u32 guid : unit->cargo)
            if (guid)
                ExecuteLocalMessage(KRMSG_STOP, guid);
    if (unit->waypoints)
        ClearUnitRoute(unit);
    unit->action = ACTION_NONE;
    ClearSavedUnitAction(unit);
    // The flag marks a stop ordered for a player who isn't run by the computer; UTYPE_MOBSAMB is
    // left out as well.
    if (!IsComputerPlayer(unit->owner) && unit->type != UTYPE_MOBSAMB)
        unit->flags |= UNIT_STOPPED;
    return 1;
}

u32 MessageExHandler_Move(GameMessageType* message, i32* result, u32 isLocal)
{
    i32 x = Value(message, 2), y = Value(message, 3);
    LogOrder(message, isLocal ? "LocalMsg@%d: KRMSG_MOVE(%d->(%d,%d))\n" : "NetMsg@%d: KRMSG_MOVE(%d->(%d,%d))\n");
    UnitType* unit = FindOrderedUnit(Word(message, 1));
    if (!unit || (unit->flags & UNIT_AUTOCONTROL) || ((unit->flags & UNIT_BERSERKER) && !isLocal))
        return 0;
    // Clamping comes before the comparison, so a point off the map that clamps to the unit's own
    // position is dropped as no move at all.
    ClampPointIntoMap(&x, &y);
    if (IsAt(unit, x, y))
        return 0;
    i32 plannedX, plannedY;
    *result = StartUnitMove((u8)message->id, unit, x, y, Word(message, 4), &plannedX, &plannedY) ? 1 : -1;
    if (IsLocalPlayersUnit(unit))
        AcknowledgeAccepted(unit, result, isLocal);
    // For aircraft a move order also gives up the current target; other units keep theirs.
    if (IsAircraft(unit))
        SetTarget(unit, nullptr);
    // This must read result before it is zeroed below for other players' units. The words get the
    // ordered point after clamping, not the planned one, and word 2 notes whether the game itself
    // gave the order.
    if (*result == 1) {
        SetUnitParam(unit, 0, x);
        SetUnitParam(unit, 1, y);
        SetUnitParam(unit, 2, (i32)isLocal);
    }
    if (!IsLocalPlayersUnit(unit))
        *result = 0;
    if (!isLocal)
        PushUnitAction(unit);
    // A walker that is neither walking nor starting to walk gets the start sequence queued; one
    // already in either is left alone, so its gait isn't begun again.
    if ((unitInfo[unit->type].flags & UNITFLAG_WALKER) && unit->animSeq != WALKERANIM_WALK &&
        unit->animSeq != WALKERANIM_START)
        unit->animNext = WALKERANIM_START;
    return 1;
}

u32 MessageExHandler_SelfDestruct(GameMessageType* message, i32* result, u32 isLocal)
{
    (void)result, (void)isLocal;
    UnitType* unit = FindOrderedUnit(Word(message, 1));
    if (!unit)
        return 0;
    // Neither the busy state nor the unit's type matters here; a GUID that finds no unit gives 0.
    DestroyUnit(unit);
    return 1;
}

// Game flow ----------------------------------------------------------------

u32 MessageExHandler_Pause(GameMessageType* message, i32* result, u32 isLocal)
{
    (void)message, (void)result, (void)isLocal;
    // Only the request is noted; the game isn't halted inside the handler.
    pauseRequest = 1;
    DebugPrintf("%d: KRMSG_PAUSE received\n", CurrentFrame());
    return 1;
}

u32 MessageExHandler_Quit(GameMessageType* message, i32* result, u32 isLocal)
{
    (void)message, (void)result, (void)isLocal;
    // Clearing the flag only asks the game thread to end; the handler itself returns normally.
    gameThreadRunning = 0;
    DebugPrintf("%d: KRMSG_QUIT received\n", CurrentFrame());
    return 1;
}

u32 MessageExHandler_Unsupported(GameMessageType* message, i32* result, u32 isLocal)
{
    (void)result, (void)isLocal;
    // The message has no effect beyond this log line, and the return value is 1 all the same.
    if (messageLog)
        DebugPrintf("NetMsg@%d: Unsupported message %d\n", CurrentFrame(), message->id);
    return 1;
}

static int CheckPlayerValue(u32 player)
{
    // As an unsigned number a negative player turns into a very large one and fails the same test.
    if (player < (u32)playerCount)
        return 1;
    DebugPrintf("MessageExHandler_System: No player #%u\n", player);
    return 0;
}

static void EliminatePlayer(i32 player)
{
    ShowGameText(TEXTSTR_PLAYERHASSURRENDERED, "s", players[player].fullName);
    DestroyPlayerUnits(player);
    players[player].eliminated = 1;
    // Once the local player is out, the fog is lifted.
    if (player == localPlayer)
        fogOfWar = 0;
}

static void SetAlliance(i32 player, i32 other, u32 allied)
{
    // The alliance is written in one direction only, from player to other; the opposite entry
    // needs a message of its own.
    players[player].allies[other] = (u8)allied;
    if (other != localPlayer)
        return;
    // The cast matches the stored byte, so the text agrees with the entry just written: 256 would
    // count as no alliance in both.
    const char* text = gameText[(u8)allied ? TEXTSTR_MAKEALLIANCE : TEXTSTR_BREAKALLIANCE];
    ShowMessage("%s %s", players[player].fullName, text ? text : "");
}

// Subtypes: 0 eliminated, 1 alliance, 2 leaves after a frame, 3 finished.
u32 MessageExHandler_System(GameMessageType* message, i32* result, u32 isLocal)
{
    (void)result, (void)isLocal;
    u32 subtype = message->data[0], player = message->data[1];
    LogOrder(message, "NetMsg@%d: KRMSG_SYSTEM(type %d, p1 %d, p2 %d, p3 %d)\n");
    // An unknown subtype or player changes nothing, yet the message still returns 1.
    if (subtype > SYSMSG_FINISHED || !CheckPlayerValue(player))
        return 1;
    switch (subtype) {
    case SYSMSG_ELIMINATED:
        EliminatePlayer((i32)player);
        break;
    case SYSMSG_ALLIANCE:
        // The second player is used as an index into the allies, so it needs its own check.
        if (CheckPlayerValue(message->data[2]))
            SetAlliance((i32)player, (i32)message->data[2], message->data[3]);
        break;
    case SYSMSG_LEAVE:
        // Only the frame is recorded; the player isn't removed here.
        players[player].leaveFrame = (i32)message->data[2];
        DebugPrintf("Player %d '%s' is leaving after frame %d\n", (i32)player, players[player].fullName,
                    (i32)message->data[2]);
        break;
    case SYSMSG_FINISHED:
        players[player].finished = 1;
        break;
    }
    return 1;
}
