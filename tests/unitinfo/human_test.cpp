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

TEST_F(HumanTest, EveryTableParsesWithoutAFault)
{
    std::string log = Log();
    EXPECT_EQ(log.find("SetUnitActions:"), std::string::npos);
    EXPECT_EQ(log.find("ForEachUnitType:"), std::string::npos);
}

TEST_F(HumanTest, ArmedRowsAttackNeutralStructuresByDefaultAndAllDriveOntoBridges)
{
    const int armed[] = {1, 2, 3, 4, 5, 6, 7, 10, 12, 14, 15, 16, 17, 18, 19, 20, 22, 24, 25, 26, 27, 28, 38, 39, 40};
    for (int row : armed) {
        EXPECT_EQ(unitInfo[row].actionCodes[198][0], ActionCode::ACTION_ATTACK) << row;
        EXPECT_TRUE(unitInfo[row].allowedActions[205] & ActionBit(ActionCode::ACTION_ATTACK)) << row;
        EXPECT_EQ(unitInfo[row].actionCodes[205][0], ActionCode::ACTION_ATTACK) << row;
        EXPECT_EQ(unitInfo[row].actionCodes[170][0], ActionCode::ACTION_MOVE) << row;
    }
    const int unarmed[] = {0, 8, 9, 11, 13, 21, 23, 29, 30, 32, 33, 34, 36, 43, 45};
    for (int row : unarmed) {
        EXPECT_FALSE(unitInfo[row].allowedActions[205] & ActionBit(ActionCode::ACTION_ATTACK)) << row;
        EXPECT_EQ(unitInfo[row].actionCodes[170][0], ActionCode::ACTION_MOVE) << row;
    }
    EXPECT_EQ(Places(0, 170), "MOVE NONE NONE NONE");
    EXPECT_EQ(Places(29, 170), "MOVE RETURN NONE NONE");
    // Named in the list with attack codes: MOVE first, the attack bit kept.
    EXPECT_EQ(Places(1, 170), "MOVE PROTECT STOP RETURN");
    EXPECT_EQ(Allowed(1, 170), "MOVE STOP ATTACK PROTECT RETURN");
    // The list's own places stand for the two excluded targets.
    EXPECT_EQ(Places(1, UTYPE_SECRET), "ATTACK PROTECT STOP RETURN");
    EXPECT_EQ(Places(25, UTYPE_SECRET), "OCCUPY PROTECT STOP RETURN");
    EXPECT_EQ(Places(25, UTYPE_VEQ), "OCCUPY PROTECT STOP RETURN");
    // The default attack replaces the first place of a named target.
    EXPECT_EQ(Places(25, 99), "ATTACK PROTECT STOP RETURN");
    EXPECT_EQ(Allowed(25, 99), "STOP ATTACK PROTECT OCCUPY RETURN");
}

TEST_F(HumanTest, SpecialForcesAttackOnlyWhatTheirListNames)
{
    EXPECT_EQ(Places(31, 198), "NONE NONE NONE NONE");
    EXPECT_EQ(Places(31, 137), "CAPTURE ATTACK PROTECT STOP");
    EXPECT_EQ(Places(31, 99), "CAPTURE PROTECT STOP RETURN");
    EXPECT_EQ(Places(31, 33), "CAPTURE OCCUPY ATTACK PROTECT");
    EXPECT_EQ(Allowed(31, 33), "STOP ATTACK PROTECT OCCUPY RETURN CAPTURE");
    EXPECT_EQ(Places(31, 170), "MOVE PROTECT STOP RETURN");
}

