/*
 * Checks the machine side, rows 47 to 91, as the initialisers leave them, before any reference
 * file is read. As on the human side, SetUp builds a fresh table and the tests only read it. The
 * first tests cover exit points, models and weapon systems, often sweeping the whole range of rows
 * to prove that an exception occurs nowhere else. The last two cover action lists, where the
 * defaults for neutral targets are laid over what each list names, so an expected text can hold a
 * mixture of both.
 */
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
    // Gathers the aim delays of a row in slot order. Empty slots are skipped, so an index in the
    // result is the slot number only where no gap comes before it.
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
    // The constant lies slightly off its round value, so products land just short of a whole
    // number: 575 stands for 576 and -1311 for -1312. Truncation goes towards zero for both signs.
    // Rounding, or a double-precision constant, could move these values by one.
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
    EXPECT_STREQ(NameOf(unitInfo[UTYPE_MK1WKR].shadowObject), "mk1wkr_");
    EXPECT_STREQ(NameOf(unitInfo[UTYPE_BIOFPR].shadowObject), "biofpr_");
    EXPECT_STREQ(NameOf(unitInfo[UTYPE_QORNDEL].object), "qorndel");
    EXPECT_STREQ(NameOf(unitInfo[UTYPE_QORNDEL].shadowObject), "qorndel_");
    // These rows must hold null rather than a model of another name.
    for (int row : {58, 61, 63, 78, 91})
        EXPECT_EQ(unitInfo[row].shadowObject, nullptr) << row;
    EXPECT_STREQ(NameOf(unitInfo[UTYPE_HUNTER].altObject), "hunters");
    // Row 63 is skipped because it is the one with a second model. The sweep proves that no other
    // machine row has picked one up.
    for (int row = 47; row <= 91; row++)
        if (row != 63) {
            EXPECT_EQ(unitInfo[row].altObject, nullptr) << row;
        }
    // Rows 70 to 77 go on foot. Their models are made from flat images, and the height of 140 is
    // the same as for the human infantry.
    for (int row = 70; row <= 77; row++) {
        ASSERT_NE(unitInfo[row].flatObject, nullptr) << row;
        EXPECT_EQ(unitInfo[row].object->maxZ, 140) << row;
        EXPECT_EQ(unitInfo[row].movementClass, MOVEMENT_TROOP) << row;
    }
    // Two rows in the range have neither model nor actions, so a loop over the machine rows has to
    // allow for a null object.
    for (int row : {86, 87}) {
        EXPECT_EQ(unitInfo[row].object, nullptr);
        for (int target = 0; target < UNIT_TYPE_COUNT; target++)
            EXPECT_EQ(unitInfo[row].allowedActions[target], 0u);
    }
    // This row does have a model and a shadow, yet no orders at all: having a model doesn't bring
    // the default actions with it.
    for (int target = 0; target < UNIT_TYPE_COUNT; target++)
        EXPECT_EQ(unitInfo[UTYPE_QORNDEL].allowedActions[target], 0u);
    EXPECT_EQ(unitInfo[UTYPE_MK3WKR].polygonCallback, CheckWeaponMountPoly);
    EXPECT_EQ(unitInfo[UTYPE_ASSLSRB].movementClass, MOVEMENT_LIGHT_GROUND);
    EXPECT_EQ(unitInfo[UTYPE_SENTIN].movementClass, MOVEMENT_HOVER);
    EXPECT_EQ(unitInfo[UTYPE_HYDTRN].movementClass, MOVEMENT_LANDING_CRAFT);
    EXPECT_EQ(unitInfo[UTYPE_SKIFF].movementClass, MOVEMENT_BOAT);
}

