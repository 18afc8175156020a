#include "fixture.h"

#include "render/anim.h"
#include "render/fobject.h"
#include "weapons/weapons.h"

namespace {

using StandInTest = UnitTableTest;

TEST_F(StandInTest, WeaponSystemsScaleTheirOffsetsAndGoIntoTheirSlotOnlyBelowSix)
{
    SetUnitInfoNames();
    QmtObjectType* turret = AddObject("metankt");
    // Traced offsets: -33 times 1.6 is -52.8 and is stored as -52, 180 becomes 288 and 110 becomes
    // 176. The turret is found although its name is given in capitals.
    WeaponSystemType* system = CreateWeaponSystem(2, 0, 5, 8, 0, 30, 1, 0, -33, 180, 20, "METANKT", 0, 20, 110, 4, 2,
                                                  180, WEAPON_KIND(DRAGOON));
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(unitInfo[UTYPE_METANKB].weaponSystems[0], system);
    EXPECT_EQ(system->muzzleX, -52);
    EXPECT_EQ(system->muzzleY, 288);
    EXPECT_EQ(system->turretZ, 176);
    EXPECT_EQ(system->turretObject, turret);
    EXPECT_EQ(system->creationByte, 4);
    EXPECT_EQ(system->panelTurretHeading, 180);
    EXPECT_EQ(system->aimDelay, 0);
    EXPECT_EQ(system->turretLimit, 0);
    EXPECT_EQ(system->interceptable, 0);
    EXPECT_EQ(system->launcherDrawCallback, nullptr);

    // Slot 6 is outside the table's slots. The system is still made and returned, so the caller
    // holds the only pointer seen here; the loop below makes sure it was not stored in the row.
    WeaponSystemType* effect = CreateWeaponSystem(2, 6, 0, 0, 0, 1, 1, 0, 0, 0, 0, nullptr, 0, 0, 0, 0, 0, 0,
                                                  WeaponCallbacksType{});
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->slot, 6);
    for (WeaponSystemType* slot : unitInfo[UTYPE_METANKB].weaponSystems)
        EXPECT_NE(slot, effect);
}

TEST_F(StandInTest, AWeaponSystemThatCannotBeAllocatedIsLoggedAndLeavesTheSlot)
{
    SetUnitInfoNames();
    // Large blocks use up most of the memory quickly, then small ones take the remainder, so that
    // even a modest request must fail.
    while (AllocMem(4096, "filler", "test", __LINE__)) {
    }
    while (AllocMem(16, "filler", "test", __LINE__)) {
    }
    EXPECT_EQ(CreateWeaponSystem(7, 1, 7, 8, 0, 60, 3, 8, 0, 0, 0, nullptr, 0, 0, 0, 0, 2, 0, WEAPON_KIND(SPG)),
              nullptr);
    EXPECT_EQ(unitInfo[UTYPE_SPGB].weaponSystems[1], nullptr);
    EXPECT_NE(Log().find("CreateWeaponSystem: WARNING - could not create weapon system for utype 7\n"),
              std::string::npos);
}

TEST_F(StandInTest, ComponentsStoreScaledOffsetsAndQuarterDegreeLimits)
{
    // A missing model does not stop creation. The offsets become 249, -299 and 718 (from 249.6,
    // -299.2 and 718.4), the limit of -60 degrees becomes -240 quarters, and the swing starts at
    // the unscaled angle.
    AnimatedComponentType* flag = CreateAnimatedComponent("flagblue", 156, -187, 449, 20, -60, 60, COMPONENT_WIND, -3);
    ASSERT_NE(flag, nullptr);
    EXPECT_EQ(flag->object, nullptr);
    EXPECT_EQ(flag->offsetX, 249);
    EXPECT_EQ(flag->offsetY, -299);
    EXPECT_EQ(flag->offsetZ, 718);
    EXPECT_EQ(flag->angle, 20);
    EXPECT_EQ(flag->swing, 20);
    EXPECT_EQ(flag->minSwing, -240);
    EXPECT_EQ(flag->rate, -3);
    EXPECT_EQ(flag->lastFrame, -1);
    EXPECT_NE(Log().find("qmtFindObject: Could not find object 'flagblue'\n"), std::string::npos);
}

TEST_F(StandInTest, FakeObjectsTakeTheirBoxFromTheFlatObject)
{
    // With no such animation there is no texture, but the box still follows from the sizes passed
    // in: 169 gives 84 to each side, and 141 gives a height from 0 to 140.
    FlatObjectType* flat = loadDivazAnim("infant", 169, 141);
    ASSERT_NE(flat, nullptr);
    EXPECT_EQ(flat->texture, nullptr);
    QmtObjectType* fake = MakeFakeObject(flat);
    ASSERT_NE(fake, nullptr);
    EXPECT_EQ(fake->minX, -84);
    EXPECT_EQ(fake->maxX, 84);
    EXPECT_EQ(fake->minY, -84);
    EXPECT_EQ(fake->minZ, 0);
    EXPECT_EQ(fake->maxZ, 140);
    EXPECT_EQ(fake->radius, 84);
    EXPECT_EQ(fake->planRadius, 84);
    EXPECT_EQ(fake->vertexCount, 0);
    EXPECT_NE(Log().find("loadDivazAnim: Error loading animated texture 'infant.flc'\n"), std::string::npos);
}

TEST_F(StandInTest, ObjectLookupsIgnoreCaseAndMarkTheObjectReferenced)
{
    QmtObjectType* object = AddObject("Submars");
    // Cleared first, so the flag seen below can only come from the lookup.
    object->flags = 0;
    EXPECT_EQ(qmtFindObject("SUBMARS"), object);
    EXPECT_TRUE(object->flags & QMTOBJ_REFERENCED);
    EXPECT_EQ(qmtFindObject("submar"), nullptr);
}

} // namespace
