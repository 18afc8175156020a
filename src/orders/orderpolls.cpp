/*
 * Carries a unit's current action forward by one step per poll: a step waits for the move result
 * it needs, looks its target up again, checks that the two are close enough, then acts and ends
 * the action. Progress is kept in the unit's own parameter words and bytes, so a step that returns
 * early resumes at the next poll. Boarding, building and hacking tie two units together by writing
 * a GUID into a cargo slot and setting inCarrier, and the screen learns of it through event bits.
 * A target can vanish between polls, so it is found again by lookup and a missing one is handled
 * before use.
 */
#include "orders/orderpolls.h"

#include "ai/ai.h"
#include "ai/ailists.h"
#include "ai/modules.h"
#include "session/debriefstats.h"
#include "session/gamemsg.h"
#include "session/gameframe.h"
#include "session/globals.h"
#include "session/handover.h"
#include "session/players.h"
#include "orders/actions.h"
#include "orders/aircraft.h"
#include "orders/attack.h"
#include "orders/cargo.h"
#include "orders/doors.h"
#include "orders/hack.h"
#include "orders/orderrules.h"
#include "platform/debug.h"
#include "platform/textstr.h"
#include "ui/message.h"
#include "unitinfo/unitinfo.h"
#include "weapons/missiles.h"
#include "weapons/weapons.h"
#include "world/boundary.h"
#include "world/boxtests.h"
#include "world/buildbound.h"
#include "world/collide.h"
#include "world/freespots.h"
#include "world/heading.h"
#include "world/heights.h"
#include "world/hosting.h"
#include "world/level.h"
#include "world/placement.h"
#include "world/sites.h"
#include "world/turning.h"
#include "world/unitaction.h"
#include "world/unitparams.h"
#include "world/unitrow.h"
#include "world/units.h"

#include <cmath>
#include <cstdlib>

// Distances are in map units and counts are in polls. Distance limits that are squared for a
// comparison are widened to 64 bits where they are used.
enum : i32 {
    MINE_COST = 100,
    MINE_COUNTS = 20,
    SEA_MINE_ASTERN = 1200,
    BOMB_COUNTS = 40,
    BOMB_FUSE = 200,
    PROTECT_PATIENCE = 50,
    REPAIR_FAR = 2500,
    REPAIR_LOG_FRAMES = 40,
    REPAIR_CYCLE_MASK = 7,
    REPAIR_POINTS = 2,
    HACK_REACH = 2048,
    HARBOUR_SNAP = 2000,
    FLATTEN_STEP = 128,
};

// Bytes of the parameter words: counters kept inside them.
enum : int {
    // These bytes share storage with the 4-byte parameter words: byte 2 lies in word 0, byte 4 in
    // word 1 and byte 15 in word 3. An action can combine a byte with words only when they do not
    // overlap, as building does with words 0 and 1 for the position and byte 15 for the type.
    COUNTER_BYTE = 0,        // laying, clearing
    FOLLOW_BYTE = 2,         // protection's follow counter
    REPAIRING_BYTE = 4,      // a repairer at work
    BUILDING_TYPE_BYTE = 15, // the building to put up; the bomb counter
};

// Exact equality, so a unit that stopped one map unit short does not count as being there.
static int IsAtGoal(const UnitType* unit)
{
    return unit->x == unit->routeGoalX && unit->y == unit->routeGoalY;
}

// Keeps the player's balance, the player's spending total and the debriefing total in step. The
// balance is not tested here; callers compare it with the cost first, otherwise it would go below
// zero.
static void Spend(u8 owner, i32 cost)
{
    players[owner].resources -= cost;
    players[owner].cashSpent += cost;
    debriefStats[owner].cashSpent += cost;
}

static void MarkUnitsChanged()
{
    viewEvents |= VIEWEVENT_UNITSCHANGED;
    sidebarEvents |= SIDEBAREVENT_UNITSCHANGED;
}

// Clears the bridge flag and the deck GUID together, since a unit taken into a container no longer
// stands on the deck it may have come from.
static void SetOnGround(UnitType* unit)
{
    unit->flags &= ~UNIT_ONBRIDGE;
    unit->deckGuid = 0;
}

