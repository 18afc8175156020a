/*
 * Advances the units of the game by one frame per PollUnits call, walking the circular unit list
 * three times. A clearing walk resets per-frame marks. The first pass then moves each unit and
 * lets the result of that step drive its cloak, animation and order, and the second handles
 * reloading, production, height, type behaviour, collapse and construction. Both passes drop
 * destroyed units before polling them and place the others again afterwards. A construction site
 * is a unit of type UTYPE_UNUSED whose targetGuid holds the type being built, and it turns into
 * that type in place at full health.
 */
#include "orders/units.h"

#include "ai/ai.h"
#include "session/aitargets.h"
#include "session/debriefstats.h"
#include "session/gamemsg.h"
#include "session/gameframe.h"
#include "session/globals.h"
#include "session/players.h"
#include "session/speech.h"
#include "orders/aircraft.h"
#include "orders/attack.h"
#include "orders/movement.h"
#include "orders/orderpolls.h"
#include "orders/orderrules.h"
#include "orders/production.h"
#include "orders/typepoll.h"
#include "world/unitaction.h"
#include "world/unitparams.h"
#include "platform/debug.h"
#include "platform/dx_sound.h"
#include "render/anim.h"
#include "session/camera.h"
#include "world/walker.h"
#include "unitinfo/unitinfo.h"
#include "weapons/animfx.h"
#include "weapons/damage.h"
#include "weapons/harbourdummies.h"
#include "weapons/weapons.h"
#include "world/collide.h"
#include "world/conditions.h"
#include "world/destroyed.h"
#include "world/heights.h"
#include "world/level.h"
#include "world/mapunits.h"
#include "world/placement.h"
#include "world/unitgrid.h"
#include "world/units.h"

// AUTO_TARGET_SLOTS and ATTACKED_MARK_PERIOD are used as bit masks, so they must stay one below a
// power of two. COMPUTER_TARGET_PERIOD and SHIP_SITE_PERIOD are divisors and may take other
// non-zero values.
enum : i32 {
    COMPUTER_TARGET_PERIOD = 4800,
    CLOAK_FULL = 100,
    CLOAK_STEP = 4,
    CLOAK_SAMPLE = 272,
    FLIGHT_PHASE_HIDDEN = 7,
    FLIGHT_PHASE_TAKEOFF = 1,
    TROOP_STEP_DELAY = 2,
    COLLAPSE_SAMPLE = 140,
    COLLAPSE_EFFECT = 5,
    COLLAPSE_EFFECT_SIZE = 3000,
    COLLAPSE_DAMAGE = 1100,
    FULL_STRENGTH = 256,
    COLLAPSE_SHAKE = 16,
    AUTO_TARGET_SLOTS = 15,
    ATTACKED_MARK_PERIOD = 63,
    SHIP_SITE_PERIOD = 3,
    SHIP_ALERT_TARGET = 163,
    SHIP_ALERT_MACHINE = 168,
    ALERT_CHANNEL = 1,
};

// Removal ------------------------------------------------------------------

static int RemoveIfOutOfPlay(UnitType* unit)
{
    if (!(unit->flags & UNIT_DESTROYED))
        return 0;
    if (messageLog)
        DebugPrintf("NetAction@%d: Unit 0x%x [%s] destroyed\n", gframecount.load(), unit->guid, GetUnitName(unit));
    // Recorded before RemoveUnit, while the GUID, type and owner can still be read from the unit.
    AddDestroyedUnit(unit->guid, unit->type, unit->owner);
    RemoveUnit(unit);
    return 1;
}

// First pass ----------------------------------------------------------------

static int HasNoRoute(const UnitType* unit)
{
    return unit->waypointIndex == -1 || !unit->waypoints;
}

// The sound plays only as the cloak leaves 0. From there steps of 4 reach 100 in 25 calls, and the
// clamp catches other starting values, so 98 becomes 100 and not 102.
static void RaiseCloak(UnitType* unit)
{
    if (unit->cloak == 0)
        PlaySoundEffect(CLOAK_SAMPLE, 0, 100, unit->x, unit->y, 0);
    if (unit->cloak < CLOAK_FULL)
        unit->cloak = (u8)(unit->cloak + CLOAK_STEP > CLOAK_FULL ? CLOAK_FULL : unit->cloak + CLOAK_STEP);
}

