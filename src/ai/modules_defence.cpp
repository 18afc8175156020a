// The ground defence module: the computer balances the ground firepower
// defending each of its buildings against the threat round it, pulling
// free units in, letting go of the surplus and calling the defenders out
// against the building's last attacker.
#include "ai/modules.h"

#include "ai/ai.h"
#include "ai/ailists.h"
#include "ai/airules.h"
#include "ai/aistack.h"
#include "ai/aiunits.h"
#include "session/gameframe.h"
#include "session/players.h"
#include "platform/debug.h"
#include "unitinfo/unitinfo.h"
#include "weapons/weapons.h"
#include "world/collide.h"
#include "world/freespots.h"
#include "world/level.h"
#include "world/units.h"

#include <cstdlib>

enum : i32 {
    DEFENCE_PERIOD = 15,
    DEFENCE_ORDER_PERIOD = 120,
    DEFENCE_ORDER_PHASE = 10,
    FIXED_DRAW = 398623,
    RECRUIT_SPOT_DISTANCE = 30000,
    RECRUIT_SPOT_STEP = 512,
    CLEAR_OF_BOX = -1,
    TILE_UNITS = 1024,
};

int InitAIGroundDefence()
{
    return 1;
}

void ShutdownAIGroundDefence()
{
}

// Sums ------------------------------------------------------------------------

static int IsWithin(const UnitType* unit, const UnitType* building, i32 range)
{
    // The range is a square, not a circle: with a range of 1000, a unit 1000 off on both axes
    // still counts, though it is about 1414 away. The 64-bit differences keep widely separated
    // positions from overflowing.
    return std::llabs((i64)unit->x - building->x) <= range && std::llabs((i64)unit->y - building->y) <= range;
}

static i32 GroundFirepower(const UnitType* unit)
{
    return unitInfo[unit->type].groundfirepower;
}

static i32 SumAround(AIListEntryType* list, const UnitType* building, i32 range)
{
    i32 sum = 0;
    FOR_EACH_AI_LIST_UNIT(list, unit)
    {
        if (IsWithin(unit, building, range))
            sum += GroundFirepower(unit);
    }
    return sum;
}

i32 ThreatAround(const UnitType* building)
{
    // The threat is summed over the offensive scan range but DefenceAround uses the defensive one,
    // so the two sides of a balance may cover squares of different size.
    return SumAround(aiNonAIList, building, aiRules.offensiveScanRange);
}

i32 NonAIDefenceAround(const UnitType* building)
{
    return SumAround(aiNonAIList, building, aiRules.defensiveScanRange);
}

// An aircraft keeps its landing pad's slot where the others keep their
// defence count, so it is never counted.
i32 DefenceAround(const UnitType* building)
{
    // Besides summing, the walk raises the count of each covered unit, so once all buildings are
    // weighed padSlot tells how many of them counted on it. An extra call between weighing and
    // balancing would spoil the test in ReleaseDefenders. The building stands in the Defence list
    // too, so its own firepower is part of the sum.
    i32 sum = 0;
    FOR_EACH_AI_LIST_UNIT(aiDefenceList, unit)
    {
        if (!IsWithin(unit, building, aiRules.defensiveScanRange))
            continue;
        sum += GroundFirepower(unit);
        if (!IsAIAircraft(unit))
            unit->padSlot++;
    }
    return sum;
}

// Recruits, surplus and defenders ------------------------------------------------

static int CanMove(const UnitType* unit)
{
    return unitInfo[unit->type].maxspeed > 0;
}

// A unit gathering with a generation point's team keeps its Free entry but
// stays with the team, whose membership lets it go when it is destroyed.
static i32 TakeFreeUnitsNear(UnitType* building, i32 need)
{
    for (AIListEntryType *entry = aiFreeList->next, *next; entry != aiFreeList && need >= 1; entry = next) {
        // The successor is read first because the entry may leave the list below.
        next = entry->next;
        UnitType* unit = entry->unit;
        if ((unit->flags & UNIT_PLACED) || unit->aiList == AILIST_TEAM || !GroundFirepower(unit) ||
            !IsWithin(unit, building, aiRules.defensiveScanRange))
            continue;
        DebugPrintf("Unit 0x%x '%s' is moving from free to defence\n", unit->guid, GetUnitName(unit));
        RemoveFreeListEntry(entry);
        AddUnitToDefenceList(unit);
        need -= GroundFirepower(unit);
    }
    return need;
}