TEST_F(HumanTest, LongGroupsKeepFourPlacesAndEveryBit)
{
    EXPECT_EQ(Places(8, UTYPE_LANDSCAPE), "MOVE MOVESLOW STOP PATROL");
    EXPECT_EQ(Allowed(8, UTYPE_LANDSCAPE), "MOVE MOVESLOW STOP PATROL EVACUATE RETURN");
    EXPECT_EQ(Places(30, UTYPE_LANDSCAPE), "MOVE MOVESLOW STOP PATROL");
    EXPECT_EQ(Allowed(30, UTYPE_LANDSCAPE), "MOVE MOVESLOW STOP BUILD PATROL RETURN BUILDADV");
    // The sea mine is a neutral target: the default attack takes its first
    // place until the mine entries are written after the reference files.
    EXPECT_EQ(Places(17, UTYPE_SEAMINE), "ATTACK STOP RETURN RETURN");
    EXPECT_EQ(Allowed(17, UTYPE_SEAMINE), "STOP ATTACK RETURN CLEARMINE");
    EXPECT_EQ(Places(22, UTYPE_LANDSCAPE), "NONE NONE NONE NONE");
    EXPECT_EQ(unitInfo[22].allowedActions[UTYPE_LANDSCAPE], 0u);
    EXPECT_EQ(Places(24, UTYPE_LANDSCAPE), "RETURN NONE NONE NONE");
    EXPECT_EQ(Places(32, UTYPE_HUMDEL), "STOP OCCUPY RETURN NONE");
    EXPECT_EQ(Places(26, 102), "ATTACK PROTECT STOP RETURN");
    EXPECT_EQ(Places(27, 102), "ATTACK PROTECT STOP RETURN");
    EXPECT_EQ(Allowed(26, 102), "STOP ATTACK PROTECT RETURN");
    EXPECT_EQ(Allowed(27, 134), "STOP ATTACK PROTECT RETURN");
    EXPECT_EQ(Allowed(27, 102), "STOP ATTACK PROTECT OCCUPY RETURN");
}

TEST_F(HumanTest, RowsWithoutListsKeepAnEmptyMatrix)
{
    for (int row : {41, 42, (int)UTYPE_HUMDEL}) {
        for (int target = 0; target < UNIT_TYPE_COUNT; target++)
            EXPECT_EQ(unitInfo[row].allowedActions[target], 0u) << row << " " << target;
    }
    EXPECT_EQ(unitInfo[41].object, nullptr);
    EXPECT_EQ(unitInfo[42].object, nullptr);
    EXPECT_EQ(unitInfo[UTYPE_HUMDEL].drawCallback, SelectCycledTextureFrame);
    EXPECT_STREQ(NameOf(unitInfo[UTYPE_HUMDEL].shadowObject), "humdel_");
    for (int row = 0; row <= 45; row++)
        for (int target : {212, 213})
            EXPECT_EQ(unitInfo[row].allowedActions[target], 0u) << row;
}

TEST_F(HumanTest, ModelsFollowEachClassesRule)
{
    EXPECT_STREQ(NameOf(unitInfo[3].shadowObject), "hetankb_");
    EXPECT_STREQ(NameOf(unitInfo[21].shadowObject), "trnhel_");
    for (int row : {13, 15, 18, 33, 43})
        EXPECT_EQ(unitInfo[row].shadowObject, nullptr) << row;
    EXPECT_STREQ(NameOf(unitInfo[18].altObject), "submars");
    EXPECT_STREQ(NameOf(unitInfo[36].object), "harbor");

    const UnitInfoType& infantry = unitInfo[25];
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
    EXPECT_NE(Log().find("loadDivazAnim: Error loading animated texture 'hacker.flc'\n"), std::string::npos);
}

TEST_F(HumanTest, EveryWeaponSystemSitsInItsOwnRowAndSlot)
{
    int count = 0;
    for (int row = 0; row < UNIT_TYPE_COUNT; row++)
        for (int slot = 0; slot < UNIT_WEAPON_SLOTS; slot++)
            if (const WeaponSystemType* system = unitInfo[row].weaponSystems[slot]) {
                EXPECT_EQ(system->unitType, row);
                EXPECT_EQ(system->slot, slot);
                count++;
            }
    EXPECT_EQ(count, 62 + 8 + 59); // both sides and the neutral sea base and gun turret
}