static int MayCloakStanding(const UnitType* unit)
{
    return unit->cloak < CLOAK_FULL && unit->action == ACTION_NONE &&
           !(unit->flags & (UNIT_BEINGOCCUPIED | UNIT_OCCUPIEDLATCH)) && HasNoRoute(unit);
}

// Stealthy units cloak while they move. Once arrived or on a pad they go on only if idle, without
// a route and not being occupied. Nothing here lowers the cloak.
static void PollCloak(UnitType* unit, i32 arrived)
{
    if (!(unitInfo[unit->type].flags & UNITFLAG_STEALTHY) || unit->type == UTYPE_DEVEST)
        return;
    if (unit->type == UTYPE_STLBMB) {
        u8 phase = GetUnitParamByte(unit, 3, 3);
        if (phase == FLIGHT_PHASE_HIDDEN || (unit->flags & UNIT_ONPAD))
            return;
        // The cloak also rises during takeoff, but silently, and as it is then above 0 the sound
        // does not follow in the next phase either.
        if (unit->cloak == 0 && phase != FLIGHT_PHASE_TAKEOFF)
            PlaySoundEffect(CLOAK_SAMPLE, 0, 100, unit->x, unit->y, 0);
        if (unit->cloak < CLOAK_FULL)
            unit->cloak = (u8)(unit->cloak + CLOAK_STEP);
        return;
    }
    if (arrived == 1 || (unit->flags & UNIT_ONPAD)) {
        if (MayCloakStanding(unit))
            RaiseCloak(unit);
        return;
    }
    RaiseCloak(unit);
}

// Takes a quarter off the rocking each frame, and at least 1, since the division gives 0 for
// values of 1 to 3 and they would never settle. 10 goes through 8, 6, 5, 4, 3, 2 and 1 to 0;
// negative values mirror this.
static i8 SettleRock(i8 rock)
{
    if (rock == 0)
        return 0;
    i32 step = rock / 4;
    if (step == 0)
        step = rock > 0 ? 1 : -1;
    return (i8)(rock - step);
}

// Firing phases 2 to 5, stepping on odd frames; 6 wraps to 1.
static u8 NextFiringPhase(u8 phase, u32 u)
{
    // Phase 1 is the resting one: it holds until the caller starts a new cycle.
    if (phase == 1)
        return phase;
    phase = (u8)(phase + (u & 1));
    return phase == 6 ? 1 : phase;
}

// Picks the frame of a standing, attacking troop from its first weapon's reload counter, which
// counts as ready at reloadTime plus aimDelay. A type without a weapon has a ready value of 0.
static u8 TroopFiringPhase(const UnitType* unit, u8 phase)
{
    const WeaponSystemType* weapon = unitInfo[unit->type].weaponSystems[0];
    i32 ready = weapon ? weapon->reloadTime + weapon->aimDelay : 0;
    i32 reload = unit->reload[0];
    u32 u = (u32)gframecount.load() & 0xFF;
    int outside = phase < 2 || phase > 5;
    switch (unit->type) {
    case UTYPE_INFANT:
        // When ready, the phase cycles through 2 to 5 with the frame, shifted by the GUID so that
        // neighbours do not fire in step: frame 6 with GUID byte 3 gives 9 & 3 = 1, so phase 3.
        return reload < ready ? 3 : (u8)(((u + (unit->guid & 0xFF)) & 3) + 2);
    case UTYPE_GRENAD:
        // The throw starts three counts before the weapon is ready, or at once if it is ready and
        // no cycle is running.
        if (reload == ready - 3 || (outside && reload >= ready))
            return 2;
        return NextFiringPhase(phase, u);
    case UTYPE_SPEFCS:
        return reload == ready - 3 ? 4 : NextFiringPhase(phase, u);
    default:
        return outside && reload >= ready ? 2 : NextFiringPhase(phase, u);
    }
}

