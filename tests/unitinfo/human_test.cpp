/*
 * Checks the human side's rows as the initialisers alone leave them, with the demo models in the
 * store but no reference files read. SetUp builds the table afresh for each test, and the tests
 * only read it. Actions are seen from two sides: Places gives the four ordered places for a
 * target, and Allowed gives the permission mask in code order. The two can differ, since a default
 * or a long list can push an action out of the places without clearing its bit. The other tests
 * compare models, weapon systems and moving components field by field.
 */
#include "fixture.h"

#include "render/anim.h"
#include "render/fobject.h"
#include "weapons/weapons.h"

namespace {

struct HumanTest : UnitTableTest {
    void SetUp() override
    {
        UnitTableTest::SetUp();
        BuildStockedTable();
    }
};

// Faults in the tables are written to the debug log and don't stop the build, so the absence of
// the two prefixes is the proof of a good parse. SetUp has already done the building by the time
// the log is read.
TEST_F(HumanTest, EveryTableParsesWithoutAFault)
{
    std::string log = Log();
    EXPECT_EQ(log.find("SetUnitActions:"), std::string::npos);
    EXPECT_EQ(log.find("ForEachUnitType:"), std::string::npos);
}

TEST_F(HumanTest, ArmedRowsAttackNeutralStructuresByDefaultAndAllDriveOntoBridges)
{
    // The two lists don't cover all rows from 0 to 45. Rows 31, 35, 37 and 44 are in neither, and
    // 41 and 42 have no actions at all, so a row's absence here says nothing about its weapons.
    const int armed[] = {1, 2, 3, 4, 5, 6, 7, 10, 12, 14, 15, 16, 17, 18, 19, 20, 22, 24, 25, 26, 27, 28, 38, 39, 40};
    for (int row : armed) {
        EXPECT_EQ(unitInfo[row].actionCodes[198][0], ActionCode::ACTION_ATTACK) << row;
        // The place and the mask bit are stored separately, so both are checked: a default that
        // wrote the place but forgot the bit would offer an action that isn't allowed.
        EXPECT_TRUE(unitInfo[row].allowedActions[205] & ActionBit(ActionCode::ACTION_ATTACK)) << row;
        EXPECT_EQ(unitInfo[row].actionCodes[205][0], ActionCode::ACTION_ATTACK) << row;
        EXPECT_EQ(unitInfo[row].actionCodes[170][0], ActionCode::ACTION_MOVE) << row;
    }
    const int unarmed[] = {0, 8, 9, 11, 13, 21, 23, 29, 30, 32, 33, 34, 36, 43, 45};
    for (int row : unarmed) {
        // For unarmed rows the mask is what matters, as it would show an attack that had been
        // pushed out of the four places. The bridge move must still be there, since it doesn't
        // depend on weapons.
        EXPECT_FALSE(unitInfo[row].allowedActions[205] & ActionBit(ActionCode::ACTION_ATTACK)) << row;
        EXPECT_EQ(unitInfo[row].actionCodes[170][0], ActionCode::ACTION_MOVE) << row;
    }
    // The APC gets a bare MOVE, while the sapper keeps RETURN behind it: the bridge default writes
    // the first place and leaves the others alone.
    EXPECT_EQ(Places(UTYPE_APC, UTYPE_8WOODB), "MOVE NONE NONE NONE");
    EXPECT_EQ(Places(UTYPE_SAPPER, UTYPE_8WOODB), "MOVE RETURN NONE NONE");
    // Named in the list with attack codes: MOVE first, the attack bit kept.
    EXPECT_EQ(Places(UTYPE_JEEP, UTYPE_8WOODB), "MOVE PROTECT STOP RETURN");
    EXPECT_EQ(Allowed(UTYPE_JEEP, UTYPE_8WOODB), "MOVE STOP ATTACK PROTECT RETURN");
    // The list's own places stand for the two excluded targets.
    EXPECT_EQ(Places(UTYPE_JEEP, UTYPE_SECRET), "ATTACK PROTECT STOP RETURN");
    EXPECT_EQ(Places(UTYPE_INFANT, UTYPE_SECRET), "OCCUPY PROTECT STOP RETURN");
    EXPECT_EQ(Places(UTYPE_INFANT, UTYPE_VEQ), "OCCUPY PROTECT STOP RETURN");
    // The default attack replaces the first place of a named target.
    EXPECT_EQ(Places(UTYPE_INFANT, UTYPE_PRISCMP), "ATTACK PROTECT STOP RETURN");
    // Five actions are allowed but there are four places. OCCUPY has lost its place and kept its
    // permission, so code that needs to know what is permitted must read the mask.
    EXPECT_EQ(Allowed(UTYPE_INFANT, UTYPE_PRISCMP), "STOP ATTACK PROTECT OCCUPY RETURN");
}

// This row doesn't get the default attack of the other armed rows. UTYPE_UPLINK1 stays empty, and
// UTYPE_PRISCMP keeps CAPTURE in first place where the infantry gets ATTACK.
TEST_F(HumanTest, SpecialForcesAttackOnlyWhatTheirListNames)
{
    EXPECT_EQ(Places(UTYPE_SPEFCS, UTYPE_UPLINK1), "NONE NONE NONE NONE");
    EXPECT_EQ(Places(UTYPE_SPEFCS, UTYPE_EMBASSY), "CAPTURE ATTACK PROTECT STOP");
    EXPECT_EQ(Places(UTYPE_SPEFCS, UTYPE_PRISCMP), "CAPTURE PROTECT STOP RETURN");
    EXPECT_EQ(Places(UTYPE_SPEFCS, UTYPE_CLONING), "CAPTURE OCCUPY ATTACK PROTECT");
    // The mask has six actions for four places. STOP and RETURN come last in the list and find no
    // place, but both remain allowed.
    EXPECT_EQ(Allowed(UTYPE_SPEFCS, UTYPE_CLONING), "STOP ATTACK PROTECT OCCUPY RETURN CAPTURE");
    EXPECT_EQ(Places(UTYPE_SPEFCS, UTYPE_8WOODB), "MOVE PROTECT STOP RETURN");
}

// A list may name more actions than the four places hold. The first four keep their order, and the
// rest survive as mask bits.
TEST_F(HumanTest, LongGroupsKeepFourPlacesAndEveryBit)
{
    EXPECT_EQ(Places(UTYPE_AMPTPT, UTYPE_LANDSCAPE), "MOVE MOVESLOW STOP PATROL");
    EXPECT_EQ(Allowed(UTYPE_AMPTPT, UTYPE_LANDSCAPE), "MOVE MOVESLOW STOP PATROL EVACUATE RETURN");
    EXPECT_EQ(Places(UTYPE_ENGEER, UTYPE_LANDSCAPE), "MOVE MOVESLOW STOP PATROL");
    // Seven bits stand against four places. BUILD comes before PATROL in this output because
    // Allowed goes by code number, not by the order of the list; the places show that order.
    EXPECT_EQ(Allowed(UTYPE_ENGEER, UTYPE_LANDSCAPE), "MOVE MOVESLOW STOP BUILD PATROL RETURN BUILDADV");
    // The sea mine is a neutral target: the default attack takes its first
    // place until the mine entries are written after the reference files.
    EXPECT_EQ(Places(UTYPE_MINESW, UTYPE_SEAMINE), "ATTACK STOP RETURN RETURN");
    // RETURN fills two places above but is a single bit here. CLEARMINE is still allowed although
    // ATTACK has taken the first place.
    EXPECT_EQ(Allowed(UTYPE_MINESW, UTYPE_SEAMINE), "STOP ATTACK RETURN CLEARMINE");
    EXPECT_EQ(Places(UTYPE_GRATAR, UTYPE_LANDSCAPE), "NONE NONE NONE NONE");
    // An empty target needs both halves clear: four NONE places and a mask of 0.
    EXPECT_EQ(unitInfo[UTYPE_GRATAR].allowedActions[UTYPE_LANDSCAPE], 0u);
    EXPECT_EQ(Places(UTYPE_STLBMB, UTYPE_LANDSCAPE), "RETURN NONE NONE NONE");
    EXPECT_EQ(Places(UTYPE_HACKER, UTYPE_HUMDEL), "STOP OCCUPY RETURN NONE");
    EXPECT_EQ(Places(UTYPE_BAZOOK, UTYPE_DWNED_1), "ATTACK PROTECT STOP RETURN");
    EXPECT_EQ(Places(UTYPE_GRENAD, UTYPE_DWNED_1), "ATTACK PROTECT STOP RETURN");
    EXPECT_EQ(Allowed(UTYPE_BAZOOK, UTYPE_DWNED_1), "STOP ATTACK PROTECT RETURN");
    EXPECT_EQ(Allowed(UTYPE_GRENAD, UTYPE_POWER), "STOP ATTACK PROTECT RETURN");
    // UTYPE_BAZOOK and UTYPE_GRENAD have the same four places for this target. Only the mask tells
    // them apart, as it lets the second occupy too.
    EXPECT_EQ(Allowed(UTYPE_GRENAD, UTYPE_DWNED_1), "STOP ATTACK PROTECT OCCUPY RETURN");
}

TEST_F(HumanTest, RowsWithoutListsKeepAnEmptyMatrix)
{
    // With no list, a row gets none of the defaults either, not even the move onto bridges. The
    // cast gives the braced list a single element type.
    for (int row : {41, 42, (int)UTYPE_HUMDEL}) {
        for (int target = 0; target < UNIT_TYPE_COUNT; target++)
            EXPECT_EQ(unitInfo[row].allowedActions[target], 0u) << row << " " << target;
    }
    EXPECT_EQ(unitInfo[UTYPE_SANBAG].object, nullptr);
    EXPECT_EQ(unitInfo[UTYPE_FORFLD].object, nullptr);
    EXPECT_EQ(unitInfo[UTYPE_HUMDEL].drawCallback, SelectCycledTextureFrame);
    EXPECT_STREQ(NameOf(unitInfo[UTYPE_HUMDEL].shadowObject), "humdel_");
    // Targets 212 and 213 take no orders from this side, so the default attack has to pass them
    // by.
    for (int row = 0; row <= 45; row++)
        for (int target : {212, 213})
            EXPECT_EQ(unitInfo[row].allowedActions[target], 0u) << row;
}

TEST_F(HumanTest, ModelsFollowEachClassesRule)
{
    // A shadow model carries the name of its model with an underscore added. The rows listed below
    // have none and must hold null, not the plain model.
    EXPECT_STREQ(NameOf(unitInfo[UTYPE_HETANKB].shadowObject), "hetankb_");
    EXPECT_STREQ(NameOf(unitInfo[UTYPE_TRNHEL].shadowObject), "trnhel_");
    for (int row : {13, 15, 18, 33, 43})
        EXPECT_EQ(unitInfo[row].shadowObject, nullptr) << row;
    EXPECT_STREQ(NameOf(unitInfo[UTYPE_SUBMAR].altObject), "submars");
    EXPECT_STREQ(NameOf(unitInfo[UTYPE_HARBOR].object), "harbor");

    // Infantry have no library model. Theirs is made from a flat image of 169 by 140: half the
    // width, 84.5, is truncated to 84 for the sides and the radius, and the height becomes maxZ.
    const UnitInfoType& infantry = unitInfo[UTYPE_INFANT];
    ASSERT_NE(infantry.flatObject, nullptr);
    EXPECT_EQ(infantry.flatObject->width, 169);
    EXPECT_EQ(infantry.flatObject->height, 140);
    ASSERT_NE(infantry.object, nullptr);
    EXPECT_EQ(infantry.object->minX, -84);
    EXPECT_EQ(infantry.object->maxY, 84);
    EXPECT_EQ(infantry.object->maxZ, 140);
    EXPECT_EQ(infantry.object->radius, 84);
    EXPECT_EQ(infantry.movementClass, MOVEMENT_TROOP);
    EXPECT_EQ(infantry.shadowObject, nullptr);
    // An animation that can't be loaded is logged, and the build carries on with the rest of the
    // table.
    EXPECT_NE(Log().find("loadDivazAnim: Error loading animated texture 'hacker.flc'\n"), std::string::npos);
}

TEST_F(HumanTest, EveryWeaponSystemSitsInItsOwnRowAndSlot)
{
    int count = 0;
    for (int row = 0; row < UNIT_TYPE_COUNT; row++)
        for (int slot = 0; slot < UNIT_WEAPON_SLOTS; slot++)
            if (const WeaponSystemType* system = unitInfo[row].weaponSystems[slot]) {
                // Each system records the row and slot it belongs to. Comparing these with where
                // it was found catches an entry stored in the wrong place.
                EXPECT_EQ(system->unitType, row);
                EXPECT_EQ(system->slot, slot);
                count++;
            }
    // Two entries for the same slot would pass the checks above, as the later one replaces the
    // earlier. The total of 129 would then come out lower.
    EXPECT_EQ(count, 62 + 8 + 59); // both sides and the neutral sea base and gun turret
}

TEST_F(HumanTest, TheSlayerRowFieldByField)
{
    const UnitInfoType& slayer = unitInfo[UTYPE_HETANKB];
    EXPECT_EQ(slayer.movementClass, MOVEMENT_HEAVY_GROUND);
    EXPECT_EQ(slayer.partCount, 1);
    EXPECT_EQ(slayer.partOrder[0], 0);
    const WeaponSystemType& rockets = *slayer.weaponSystems[3];
    EXPECT_EQ(rockets.targetClass, 5);
    EXPECT_EQ(rockets.range, 5);
    EXPECT_EQ(rockets.reloadTime, 75);
    EXPECT_EQ(rockets.salvoSpacing, 7);
    EXPECT_EQ(rockets.muzzleX, -227);
    EXPECT_EQ(rockets.muzzleY, -12);
    EXPECT_EQ(rockets.muzzleZ, 177);
    EXPECT_STREQ(NameOf(rockets.turretObject), "hetankt");
    EXPECT_EQ(rockets.turretY, 32);
    EXPECT_EQ(rockets.turretZ, 208);
    EXPECT_EQ(rockets.aimMode, 2);
    EXPECT_EQ(rockets.aimDelay, 20);
    // Callbacks are compared by name, so that a failure prints something readable. They are shared
    // between rows, and the name of another unit in one is no mistake.
    EXPECT_STREQ(WeaponCallbackName(rockets.damageCallback), "WeaponDamage_SLAYER");
    EXPECT_STREQ(WeaponCallbackName(rockets.missileUpdateCallback), "MissileUpdate_MK3WALKER");
    EXPECT_STREQ(WeaponCallbackName(rockets.launcherDrawCallback), "LauncherDraw_SLAYER");
    EXPECT_EQ(rockets.launcherPanelDrawCallback, nullptr);
    EXPECT_EQ(slayer.weaponSystems[0]->muzzleX, -52);
    EXPECT_STREQ(WeaponCallbackName(slayer.weaponSystems[1]->fireCallback), "WeaponFire_DRAGOON");
    EXPECT_EQ(slayer.weaponSystems[1]->aimDelay, 15);
    EXPECT_EQ(slayer.weaponSystems[5], nullptr);
}

TEST_F(HumanTest, TheDestroyerRowFieldByField)
{
    const UnitInfoType& destroyer = unitInfo[UTYPE_DESTYRB];
    EXPECT_EQ(destroyer.movementClass, MOVEMENT_SHIP);
    // The vector is cut to partCount entries, so the length is compared along with the order, and
    // the end marker stays out.
    EXPECT_EQ(std::vector<u8>(destroyer.partOrder, destroyer.partOrder + destroyer.partCount),
              (std::vector<u8>{0, 7, 6, 1}));
    // The rear turret sits behind the origin at y -880 with a panel heading of 180, and its limit
    // has the opposite sign to the front one's: -60 against 60.
    const WeaponSystemType& rear = *destroyer.weaponSystems[1];
    EXPECT_EQ(rear.panelTurretHeading, 180);
    EXPECT_EQ(rear.turretLimit, -60);
    EXPECT_EQ(rear.aimDelay, 10);
    EXPECT_EQ(rear.turretY, -880);
    EXPECT_EQ(destroyer.weaponSystems[0]->turretLimit, 60);
    EXPECT_STREQ(WeaponCallbackName(destroyer.weaponSystems[0]->missileDrawCallback), "MissileDraw_SPG");
    // A weapon need not have a turret. This one has a null turret object and an aim mode different
    // from the slayer's rockets.
    EXPECT_EQ(destroyer.weaponSystems[3]->aimMode, 3);
    EXPECT_EQ(destroyer.weaponSystems[3]->turretObject, nullptr);
    EXPECT_STREQ(WeaponCallbackName(destroyer.weaponSystems[3]->missileUpdateCallback), "MissileUpdate_GUNSHIP");
    const AnimatedComponentType* crane = destroyer.components[0];
    // Component slots may be empty, so the test stops here rather than read through null.
    ASSERT_NE(crane, nullptr);
    EXPECT_STREQ(NameOf(crane->object), "destyrc");
    EXPECT_EQ(crane->offsetY, -80);
    EXPECT_EQ(crane->offsetZ, 1072);
    EXPECT_EQ(crane->mode, COMPONENT_SPIN);
    EXPECT_EQ(crane->rate, 12);
    EXPECT_EQ(destroyer.components[1]->mode, COMPONENT_FIXED);
}

TEST_F(HumanTest, OtherRowsSpotChecks)
{
    // Entry points are whole numbers cut from a product, so they end one short of a round value:
    // -367 for -368, 1279 for 1280. The machine side's tests show the same rule.
    EXPECT_EQ(unitInfo[UTYPE_APC].entryPoint.y, -367);
    EXPECT_EQ(unitInfo[UTYPE_LANDCR].entryPoint.y, 1279);
    EXPECT_EQ(unitInfo[UTYPE_TRNHEL].entryPoint.x, -831);
    EXPECT_EQ(unitInfo[UTYPE_REPDEP].entryPoint.x, 927);
    EXPECT_EQ(unitInfo[UTYPE_REPDEP].entryPoint.y, 1119);
    EXPECT_EQ(unitInfo[UTYPE_ANSUBH].drawCallback, SelectCycledTextureFrame);
    EXPECT_EQ(unitInfo[UTYPE_GRATAR].drawCallback, nullptr);
    EXPECT_EQ(unitInfo[UTYPE_LANDCR].movementClass, MOVEMENT_LANDING_CRAFT);
    EXPECT_EQ(unitInfo[UTYPE_PATRBT].movementClass, MOVEMENT_BOAT);
    EXPECT_EQ(unitInfo[UTYPE_AMPTPT].movementClass, MOVEMENT_HOVER);

    const WeaponSystemType& mole = *unitInfo[UTYPE_MOLE].weaponSystems[0];
    EXPECT_EQ(mole.range, 64);
    EXPECT_EQ(mole.minRange, 10);
    // A weapon may leave callbacks empty. This one has ranges but no function for damage, firing
    // or drawing a missile.
    EXPECT_EQ(mole.damageCallback, nullptr);
    EXPECT_EQ(mole.fireCallback, nullptr);
    EXPECT_EQ(mole.missileDrawCallback, nullptr);

    const WeaponSystemType& sam = *unitInfo[UTYPE_MOBSAMB].weaponSystems[1];
    EXPECT_EQ(sam.reloadTime, 180);
    EXPECT_EQ(sam.aimDelay, 30);
    EXPECT_STREQ(WeaponCallbackName(sam.launcherPanelDrawCallback), "LauncherPanelDraw_MOBSAM");
    EXPECT_EQ(std::vector<u8>(unitInfo[UTYPE_MOBSAMB].partOrder,
                              unitInfo[UTYPE_MOBSAMB].partOrder + unitInfo[UTYPE_MOBSAMB].partCount),
              (std::vector<u8>{0, 1, 2, 3}));

    EXPECT_STREQ(WeaponCallbackName(unitInfo[UTYPE_INFANT].weaponSystems[0]->fireCallback), "WeaponFire_INFANTRY");
    EXPECT_STREQ(WeaponCallbackName(unitInfo[UTYPE_INFANT].weaponSystems[0]->damageCallback), "WeaponDamage_JEEP");
    EXPECT_EQ(unitInfo[UTYPE_FLAMTP].weaponSystems[0]->salvoSize, 20);

    const AnimatedComponentType* dish = unitInfo[UTYPE_HELPAD].components[0];
    ASSERT_NE(dish, nullptr);
    // The swing limits need not lie around zero: this dish sweeps from 520 to 920.
    EXPECT_EQ(dish->minSwing, 520);
    EXPECT_EQ(dish->maxSwing, 920);
    EXPECT_EQ(dish->mode, COMPONENT_SWING);
    EXPECT_EQ(dish->offsetZ, 1976);
    EXPECT_STREQ(NameOf(unitInfo[UTYPE_RADSTAB].components[1]->object), "flagblue");
    EXPECT_EQ(unitInfo[UTYPE_RADSTAB].components[1]->mode, COMPONENT_WIND);
    EXPECT_EQ(unitInfo[UTYPE_LASOUTB].weaponSystems[0]->reloadTime, 4);
    EXPECT_STREQ(NameOf(unitInfo[UTYPE_ANTIMISB].weaponSystems[0]->turretObject), "antimist");
}

} // namespace