TEST_F(MachineTest, WeaponSystemsCarryTheirRestartsLimitsAndFlags)
{
    // The delays stagger the weapons of one unit. Row 52 has three pairs, at 0 and 0, 15 and 16,
    // 31 and 31, so the second pair is one apart while the others are together.
    EXPECT_EQ(RestartsOf(52), (std::vector<int>{0, 0, 15, 16, 31, 31}));
    EXPECT_EQ(RestartsOf(61), (std::vector<int>{0, 0, 10, 20, 30}));
    EXPECT_EQ(RestartsOf(85), (std::vector<int>{0, 5, 10, 15}));
    EXPECT_EQ(RestartsOf(70), (std::vector<int>{0, 2}));

    const UnitInfoType& corvette = unitInfo[UTYPE_CORVTEB];
    // The same pattern as on the destroyer: the front turret has the limit 70, and the rear one,
    // at y -800 and heading 180, has -70.
    EXPECT_EQ(corvette.weaponSystems[0]->turretLimit, 70);
    EXPECT_EQ(corvette.weaponSystems[1]->turretLimit, -70);
    EXPECT_EQ(corvette.weaponSystems[1]->panelTurretHeading, 180);
    EXPECT_EQ(corvette.weaponSystems[1]->turretY, -800);
    EXPECT_EQ(corvette.weaponSystems[2]->aimMode, 3);
    EXPECT_STREQ(WeaponCallbackName(corvette.weaponSystems[0]->missileDrawCallback), "MissileDraw_SPG");
    EXPECT_EQ(std::vector<u8>(corvette.partOrder, corvette.partOrder + corvette.partCount), (std::vector<u8>{0, 1}));

    const UnitInfoType& dreadnought = unitInfo[UTYPE_DREADNB];
    EXPECT_EQ(dreadnought.weaponSystems[0]->turretLimit, 70);
    // Four turrets share one model and have a limit of 0, unlike the forward turret's 70. Because
    // the model is shared, a change to it shows on all four.
    for (int slot = 1; slot <= 4; slot++) {
        EXPECT_STREQ(NameOf(dreadnought.weaponSystems[slot]->turretObject), "dreadnr");
        EXPECT_EQ(dreadnought.weaponSystems[slot]->turretLimit, 0);
    }
    EXPECT_EQ(unitInfo[UTYPE_SEEKER].weaponSystems[0]->targetClass, 0);
    for (int row = 47; row <= 91; row++)
        for (const WeaponSystemType* weapon : unitInfo[row].weaponSystems)
            if (weapon) {
                // The flag is compared for equality on every weapon of the range, so it must be
                // set on slot 2 of the hunter and on the silo, and clear everywhere else.
                EXPECT_EQ(weapon->interceptable, (row == UTYPE_HUNTER && weapon->slot == 2) || row == UTYPE_CRMISI)
                    << row;
            }
    EXPECT_STREQ(WeaponCallbackName(unitInfo[UTYPE_HUNTER].weaponSystems[2]->fireCallback), "WeaponFire_HUNTER");

    const WeaponSystemType& devastator = *unitInfo[UTYPE_DEVEST].weaponSystems[0];
    // This weapon does damage without a fire callback, so a null there doesn't mean that the unit
    // is unarmed.
    EXPECT_EQ(devastator.fireCallback, nullptr);
    EXPECT_STREQ(WeaponCallbackName(devastator.damageCallback), "WeaponDamage_DEVASTATOR");
    EXPECT_EQ(devastator.range, 1);

    const WeaponSystemType& silo = *unitInfo[UTYPE_CRMISI].weaponSystems[0];
    // The range and the minimum range are separate fields. Here the weapon reaches from 20 to 128.
    EXPECT_EQ(silo.range, 128);
    EXPECT_EQ(silo.minRange, 20);
    EXPECT_EQ(silo.aimDelay, 10);
    // These rows borrow callbacks named after other units, so editing one of those functions
    // affects more than the unit in its name.
    EXPECT_STREQ(WeaponCallbackName(unitInfo[UTYPE_BATDRD].weaponSystems[1]->fireCallback), "WeaponFire_BAZOOKATROOP");
    EXPECT_STREQ(WeaponCallbackName(unitInfo[UTYPE_HEBADR].weaponSystems[0]->missileDrawCallback),
                 "MissileDraw_ASSAULTLASER");
    EXPECT_STREQ(WeaponCallbackName(unitInfo[UTYPE_MK4WKR].weaponSystems[3]->missileDrawCallback),
                 "MissileDraw_MK4WALKER");
    EXPECT_EQ(unitInfo[UTYPE_FLADRD].weaponSystems[0]->salvoSize, 20);
}

TEST_F(MachineTest, TheAssaultLaserDrawsItsTurretsAroundItsComponent)
{
    const UnitInfoType& laser = unitInfo[UTYPE_ASSLSRB];
    // 0 and 1 are the two turrets and 6 is the component between them. The order lists both 6 and
    // 0 twice, so a part may be drawn more than once and the entries must not be treated as
    // unique.
    EXPECT_EQ(std::vector<u8>(laser.partOrder, laser.partOrder + laser.partCount), (std::vector<u8>{0, 6, 1, 6, 0}));
    const AnimatedComponentType* mount = laser.components[0];
    ASSERT_NE(mount, nullptr);
    EXPECT_STREQ(NameOf(mount->object), "asslsrtc");
    EXPECT_EQ(mount->minSwing, -240);
    EXPECT_EQ(mount->maxSwing, 240);
    // The swing limits are stored although the mode is fixed, so limits that aren't zero don't
    // mean that a component swings.
    EXPECT_EQ(mount->mode, COMPONENT_FIXED);
    EXPECT_EQ(laser.components[1], nullptr);
    EXPECT_STREQ(NameOf(laser.weaponSystems[0]->turretObject), "asslsrtb");
    EXPECT_STREQ(NameOf(laser.weaponSystems[1]->turretObject), "asslsrtt");
    EXPECT_EQ(laser.weaponSystems[1]->turretZ, 804);
    // Muzzle heights may be negative.
    EXPECT_EQ(laser.weaponSystems[0]->muzzleZ, -177);
}