// Overwrites the frame of an idle troop on every call, except under UNIT_AUTOCONTROL, where the
// current frame is kept.
static void AnimateStandingTroop(UnitType* unit)
{
    if (unit->action == ACTION_ATTACK) {
        unit->animSeq = 1;
        unit->animFrame = TroopFiringPhase(unit, unit->animFrame);
    } else if (!(unit->flags & UNIT_AUTOCONTROL)) {
        unit->animSeq = 1, unit->animFrame = 1, unit->animCount = 0;
    }
}

// Walking phases 6 to 9, a step every third frame.
static void AnimateMovingTroop(UnitType* unit, i32 arrived)
{
    // Coming from a standing or firing frame, the walk starts at 6. This happens even on arrival,
    // though the walk then does not advance.
    if (unit->animFrame < 6 || unit->animFrame > 9)
        unit->animFrame = 6, unit->animDelay = TROOP_STEP_DELAY;
    if (arrived != 0)
        return;
    if (unit->animDelay == 0) {
        unit->animFrame = unit->animFrame == 9 ? 6 : (u8)(unit->animFrame + 1);
        unit->animDelay = TROOP_STEP_DELAY;
    } else {
        unit->animDelay--;
    }
}

static void AnimateUnit(UnitType* unit, i32 arrived)
{
    const UnitInfoType& info = unitInfo[unit->type];
    if (info.flags & UNITFLAG_WALKER) {
        // Only the next animation is requested here; UpdateWalkerAnim is called to act on it. A
        // pending start is not overwritten by the walk, and a stop is requested only from walking
        // or starting.
        if (arrived == 0 && unit->animNext != WALKERANIM_START)
            unit->animNext = WALKERANIM_WALK;
        else if (arrived != 0 && (unit->animSeq == WALKERANIM_WALK || unit->animSeq == WALKERANIM_START))
            unit->animNext = WALKERANIM_STOP;
        UpdateWalkerAnim(unit);
        return;
    }
    if (unit->type == UTYPE_CRMISI && unit->fuel > 20 && unit->fuel < 200 && unit->animCount)
        unit->animCount--;
    if (info.category != CATEGORY_TROOP)
        return;
    if (unit->waypointIndex == -1)
        AnimateStandingTroop(unit);
    else
        AnimateMovingTroop(unit, arrived);
}

typedef void (*OrderPollType)(UnitType* unit, i32 arrived);

// The per-order step of each action code; null for none.
static OrderPollType OrderPollOf(u8 action)
{
    // Indexed by the action code, so the order of the entries and the null gaps must match the
    // codes: attack is 1, hack 22, cancel 28. Codes from 29 up get null.
    static const OrderPollType polls[] = {
        nullptr,
        PollAction_Attack,
        PollAction_Build,
        PollAction_LayMine,
        PollAction_Move,
        PollAction_Occupy,
        PollAction_Leave,
        PollAction_Patrol,
        PollAction_Pickup,
        PollAction_PlaceBomb,
        PollAction_Protect,
        PollAction_Repair,
        PollAction_Return,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        PollAction_Hack,
        PollAction_ClearMine,
        PollAction_InterceptMissile,
        PollAction_Capture,
        nullptr,
        PollAction_Sell,
        PollAction_Cancel,
    };
    return action < sizeof(polls) / sizeof(polls[0]) ? polls[action] : nullptr;
}

// The move comes first because its result feeds the cloak, the animation and the order step. A
// unit without hit points skips all of these but still goes through the second pass.
static void PollUnitFirst(UnitType* unit)
{
    unit->flags &= ~UNIT_ATTACKING;
    if (unit->hitPoints < 1)
        return;
    i32 arrived = MoveUnitStep(unit);
    PollCloak(unit, arrived);
    unit->rockX = SettleRock(unit->rockX);
    unit->rockY = SettleRock(unit->rockY);
    AnimateUnit(unit, arrived);
    if (OrderPollType poll = OrderPollOf(unit->action))
        poll(unit, arrived);
    if (unit->type == UTYPE_MOLE)
        MoleAttackPoll(unit, arrived);
}

// Second pass ---------------------------------------------------------------