// Sends one idle free unit from farther off toward the building; 1 when one
// went.
static int CallRecruit(const UnitType* building)
{
    // The draw is a constant, so a map of a given size always yields the same direction point,
    // somewhere from 0 up to the full width or height. On a map 64 tiles wide, 398623 % 65537
    // gives 5401. The added 1 also keeps the divisor from being zero.
    i32 towardX = FIXED_DRAW % ((level.width * TILE_UNITS) | 1);
    i32 towardY = FIXED_DRAW % (level.height * TILE_UNITS + 1);
    FOR_EACH_AI_LIST_UNIT(aiFreeList, unit)
    {
        if (!IsWithin(unit, building, aiRules.defRecruitRange) || !CanMove(unit) || !GroundFirepower(unit) ||
            !IsIdle(unit))
            continue;
        i32 x, y;
        if (FindSpotTowards(building, towardX, towardY, unit->type, &x, &y, (float)RECRUIT_SPOT_DISTANCE, CLEAR_OF_BOX,
                            RECRUIT_SPOT_STEP)) {
            // The recruit is only told to move and keeps its Free entry; TakeFreeUnitsNear can
            // enlist it in a later poll, once it is inside the defensive range.
            PostMove(unit, x, y);
            return 1;
        }
        DebugPrintf("RequireGroundDefence: Could not find closest point for recruit '%s'\n", GetUnitName(unit));
    }
    return 0;
}

static int IsDefenceOrderFrame()
{
    return (gframecount + DEFENCE_ORDER_PHASE) % DEFENCE_ORDER_PERIOD == 0;
}

// Units already in range are enlisted first, and only a need they leave open calls for a recruit.
// One recruit on its way counts as covering the whole remainder, whatever its firepower.
void RequireGroundDefence(UnitType* building, i32 need)
{
    if (!aiFreeList)
        return;
    need = TakeFreeUnitsNear(building, need);
    if (need >= 1 && CallRecruit(building))
        need = 0;
    if (need < 1 || !IsDefenceOrderFrame() || !aiCurrentPlayerRecord)
        return;
    i32 type = ChooseUnitToOrder(need, aiCurrentPlayerRecord->resources, 0, aiCurrentPlayerRecord->hardwareType);
    if (type >= 0)
        OrderAIUnit(type, building->x, building->y);
}

// A unit is let go only if its firepower fits in what is left of the surplus, so the building
// never drops below its need. With a surplus of 20 and units of 15, 8 and 5, the 15 goes, the 8
// stays because only 5 is left, and then the 5 goes.
void ReleaseDefenders(UnitType* building, i32 surplus)
{
    if (!aiDefenceList)
        return;
    for (AIListEntryType *entry = aiDefenceList->next, *next; entry != aiDefenceList; entry = next) {
        next = entry->next;
        UnitType* unit = entry->unit;
        // A count of 1 means no other weighed building relied on this unit. A count of 2 or more
        // keeps it here, as its release would weaken a neighbour whose balance is already worked
        // out. Buildings are skipped, which also keeps the caller's walk over the Defence list
        // valid.
        if (unit->padSlot != 1 || unitInfo[unit->type].category == CATEGORY_BUILDING ||
            GroundFirepower(unit) > surplus || !IsWithin(unit, building, aiRules.defensiveScanRange))
            continue;
        RemoveDefenceListEntry(entry);
        AddUnitToFreeList(unit);
        // The old route is dropped so that the freed unit does not carry on with it.
        if (unit->waypoints)
            ClearUnitRoute(unit);
        surplus -= GroundFirepower(unit);
    }
}