// The unit goes into the container's slot.
static void PutInSlot(UnitType* container, i32 slot, UnitType* unit)
{
    // The container's slot and the unit's inCarrier flag are the two halves of one link and must
    // be set together. The slot has to be a free one already found by the caller, because whatever
    // it held is overwritten.
    container->cargo[slot] = unit->guid;
    ClearUnitRoute(unit);
    unit->inCarrier = 1;
    SetOnGround(unit);
}

// On arrival word 2 decides how the action ends: zero finishes it, another value pops it instead.
// Moving (0) and blocked (2) results leave the action as it is.
void PollAction_Move(UnitType* unit, i32 arrived)
{
    if (arrived != 1)
        return;
    if (GetUnitParam(unit, 2) == 0)
        FinishUnitAction(unit);
    else
        PopUnitAction(unit);
}

// Words 0 and 1 hold the point being driven to, words 2 and 3 the other end. On arrival the pairs
// change places and the move starts again: with (100, 100) in words 0 and 1 and (500, 300) in
// words 2 and 3, the unit sets off for (500, 300) and keeps (100, 100) for the way back.
void PollAction_Patrol(UnitType* unit, i32 arrived)
{
    if (arrived != 1)
        return;
    // The far end must be read before words 2 and 3 are overwritten, or both ends would become the
    // same point.
    i32 x = GetUnitParam(unit, 2), y = GetUnitParam(unit, 3);
    SetUnitParam(unit, 2, GetUnitParam(unit, 0));
    SetUnitParam(unit, 3, GetUnitParam(unit, 1));
    SetUnitParam(unit, 0, x);
    SetUnitParam(unit, 1, y);
    StartUnitMove(KRMSG_PATROL, unit, x, y, (u32)-1, nullptr, nullptr);
}

// The move result is ignored; the whole step is handed to InitLeave.
void PollAction_Leave(UnitType* unit, i32)
{
    InitLeave(unit);
}

// A minelayer works its mine frame by frame; 1 once the counted frames
// are done.
static int WorkMine(UnitType* unit)
{
    // Holds the unit still while it works.
    ClearUnitRoute(unit);
    // The last animation frame depends on the type. For types other than these two it is 0, so
    // animCount is left alone and only the counter runs.
    u8 last = unit->type == UTYPE_MINESW ? 29 : unit->type == UTYPE_SEEKER ? 26 : 0;
    if (unit->animCount < last)
        unit->animCount++;
    // Bit 3 of the frame number is clear for 8 frames out of 16, so the counter runs half the
    // time. Polled each frame from a multiple of 16, it gains 8, pauses for 8 frames, gains 8,
    // pauses again and reaches 20 on the 36th frame.
    if ((gframecount & 8) == 0)
        unit->params[COUNTER_BYTE]++;
    return unit->params[COUNTER_BYTE] >= MINE_COUNTS;
}

// The negative distance steps backwards along the heading, so the mine appears 1200 units astern,
// and its height is taken at that point rather than at the ship.
static UnitType* LaySeaMine(const UnitType* layer)
{
    i32 dx, dy;
    StepAlongHeading(layer->heading, -SEA_MINE_ASTERN, &dx, &dy);
    i32 x = layer->x + dx, y = layer->y + dy;
    return AddNewUnit(UTYPE_SEAMINE, 0, x, y, GetGroundHeight(&level, x, y), 0, 0, 0);
}

// On a bridge the mine takes the deck's height; a deck height of -1 means there is no deck here
// and the ground height is used.
static UnitType* LayLandMine(const UnitType* layer)
{
    u32 deckGuid;
    i32 deck = GetDeckHeight(layer->x, layer->y, &deckGuid);
    i32 z = deck != -1 ? deck : GetGroundHeight(&level, layer->x, layer->y);
    UnitType* mine = AddNewUnit(UTYPE_LANDMINE, 0, layer->x, layer->y, z, 0, 0, 0);
    // The tilt follows the terrain, so it is set only for a mine lying on the ground and not for
    // one on a deck.
    if (mine && deck == -1)
        SetUnitGroundTilt(mine);
    return mine;
}