static void SetHeight(UnitType* unit)
{
    const UnitInfoType& info = unitInfo[unit->type];
    // A ship that is sinking, submerged or under way keeps its own height; only a resting one is
    // put back to ground height.
    int stillShip = info.category == CATEGORY_SEA && HasNoRoute(unit) &&
                    !(unit->flags & (UNIT_SINKING | UNIT_SUBMERGED));
    if (stillShip || unit->type == UTYPE_SEAMINE)
        unit->z = GetGroundHeight(&level, unit->x, unit->y);
    if (info.flags & UNITFLAG_ANTIGRAV)
        FloatUnit(unit);
}

// The burning oil wells of the mission set its flags 0 to 2.
static void LightOilWell(UnitType* well)
{
    static const char* const names[] = {"BurnOil01", "BurnOil02", "BurnOil03"};
    well->flags &= ~UNIT_BIGBURNINGWELL;
    SetUnitParam(well, 0, 100);
    // A name that is not found is only logged and the search goes on. The index of the matching
    // name picks the flag, so BurnOil02 sets flag 1.
    for (int i = 0; i < 3; i++) {
        u32 guid = FindNamedUnitGuid(names[i]);
        if (!guid)
            DebugPrintf("** COULD NOT FIND GUID FOR '%s'\n", names[i]);
        else if (guid == well->guid)
            SetMissionFlagByte(i, 1);
    }
}

// An oil well takes no hit here, while other buildings take the collapse damage.
static void CollapseBuilding(UnitType* unit)
{
    StartAnimFX(COLLAPSE_EFFECT, unit->x, unit->y, unit->z, 0, 0, 0, COLLAPSE_EFFECT_SIZE, COLLAPSE_EFFECT_SIZE, 0, 0,
                1, 1, 0);
    PlaySoundEffect(COLLAPSE_SAMPLE, 0, 100, unit->x, unit->y, 0);
    if (unit->type == UTYPE_OILW) {
        if (unit->flags & UNIT_BIGBURNINGWELL)
            LightOilWell(unit);
    } else {
        // A destroyable bridge loses its invulnerability just for this hit, which must land
        // between the two flag changes.
        int shielded = (unitInfo[unit->type].flags & UNITFLAG_BRIDGE) && (unit->flags & UNIT_DESTROYABLEBRIDGE);
        if (shielded)
            unit->flags &= ~UNIT_INVULNERABLE;
        Hit(unit, nullptr, COLLAPSE_DAMAGE, FULL_STRENGTH, nullptr, nullptr);
        if (shielded)
            unit->flags |= UNIT_INVULNERABLE;
    }
    RaiseScreenShake(COLLAPSE_SHAKE);
}

// 1 while the building's destruction countdown runs (its other steps wait).
static int CountDownCollapse(UnitType* unit)
{
    // For buildings animDelay is the countdown, while for troops it times the walk, hence the
    // category check. From 3, the third call collapses the building, and that call still returns
    // 1.
    if (unitInfo[unit->type].category != CATEGORY_BUILDING || unit->animDelay == 0)
        return 0;
    if (--unit->animDelay == 0)
        CollapseBuilding(unit);
    return 1;
}

static i32 OccupiedSlots(const UnitType* unit)
{
    i32 count = 0;
    for (u32 guid : unit->cargo)
        count += guid != 0;
    return count;
}

// Health gained per step, rounded down but at least 1 so that a site cannot stall: 400 over 150
// gives 2, 100 over 150 gives 1. An order speed of 0 gives the full health at once.
static i32 BuildStep(const UnitInfoType& built)
{
    i32 step = built.orderspeed ? built.maxhealth / built.orderspeed : built.maxhealth;
    return step < 1 ? 1 : step;
}

static void AddSiteHealth(UnitType* site, const UnitInfoType& built, i32 gain)
{
    // Summed in 32 bits and capped before it goes back to the 16-bit field. The cap also lets the
    // health land exactly on the maximum, which PollConstructionSite tests for.
    i32 health = site->hitPoints + gain;
    site->hitPoints = (i16)(health > built.maxhealth ? built.maxhealth : health);
}

