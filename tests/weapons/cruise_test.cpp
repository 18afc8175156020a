#include "weapons/families_fixture.h"

#include "weapons/cruise.h"
#include "weapons/missiles.h"

namespace {

struct CruiseTest : FamiliesTest {
    WeaponSystemType* silo = nullptr;
    UnitType* launcher = nullptr;
    void SetUp() override
    {
        FamiliesTest::SetUp();
        silo = Weapon(MISSILESILO, 0, WEAPON_KIND(MISSILESILO));
        launcher = Place(0x10, MISSILESILO, 2, 4000, 4000);
    }
    // A missile of the silo in its cruise, at the point.
    MissileType* Cruising(i32 x, i32 y, i32 z, UnitType* target)
    {
        MissileType* missile = CreateMissile(x, y, z, launcher, target, silo);
        missile->timer = 100, missile->speed = 97, missile->hitPoints = 100;
        missile->pitch = 0, missile->heading = 0;
        return missile;
    }
};

// Each launch takes the next of the eight tubes, across the silo's shots.
TEST_F(CruiseTest, ASiloFiresItsEightTubesInTurn)
{
    launcher->target = Place(0x11, TANK, 1, 30000, 30000);
    for (i32 shot = 0; shot < 10; shot++) {
        launcher->fuel = 200;
        ASSERT_EQ(WeaponFire_MISSILESILO(launcher, silo), 1);
        EXPECT_EQ(silo->muzzleX, siloTubes[shot % 8][0]) << "shot " << shot;
        EXPECT_EQ(silo->muzzleY, siloTubes[shot % 8][1]) << "shot " << shot;
        EXPECT_EQ(launcher->padBits, (shot + 1) % 8);
        EXPECT_EQ(launcher->fuel, 0) << "the charge is spent";
    }
    MissileType* missile = MissilesOf(silo)[0];
    EXPECT_EQ(missile->pitch, 1080) << "standing in its tube";
    EXPECT_EQ(missile->hitPoints, 100);
}

// It stands for its 21 frames of ignition, rises on its boost to the speed
// that its cruise takes five eighths of, and cruises 1500 over the ground.
TEST_F(CruiseTest, IgnitionBoostAndCruise)
{
    launcher->target = Place(0x11, TANK, 1, 30000, 30000);
    launcher->fuel = 200;
    ASSERT_EQ(WeaponFire_MISSILESILO(launcher, silo), 1);
    MissileType* missile = MissilesOf(silo)[0];
    i32 x = missile->x, y = missile->y, z = missile->z;
    Fly(21);
    EXPECT_EQ(missile->timer, 21);
    EXPECT_EQ(missile->x, x);
    EXPECT_EQ(missile->y, y);
    EXPECT_EQ(missile->z, z);
    Fly(38);
    EXPECT_EQ(missile->speed, 38 * 4);
    EXPECT_GT(missile->z, z + 2000) << "the boost climbs";
    Fly(1);
    EXPECT_EQ(missile->speed, 97) << "156 x 10 / 16 as the cruise begins";
    Fly(150);
    ASSERT_EQ(MissilesOf(silo).size(), 1u);
    EXPECT_NEAR(missile->z, GROUND + 1500, 400) << "terrain following";
}

// A missile whose target has gone detonates where it is, sparing its own
// side; one that strikes home blasts everyone round the target.
TEST_F(CruiseTest, ItsBlastsSpareTheOwnSideOnlyWhenTheTargetIsGone)
{
    struct {
        const char* name;
        int withTarget;
        int ownHurt;
    } cases[] = {{"target gone", 0, 0}, {"strike", 1, 1}};
    i32 x = 8000;
    u32 guid = 0x100;
    for (const auto& c : cases) {
        x += 8000;
        UnitType* target = Place(guid++, TANK, 1, x, 8000);
        UnitType* own = Place(guid++, TANK, 2, x + 400, 8000);
        UnitType* enemy = Place(guid++, TANK, 1, x - 400, 8000);
        i32 ownBefore = own->hitPoints, enemyBefore = enemy->hitPoints;
        MissileType* missile = Cruising(x, 7800, GROUND + 100, c.withTarget ? target : nullptr);
        missile->heading = 0;
        silo->missileUpdateCallback(missile);
        EXPECT_EQ(MissilesOf(silo).size(), 0u) << c.name;
        EXPECT_LT(enemy->hitPoints, enemyBefore) << c.name;
        EXPECT_EQ(own->hitPoints < ownBefore, c.ownHurt) << c.name;
    }
}

} // namespace