static void SendDefender(UnitType* unit, const UnitType* attacker, const UnitType* building, i32 rangeFactor)
{
    if (!CanWeaponsEngage(unit, attacker) || !GetWeaponsInRange(unit, attacker, ALL_WEAPON_SLOTS, rangeFactor))
        return;
    // A unit already fighting back or defending is left alone; otherwise each call would pile
    // further states on its stack.
    i32 top = TopAIStateCode(unit);
    if (top == AISTATE_RETALIATE || top == AISTATE_DEFEND)
        return;
    // The return goes on the stack beneath the defence, so the unit heads back to its present spot
    // once the defence state is gone. If a return is already on top, its older spot is kept rather
    // than replaced by some point along the way.
    if (top != AISTATE_RETURN)
        PushAIState(unit, AISTATE_RETURN, unit->x, unit->y);
    // The product is formed in 64 bits, since a long range times the factor could overflow 32.
    i32 range = (i32)((i64)MaxWeaponRange(unit) * rangeFactor / FULL_RANGE_SCALE);
    PushAIState(unit, AISTATE_DEFEND, attacker->guid, building->guid, unit->x, unit->y, range);
}

void CallDefenders(UnitType* building, i32 rangeFactor)
{
    // The attacker is looked up by its id on each call, so one that has died or was never set ends
    // the call here.
    const UnitType* attacker = FindLiveUnit(building->attackerGuid);
    if (!attacker)
        return;
    FOR_EACH_AI_LIST_UNIT(aiDefenceList, unit)
    {
        SendDefender(unit, attacker, building, rangeFactor);
    }
    FOR_EACH_AI_LIST_UNIT(aiFreeList, unit)
    {
        SendDefender(unit, attacker, building, rangeFactor);
    }
}

// The poll -----------------------------------------------------------------------

static void ClearDefenceCounts()
{
    // All units are cleared, not just the defenders, because DefenceAround only ever adds to the
    // count.
    for (UnitType* unit = unitListRoot ? unitListRoot->next : nullptr; unit && unit != unitListRoot; unit = unit->next)
        if (!IsAIAircraft(unit))
            unit->padSlot = 0;
}

static int IsStandingBuilding(const UnitType* unit)
{
    return unitInfo[unit->type].category == CATEGORY_BUILDING && unit->hitPoints > 0;
}

static void WeighBuilding(UnitType* unit)
{
    // The balance is zeroed before the early return, so a building without a defensive value is
    // neither reinforced nor relieved on an old figure.
    unit->aiBalance = 0;
    i32 value = unitInfo[unit->type].defensivevalue;
    if (!IsStandingBuilding(unit) || value <= 0)
        return;
    // The building's own value is added to the threat, so it wants some defence even with no enemy
    // near. With a threat of 40, a value of 10 and a defence of 30 the balance is 20, a need; a
    // defence of 70 makes it -20, a surplus.
    i32 threat = ThreatAround(unit) + value;
    i32 defence = DefenceAround(unit);
    unit->aiDefence = defence;
    unit->aiThreat = threat - value;
    unit->aiBalance = threat - defence;
}

static i32 RangeFactorOfHealth(const UnitType* building)
{
    i32 maximum = unitInfo[building->type].maxhealth;
    // The weaker the building, the larger the factor and the farther off its defenders may be
    // called from. 300 of 400 points is exactly 75 percent and so gets 350, not 250. A type
    // without a maximum health counts as 0 percent and gets 450.
    i32 health = maximum > 0 ? building->hitPoints * 100 / maximum : 0;
    return health > 75 ? 250 : health > 40 ? 350 : 450;
}

static void BalanceBuilding(UnitType* building)
{
    if (building->aiBalance < 0)
        ReleaseDefenders(building, -building->aiBalance);
    else if (building->aiBalance > 0)
        RequireGroundDefence(building, building->aiBalance);
    if (!(building->flags & UNIT_BEINGATTACKED))
        CallDefenders(building, RangeFactorOfHealth(building));
}

// The buildings stay in the Defence list while the balancing moves other
// units in and out of it, so the walk goes on from each building.
void PollAIGroundDefence()
{
    if (gframecount % DEFENCE_PERIOD != 0 || !aiDefenceList)
        return;
    // The counts must be cleared before the first building is weighed, and every building weighed
    // before any is balanced: ReleaseDefenders needs the final count of each unit, not one that
    // later buildings would still raise.
    ClearDefenceCounts();
    FOR_EACH_AI_LIST_UNIT(aiDefenceList, unit)
    {
        if (unit->owner == aiCurrentPlayer)
            WeighBuilding(unit);
    }
    FOR_EACH_AI_LIST_UNIT(aiDefenceList, unit)
    {
        if (unit->owner == aiCurrentPlayer && IsStandingBuilding(unit))
            BalanceBuilding(unit);
    }
}