// A land minelayer gets clear of the mine it laid.
static void RunFromMine(UnitType* unit, const UnitType* mine)
{
    i32 x, y;
    // The search starts from a point 100 units to the side of the mine, because unit and mine
    // share the same position and would give no direction. If no spot is found the unit stays
    // where it is.
    if (FindSpotTowards(mine, mine->x + 100, mine->y, unit->type, &x, &y, 10000, 1000, 500))
        StartUnitMove(ACTION_NONE, unit, x, y, (u32)-1, nullptr, nullptr);
    else
        DebugPrintf("Could not find a spot for minelayer to run to\n");
}

// Lays one mine per order. The money is tested after the work and just before paying, so funds
// that ran out during the work end the order without a mine.
void PollAction_LayMine(UnitType* unit, i32 arrived)
{
    if (arrived != 1)
        return;
    if (!IsAtGoal(unit)) {
        FinishUnitAction(unit);
        return;
    }
    if (!WorkMine(unit))
        return;
    if (players[unit->owner].resources < MINE_COST) {
        FinishUnitAction(unit);
        return;
    }
    Spend(unit->owner, MINE_COST);
    // The unit's own category picks the kind of mine: sea units lay astern, others lay under
    // themselves and then have to drive off.
    int atSea = UnitRow(unit).category == CATEGORY_SEA;
    UnitType* mine = atSea ? LaySeaMine(unit) : LayLandMine(unit);
    if (mine) {
        // The mine is created with owner 0, and the player who laid it is recorded in its fuel
        // field instead.
        mine->fuel = unit->owner;
        if (!atSea)
            RunFromMine(unit, mine);
    }
    FinishUnitAction(unit);
}

// At the goal it works the same count as laying a mine and then destroys the target. Stopped
// anywhere else, it ends the order without touching the target.
void PollAction_ClearMine(UnitType* unit, i32 arrived)
{
    if (arrived != 1)
        return;
    if (IsAtGoal(unit) && !WorkMine(unit))
        return;
    if (IsAtGoal(unit))
        DestroyUnit(FindActionTarget(unit));
    FinishUnitAction(unit);
}

// True for types whose row carries the bridge flag; the bomb code measures closeness and escape
// distance differently for them.
static int IsStructure(const UnitType* unit)
{
    return (UnitRow(unit).flags & UNITFLAG_BRIDGE) != 0;
}

// For a bridge, standing on a deck at the unit's position is enough, and that deck is not compared
// with the target. Other buildings need a real overlap.
static int IsBesideBuilding(const UnitType* unit, const UnitType* building)
{
    if (IsStructure(building)) {
        u32 deckGuid;
        return GetDeckHeight(unit->x, unit->y, &deckGuid) != -1;
    }
    return UnitsOverlap(unit, building);
}

// After arming a building the unit runs to a spot away from it.
static void RunFromBomb(UnitType* unit, const UnitType* building)
{
    // The building's own position is the fallback destination, since the search result is not
    // tested before the move starts.
    i32 x = building->x, y = building->y;
    FindSpotTowards(building, unit->x, unit->y, unit->type, &x, &y, 8000, IsStructure(building) ? 6000 : 4000, 512);
    StartUnitMove(ACTION_NONE, unit, x, y, (u32)-1, nullptr, nullptr);
}

// Arms the building after 40 counted polls beside it, then sends the unit away. The building is
// looked up on each poll, so one destroyed meanwhile simply ends the order.
void PollAction_PlaceBomb(UnitType* unit, i32 arrived)
{
    if (arrived != 1)
        return;
    UnitType* building = FindActionTarget(unit);
    if (!building) {
        FinishUnitAction(unit);
        return;
    }
    if (!IsBesideBuilding(unit, building)) {
        DebugPrintf("KRMSG_PLACEBOMB: Unit has stopped but is not adjacent!\n");
        FinishUnitAction(unit);
        return;
    }
    // The left test comes first on purpose of order: while the building's animDelay is running,
    // the counter does not advance and the unit waits. With animDelay at 0 the 40th poll gets past
    // this line.
    if (building->animDelay != 0 || ++unit->params[BUILDING_TYPE_BYTE] < BOMB_COUNTS)
        return;
    building->animDelay = BOMB_FUSE;
    // The escape move is started with ACTION_NONE before the bombing action is finished, so the
    // run is not itself an order to bomb.
    RunFromBomb(unit, building);
    FinishUnitAction(unit);
}