TEST_F(MachineTest, ActionListsOfTheGroundUnitsShipsAndAircraft)
{
    // Walkers protect against aircraft; the assault laser attacks all but
    // the reconnaissance planes.
    EXPECT_EQ(Places(UTYPE_MK1WKR, UTYPE_ANSUBH), "PROTECT STOP RETURN NONE");
    EXPECT_EQ(Places(UTYPE_ASSLSRB, UTYPE_ANSUBH), "ATTACK PROTECT STOP RETURN");
    EXPECT_EQ(Places(UTYPE_ASSLSRB, UTYPE_RECFLY), "PROTECT STOP RETURN NONE");
    // The same four actions appear for both rows in a different order. The first place is the
    // default, so the drone attacks where the walker occupies.
    EXPECT_EQ(Places(UTYPE_SCODRN, UTYPE_LANDCR), "ATTACK PROTECT OCCUPY STOP");
    EXPECT_EQ(Places(UTYPE_MK1WKR, UTYPE_LANDCR), "OCCUPY ATTACK PROTECT STOP");
    EXPECT_EQ(Places(UTYPE_HEASTR, UTYPE_LANDSCAPE), "MOVE MOVESLOW STOP PATROL");
    // EVACUATE and RETURN have no place left, but the mask still allows them.
    EXPECT_EQ(Allowed(UTYPE_HEASTR, UTYPE_LANDSCAPE), "MOVE MOVESLOW STOP PATROL EVACUATE RETURN");
    // Unarmed rows get only the bridge moves among the neutral rows.
    for (int row : {47, 54, 55, 57, 58, 66, 68}) {
        // Target 150 stands for the neutral structures and 170 for the bridges. An unarmed row
        // gets the second default without the first.
        EXPECT_EQ(Places(row, 150), "NONE NONE NONE NONE") << row;
        EXPECT_EQ(unitInfo[row].actionCodes[170][0], ActionCode::ACTION_MOVE) << row;
    }
    // Lists that hold attack at all attack the neutral structures by
    // default, but not the secret one unless they name it.
    for (int row : {62, 64, 85}) {
        // A target that the list doesn't name gets a lone ATTACK; nothing fills the other three
        // places.
        EXPECT_EQ(Places(row, 150), "ATTACK NONE NONE NONE") << row;
        EXPECT_EQ(Places(row, UTYPE_SECRET), "NONE NONE NONE NONE") << row;
    }
    for (int row : {69, 83, 84, 91})
        EXPECT_EQ(unitInfo[row].actionCodes[UTYPE_SECRET][0], ActionCode::ACTION_ATTACK) << row;
    EXPECT_EQ(Places(UTYPE_SEEKER, UTYPE_SUBMAR), "ATTACK LAYMINE STOP RETURN");
    EXPECT_EQ(Places(UTYPE_HUNKIL, UTYPE_HUNTER), "ATTACK RETURN STOP NONE");
    EXPECT_EQ(Places(UTYPE_PHOENX, UTYPE_LANDSCAPE), "RETURN NONE NONE NONE");
    // One row can treat aircraft and buildings quite differently: no action at all, a bare RETURN,
    // or OCCUPY ahead of ATTACK.
    EXPECT_EQ(Places(UTYPE_DEVEST, UTYPE_GUNSHP), "NONE NONE NONE NONE");
    EXPECT_EQ(Places(UTYPE_DEVEST, UTYPE_HUNKIL), "RETURN NONE NONE NONE");
    EXPECT_EQ(Places(UTYPE_DEVEST, UTYPE_AIRHGR), "OCCUPY ATTACK RETURN NONE");
    EXPECT_EQ(Places(UTYPE_CORVTEB, UTYPE_GRATAR), "ATTACK PROTECT STOP RETURN");
    // The two ships differ on this target. The corvette may attack it and the dreadnought may not,
    // so a rule for all ships would be wrong.
    EXPECT_EQ(Places(UTYPE_DREADNB, UTYPE_GRATAR), "PROTECT STOP RETURN NONE");
}

