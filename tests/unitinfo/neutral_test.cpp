/*
 * Checks the finished unit table for the neutral rows: flags, bridge models, hit points,
 * capacities, action codes, components and weapons. The fixture fills the whole table before each
 * test, so the tests only read unitInfo and none relies on another. Action codes are compared as
 * text, with Places giving the four ordered places for a target and Allowed giving the permission
 * bits. Several of these results depend on the order in which the rows were built, because a
 * target counts as a bridge only once its flag is set.
 */
#include "fixture.h"

#include "render/anim.h"
#include "weapons/weapons.h"

namespace {

struct NeutralTest : UnitTableTest {
    void SetUp() override
    {
        UnitTableTest::SetUp();
        BuildStockedTable();
    }
};

// Twenty rows: 162 to 183 without 171 and 172, which sit inside the range but are no bridges.
const int bridgeRows[] = {162, 163, 164, 165, 166, 167, 168, 169, 170, 173,
                          174, 175, 176, 177, 178, 179, 180, 181, 182, 183};

TEST_F(NeutralTest, BridgesAndThePlainObjectRowsCarryTheirFlags)
{
    // Equality rather than a bit test, so an extra flag on a bridge row fails as well as a lost
    // one.
    for (int row : bridgeRows)
        EXPECT_EQ(unitInfo[row].flags, UNITFLAG_PLAINOBJECT | UNITFLAG_BRIDGE) << row;
    for (int row : {171, 172, 196, 197, 203, 204})
        EXPECT_FALSE(unitInfo[row].flags & UNITFLAG_BRIDGE) << row;
    for (int row : {196, 197, 203, 204})
        EXPECT_TRUE(unitInfo[row].flags & UNITFLAG_PLAINOBJECT) << row;
    EXPECT_EQ(unitInfo[UTYPE_CHEMTR].flags, UNITFLAG_ANTIGRAV);
}

TEST_F(NeutralTest, BridgeEndPiecesAreSharedWhereTheRowsShareThem)
{
    EXPECT_STREQ(NameOf(unitInfo[UTYPE_ROPEBRID].altObject), "ropebl");
    EXPECT_STREQ(NameOf(unitInfo[UTYPE_ROPEBRID].shadowObject), "ropebr");
    for (int row : {173, 174, 175}) {
        // The pointers are compared, not the names, so a second object loaded under the same name
        // would fail here.
        EXPECT_EQ(unitInfo[row].altObject, unitInfo[UTYPE_8DESBRI].altObject);
        EXPECT_STREQ(NameOf(unitInfo[row].shadowObject), "8desbrir");
    }
    for (int row : {179, 180, 181}) {
        // Without this check two null pointers would compare equal on the next line and the row
        // would pass with no end pieces at all.
        ASSERT_NE(unitInfo[row].altObject, nullptr);
        EXPECT_EQ(unitInfo[row].shadowObject, unitInfo[row].altObject) << row;
    }
    EXPECT_STREQ(NameOf(unitInfo[UTYPE_URBRIMB].middleSpan), "urbrima");
    EXPECT_STREQ(NameOf(unitInfo[UTYPE_URBRIMB].object), "URBRIMB");
    for (int row : bridgeRows) {
        // Row 183 is the one bridge that may have a middle span; the other nineteen must hold
        // null.
        if (row != 183) {
            EXPECT_EQ(unitInfo[row].middleSpan, nullptr) << row;
        }
    }
    EXPECT_EQ(unitInfo[UTYPE_SPYBASE].altObject, nullptr);
}

TEST_F(NeutralTest, HitPointsAreMultiplesOfTheDefaultOrSetOutright)
{
    struct Case {
        int row;
        u16 health;
    };
    // Taking 330 as the default, 495 is one and a half times it, 660 twice and 1320 four times.
    // Figures such as 4000 or 20000 are no such multiple and are the ones set outright. The last
    // five entries are rows that keep the plain default.
    const Case cases[] = {
        {109, 1320}, {113, 495}, {114, 495},  {115, 495},   {136, 660},  {92, 4000},  {129, 1000},
        {137, 1500}, {146, 200}, {159, 5000}, {171, 20000}, {203, 4000}, {204, 1600}, {205, 650},
        {93, 330},   {162, 330}, {206, 330},  {207, 330},   {213, 330},
    };
    for (const Case& c : cases)
        EXPECT_EQ(unitInfo[c.row].maxhealth, c.health) << c.row;
}

TEST_F(NeutralTest, CapacitiesAreWrittenForTheRowsThatHoldUnits)
{
    const int holding[] = {92,  99,  102, 108, 116, 119, 134, 135, 144, 148, 149,
                           154, 155, 157, 159, 161, 171, 184, 185, 186, 208, UTYPE_UNUSED};
    // Walks every row from 92 to the end instead of just the holding ones, so a row that gains a
    // capacity by mistake is caught: a row in the list must hold 6 and any other must hold 0.
    for (int row = 92; row < UNIT_TYPE_COUNT; row++) {
        u8 expected = 0;
        for (int h : holding)
            if (h == row)
                expected = 6;
        EXPECT_EQ(unitInfo[row].cancontain, expected) << row;
    }
}

TEST_F(NeutralTest, RowsBuiltBeforeTheBridgesDoNotDriveOntoThem)
{
    // What counts is when a row's actions were set, not its number: 201 to 204 and 213 lie above
    // the bridges, yet they were filled before row 162 had its flag and so keep the default
    // EVACUATE.
    for (int row : {92, 93, 145, 201, 202, 203, 204, 213}) {
        EXPECT_EQ(Places(row, 162), "EVACUATE NONE NONE NONE") << row;
        EXPECT_EQ(Allowed(row, 162), "EVACUATE") << row;
    }
    // For these rows the bridge flag was already set. MOVE takes over the first place, but the
    // EVACUATE bit given by the default stays, which is why Allowed shows both words while Places
    // shows one.
    for (int row : {184, 196, 200, 205, 206, 207}) {
        EXPECT_EQ(Places(row, 162), "MOVE NONE NONE NONE") << row;
        EXPECT_EQ(Allowed(row, 162), "MOVE EVACUATE") << row;
        EXPECT_EQ(Places(row, 183), "MOVE NONE NONE NONE") << row;
    }
    // A bridge sees the bridges built before it, not itself or later ones.
    EXPECT_EQ(Places(UTYPE_4DESBRI, UTYPE_8WOODB), "MOVE NONE NONE NONE");
    // A row's own bridge flag is not yet set while its actions are worked out, so a bridge treats
    // itself like an ordinary target.
    EXPECT_EQ(Places(UTYPE_4DESBRI, UTYPE_4DESBRI), "EVACUATE NONE NONE NONE");
    EXPECT_EQ(Places(UTYPE_4DESBRI, UTYPE_6DESBRI), "EVACUATE NONE NONE NONE");
    EXPECT_EQ(Places(UTYPE_ROPEBRID, UTYPE_ROPEBRID), "EVACUATE NONE NONE NONE");
}

TEST_F(NeutralTest, DefaultsGiveEvacuateAgainstUnitsAndStopOnTheGround)
{
    EXPECT_EQ(Places(UTYPE_NATO, UTYPE_APC), "EVACUATE NONE NONE NONE");
    EXPECT_EQ(Places(UTYPE_NATO, UTYPE_UNUSED), "EVACUATE NONE NONE NONE");
    EXPECT_EQ(Places(UTYPE_NATO, UTYPE_LANDSCAPE), "STOP NONE NONE NONE");
    // These targets get neither a place nor a permission bit, so both arrays are checked; an empty
    // place alone would not prove that the action is barred.
    for (int target : {46, 198, 199, 200, 202, 203, 204, 205, 206, 207, 211, 212, 213}) {
        EXPECT_EQ(Places(UTYPE_NATO, target), "NONE NONE NONE NONE") << target;
        EXPECT_EQ(unitInfo[UTYPE_NATO].allowedActions[target], 0u) << target;
    }
    EXPECT_EQ(unitInfo[UTYPE_NATO].turnrate, 90);
    EXPECT_EQ(unitInfo[UTYPE_NATO].visibility, 4);
    EXPECT_EQ(unitInfo[UTYPE_NATO].category, CATEGORY_BUILDING);
    EXPECT_STREQ(NameOf(unitInfo[UTYPE_NATO].object), "NATO");
    EXPECT_EQ(unitInfo[UTYPE_NATO].shadowObject, nullptr);
}

TEST_F(NeutralTest, SpecialRowsSpotChecks)
{
    // SetUnitInfoNames by itself gives the SEATANK row the neutral side, so the machine side seen
    // here has to come from the later building of the row.
    EXPECT_EQ(unitInfo[UTYPE_SEATANK].side, SIDE_MACHINE);
    EXPECT_EQ(unitInfo[UTYPE_CHEMTR].category, CATEGORY_GROUND);
    EXPECT_EQ(unitInfo[UTYPE_CHEMTR].maxspeed, 60u);
    EXPECT_EQ(unitInfo[UTYPE_CHEMTR].turnrate, 20);
    EXPECT_EQ(unitInfo[UTYPE_BOXCAR].category, CATEGORY_GROUND);
    EXPECT_EQ(unitInfo[UTYPE_AM_SHP2].movementClass, MOVEMENT_SHIP);
    EXPECT_EQ(unitInfo[UTYPE_AM_SHP2].category, CATEGORY_SEA);
    EXPECT_EQ(unitInfo[UTYPE_AM_SHP2].turnrate, 15);
    EXPECT_EQ(unitInfo[UTYPE_GUNTUR].turnrate, 30);

    const AnimatedComponentType* rotor = unitInfo[UTYPE_WINMILLB].components[0];
    // Stops the test before the dereferences below if the component was not made.
    ASSERT_NE(rotor, nullptr);
    EXPECT_STREQ(NameOf(rotor->object), "winmillt");
    EXPECT_EQ(rotor->offsetZ, 1192);
    // Swing limits are kept in quarter degrees, so -240 to 240 means 60 degrees to either side.
    EXPECT_EQ(rotor->minSwing, -240);
    EXPECT_EQ(rotor->maxSwing, 240);
    EXPECT_EQ(rotor->mode, COMPONENT_FIXED);
    EXPECT_EQ(rotor->lastFrame, -1);
    EXPECT_EQ(unitInfo[UTYPE_WINMILLB].partCount, 1);
    EXPECT_EQ(unitInfo[UTYPE_WINMILLB].partOrder[0], 6);
}

TEST_F(NeutralTest, TheSeaBaseAndTheGunTurretHaveFourWeaponsEach)
{
    for (int row : {203, 204})
        for (int slot = 0; slot < 4; slot++) {
            // A null slot ends the whole test here, before it is dereferenced in this loop.
            ASSERT_NE(unitInfo[row].weaponSystems[slot], nullptr);
            // The weapon system names its owner and its slot, and both must agree with the place
            // where it was found; a system stored under the wrong row or slot fails here.
            EXPECT_EQ(unitInfo[row].weaponSystems[slot]->unitType, row);
            EXPECT_EQ(unitInfo[row].weaponSystems[slot]->slot, slot);
        }
    const WeaponSystemType& cruise = *unitInfo[UTYPE_SEABASEB].weaponSystems[0];
    EXPECT_EQ(cruise.targetClass, TARGETCLASS_GROUND | TARGETCLASS_SEA);
    EXPECT_EQ(cruise.range, 128);
    EXPECT_EQ(cruise.reloadTime, 200);
    EXPECT_EQ(cruise.muzzleX, -1524);
    EXPECT_EQ(cruise.muzzleZ, 2822);
    EXPECT_STREQ(WeaponCallbackName(cruise.missileUpdateCallback), "MissileUpdate_MISSILESILO");
    EXPECT_STREQ(WeaponCallbackName(cruise.missileDrawCallback), "MissileDraw_SEABASE");
    // Slots of one row may draw their missiles differently, so slot 1 is checked apart from slot
    // 0.
    EXPECT_STREQ(WeaponCallbackName(unitInfo[UTYPE_SEABASEB].weaponSystems[1]->missileDrawCallback),
                 "MissileDraw_MOBSAM");

    const WeaponSystemType& gun = *unitInfo[UTYPE_GUNTUR].weaponSystems[1];
    EXPECT_EQ(gun.aimMode, 2);
    EXPECT_EQ(gun.muzzleX, -43);
    EXPECT_EQ(gun.turretObject, nullptr);
    EXPECT_STREQ(WeaponCallbackName(gun.damageCallback), "WeaponDamage_GUNTUR");
    EXPECT_STREQ(WeaponCallbackName(gun.missileUpdateCallback), "MissileUpdate_SPG");
    EXPECT_STREQ(WeaponCallbackName(unitInfo[UTYPE_GUNTUR].weaponSystems[0]->fireCallback), "WeaponFire_SUBMARINE");
    EXPECT_EQ(unitInfo[UTYPE_GUNTUR].weaponSystems[0]->targetClass, TARGETCLASS_SEA | TARGETCLASS_SUBMARINE);
}

} // namespace