// Command centres let in only hackers.
static int AdmitsOnlyHackers(u8 type)
{
    return type == UTYPE_COMCTR || type == UTYPE_QCOCEN || type == UTYPE_COMCENT;
}

static int IsHacker(const UnitType* unit)
{
    return unit->type == UTYPE_HACKER || unit->type == UTYPE_AGENT;
}

// Boards the unit if a slot is free. A full transport tells the local player; a full building
// stays silent. The caller ends the order in both cases.
static void EnterContainer(UnitType* unit, UnitType* container)
{
    i32 slot = FindFreeCargoSlot(container, unit);
    if (slot == -1) {
        if (UnitRow(container).category != CATEGORY_BUILDING)
            ShowLocalText(unit, TEXSTR_TRANSPORTFULL);
        return;
    }
    // The unit takes the container's position, so the two coincide while it is inside.
    unit->x = container->x, unit->y = container->y, unit->z = container->z;
    PutInSlot(container, slot, unit);
    // An ownerless container passes to the owner of the unit that enters it.
    if (container->owner == 0)
        container->owner = unit->owner;
    sidebarEvents |= SIDEBAREVENT_CARGOCHANGED;
    MarkUnitsChanged();
}

// Boards a container that is the unit's own or has owner 0. The container is flagged from the
// first poll, before arrival, and the step then passes through ownership, overlap, door and hacker
// tests in that order.
void PollAction_Occupy(UnitType* unit, i32 arrived)
{
    UnitType* container = FindActionTarget(unit);
    if (container && container->owner == unit->owner)
        container->flags |= UNIT_BEINGOCCUPIED;
    if (arrived != 1)
        return;
    // Aircraft leave here for their own landing step, so none of the tests below apply to them.
    if (UnitRow(unit).category == CATEGORY_AIR) {
        AircraftLandPoll(unit);
        return;
    }
    if (!container || (container->owner != 0 && container->owner != unit->owner)) {
        FinishUnitAction(unit);
        return;
    }
    if (!UnitsOverlap(unit, container)) {
        DebugPrintf("KRMSG_OCCUPY: Unit has stopped but is not adjacent!\n");
        FinishUnitAction(unit);
        return;
    }
    // A closed door does not end the order; the step returns and asks again at the next poll.
    if (!IsDoorOpen(container, 1))
        return;
    // The restriction holds while the command centre has no owner. Once it is owned, the owner's
    // other units may enter too.
    if (container->owner == 0 && AdmitsOnlyHackers(container->type) && !IsHacker(unit)) {
        FinishUnitAction(unit);
        return;
    }
    EnterContainer(unit, container);
    FinishUnitAction(unit);
}

// Run by the transport, not by its passenger. A blocked move (2) counts as well as an arrival, so
// a transport stopped against the unit can still load it.
void PollAction_Pickup(UnitType* unit, i32 arrived)
{
    if (arrived != 1 && arrived != 2)
        return;
    UnitType* picked = FindActionTarget(unit);
    // Remembered before the door test: without contact the door is still waited for, but nothing
    // is loaded and both orders end.
    int overlapping = picked && UnitsOverlap(unit, picked);
    if (overlapping)
        ClearUnitRoute(unit);
    unit->flags |= UNIT_BEINGOCCUPIED;
    if (!IsDoorOpen(unit, 1))
        return;
    if (overlapping) {
        i32 slot = FindFreeCargoSlot(unit, picked);
        if (slot != -1) {
            PutInSlot(unit, slot, picked);
            ClearUnitRoute(unit);
        } else {
            ShowLocalText(unit, TEXSTR_TRANSPORTFULL);
        }
    }
    // Ends the order whether or not loading succeeded, and the passenger's action with it, so that
    // neither keeps waiting for the other.
    FinishUnitAction(unit);
    if (picked)
        FinishUnitAction(picked);
}

