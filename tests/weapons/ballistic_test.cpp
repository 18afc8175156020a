#include "weapons/families_fixture.h"

#include "weapons/missiles.h"

#include <cmath>

namespace {

struct BallisticTest : FamiliesTest {
    // The shell's step toward the aim point moved by the arc's scatter.
    static void ExpectAimedAt(const MissileType* shell, i32 x, i32 y, i32 speed, const char* what)
    {
        i64 dx = (i64)x - shell->x, dy = (i64)y - shell->y;
        i32 length = (i32)std::sqrt((double)(dx * dx + dy * dy));
        EXPECT_EQ(shell->vx, (i32)(dx * speed / length)) << what;
        EXPECT_EQ(shell->vy, (i32)(dy * speed / length)) << what;
    }
};

// A DRAGOON scatters its shells three times as widely against troops.
TEST_F(BallisticTest, ADragoonScattersWiderAgainstTroops)
{
    WeaponSystemType* gun = Weapon(TANK, 0, WEAPON_KIND(DRAGOON));
    struct {
        u8 targetType;
        i32 scatter;
    } cases[] = {{TROOPER, 300}, {TANK, 100}};
    u32 guid = 0x100;
    for (const auto& c : cases) {
        UnitType* dragoon = Place(guid++, TANK, 1, 5000, 5000);
        UnitType* target = Place(guid++, c.targetType, 2, 5000, 12000);
        dragoon->target = target;
        ASSERT_EQ(WeaponFire_DRAGOON(dragoon, gun), 1);
        std::vector<MissileType*> shells = MissilesOf(gun);
        ASSERT_EQ(shells.size(), 1u);
        i32 offset = ArcScatter(c.scatter);
        ExpectAimedAt(shells[0], target->x + offset, target->y + offset, 350,
                      c.targetType == TROOPER ? "troop" : "tank");
        EXPECT_EQ(dragoon->animCount, 255) << "the gun recoils";
        ResetMissileList();
    }
}

// Each shot of the pods leaves two rockets from mirrored muzzles, and the
// shared muzzle is as before afterwards; the loaded tips show from halfway
// through the reload until the aim delay has run out.
TEST_F(BallisticTest, ASlayerShotLeavesTwoRocketsFromMirroredPods)
{
    WeaponSystemType* pods = Weapon(SLAYER, 2, WEAPON_KINDS(SLAYER, SLAYER, MK3WALKER, SLAYER), 100, 50, 80);
    pods->aimDelay = 20;
    i32 muzzle = pods->muzzleX;
    UnitType* slayer = Place(0x10, SLAYER, 1, 8000, 8000);
    slayer->target = Place(0x11, TANK, 2, 8000, 14000);
    u32 seed = randomSeed;
    ASSERT_EQ(WeaponFire_SLAYER(slayer, pods), 1);
    EXPECT_EQ(pods->muzzleX, muzzle) << "the shared muzzle is unchanged";
    std::vector<MissileType*> rockets = MissilesOf(pods);
    ASSERT_EQ(rockets.size(), 2u);
    EXPECT_EQ(rockets[0]->x - slayer->x, -(rockets[1]->x - slayer->x)) << "mirrored pods";
    EXPECT_EQ(rockets[0]->x - slayer->x, -muzzle) << "the left pod first";
    EXPECT_EQ(DrawsSince(seed), 0) << "a sound without a random frequency";
    EXPECT_EQ(CountLogged("Invalid sample number 120"), 1) << "one sound for both rockets";

    struct {
        i32 counter;
        int shown;
    } windows[] = {{61, 0}, {60, 1}, {40, 1}, {39, 0}, {0, 0}};
    for (const auto& w : windows) {
        SetReloadCounter(slayer, 2, w.counter);
        EXPECT_EQ(LauncherShowsLoad(pods, slayer), w.shown) << "counter " << w.counter;
    }
}

// A grenade's ground blast reaches 1500 and spares the thrower's side; deck
// rockets that fall into the sea splash and damage nobody.
TEST_F(BallisticTest, GroundBlastsByKindOnLandAndInTheSea)
{
    struct {
        const char* name;
        WeaponCallbacksType callbacks;
        i32 slot;
        i32 x;
        i32 offset; // of the units beside the impact, on both axes
        int enemyHurt, friendHurt, splash;
    } cases[] = {
        {"grenade on land", WEAPON_KIND(GRENADIER), 0, 8000, 1000, 1, 0, 0},
        {"deck rocket in the sea", WEAPON_KIND(SUBMARINE), 2, SEA_START + 2000, 150, 0, 0, 1},
        {"shell in the sea", WEAPON_KIND(DRAGOON), 0, SEA_START + 5000, 150, 1, 0, 1},
    };
    u32 guid = 0x200;
    for (const auto& c : cases) {
        WeaponSystemType* weapon = Weapon(GRENADIER, c.slot, c.callbacks);
        UnitType* thrower = Place(guid++, GRENADIER, 1, 100, 100, 100000);
        MissileType* shell = CreateMissile(c.x, 8000, GROUND + 50, thrower, nullptr, weapon);
        shell->vz = -200;
        shell->speed = 720; // past the arc: falling
        UnitType* enemy = Place(guid++, TANK, 2, c.x + c.offset, 8000 + c.offset);
        UnitType* own = Place(guid++, TANK, 1, c.x - c.offset, 8000 + c.offset);
        i32 enemyBefore = enemy->hitPoints, ownBefore = own->hitPoints;
        i32 splashes = EffectsOf(FX_SPLASH);
        weapon->missileUpdateCallback(shell);
        EXPECT_EQ(missileCount, 0) << c.name;
        EXPECT_EQ(enemy->hitPoints < enemyBefore, c.enemyHurt) << c.name;
        EXPECT_EQ(own->hitPoints < ownBefore, c.friendHurt) << c.name;
        EXPECT_EQ(EffectsOf(FX_SPLASH) - splashes, c.splash) << c.name;
    }
}

// A shell that meets a unit hits it for its kind's damage.
TEST_F(BallisticTest, AShellOnAUnitHitsForItsKindsDamage)
{
    struct {
        const char* name;
        WeaponCallbacksType callbacks;
        u8 targetType;
        i32 damage;
    } cases[] = {
        {"DRAGOON at a tank", WEAPON_KIND(DRAGOON), TANK, 10},
        {"DRAGOON at a trooper", WEAPON_KIND(DRAGOON), TROOPER, 3},
        {"MISTANK", WEAPON_KIND(MISTANK), TANK, 10},
        {"MK3WALKER", WEAPON_KIND(MK3WALKER), TANK, 5},
        {"BAZOOKATROOP at a tank", WEAPON_KINDS(BAZOOKATROOP, BAZOOKATROOP, BAZOOKATROOP, MISTANK), TANK, 8},
        // the hit and the blast round it: 12 + 12 x 239 / 256 a hundred away
        {"GRENADIER", WEAPON_KIND(GRENADIER), TANK, 23},
    };
    u32 guid = 0x300;
    i32 x = 2000;
    for (const auto& c : cases) {
        WeaponSystemType* weapon = Weapon(GRENADIER, 0, c.callbacks);
        x += 3000;
        UnitType* target = Place(guid++, c.targetType, 2, x, 8000);
        MissileType* shell = CreateMissile(x, 7900, GROUND + 100, nullptr, nullptr, weapon);
        shell->vy = 200;
        shell->speed = 720;
        i32 before = target->hitPoints;
        weapon->missileUpdateCallback(shell);
        EXPECT_EQ(before - target->hitPoints, c.damage) << c.name;
        EXPECT_EQ(missileCount, 0) << c.name;
    }
}

} // namespace