TEST_F(HumanTest, TheSlayerRowFieldByField)
{
    const UnitInfoType& slayer = unitInfo[3];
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
    const UnitInfoType& destroyer = unitInfo[15];
    EXPECT_EQ(destroyer.movementClass, MOVEMENT_SHIP);
    EXPECT_EQ(std::vector<u8>(destroyer.partOrder, destroyer.partOrder + destroyer.partCount),
              (std::vector<u8>{0, 7, 6, 1}));
    const WeaponSystemType& rear = *destroyer.weaponSystems[1];
    EXPECT_EQ(rear.panelTurretHeading, 180);
    EXPECT_EQ(rear.turretLimit, -60);
    EXPECT_EQ(rear.aimDelay, 10);
    EXPECT_EQ(rear.turretY, -880);
    EXPECT_EQ(destroyer.weaponSystems[0]->turretLimit, 60);
    EXPECT_STREQ(WeaponCallbackName(destroyer.weaponSystems[0]->missileDrawCallback), "MissileDraw_SPG");
    EXPECT_EQ(destroyer.weaponSystems[3]->aimMode, 3);
    EXPECT_EQ(destroyer.weaponSystems[3]->turretObject, nullptr);
    EXPECT_STREQ(WeaponCallbackName(destroyer.weaponSystems[3]->missileUpdateCallback), "MissileUpdate_GUNSHIP");
    const AnimatedComponentType* crane = destroyer.components[0];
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
    EXPECT_EQ(unitInfo[0].entryPoint.y, -367);
    EXPECT_EQ(unitInfo[13].entryPoint.y, 1279);
    EXPECT_EQ(unitInfo[21].entryPoint.x, -831);
    EXPECT_EQ(unitInfo[45].entryPoint.x, 927);
    EXPECT_EQ(unitInfo[45].entryPoint.y, 1119);
    EXPECT_EQ(unitInfo[19].drawCallback, SelectCycledTextureFrame);
    EXPECT_EQ(unitInfo[22].drawCallback, nullptr);
    EXPECT_EQ(unitInfo[13].movementClass, MOVEMENT_LANDING_CRAFT);
    EXPECT_EQ(unitInfo[14].movementClass, MOVEMENT_BOAT);
    EXPECT_EQ(unitInfo[8].movementClass, MOVEMENT_HOVER);

    const WeaponSystemType& mole = *unitInfo[12].weaponSystems[0];
    EXPECT_EQ(mole.range, 64);
    EXPECT_EQ(mole.minRange, 10);
    EXPECT_EQ(mole.damageCallback, nullptr);
    EXPECT_EQ(mole.fireCallback, nullptr);
    EXPECT_EQ(mole.missileDrawCallback, nullptr);

    const WeaponSystemType& sam = *unitInfo[6].weaponSystems[1];
    EXPECT_EQ(sam.reloadTime, 180);
    EXPECT_EQ(sam.aimDelay, 30);
    EXPECT_STREQ(WeaponCallbackName(sam.launcherPanelDrawCallback), "LauncherPanelDraw_MOBSAM");
    EXPECT_EQ(std::vector<u8>(unitInfo[6].partOrder, unitInfo[6].partOrder + unitInfo[6].partCount),
              (std::vector<u8>{0, 1, 2, 3}));

    EXPECT_STREQ(WeaponCallbackName(unitInfo[25].weaponSystems[0]->fireCallback), "WeaponFire_INFANTRY");
    EXPECT_STREQ(WeaponCallbackName(unitInfo[25].weaponSystems[0]->damageCallback), "WeaponDamage_JEEP");
    EXPECT_EQ(unitInfo[28].weaponSystems[0]->salvoSize, 20);

    const AnimatedComponentType* dish = unitInfo[34].components[0];
    ASSERT_NE(dish, nullptr);
    EXPECT_EQ(dish->minSwing, 520);
    EXPECT_EQ(dish->maxSwing, 920);
    EXPECT_EQ(dish->mode, COMPONENT_SWING);
    EXPECT_EQ(dish->offsetZ, 1976);
    EXPECT_STREQ(NameOf(unitInfo[44].components[1]->object), "flagblue");
    EXPECT_EQ(unitInfo[44].components[1]->mode, COMPONENT_WIND);
    EXPECT_EQ(unitInfo[39].weaponSystems[0]->reloadTime, 4);
    EXPECT_STREQ(NameOf(unitInfo[40].weaponSystems[0]->turretObject), "antimist");
}

} // namespace