// The local player hears why the building is not put up, in the game
// text's words: short of money or at the unit limit, or no room there.
static void RefuseLimit(const UnitType* builder, u8 type)
{
    if (IsLocalPlayersUnit(builder))
        ShowGameText(TEXTSTR_ERROR12, "ds", (i32)builder->owner, UnitTypeName(type));
}

static void RefuseRoom(const UnitType* builder)
{
    if (IsLocalPlayersUnit(builder))
        ShowGameText(TEXTSTR_ERROR13, "d", (i32)builder->owner);
}

// The computer player's pending-build mark is cleared along with the order, so it does not outlive
// a building that was refused.
static void GiveUpBuilding(UnitType* builder)
{
    ClearAIBuildPending(builder);
    FinishUnitAction(builder);
}

// Harbour types need special care when placed, when their site is levelled and when they repair.
static int IsHarbourType(u8 type)
{
    return type == UTYPE_HARBOR || type == UTYPE_DOCKS;
}

// A harbour stands on the nearest harbour point, facing the water.
static void PlaceOnHarbourPoint(i32* x, i32* y, i32* heading)
{
    // Position and heading change only when a point lies within 2000 units. At 2001 a message is
    // shown and the caller keeps the values it passed in.
    float distance = 0;
    HarbourLocationType* point = FindNearestHarbourPoint(*x, *y, &distance);
    if (!point || distance > (float)HARBOUR_SNAP) {
        ShowMessage("Harbour position invalid - INTERNAL ERROR");
        return;
    }
    *x = point->x, *y = point->y;
    *heading = WrapAngle(-point->heading);
}

// The site of the building, with the builder inside it.
static void StartSite(UnitType* builder, u8 type, i32 x, i32 y)
{
    i32 heading = 0;
    if (IsHarbourType(type))
        PlaceOnHarbourPoint(&x, &y, &heading);
    UnitType* site = AddNewUnit(UTYPE_UNUSED, builder->owner, x, y, builder->z, 0, 0, heading);
    if (!site) {
        ShowMessage("SYSTEM ERROR: Could not create new unit");
        DebugPrintf("KRMSG_BUILD: Could not create new unit\n");
        GiveUpBuilding(builder);
        return;
    }
    site->hitPoints = 1;
    // The site takes the real building type just for this call, so that the boundary is added for
    // that building; afterwards it goes back to UTYPE_UNUSED, which marks a site under
    // construction.
    site->type = type;
    AddBuildingBoundary(site);
    site->type = UTYPE_UNUSED;
    i32 cost = unitInfo[type].cost;
    Spend(builder->owner, cost);
    players[builder->owner].buildingsConstructed++;
    // While a site is under construction its targetGuid holds the unit type to become, not a GUID.
    // Code that reads it must check the site type first.
    site->targetGuid = type;
    site->speed = 0;
    // The builder sits in slot 0. Its route is cleared so that it does not go on driving while
    // inside.
    site->cargo[0] = builder->guid;
    ClearUnitRoute(builder);
    builder->inCarrier = 1;
    MarkUnitsChanged();
    FinishUnitAction(builder);
    AddUnitToNonAIList(site);
}

// Checks position, type, unit limit, money and room, then levels the ground over several polls
// before the site is created. The checks run again on each poll, since money and space can change
// while levelling goes on.
void PollAction_Build(UnitType* unit, i32 arrived)
{
    if (arrived != 1)
        return;
    u8 type = unit->params[BUILDING_TYPE_BYTE];
    i32 x = GetUnitParam(unit, 0), y = GetUnitParam(unit, 1);
    // The type is bounded here before it indexes unitInfo further down.
    if (unit->x != x || unit->y != y || type >= UNIT_TYPE_COUNT) {
        GiveUpBuilding(unit);
        return;
    }
    // The limit applies in network games. The order is kept here, so the building can go ahead
    // once the owner's count drops below the limit; lack of money or room gives the order up.
    if (networkGame && CountLimitedUnits(unit->owner) >= unitLimit) {
        RefuseLimit(unit, type);
        return;
    }
    if (players[unit->owner].resources < unitInfo[type].cost) {
        RefuseLimit(unit, type);
        GiveUpBuilding(unit);
        return;
    }
    if (!CanPlaceBuilding(x, y, type, unit, 1)) {
        RefuseRoom(unit);
        GiveUpBuilding(unit);
        return;
    }
    // A zero result means there is more to level, and the next poll continues. A harbour builder's
    // height is refreshed meanwhile because the ground under it may have moved.
    if (!FlattenBuildingSiteStep(x, y, type, unit->z, FLATTEN_STEP)) {
        if (IsHarbourType(type))
            unit->z = GetGroundHeight(&level, unit->x, unit->y);
        return;
    }
    StartSite(unit, type, x, y);
}