// The capture check runs one way: a capture bit must lie within the allowed rows and targets, but
// a missing one passes, and the single cases after it show that captures exist. The checks for
// hacking and building compare both ways, so a missing bit fails there as well.
TEST_F(MachineTest, ActionListsOfTheAndroidsAndBuildings)
{
    // Only the eliminator captures, and only buildings.
    for (int row = 70; row <= 77; row++)
        for (int target = 0; target < UNIT_TYPE_COUNT; target++)
            if (unitInfo[row].allowedActions[target] & ActionBit(ActionCode::ACTION_CAPTURE)) {
                // The capturable targets form two ranges, from UTYPE_CLONING to UTYPE_REPDEP and
                // from UTYPE_ROMAFA up. Inserting a row inside either range would make it pass as
                // capturable.
                EXPECT_TRUE(row == UTYPE_ELIMIN &&
                            ((target >= UTYPE_CLONING && target <= UTYPE_REPDEP) || target >= UTYPE_ROMAFA))
                    << row << " " << target;
            }
    EXPECT_EQ(Places(UTYPE_ELIMIN, UTYPE_REPDEP), "CAPTURE PROTECT STOP RETURN");
    EXPECT_EQ(Places(UTYPE_ELIMIN, UTYPE_SANBAG), "OCCUPY ATTACK PROTECT STOP");
    EXPECT_EQ(Places(UTYPE_ELIMIN, UTYPE_PRISCMP), "CAPTURE PROTECT STOP NONE");
    // No default attack is laid over this neutral target for the eliminator, just as for the human
    // special forces.
    EXPECT_EQ(Places(UTYPE_ELIMIN, UTYPE_UPLINK1), "NONE NONE NONE NONE");
    // The agent hacks the three command centres.
    for (int target = 0; target < UNIT_TYPE_COUNT; target++)
        EXPECT_EQ((unitInfo[UTYPE_AGENT].allowedActions[target] & ActionBit(ActionCode::ACTION_HACK)) != 0,
                  target == UTYPE_COMCTR || target == UTYPE_QCOCEN || target == UTYPE_COMCENT)
            << target;
    // The construction robot builds on the ground only.
    for (int target = 0; target < UNIT_TYPE_COUNT; target++)
        EXPECT_EQ((unitInfo[UTYPE_CSTBOT].allowedActions[target] & ActionBit(ActionCode::ACTION_BUILDADV)) != 0,
                  target == UTYPE_LANDSCAPE);
    EXPECT_EQ(Places(UTYPE_CSTBOT, UTYPE_EMBASSY), "REPAIR STOP NONE NONE");
    // This is the state before the final mine entries are written. In the complete table this
    // becomes CLEARMINE alone, and the default ATTACK of the next line becomes MOVE.
    EXPECT_EQ(Places(UTYPE_DEMDRN, UTYPE_LANDMINE), "CLEARMINE STOP RETURN NONE");
    EXPECT_EQ(Places(UTYPE_LIBADR, UTYPE_LANDMINE), "ATTACK NONE NONE NONE");
    EXPECT_EQ(Places(UTYPE_LIBADR, UTYPE_NATO), "ATTACK PROTECT STOP NONE");

    EXPECT_EQ(Places(UTYPE_LASTRTB, UTYPE_LANDSCAPE), "ATTACK NONE NONE NONE");
    // The laser turret may fire at the ground but has no order for row 19, while the SAM turret
    // below attacks aircraft and has none for the ground.
    EXPECT_EQ(unitInfo[UTYPE_LASTRTB].allowedActions[19], 0u);
    EXPECT_EQ(Places(UTYPE_SAMTRT, UTYPE_ANSUBH), "ATTACK NONE NONE NONE");
    for (int target : {23, 68, 0, (int)UTYPE_LANDSCAPE})
        EXPECT_EQ(unitInfo[UTYPE_SAMTRT].allowedActions[target], 0u) << target;
    EXPECT_EQ(Places(UTYPE_DOCKS, UTYPE_CORVTEB), "REPAIR NONE NONE NONE");
    // The order for the same building depends on the target: it offers EVACUATE against this
    // aircraft and ATTACK against the train.
    EXPECT_EQ(Places(UTYPE_DEFPST, UTYPE_ANSUBH), "EVACUATE STOP NONE NONE");
    EXPECT_EQ(Places(UTYPE_DEFPST, UTYPE_TRAIN), "ATTACK STOP NONE NONE");
    EXPECT_EQ(Places(UTYPE_QCOCEN, UTYPE_MITANKB), "EVACUATE NONE NONE NONE");
    EXPECT_EQ(Places(UTYPE_CRMISI, UTYPE_LANDSCAPE), "STOP NONE NONE NONE");
    // The silo's list for the ground holds just STOP, and a unit such as row 25 is no target for
    // it at all.
    EXPECT_EQ(unitInfo[UTYPE_CRMISI].allowedActions[25], 0u);
}

} // namespace
