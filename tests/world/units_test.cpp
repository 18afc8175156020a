/*
 * Checks how units are made, counted, looked up and removed through the global unit list. AddUnit
 * takes a guid from its caller, while AddNewUnit draws one from a counter; both fill the unit from
 * its type's row in unitInfo and add to unitCount and to the owner's totals in players. Removal
 * takes those amounts back. Refusals and failed allocations must leave the list and the totals as
 * they were, so many tests end by checking that the ring's root points to itself and the counts
 * are right.
 */
#include "world_fixture.h"

#include "weapons/weapons.h"

#include <vector>

namespace {

using UnitListTest = WorldTest;

// The counter holds the last guid given out and is raised before use, so a base of 0x40000000
// makes 0x40000001 the first. Setting it to 0x40000100 likewise makes 0x40000101 the next.
TEST_F(UnitListTest, UnitsMadeInPlayTakeTheNextGuidAndGivenGuidsLeaveTheCounter)
{
    ResetUnitGuid();
    EXPECT_EQ(GetUnitGuidCounter(), 0x40000000u);
    EXPECT_EQ(AddNewUnit(TANK, 1, 0, 0, 0, 0, 0, 0)->guid, 0x40000001u);
    EXPECT_EQ(Add(0x1234, TANK)->guid, 0x1234u);
    EXPECT_EQ(GetUnitGuidCounter(), 0x40000001u);
    EXPECT_EQ(AddNewUnit(TANK, 1, 0, 0, 0, 0, 0, 0)->guid, 0x40000002u);
    SetUnitGuidCounter(0x40000100);
    EXPECT_EQ(AddNewUnit(TANK, 2, 0, 0, 0, 0, 0, 0)->guid, 0x40000101u);
    // The first unit still lives with guid 0x40000001, and the reset makes the counter hand out
    // that number once more. All five units count.
    ResetUnitGuid();
    EXPECT_EQ(AddNewUnit(TANK, 2, 0, 0, 0, 0, 0, 0)->guid, 0x40000001u);
    EXPECT_EQ(unitCount, 5);
}

// The limit is only a warning: 901 units stay silent, and one more logs a single line but still
// joins the list and its owner's count.
TEST_F(UnitListTest, The902ndLiveUnitLogsTheOverflowAndIsStillMade)
{
    for (u32 i = 0; i < 901; i++)
        ASSERT_NE(Add(i + 1, TANK), nullptr);
    EXPECT_FALSE(Logged("### UNIT LIST OVERFLOW"));
    EXPECT_NE(Add(902, TANK), nullptr);
    EXPECT_EQ(CountLogged("### UNIT LIST OVERFLOW"), 1);
    EXPECT_EQ(unitCount, 902);
    EXPECT_EQ(players[1].noofunitsiown, 902);
}

TEST_F(UnitListTest, TypesOutsideTheTableAndOwnersAboveFourAreRefused)
{
    // 214 is the first type past the table and 5 the first owner past the range; 255 is the
    // largest value a u8 can pass.
    struct Case {
        u8 type, owner;
    } cases[] = {{214, 1}, {255, 1}, {TANK, 5}, {TANK, 255}};
    for (const Case& c : cases) {
        // The same guid serves for all four cases because a refused unit never enters the list.
        EXPECT_EQ(Add(7, c.type, c.owner), nullptr) << (int)c.type << " " << (int)c.owner;
        EXPECT_EQ(unitListRoot->next, unitListRoot);
    }
    EXPECT_EQ(CountLogged("AddUnit: Refused unit 0x7"), 4);
    EXPECT_EQ(unitCount, 0);
    for (const PlayerType& player : players)
        EXPECT_EQ(player.noofunitsiown + player.firepower, 0);
    // Type 213 and owner 4 are the last accepted values, which pins both limits from the inside.
    EXPECT_NE(Add(7, 213, 4), nullptr);
}

TEST_F(UnitListTest, AUnitStartsFromItsTypesRow)
{
    // Both rows get the same fuel, so the tank's 40 against the missile's 0 shows that the type
    // decides and not the row.
    unitInfo[TANK].maxfuel = 40;
    unitInfo[CRUISE_MISSILE].maxfuel = 40;
    Row(WALKER, CATEGORY_GROUND, nullptr, 0);
    struct Case {
        u8 type;
        i16 hitPoints;
        u8 animFrame, animSeq, animNext, fuel;
        i8 padSlot;
        u32 flags;
    } cases[] = {
        {TANK, 300, 0, 0, 1, 40, 0, 0},
        {TROOPER, 50, 1, 1, 1, 0, 0, 0},
        {WALKER, 1, 0, 0, 0, 0, 0, 0},            // no maximum health: 1 hit point; stands idle
        {CRUISE_MISSILE, 100, 0, 0, 1, 0, -1, 0}, // never any fuel
        {HUMAN_PLANE, 100, 0, 0, 1, 0, -1, 0},
        {REPDEP, 100, 0, 0, 1, 0, 0, UNIT_BUILDING},
    };
    u32 guid = 1;
    for (const Case& c : cases) {
        UnitType* unit = AddUnit(guid++, c.type, 2, 100, 200, 300, 4, 5, 6);
        ASSERT_NE(unit, nullptr);
        // Adds the type number to any failure below, since the cases share the same checks.
        SCOPED_TRACE((int)c.type);
        EXPECT_EQ(unit->info, &unitInfo[c.type]);
        EXPECT_EQ(unit->hitPoints, c.hitPoints);
        EXPECT_EQ(unit->animFrame, c.animFrame);
        EXPECT_EQ(unit->animSeq, c.animSeq);
        EXPECT_EQ(unit->animNext, c.animNext);
        EXPECT_EQ(unit->animDelay, 0);
        EXPECT_EQ(unit->fuel, c.fuel);
        EXPECT_EQ(unit->padSlot, c.padSlot);
        EXPECT_EQ(unit->flags, c.flags);
        EXPECT_EQ(unit->owner, 2);
        EXPECT_EQ(unit->formerOwner, 2);
        // The position adds up to 100 + 200 + 300 and the angles to 4 + 5 + 6.
        EXPECT_EQ(unit->x + unit->y + unit->z, 600);
        EXPECT_EQ(unit->pitch + unit->roll + unit->heading, 15);
        EXPECT_EQ(unit->framesSinceHit, 255);
        // Index 0 would be a real entry, so -1 stands for no waypoint and an empty stack.
        EXPECT_EQ(unit->waypointIndex, -1);
        EXPECT_EQ(unit->aiStackTop, -1);
        EXPECT_EQ(unit->blockerFrame, -100);
        EXPECT_EQ(unit->orderList, nullptr);
    }
    EXPECT_TRUE(Logged("Initialised unit 'Tank' [0x1 / 1]"));
}

TEST_F(UnitListTest, FactoriesGetAnEmptyOrderListAndCentresTheirStartingWord)
{
    // The list covers two runs, 33 to 37 and 78 to 82. Types 32 and 83 at the end of the test lie
    // just outside them and must get no order list.
    for (u8 type : {33, 34, 35, 36, 37, 78, 79, 80, 81, 82}) {
        UnitType* factory = Add(type, type);
        ASSERT_NE(factory->orderList, nullptr) << (int)type;
        // Every byte is compared, because stale memory in a new list would read as orders.
        EXPECT_EQ(std::vector<u8>(factory->orderList, factory->orderList + UNIT_ORDER_LIST_SIZE),
                  std::vector<u8>(UNIT_ORDER_LIST_SIZE, 0));
    }
    for (u8 type : {43, 88, 92}) {
        UnitType* centre = Add(0x100 + type, type);
        // The word is stored in three bytes, lowest first: 50000 is 0xC350, so params holds 0x50,
        // 0xC3 and 0.
        EXPECT_EQ(centre->params[0] | centre->params[1] << 8 | centre->params[2] << 16, 50000) << (int)type;
        EXPECT_EQ(centre->orderList, nullptr);
    }
    EXPECT_EQ(Add(0x200, 32)->orderList, nullptr);
    EXPECT_EQ(Add(0x201, 83)->orderList, nullptr);
}

// A filled slot starts at its reload time minus one, so 20 gives 19 and 5 gives 4, while an empty
// slot stays 0. The panel heading is in degrees and the unit's in quarter degrees, so 90 becomes
// 360. Slot 3 has no turret object, and its 45 is ignored.
TEST_F(UnitListTest, WeaponSlotsStartLoadedWithTurretsAtRest)
{
    QmtObjectType* turret = (QmtObjectType*)&unitInfo[UTYPE_APC]; // any object will do
    WeaponSystemType withTurret = {}, fixed = {};
    withTurret.reloadTime = 20, withTurret.panelTurretHeading = 90, withTurret.turretObject = turret;
    fixed.reloadTime = 5, fixed.panelTurretHeading = 45;
    for (u8 type : {TANK, MOLE}) {
        unitInfo[type].weaponSystems[0] = &withTurret;
        unitInfo[type].weaponSystems[3] = &fixed;
    }
    UnitType* tank = Add(1, TANK);
    EXPECT_EQ(tank->reload[0], 19);
    EXPECT_EQ(tank->reload[3], 4);
    EXPECT_EQ(tank->reload[1], 0);
    EXPECT_EQ(tank->turretHeading[0], 360);
    EXPECT_EQ(tank->turretHeading[3], 0);
    // The mole's first two counters are its dug-hole word, which starts clear.
    UnitType* mole = Add(2, MOLE);
    // Slot 0 holds the weapon with reload time 20, but a 19 written there would read as a hole.
    // Slot 3 lies beyond the shared counters and loads as usual.
    EXPECT_EQ(GetMoleHole(mole), 0u);
    EXPECT_EQ(mole->reload[3], 4);
    // unitInfo outlives this test while the two weapon systems are locals, so the pointers must be
    // cleared before they go out of scope.
    for (u8 type : {TANK, MOLE})
        unitInfo[type].weaponSystems[0] = unitInfo[type].weaponSystems[3] = nullptr;
}

// Each tank is worth 7 + 2 + 1 = 10, so the total runs 5, 25, 15 and back to 5. Starting from 5
// shows that the unit's share is subtracted and the total is not simply cleared.
TEST_F(UnitListTest, RemovingAUnitTakesBackItsCountAndFirepower)
{
    unitInfo[TANK].groundfirepower = 7, unitInfo[TANK].airfirepower = 2, unitInfo[TANK].seafirepower = 1;
    players[1].firepower = 5;
    UnitType* first = Add(1, TANK);
    UnitType* second = Add(2, TANK);
    EXPECT_EQ(players[1].firepower, 25);
    EXPECT_EQ(players[1].noofunitsiown, 2);
    // The route is handed over to the unit; the test does not free it after RemoveUnit.
    first->waypoints = (WaypointType*)AllocMem(2 * sizeof(WaypointType), "Nav Route", __FILE__, __LINE__);
    RemoveUnit(first);
    EXPECT_EQ(players[1].firepower, 15);
    EXPECT_EQ(players[1].noofunitsiown, 1);
    EXPECT_EQ(unitCount, 1);
    EXPECT_EQ(FindUnitByGuid(1), nullptr);
    EXPECT_EQ(unitListRoot->next, second);
    RemoveUnit(second);
    EXPECT_EQ(players[1].firepower, 5);
    EXPECT_EQ(unitListRoot->next, unitListRoot);
}

TEST_F(UnitListTest, AnEmptyListFindsNothingAndCountsNothing)
{
    // An empty ring still contains its root, which a search must not return as a unit.
    EXPECT_EQ(FindUnitByGuid(0), nullptr);
    // The recount replaces stored counts with what the list holds: the stale 3 becomes 0, and
    // later the 9 becomes 2. Owner 0 is counted like the others.
    players[1].noofunitsiown = 3;
    RecountPlayerUnits();
    for (const PlayerType& player : players)
        EXPECT_EQ(player.noofunitsiown, 0);
    Add(1, TANK, 2);
    Add(2, TANK, 2);
    Add(3, TANK, 0);
    players[2].noofunitsiown = 9;
    RecountPlayerUnits();
    EXPECT_EQ(players[2].noofunitsiown, 2);
    EXPECT_EQ(players[0].noofunitsiown, 1);
}

// For a dummy, targetGuid carries a type number instead of a guid. The dummy type itself and
// numbers from 214 up give no model. 0xFFFFFFFF makes sure that the whole 32-bit value is tested
// before it is used as an index.
TEST_F(UnitListTest, ADummyBorrowsTheModelOfTheTypeItStandsFor)
{
    UnitType* tank = Add(1, TANK);
    EXPECT_EQ(GetModelInfo(tank), &unitInfo[TANK]);
    UnitType* dummy = Add(2, UTYPE_UNUSED);
    struct Case {
        u32 borrowed;
        UnitInfoType* model;
    } cases[] = {
        {0, &unitInfo[UTYPE_APC]},
        {HARBOUR, &unitInfo[HARBOUR]},
        {213, &unitInfo[UTYPE_COMCENT2]},
        {UTYPE_UNUSED, nullptr},
        {214, nullptr},
        {0xFFFFFFFF, nullptr},
    };
    for (const Case& c : cases) {
        dummy->targetGuid = c.borrowed;
        EXPECT_EQ(GetModelInfo(dummy), c.model) << c.borrowed;
    }
}

// Takes every block the pool has left; freed at the end of the scope.
TEST_F(UnitListTest, OutOfMemoryMakesNoUnitAndCountsNothing)
{
    {
        PoolFiller full(4096);
        EXPECT_EQ(Add(1, TANK), nullptr);
        EXPECT_TRUE(Logged("AddUnit: Out of memory for 'Tank'"));
    }
    // Room for the record but not for a factory's order list.
    unitInfo[CLONING].groundfirepower = 4;
    // Reserved before the pool is filled and released afterwards, this leaves space for one
    // record. The record is then allocated, the order list is not, and the half-made unit has to
    // be undone.
    void* room = AllocMem(sizeof(UnitType), "record room", __FILE__, __LINE__);
    {
        PoolFiller full(sizeof(UnitType));
        FreeMem(room);
        EXPECT_EQ(Add(2, CLONING), nullptr);
        EXPECT_TRUE(Logged("InitUnit: Out of memory for the order list"));
    }
    EXPECT_EQ(unitCount, 0);
    EXPECT_EQ(unitListRoot->next, unitListRoot);
    EXPECT_EQ(players[1].noofunitsiown, 0);
    EXPECT_EQ(players[1].firepower, 0);
    // The filler has given its blocks back at the end of its scope, so the same type can now be
    // made.
    EXPECT_NE(Add(3, CLONING), nullptr);
}

TEST_F(UnitListTest, InitUnitListFailsCleanlyWithoutMemory)
{
    // The fixture has already built the lists, so they are freed first to let InitUnitList start
    // from nothing.
    FreeUnitList();
    {
        PoolFiller full(4096);
        EXPECT_EQ(InitUnitList(), 0);
        // All three roots must be null after a failure, not just the one whose allocation failed,
        // and AddUnit must still return null in that state.
        EXPECT_EQ(unitListRoot, nullptr);
        EXPECT_EQ(namedUnitRoot, nullptr);
        EXPECT_EQ(destroyedUnitRoot, nullptr);
        EXPECT_EQ(Add(1, TANK), nullptr);
    }
    // With memory available again the call succeeds, which also puts the lists back for the
    // fixture's cleanup.
    EXPECT_EQ(InitUnitList(), 1);
}

} // namespace