// Stays with the guarded unit until it is lost. Answering an attack comes before following, and
// aircraft follow through their own routine.
void PollAction_Protect(UnitType* unit, i32 arrived)
{
    UnitType* guarded = FindActionTarget(unit);
    if (!guarded) {
        DebugPrintf("PollUnits: KRMSG_PROTECT - target lost\n");
        FinishUnitAction(unit);
        return;
    }
    // Retaliation is tried on frames divisible by 16, so a lasting attack does not set off a new
    // response on each poll; in between, following goes on.
    if ((guarded->flags & UNIT_BEINGATTACKED) && (gframecount & 15) == 0) {
        RetaliateForProtected(unit, guarded);
        return;
    }
    if (UnitRow(unit).category == CATEGORY_AIR) {
        AircraftProtect(unit, guarded, arrived);
        return;
    }
    if (guarded->x != GetUnitParam(unit, 2) && guarded->y != GetUnitParam(unit, 3))
        unit->params[FOLLOW_BYTE]++;
    // While still moving, the unit is left alone until the follow counter reaches 50; an arrival
    // cuts the wait short.
    if (arrived != 1 && unit->params[FOLLOW_BYTE] < PROTECT_PATIENCE)
        return;
    unit->params[FOLLOW_BYTE] = 0;
    if (!UnitsOverlap(unit, guarded))
        DebugPrintf("Could not find a free space tile\n");
}

// The harbour holds the order and the ship is its target. The order ends if the ship loses its
// repair flag, takes up an action other than moving, or has no hit points left.
static void RepairBerthedShip(UnitType* harbour, UnitType* ship)
{
    if (!(ship->flags & UNIT_SHIPREPAIR) || (ship->action != ACTION_NONE && ship->action != KRMSG_MOVE) ||
        ship->hitPoints <= 0) {
        FinishUnitAction(harbour);
        return;
    }
    i32 berthX, berthY;
    GetPointAheadOfUnit(harbour, &berthX, &berthY);
    i64 d2 = SquaredDistance(berthX, berthY, ship->x, ship->y);
    // The distance is measured from the berth ahead of the harbour, and 2500 squared is 6,250,000.
    // A ship farther off does not end the order; the harbour waits for it to come in.
    if (d2 > (i64)REPAIR_FAR * REPAIR_FAR) {
        if (gframecount % REPAIR_LOG_FRAMES == 0)
            DebugPrintf("Repair distance too great : %.2f\n", std::sqrt((double)d2));
        return;
    }
    ship->flags |= UNIT_BEINGREPAIRED;
    ClearUnitRoute(ship);
    // One point on odd frames, which is half a point per frame on average.
    if (gframecount & 1)
        ship->hitPoints++;
    i32 maximum = unitInfo[ship->type].maxhealth;
    if (ship->hitPoints >= maximum) {
        ship->hitPoints = (i16)maximum;
        FinishUnitAction(harbour);
    }
}

// A repairer that lost touch with its target goes back to it.
static void ReturnToRepair(UnitType* unit, const UnitType* target)
{
    unit->params[REPAIRING_BYTE] = 0;
    if (gframecount % REPAIR_LOG_FRAMES == 0)
        return;
    i32 x, y;
    if (FindSpotTowards(target, unit->x, unit->y, unit->type, &x, &y, 5000, 100, 128))
        StartUnitMove(KRMSG_REPAIR, unit, x, y, (u32)-1, nullptr, nullptr);
    else
        DebugPrintf("REPAIR: Could not find spot\n");
}

