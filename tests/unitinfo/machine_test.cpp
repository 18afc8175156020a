#include "fixture.h"

#include "render/anim.h"
#include "render/fobject.h"
#include "weapons/weapons.h"

#include <vector>

namespace {

struct MachineTest : UnitTableTest {
    void SetUp() override
    {
        UnitTableTest::SetUp();
        BuildStockedTable();
    }
    static std::vector<int> RestartsOf(int row)
    {
        std::vector<int> restarts;
        for (const WeaponSystemType* weapon : unitInfo[row].weaponSystems)
            if (weapon)
                restarts.push_back(weapon->aimDelay);
        return restarts;
    }
};

TEST_F(MachineTest, ExitPointsAreTheArgumentsTimesTheSinglePrecisionConstantTruncated)
{
    struct Case {
        int row;
        i16 x, y;
    } cases[] = {
        {47, 55, 575},  {54, 79, 559},  {57, 0, -479},  {58, 0, -1311},     {66, -319, 0},
        {78, 0, -2175}, {81, 0, -2239}, {88, 0, -1679}, {90, -1039, -1439}, {48, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(unitInfo[c.row].entryPoint.x, c.x) << c.row;
        EXPECT_EQ(unitInfo[c.row].entryPoint.y, c.y) << c.row;
    }
}

TEST_F(MachineTest, ModelsFollowEachClassesRule)
{
    EXPECT_STREQ(NameOf(unitInfo[49].shadowObject), "mk1wkr_");
    EXPECT_STREQ(NameOf(unitInfo[65].shadowObject), "biofpr_");
    EXPECT_STREQ(NameOf(unitInfo[UTYPE_QORNDEL].object), "qorndel");
    EXPECT_STREQ(NameOf(unitInfo[UTYPE_QORNDEL].shadowObject), "qorndel_");
    for (int row : {58, 61, 63, 78, 91})
        EXPECT_EQ(unitInfo[row].shadowObject, nullptr) << row;
    EXPECT_STREQ(NameOf(unitInfo[63].altObject), "hunters");
    for (int row = 47; row <= 91; row++)
        if (row != 63) {
            EXPECT_EQ(unitInfo[row].altObject, nullptr) << row;
        }
    for (int row = 70; row <= 77; row++) {
        ASSERT_NE(unitInfo[row].flatObject, nullptr) << row;
        EXPECT_EQ(unitInfo[row].object->maxZ, 140) << row;
        EXPECT_EQ(unitInfo[row].movementClass, MOVEMENT_TROOP) << row;
    }
    for (int row : {86, 87}) {
        EXPECT_EQ(unitInfo[row].object, nullptr);
        for (int target = 0; target < UNIT_TYPE_COUNT; target++)
            EXPECT_EQ(unitInfo[row].allowedActions[target], 0u);
    }
    for (int target = 0; target < UNIT_TYPE_COUNT; target++)
        EXPECT_EQ(unitInfo[UTYPE_QORNDEL].allowedActions[target], 0u);
    EXPECT_EQ(unitInfo[52].polygonCallback, CheckWeaponMountPoly);
    EXPECT_EQ(unitInfo[53].movementClass, MOVEMENT_LIGHT_GROUND);
    EXPECT_EQ(unitInfo[55].movementClass, MOVEMENT_HOVER);
    EXPECT_EQ(unitInfo[58].movementClass, MOVEMENT_LANDING_CRAFT);
    EXPECT_EQ(unitInfo[59].movementClass, MOVEMENT_BOAT);
}

TEST_F(MachineTest, WeaponSystemsCarryTheirRestartsLimitsAndFlags)
{
    EXPECT_EQ(RestartsOf(52), (std::vector<int>{0, 0, 15, 16, 31, 31}));
    EXPECT_EQ(RestartsOf(61), (std::vector<int>{0, 0, 10, 20, 30}));
    EXPECT_EQ(RestartsOf(85), (std::vector<int>{0, 5, 10, 15}));
    EXPECT_EQ(RestartsOf(70), (std::vector<int>{0, 2}));

    const UnitInfoType& corvette = unitInfo[60];
    EXPECT_EQ(corvette.weaponSystems[0]->turretLimit, 70);
    EXPECT_EQ(corvette.weaponSystems[1]->turretLimit, -70);
    EXPECT_EQ(corvette.weaponSystems[1]->panelTurretHeading, 180);
    EXPECT_EQ(corvette.weaponSystems[1]->turretY, -800);
    EXPECT_EQ(corvette.weaponSystems[2]->aimMode, 3);
    EXPECT_STREQ(WeaponCallbackName(corvette.weaponSystems[0]->missileDrawCallback), "MissileDraw_SPG");
    EXPECT_EQ(std::vector<u8>(corvette.partOrder, corvette.partOrder + corvette.partCount), (std::vector<u8>{0, 1}));

    const UnitInfoType& dreadnought = unitInfo[61];
    EXPECT_EQ(dreadnought.weaponSystems[0]->turretLimit, 70);
    for (int slot = 1; slot <= 4; slot++) {
        EXPECT_STREQ(NameOf(dreadnought.weaponSystems[slot]->turretObject), "dreadnr");
        EXPECT_EQ(dreadnought.weaponSystems[slot]->turretLimit, 0);
    }
    EXPECT_EQ(unitInfo[62].weaponSystems[0]->targetClass, 0);
    for (int row = 47; row <= 91; row++)
        for (const WeaponSystemType* weapon : unitInfo[row].weaponSystems)
            if (weapon) {
                EXPECT_EQ(weapon->interceptable, (row == 63 && weapon->slot == 2) || row == 91) << row;
            }
    EXPECT_STREQ(WeaponCallbackName(unitInfo[63].weaponSystems[2]->fireCallback), "WeaponFire_HUNTER");

    const WeaponSystemType& devastator = *unitInfo[69].weaponSystems[0];
    EXPECT_EQ(devastator.fireCallback, nullptr);
    EXPECT_STREQ(WeaponCallbackName(devastator.damageCallback), "WeaponDamage_DEVASTATOR");
    EXPECT_EQ(devastator.range, 1);

    const WeaponSystemType& silo = *unitInfo[91].weaponSystems[0];
    EXPECT_EQ(silo.range, 128);
    EXPECT_EQ(silo.minRange, 20);
    EXPECT_EQ(silo.aimDelay, 10);
    EXPECT_STREQ(WeaponCallbackName(unitInfo[71].weaponSystems[1]->fireCallback), "WeaponFire_BAZOOKATROOP");
    EXPECT_STREQ(WeaponCallbackName(unitInfo[72].weaponSystems[0]->missileDrawCallback), "MissileDraw_ASSAULTLASER");
    EXPECT_STREQ(WeaponCallbackName(unitInfo[50].weaponSystems[3]->missileDrawCallback), "MissileDraw_MK4WALKER");
    EXPECT_EQ(unitInfo[73].weaponSystems[0]->salvoSize, 20);
}

TEST_F(MachineTest, TheAssaultLaserDrawsItsTurretsAroundItsComponent)
{
    const UnitInfoType& laser = unitInfo[53];
    EXPECT_EQ(std::vector<u8>(laser.partOrder, laser.partOrder + laser.partCount), (std::vector<u8>{0, 6, 1, 6, 0}));
    const AnimatedComponentType* mount = laser.components[0];
    ASSERT_NE(mount, nullptr);
    EXPECT_STREQ(NameOf(mount->object), "asslsrtc");
    EXPECT_EQ(mount->minSwing, -240);
    EXPECT_EQ(mount->maxSwing, 240);
    EXPECT_EQ(mount->mode, COMPONENT_FIXED);
    EXPECT_EQ(laser.components[1], nullptr);
    EXPECT_STREQ(NameOf(laser.weaponSystems[0]->turretObject), "asslsrtb");
    EXPECT_STREQ(NameOf(laser.weaponSystems[1]->turretObject), "asslsrtt");
    EXPECT_EQ(laser.weaponSystems[1]->turretZ, 804);
    EXPECT_EQ(laser.weaponSystems[0]->muzzleZ, -177);
}

TEST_F(MachineTest, ActionListsOfTheGroundUnitsShipsAndAircraft)
{
    // Walkers protect against aircraft; the assault laser attacks all but
    // the reconnaissance planes.
    EXPECT_EQ(Places(49, 19), "PROTECT STOP RETURN NONE");
    EXPECT_EQ(Places(53, 19), "ATTACK PROTECT STOP RETURN");
    EXPECT_EQ(Places(53, 68), "PROTECT STOP RETURN NONE");
    EXPECT_EQ(Places(48, 13), "ATTACK PROTECT OCCUPY STOP");
    EXPECT_EQ(Places(49, 13), "OCCUPY ATTACK PROTECT STOP");
    EXPECT_EQ(Places(47, UTYPE_LANDSCAPE), "MOVE MOVESLOW STOP PATROL");
    EXPECT_EQ(Allowed(47, UTYPE_LANDSCAPE), "MOVE MOVESLOW STOP PATROL EVACUATE RETURN");
    // Unarmed rows get only the bridge moves among the neutral rows.
    for (int row : {47, 54, 55, 57, 58, 66, 68}) {
        EXPECT_EQ(Places(row, 150), "NONE NONE NONE NONE") << row;
        EXPECT_EQ(unitInfo[row].actionCodes[170][0], ActionCode::ACTION_MOVE) << row;
    }
    // Lists that hold attack at all attack the neutral structures by
    // default, but not the secret one unless they name it.
    for (int row : {62, 64, 85}) {
        EXPECT_EQ(Places(row, 150), "ATTACK NONE NONE NONE") << row;
        EXPECT_EQ(Places(row, UTYPE_SECRET), "NONE NONE NONE NONE") << row;
    }
    for (int row : {69, 83, 84, 91})
        EXPECT_EQ(unitInfo[row].actionCodes[UTYPE_SECRET][0], ActionCode::ACTION_ATTACK) << row;
    EXPECT_EQ(Places(62, 18), "ATTACK LAYMINE STOP RETURN");
    EXPECT_EQ(Places(64, 63), "ATTACK RETURN STOP NONE");
    EXPECT_EQ(Places(67, UTYPE_LANDSCAPE), "RETURN NONE NONE NONE");
    EXPECT_EQ(Places(69, 20), "NONE NONE NONE NONE");
    EXPECT_EQ(Places(69, 64), "RETURN NONE NONE NONE");
    EXPECT_EQ(Places(69, 80), "OCCUPY ATTACK RETURN NONE");
    EXPECT_EQ(Places(60, 22), "ATTACK PROTECT STOP RETURN");
    EXPECT_EQ(Places(61, 22), "PROTECT STOP RETURN NONE");
}

TEST_F(MachineTest, ActionListsOfTheAndroidsAndBuildings)
{
    // Only the eliminator captures, and only buildings.
    for (int row = 70; row <= 77; row++)
        for (int target = 0; target < UNIT_TYPE_COUNT; target++)
            if (unitInfo[row].allowedActions[target] & ActionBit(ActionCode::ACTION_CAPTURE)) {
                EXPECT_TRUE(row == 76 && ((target >= 33 && target <= 45) || target >= 78)) << row << " " << target;
            }
    EXPECT_EQ(Places(76, 45), "CAPTURE PROTECT STOP RETURN");
    EXPECT_EQ(Places(76, 41), "OCCUPY ATTACK PROTECT STOP");
    EXPECT_EQ(Places(76, 99), "CAPTURE PROTECT STOP NONE");
    EXPECT_EQ(Places(76, 198), "NONE NONE NONE NONE");
    // The agent hacks the three command centres.
    for (int target = 0; target < UNIT_TYPE_COUNT; target++)
        EXPECT_EQ((unitInfo[77].allowedActions[target] & ActionBit(ActionCode::ACTION_HACK)) != 0,
                  target == 43 || target == 88 || target == 92)
            << target;
    // The construction robot builds on the ground only.
    for (int target = 0; target < UNIT_TYPE_COUNT; target++)
        EXPECT_EQ((unitInfo[75].allowedActions[target] & ActionBit(ActionCode::ACTION_BUILDADV)) != 0,
                  target == UTYPE_LANDSCAPE);
    EXPECT_EQ(Places(75, 137), "REPAIR STOP NONE NONE");
    EXPECT_EQ(Places(74, UTYPE_LANDMINE), "CLEARMINE STOP RETURN NONE");
    EXPECT_EQ(Places(70, UTYPE_LANDMINE), "ATTACK NONE NONE NONE");
    EXPECT_EQ(Places(70, 150), "ATTACK PROTECT STOP NONE");

    EXPECT_EQ(Places(84, UTYPE_LANDSCAPE), "ATTACK NONE NONE NONE");
    EXPECT_EQ(unitInfo[84].allowedActions[19], 0u);
    EXPECT_EQ(Places(85, 19), "ATTACK NONE NONE NONE");
    for (int target : {23, 68, 0, (int)UTYPE_LANDSCAPE})
        EXPECT_EQ(unitInfo[85].allowedActions[target], 0u) << target;
    EXPECT_EQ(Places(81, 60), "REPAIR NONE NONE NONE");
    EXPECT_EQ(Places(83, 19), "EVACUATE STOP NONE NONE");
    EXPECT_EQ(Places(83, 120), "ATTACK STOP NONE NONE");
    EXPECT_EQ(Places(88, 5), "EVACUATE NONE NONE NONE");
    EXPECT_EQ(Places(91, UTYPE_LANDSCAPE), "STOP NONE NONE NONE");
    EXPECT_EQ(unitInfo[91].allowedActions[25], 0u);
}

} // namespace
