/*
 * Fires guided weapons, or creates their missiles directly, and checks what one or more updates do
 * to them. The tests make weapon systems and units with the fixture's helpers, act through the
 * WeaponFire_ functions or CreateMissile, then move missiles with Fly or by calling an update
 * function. Results are read from the missiles' own fields and from MissilesOf, which gives the
 * missiles of one weapon system. Missiles share one global list, so a test that loops over cases
 * empties it before the next case.
 */
#include "weapons/families_fixture.h"

#include "weapons/cruise.h"
#include "weapons/guided.h"
#include "weapons/missiles.h"

#include <cmath>

namespace {

// Interceptors made here have no launcher and no target, so a hit can depend only on where they
// are. The offset of 50 on both axes puts them close by without sharing the missile's exact point.
struct GuidedTest : FamiliesTest {
    // An interceptor of the turret's weapon right over the missile.
    MissileType* InterceptorAt(WeaponSystemType* turret, const MissileType* target)
    {
        MissileType* interceptor = CreateMissile(target->x + 50, target->y + 50, target->z, nullptr, nullptr, turret);
        interceptor->timer = 40;
        return interceptor;
    }
};

// Each interceptor that meets an interceptable missile takes 8 of its hit
// points and bursts; the missile flies on until they are gone.
TEST_F(GuidedTest, InterceptorsWearDownMissilesByTheirHitPoints)
{
    WeaponSystemType* turret = Weapon(ANTIMISSILETURRET, 0, WEAPON_KIND(ANTIMISSILE));
    WeaponSystemType* hunter = Weapon(HUNTER, 2, WEAPON_KIND(HUNTER));
    WeaponSystemType* silo = Weapon(MISSILESILO, 0, WEAPON_KIND(MISSILESILO));
    // Both systems must be marked interceptable before the interceptors are updated.
    hunter->interceptable = silo->interceptable = 1;
    UnitType* far = Place(0x20, TANK, 1, 30000, 30000);
    struct {
        const char* name;
        WeaponSystemType* system;
        i16 hitPoints, timer;
        // With 8 points a hit, 60 - 7 * 8 leaves 4 and 100 - 13 * 8 leaves -4, so hit points may
        // end below zero.
        i32 hits;
        int flying;
        i16 left;
    } cases[] = {
        {"HUNTER after 7", hunter, 60, 700, 7, 1, 4},
        {"HUNTER after 8", hunter, 60, 700, 8, 0, -4},
        {"cruise after 7", silo, 100, 100, 7, 1, 44},
        {"cruise after 13", silo, 100, 100, 13, 0, -4},
    };
    for (const auto& c : cases) {
        MissileType* missile = CreateMissile(4000, 4000, HIGH, nullptr, far, c.system);
        missile->hitPoints = c.hitPoints;
        missile->timer = c.timer;
        missile->speed = 97;
        for (i32 i = 0; i < c.hits; i++)
            MissileUpdate_ANTIMISSILE(InterceptorAt(turret, missile));
        // The missile is still readable here even at -4: the interceptors only lower its hit
        // points, and its own update below removes it.
        EXPECT_EQ(missile->hitPoints, c.left) << c.name;
        EXPECT_EQ(MissilesOf(turret).size(), 0u) << c.name << ": every interceptor burst";
        c.system->missileUpdateCallback(missile);
        EXPECT_EQ(MissilesOf(c.system).size(), (size_t)c.flying) << c.name;
        // Clears a survivor such as the HUNTER with 4 points left, which would otherwise be
        // counted in the next case of the same system.
        ResetMissileList();
    }
}

// While intercepting, the turret aims at where the missile will be, and
// its interceptor carries no target; a missile already gone draws no shot.
TEST_F(GuidedTest, AnInterceptorAimsAtThePredictedPointOfItsMissile)
{
    WeaponSystemType* turret = Weapon(ANTIMISSILETURRET, 0, WEAPON_KIND(ANTIMISSILE));
    WeaponSystemType* silo = Weapon(MISSILESILO, 0, WEAPON_KIND(MISSILESILO));
    UnitType* antimissile = Place(0x30, ANTIMISSILETURRET, 1, 8000, 8000);
    MissileType* incoming = CreateMissile(20000, 20000, HIGH, nullptr, nullptr, silo);
    incoming->speed = 97, incoming->pitch = 0, incoming->heading = 900;
    antimissile->action = 24;
    // The target field is typed for units but holds a missile here, hence the cast. Code that
    // reads it has to know which of the two it points to.
    antimissile->target = reinterpret_cast<UnitType*>(incoming);
    i32 px, py, pz;
    // Predicted before the shot, from the same positions the turret will fire with.
    PredictMissilePosition(antimissile, incoming, &px, &py, &pz);
    ASSERT_EQ(WeaponFire_ANTIMISSILE(antimissile, turret), 1);
    std::vector<MissileType*> shots = MissilesOf(turret);
    ASSERT_EQ(shots.size(), 1u);
    const MissileType* shot = shots[0];
    EXPECT_EQ(shot->target, nullptr);
    EXPECT_EQ(shot->timer, 40);
    double ax = px - shot->x, ay = py - shot->y;
    // The cross product of the two directions, each divided by its length, is the sine of the
    // angle between them. The limit of 0.02 allows a little over one degree.
    double cross = (shot->vx * ay - shot->vy * ax) / std::hypot(ax, ay) / std::hypot(shot->vx, shot->vy);
    EXPECT_LT(std::abs(cross), 0.02) << "toward the predicted point, within the scatter";
    // A shot flying directly away would also give a cross product near zero, so the dot product
    // has to be positive too.
    EXPECT_GT(shot->vx * ax + shot->vy * ay, 0);

    // The turret's target still points at the removed missile's slot, so firing has to notice by
    // itself that the missile is gone.
    RemoveMissile(incoming);
    EXPECT_EQ(WeaponFire_ANTIMISSILE(antimissile, turret), 0);
    EXPECT_EQ(MissilesOf(turret).size(), 1u);
}

// A GUNSHIP's rockets keep their fuel and leave a puff every frame; its
// air missile steers for 200 frames and then falls.
TEST_F(GuidedTest, AGunshipsRocketsPuffAllTheWayAndItsMissileRunsOutOfFuel)
{
    WeaponSystemType* rockets = Weapon(HUMAN_PLANE, 0, WEAPON_KIND(GUNSHIP));
    WeaponSystemType* missiles = Weapon(HUMAN_PLANE, 2, WEAPON_KIND(GUNSHIP));
    UnitType* gunship = Place(0x40, HUMAN_PLANE, 1, 3000, 3000, HIGH);
    // The target is 27000 units away, so the missile is still flying when its 200 frames are over.
    gunship->target = Place(0x41, MACHINE_PLANE, 2, 3000, 30000, 20000);
    ASSERT_EQ(WeaponFire_GUNSHIP(gunship, rockets), 1);
    ASSERT_EQ(WeaponFire_GUNSHIP(gunship, missiles), 1);
    MissileType* rocket = MissilesOf(rockets)[0];
    MissileType* missile = MissilesOf(missiles)[0];
    rocket->vx = rocket->vy = 0, rocket->vz = 10; // stays in the sky
    for (i32 frame = 0; frame < 10; frame++) {
        i32 puffs = EffectsOf(FX_SMOKE_TRAIL);
        Fly(1);
        EXPECT_EQ(EffectsOf(FX_SMOKE_TRAIL) - puffs, 3) << "a rocket's two puffs and the missile's one";
    }
    EXPECT_EQ(rocket->timer, 200);
    // With the 10 frames above this makes 199, which leaves 1 of the missile's 200. The rocket's
    // timer stays at 200 throughout.
    Fly(189);
    EXPECT_EQ(missile->timer, 1);
    Fly(1);
    EXPECT_EQ(missile->timer, 0);
    // Read once the timer is at 0, so the next frame's change is the fall alone.
    i32 vz = missile->vz;
    Fly(1);
    EXPECT_EQ(missile->vz, vz - 8) << "without fuel it falls";
}

// A guided missile whose target was destroyed falls ballistically.
TEST_F(GuidedTest, AGuidedMissileWithoutItsTargetFalls)
{
    WeaponSystemType* sam = Weapon(MOBILESAM, 0, WEAPON_KIND(MOBSAM));
    MissileType* missile = CreateMissile(8000, 8000, HIGH, nullptr, nullptr, sam);
    // There are 50 frames on the timer, so the fall comes from the missing target and not from
    // spent fuel.
    missile->timer = 50, missile->vz = 0, missile->speed = 260;
    Fly(3);
    EXPECT_EQ(missile->vz, -24);
    // Speed changes before position in each frame: the missile drops 8, then 16, then 24, which is
    // 48 in all.
    EXPECT_EQ(missile->z, HIGH - 8 - 16 - 24);
}

// The SEABASEB's cells fire in three fixed world directions whatever its
// heading, each call logged with the slot.
TEST_F(GuidedTest, SeaBaseMissilesLeaveInFixedWorldDirections)
{
    for (i32 heading : {0, 500}) {
        UnitType* base = Place(0x50 + (u32)heading, SEABASEB, 2, 8000, 8000);
        base->heading = heading;
        base->target = Place(0x60 + (u32)heading, HUMAN_PLANE, 1, 8000, 20000, HIGH);
        for (i32 slot = 1; slot <= 3; slot++) {
            WeaponSystemType* cell = Weapon(SEABASEB, slot, WEAPON_KINDS(SEABASE, SEABASE, SEABASE, MOBSAM));
            ASSERT_EQ(WeaponFire_SEABASE(base, cell), 1);
            MissileType* missile = MissilesOf(cell)[0];
            // Slots 1, 2 and 3 give 360, 840 and 1320, and the base's heading of 0 or 500 does not
            // enter into it.
            EXPECT_EQ(missile->heading, (slot - 1) * 480 + 360) << "slot " << slot << " heading " << heading;
            EXPECT_EQ(missile->timer, 160);
            EXPECT_TRUE(Logged("WeaponFire_SEABASE: sysno " + std::to_string(slot) + "..."));
        }
        ResetMissileList();
        // The next heading builds slots 1 to 3 again. Missiles go first because they refer to
        // their weapon system, then the unit type's pointer is cleared before the system it leads
        // to is freed.
        for (WeaponSystemType* system : systems) {
            unitInfo[system->unitType].weaponSystems[system->slot] = nullptr;
            FreeWeaponSystem(system);
        }
        systems.clear();
    }
}

} // namespace