static void RepairBuilding(UnitType* unit, UnitType* target)
{
    // The unit keeps facing the target while it works, on polls that add no points too.
    TurnUnitToPoint(unit, target->x, target->y, 256);
    target->flags |= UNIT_BEINGREPAIRED;
    unit->params[REPAIRING_BYTE] = 1;
    // Counts 1 to 7 and back to 0, so points are added on one poll in eight. The count is kept in
    // word 0, and the working flag set above is in word 1, so they do not disturb each other.
    i32 cycle = (GetUnitParam(unit, 0) + 1) & REPAIR_CYCLE_MASK;
    SetUnitParam(unit, 0, cycle);
    if (cycle != 0)
        return;
    if (target->hitPoints <= 0) {
        FinishUnitAction(unit);
        return;
    }
    i32 maximum = unitInfo[target->type].maxhealth;
    // Summed in 32 bits and capped before narrowing to 16. With a maximum of 100, a target at 99
    // gives 101, is stored as 100 and ends the order.
    i32 points = target->hitPoints + REPAIR_POINTS;
    target->hitPoints = (i16)(points < maximum ? points : maximum);
    if (points >= maximum)
        FinishUnitAction(unit);
}

// Harbours are sent to ship repair before the arrival test, since they do not travel. Other
// repairers work while they overlap the target and go back to it when they have lost contact.
void PollAction_Repair(UnitType* unit, i32 arrived)
{
    UnitType* target = FindActionTarget(unit);
    if (!target) {
        DebugPrintf("PollUnits: KRMSG_REPAIR - target lost\n");
        FinishUnitAction(unit);
        return;
    }
    if (IsHarbourType(unit->type)) {
        RepairBerthedShip(unit, target);
        return;
    }
    if (arrived != 1)
        return;
    if (UnitsOverlap(unit, target))
        RepairBuilding(unit, target);
    else
        ReturnToRepair(unit, target);
}

// Puts the unit into the base's first empty slot once they overlap; until then it keeps waiting. A
// full base ends the order.
void PollAction_Return(UnitType* unit, i32 arrived)
{
    UnitType* base = FindActionTarget(unit);
    if (!base) {
        DebugPrintf("PollUnits: KRMSG_RETURN - target lost\n");
        FinishUnitAction(unit);
        return;
    }
    if (arrived != 1 || !UnitsOverlap(unit, base))
        return;
    i32 slot = FindFirstEmptySlot(base);
    if (slot == -1) {
        FinishUnitAction(unit);
        return;
    }
    base->cargo[slot] = unit->guid;
    unit->inCarrier = 1;
    // A unit inside the base can no longer stay selected.
    unit->selected = 0;
}

// The hacker gets into the building it hacks; 0 when there is no room.
static int EnterHackedBuilding(UnitType* hacker, UnitType* building)
{
    i32 slot = FindFirstEmptySlot(building);
    if (slot == -1) {
        DebugPrintf("KRMSG_HACK: No room at the inn!\n");
        // With no free slot the action is cleared directly, and the caller then drops the saved
        // action as well.
        hacker->action = ACTION_NONE;
        return 0;
    }
    building->cargo[slot] = hacker->guid;
    // Only an ownerless building changes hands here; a building of another player keeps its owner
    // while the hacker sits inside.
    if (building->owner == 0)
        building->owner = hacker->owner;
    hacker->inCarrier = 1;
    sidebarEvents |= SIDEBAREVENT_CARGOCHANGED;
    MarkUnitsChanged();
    return 1;
}

// Has two phases told apart by inCarrier: outside, the hacker tries to get in; inside, each poll
// goes straight to PollHackAction.
void PollAction_Hack(UnitType* unit, i32 arrived)
{
    if (arrived != 1)
        return;
    if (unit->inCarrier) {
        PollHackAction(unit);
        return;
    }
    ClearUnitRoute(unit);
    UnitType* building = FindActionTarget(unit);
    // Closeness is a circle of 2048 units around the building's centre, squared to 4,194,304,
    // rather than the overlap test used for occupying.
    if (!building || SquaredDistance(unit->x, unit->y, building->x, building->y) > (i64)HACK_REACH * HACK_REACH) {
        DebugPrintf("KRMSG_HACK: Unit has stopped but is not adjacent!\n");
        FinishUnitAction(unit);
        return;
    }
    int entered = EnterHackedBuilding(unit, building);
    // The saved action is dropped whether or not the hacker got in, so it is not taken up again
    // afterwards.
    ClearSavedUnitAction(unit);
    if (!entered)
        return;
    // The hack is set up once, with word 0 of the order, and its first step runs in the same poll.
    InitHackAction(unit, GetUnitParam(unit, 0));
    PollHackAction(unit);
}