// Ships grow every third frame, a UTYPE_SAMTRT every fourth and other sites on odd frames. A site
// at 0 hit points gains nothing, so it cannot come back.
static void RaiseSite(UnitType* site, u8 builtType)
{
    const UnitInfoType& built = unitInfo[builtType];
    i32 frame = gframecount.load();
    if (built.category == CATEGORY_SEA) {
        if (frame % SHIP_SITE_PERIOD != 0)
            return;
        site->speed = 1;
        site->z = GetGroundHeight(&level, site->x, site->y);
        if (site->hitPoints > 0)
            AddSiteHealth(site, built, BuildStep(built));
        return;
    }
    int due = builtType == UTYPE_SAMTRT ? (frame & 3) == 1 : (frame & 1) == 1;
    if (!due || site->hitPoints <= 0)
        return;
    site->speed = 1;
    // Each occupied cargo slot adds 1 hit point: a step of 2 with three slots taken gives 5.
    AddSiteHealth(site, built, BuildStep(built) + OccupiedSlots(site));
}

void AlertLocalPlayer(const UnitType* unit, i32 humanSample, i32 machineSample)
{
    if (!IsLocalPlayersUnit(unit))
        return;
    int machine = localPlayerRecord && localPlayerRecord->hardwareType == SIDE_MACHINE;
    // The channel holds one pending sample, so a later alert replaces one still waiting. Without a
    // local player record the human sample is used.
    speechPending[ALERT_CHANNEL] = machine ? machineSample : humanSample;
    lastAlertX = unit->x, lastAlertY = unit->y;
}

// The builder in the slot the garrison takes moves to a free slot, so that
// it still leaves.
static void ClearGarrisonSlot(UnitType* tower)
{
    if (!tower->cargo[1])
        return;
    for (int slot = 0; slot < UNIT_CARGO_SLOTS; slot++) {
        if (slot != 1 && !tower->cargo[slot]) {
            tower->cargo[slot] = tower->cargo[1];
            tower->cargo[1] = 0;
            return;
        }
    }
}

static void AddGarrison(UnitType* tower)
{
    ClearGarrisonSlot(tower);
    // With no free slot to move to, the builder is still here, and the tower goes without a
    // garrison rather than lose the builder's GUID.
    if (tower->cargo[1])
        return;
    u8 type = tower->type == UTYPE_GUATWR ? UTYPE_INFANT : UTYPE_LIBADR;
    UnitType* soldier = AddNewUnit(type, tower->owner, tower->x, tower->y, tower->z, 0, 0, 0);
    if (!soldier)
        return;
    // The link is made both ways: the soldier points to its host, and the tower's slot holds the
    // soldier's GUID.
    soldier->inCarrier = 1;
    soldier->host = tower;
    tower->cargo[1] = soldier->guid;
    AddNewUnitToAI(soldier);
}

// Turns the site into the finished unit within the same record. The order of the steps matters,
// because InitUnit sets the record up again.
static void CompleteSite(UnitType* site, u8 builtType)
{
    const UnitInfoType& built = unitInfo[builtType];
    int ship = built.category == CATEGORY_SEA;
    if (ship)
        ClearHarbourOrderAt(site);
    RemoveNonAIListEntry(FindNonAIListEntry(site));
    site->type = builtType;
    site->info = &unitInfo[builtType];
    u32 cargo[UNIT_CARGO_SLOTS];
    // Copied out before InitUnit and written back after it, so that the occupants' GUIDs outlast
    // the new set-up.
    std::memcpy(cargo, site->cargo, sizeof(cargo));
    if (ship) {
        AlertLocalPlayer(site, SHIP_ALERT_TARGET, SHIP_ALERT_MACHINE);
        debriefStats[site->owner].unitsOrdered++;
        ReleaseHarbourOrder(site);
    } else {
        for (u32 guid : cargo)
            if (guid)
                ExecuteLocalMessage(KRMSG_LEAVE, guid);
        debriefStats[site->owner].buildingsConstructed++;
    }
    ClearUnitRoute(site);
    InitUnit(site, builtType, site->owner, site->x, site->y, site->z, site->pitch, site->roll, site->heading);
    std::memcpy(site->cargo, cargo, sizeof(cargo));
    // This field held the type number during construction and must not be taken for a target's
    // GUID now.
    site->targetGuid = 0;
    AddNewUnitToAI(site);
    // Must follow the restoring of the cargo, which would otherwise overwrite the garrison's slot.
    if (builtType == UTYPE_GUATWR || builtType == UTYPE_DEFPST)
        AddGarrison(site);
}

