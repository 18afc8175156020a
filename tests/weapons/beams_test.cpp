/*
 * Checks the weapons that strike along a line or throw flames instead of sending a shell. Each
 * test mounts a weapon with the callbacks of one kind, places shooter and target, fires once or
 * more and reads the outcome from hit points, missile records and the game's particle list. Damage
 * is read straight after the shot, since the missile record that remains only has to run out its
 * frames. Units, records and particles pile up within a test, so cases stand apart on the map and
 * compare counts before and after.
 */
#include "weapons/families_fixture.h"

#include "weapons/beams.h"
#include "weapons/missiles.h"
#include "world/heights.h"

#include <algorithm>

namespace {

struct BeamsTest : FamiliesTest {
    static std::vector<ParticleType> Flames()
    {
        std::vector<ParticleType> flames;
        // The particle list is a ring closed by its head, so the walk ends on coming back to it.
        // The particles are copied, which keeps the result valid when the list changes later.
        for (ParticleType* p = gameParticles.head->next; p != gameParticles.head; p = p->next)
            flames.push_back(*p);
        return flames;
    }
    // A ridge across the level between the two columns of tiles.
    static void RaiseRidge(i32 firstColumn, i32 lastColumn, u16 height)
    {
        // Heights belong to the corners of tiles, so a row has one more entry than the level has
        // tiles across. Both height tables get the same value, and lastColumn is raised too.
        i32 side = level.width + 1;
        for (i32 row = 0; row < side; row++)
            for (i32 column = firstColumn; column <= lastColumn; column++)
                level.heights[row * side + column] = level.baseHeights[row * side + column] = height;
    }
};

// A beam's record lives its kind's frames; the damage is done at once.
TEST_F(BeamsTest, ABeamStrikesAtOnceAndItsRecordLivesItsFrames)
{
    struct {
        const char* name;
        WeaponCallbacksType callbacks;
        i32 frames;
        i32 damage;
    } cases[] = {
        {"ASSAULTLASER", WEAPON_KIND(ASSAULTLASER), 8, 9},
        {"HEAVYDROID", WEAPON_KINDS(HEAVYDROID, HEAVYDROID, HEAVYDROID, ASSAULTLASER), 8, 5},
        {"ELIMINATOR", WEAPON_KIND(ELIMINATOR), 3, 1},
        {"SPECIALFORCES", WEAPON_KIND(SPECIALFORCES), 2, 1},
        {"EMTROOP", WEAPON_KIND(EMTROOP), 8, 5},
        {"HUNTERKILLER", WEAPON_KIND(HUNTERKILLER), 2, 150},
    };
    u32 guid = 0x100;
    i32 y = 2000;
    for (const auto& c : cases) {
        y += 2500;
        WeaponSystemType* weapon = Weapon(HEAVYDROID, 0, c.callbacks);
        UnitType* shooter = Place(guid++, HEAVYDROID, 2, 4000, y);
        UnitType* target = Place(guid++, TANK, 1, 7000, y);
        shooter->target = target;
        i32 before = target->hitPoints;
        ASSERT_EQ(weapon->fireCallback(shooter, weapon), 1) << c.name;
        EXPECT_EQ(before - target->hitPoints, c.damage) << c.name;
        i32 frames = 0;
        // Counts the frames until this weapon's record is gone; the limit of 50 keeps a record
        // that never ends from hanging the test.
        while (!MissilesOf(weapon).empty() && frames < 50) {
            Fly(1);
            frames++;
        }
        EXPECT_EQ(frames, c.frames) << c.name;
    }
}

// A beam that meets a hill stops there: no hit; the HEAVYDROID scorches the
// ground where it stopped, the ASSAULTLASER does nothing more.
TEST_F(BeamsTest, ABeamStoppedByAHillHitsNothingButAHeavyDroidScorches)
{
    RaiseRidge(12, 14, 4000);
    UnitType* shooter = Place(0x10, HEAVYDROID, 2, 8000, 8000);
    UnitType* target = Place(0x11, TANK, 1, 20000, 8000);
    shooter->target = target;
    WeaponSystemType* laser = Weapon(HEAVYDROID, 0, WEAPON_KIND(ASSAULTLASER));
    ASSERT_EQ(WeaponFire_ASSAULTLASER(shooter, laser), 1);
    // No frame has run since the shot, so the record still exists and its position tells where the
    // beam ended. The bystander is put on that spot, at ground height, to feel whatever the later
    // shots do there.
    const MissileType* beam = MissilesOf(laser)[0];
    EXPECT_LT(beam->x, 13000) << "stopped at the hill";
    UnitType* bystander = Place(0x12, TANK, 1, beam->x, beam->y);
    bystander->z = GetGroundHeight(&level, beam->x, beam->y);
    EXPECT_EQ(target->hitPoints, 300);

    struct {
        WeaponCallbacksType callbacks;
        int scorches;
    } cases[] = {{WEAPON_KIND(ASSAULTLASER), 0}, {WEAPON_KINDS(HEAVYDROID, HEAVYDROID, HEAVYDROID, ASSAULTLASER), 1}};
    for (const auto& c : cases) {
        WeaponSystemType* weapon = Weapon(HEAVYDROID, 1, c.callbacks);
        i32 before = bystander->hitPoints;
        ASSERT_EQ(weapon->fireCallback(shooter, weapon), 1);
        EXPECT_EQ(target->hitPoints, 300) << "no hit through the hill";
        // The bystander stands where both beams end, so a loss of hit points shows the scorch and
        // not a direct hit on the target, which must keep its 300.
        EXPECT_EQ(bystander->hitPoints < before, c.scorches) << WeaponCallbackName(c.callbacks.fire);
        unitInfo[HEAVYDROID].weaponSystems[1] = nullptr;
    }
}

// The HUNTERKILLER's helix has a step for every 20 of height between
// launcher and aim point, two flames each; with no step there is none,
// and the hit is the same.
TEST_F(BeamsTest, AHunterKillersHelixFollowsTheHeightStep)
{
    struct {
        const char* name;
        i32 shooterZ;
    } cases[] = {{"no step", GROUND + 10}, {"a step", GROUND + 1250}, {"from below", GROUND - 600}};
    u32 guid = 0x200;
    i32 x = 2000;
    for (const auto& c : cases) {
        x += 5000;
        WeaponSystemType* weapon = Weapon(HUNTERKILLER, 0, WEAPON_KIND(HUNTERKILLER));
        UnitType* shooter = Place(guid++, HUNTERKILLER, 2, x, 8000, c.shooterZ);
        UnitType* target = Place(guid++, SUBMARINE, 1, x, 8500);
        shooter->target = target;
        // Flames of earlier cases may still be in the list, so only the increase counts.
        i32 flames = CountParticles(&gameParticles);
        i32 before = target->hitPoints;
        ASSERT_EQ(WeaponFire_HUNTERKILLER(shooter, weapon), 1) << c.name;
        const MissileType* record = MissilesOf(weapon).back();
        // In this record vz holds the height of the beam's other end, not a speed. The absolute
        // value serves the shot from below, and the division drops any rest: a difference of 1240
        // gives 62 steps and 124 flames, one of 19 gives none.
        i32 steps = std::abs(record->vz - record->z) / 20;
        EXPECT_EQ(CountParticles(&gameParticles) - flames, 2 * steps) << c.name;
        EXPECT_EQ(before - target->hitPoints, 150) << c.name;
        if (std::string(c.name) == "no step")
            EXPECT_EQ(steps, 0);
        else
            EXPECT_GT(steps, 10) << c.name;
    }
}

// An INFERNODROID firing twice in one frame from one spot throws the same
// flames, without a draw from the game's generator; the next frame differs.
TEST_F(BeamsTest, AnInfernoDroidThrowsTheSameFlamesInOneFrame)
{
    WeaponSystemType* flamer = Weapon(INFERNODROID, 0, WEAPON_KIND(INFERNODROID));
    UnitType* droid = Place(0x10, INFERNODROID, 2, 8000, 8000);
    droid->target = Place(0x11, TANK, 1, 8000, 9500);
    gframecount = 77;
    u32 seed = randomSeed;
    ASSERT_EQ(WeaponFire_INFERNODROID(droid, flamer), 1);
    ASSERT_EQ(WeaponFire_INFERNODROID(droid, flamer), 1);
    // Only the frame number changes before the third shot; droid, target and weapon stay as they
    // were, so any difference in the flames comes from the frame.
    gframecount = 78;
    ASSERT_EQ(WeaponFire_INFERNODROID(droid, flamer), 1);
    EXPECT_EQ(DrawsSince(seed), 0);
    EXPECT_EQ(missileCount, 0) << "flames only";
    std::vector<ParticleType> flames = Flames();
    // Three shots of 25 flames, in the order thrown: 0 to 24 and 25 to 49 belong to frame 77, 50
    // to 74 to frame 78.
    ASSERT_EQ(flames.size(), 75u);
    int sameAcrossFrames = 1;
    for (i32 i = 0; i < 25; i++) {
        EXPECT_EQ(flames[i].vx, flames[25 + i].vx);
        EXPECT_EQ(flames[i].vy, flames[25 + i].vy);
        // If one number is added to both axes, vx minus vy is the same for every flame of the
        // shot, whatever that number is.
        EXPECT_EQ(flames[i].vx - flames[i].vy, flames[0].vx - flames[0].vy) << "one number for both axes";
        // Drops to 0 as soon as one flame differs from its partner in the next frame, so single
        // chance matches do no harm.
        sameAcrossFrames &= flames[i].vx == flames[50 + i].vx;
    }
    EXPECT_FALSE(sameAcrossFrames);
}

} // namespace