// The action's missile, when it is still in flight.
static MissileType* FindTargetMissile(const UnitType* unit)
{
    // The stored pointer may refer to a missile that is already gone, so it is compared with the
    // live list and not followed until a match is found. The list head is a placeholder, so the
    // walk starts at its next entry.
    const MissileType* wanted = reinterpret_cast<const MissileType*>(unit->target);
    if (!missileListHead || !wanted)
        return nullptr;
    for (MissileType* missile = missileListHead->next; missile; missile = missile->next)
        if (missile == wanted)
            return missile;
    return nullptr;
}

// Ignores the move result and works from where the unit stands. The action ends once the missile
// is gone or out of reach.
void PollAction_InterceptMissile(UnitType* unit, i32)
{
    const WeaponSystemType* system = UnitRow(unit).weaponSystems[0];
    MissileType* missile = FindTargetMissile(unit);
    // Weapon range is scaled by 512 and tested on each axis, giving a square: a range of 4 reaches
    // 2048 units in x and in y. A unit without a first weapon gets a reach of 0.
    i32 reach = system ? system->range * 512 : 0;
    if (!missile || std::abs(missile->x - unit->x) > reach || std::abs(missile->y - unit->y) > reach) {
        unit->action = ACTION_NONE;
        return;
    }
    // Fires only on a poll where the turret call reports success, otherwise it goes on turning.
    if (TurnTurretToPoint(unit, 0, missile->x, missile->y))
        Fire(unit, 0);
}

// The capturer throws the other owners' units out of the building.
static void ClearOutOccupants(UnitType* building, const UnitType* capturer)
{
    // Taken by reference so that the slot itself can be emptied. Occupants of another owner are
    // destroyed, those of the capturer's owner stay.
    for (u32& guid : building->cargo) {
        UnitType* occupant = guid ? FindUnitByGuid(guid) : nullptr;
        if (!occupant || occupant->owner == capturer->owner)
            continue;
        DestroyUnit(occupant);
        guid = 0;
    }
    // Aircraft hosted by an airfield or hangar are passed on separately, after the cargo slots.
    if (building->type == UTYPE_AIRFLD || building->type == UTYPE_AIRHGR)
        TransferHostedAircraft(building, capturer);
}

// Against computer players a capturer is used up in the capture.
static int IsCapturerKept(const UnitType* building)
{
    // With playerCount 4 and networkAwarePlayers 3 the capturer survives whatever the building;
    // with other counts it survives only for the two types named here.
    return playerCount - 1 == networkAwarePlayers || building->type == UTYPE_SECRET || building->type == UTYPE_VEQ;
}

// Takes over another owner's building on contact. A building that has meanwhile come to belong to
// the unit's owner ends the order at once.
void PollAction_Capture(UnitType* unit, i32 arrived)
{
    if (arrived != 1)
        return;
    UnitType* building = FindActionTarget(unit);
    if (!building || building->owner == unit->owner) {
        FinishUnitAction(unit);
        return;
    }
    if (!UnitsOverlap(unit, building)) {
        DebugPrintf("KRMSG_CAPTURE: Unit has stopped but is not adjacent!\n");
        FinishUnitAction(unit);
        return;
    }
    // Occupants are dealt with before the owner changes, while the building still belongs to the
    // previous owner.
    ClearOutOccupants(building, unit);
    building->owner = unit->owner;
    // Stops whatever the building was doing for its previous owner.
    FinishUnitAction(building);
    MoveUnitToNonAIList(building);
    building->flags |= UNIT_CAPTURED;
    FinishUnitAction(unit);
    // The capturer is destroyed last, because its owner and action are still needed above.
    if (!IsCapturerKept(building))
        DestroyUnit(unit);
}

void PollAction_Sell(UnitType*, i32)
{
}

void PollAction_Cancel(UnitType*, i32)
{
}