static void PollConstructionSite(UnitType* site)
{
    u32 builtType = site->targetGuid;
    // A value outside the type table, or UTYPE_UNUSED itself, names nothing to build, and the site
    // waits.
    if (builtType >= UNIT_TYPE_COUNT || builtType == UTYPE_UNUSED)
        return;
    RaiseSite(site, (u8)builtType);
    if (site->hitPoints == unitInfo[builtType].maxhealth)
        CompleteSite(site, (u8)builtType);
}

int IsAutoTargetDue(const UnitType* unit)
{
    if (unit->owner == 0 || IsComputerPlayer(unit->owner))
        return 0;
    // Spreads the searches over 16 frames: a GUID ending in 7 is due on frames 7, 23, 39 and so
    // on.
    if ((unit->guid & AUTO_TARGET_SLOTS) != ((u32)gframecount.load() & AUTO_TARGET_SLOTS))
        return 0;
    return unit->action == ACTION_NONE || unit->action == ACTION_PATROL;
}

static void PollUnitInPlay(UnitType* unit)
{
    for (AnimatedComponentType* component : unitInfo[unit->type].components)
        if (component)
            UpdateAnimatedComponent(component);
    if (unit->type == UTYPE_UNUSED)
        PollConstructionSite(unit);
    if (IsAutoTargetDue(unit))
        AutoTargetUnit(unit);
    PollUnitDamageEffects(unit);
    // The mark is wiped for all units on the same frame, every 64th, so it lasts from 1 to 64
    // frames depending on when it was set.
    if ((gframecount.load() & ATTACKED_MARK_PERIOD) == 0)
        unit->flags &= ~UNIT_BEINGATTACKED;
}

static void PollUnitSecond(UnitType* unit)
{
    const UnitInfoType& info = unitInfo[unit->type];
    // Attacking, intercepting and flying units are left out, so their reload does not advance
    // here.
    if (unit->action != ACTION_ATTACK && unit->action != ACTION_INTERCEPTMISSILE && info.category != CATEGORY_AIR)
        UpdateWeaponReload(unit);
    if (unit->action == ACTION_ORDER || unit->savedAction == ACTION_ORDER)
        ProcessOrder(unit);
    SetHeight(unit);
    if (info.category == CATEGORY_AIR)
        AircraftFuelPoll(unit);
    if (unit->type < UTYPE_VEQ)
        PollUnitType(unit);
    if (unit->flags & UNIT_AUTOCONTROL)
        PollAutoAction(unit);
    // During a collapse countdown the unit neither builds, seeks targets nor updates its damage
    // effects.
    if (!CountDownCollapse(unit))
        PollUnitInPlay(unit);
}

// The poll -------------------------------------------------------------------

static void ClearingPass()
{
    // Cleared before both passes, so a mark set during them stays until the next poll.
    for (UnitType* unit = unitListRoot->next; unit != unitListRoot; unit = unit->next)
        unit->flags &= ~UNIT_BEINGREPAIRED;
    if (gframecount.load() % COMPUTER_TARGET_PERIOD == 0)
        aiSubmarineTarget = aiGunshipTarget = 0;
}

// Each pass reads the next unit before the current one may leave the list.
static void RunPass(void (*poll)(UnitType* unit))
{
    // The root is a sentinel and not a unit: the walk starts after it and ends on reaching it
    // again, so an empty list polls nothing.
    UnitType* unit = unitListRoot->next;
    while (unit != unitListRoot) {
        UnitType* next = unit->next;
        if (!RemoveIfOutOfPlay(unit)) {
            poll(unit);
            PlaceUnitAgain(unit);
        }
        unit = next;
    }
}

void PollUnits()
{
    if (!unitListRoot)
        return;
    ClearingPass();
    // The whole list finishes this pass before the second starts, so there every unit sees the
    // others already moved. A unit destroyed in this pass is removed in the next, within the same
    // frame.
    RunPass(PollUnitFirst);
    RunPass(PollUnitSecond);
}
