/*
 * Checks the weapon kinds whose shots fly straight: the damage they deal, how they launch, where
 * and when their shots end, and how often they sound. A test builds a weapon from a set of
 * callbacks, then either calls a callback itself or places a shot by hand and lets UpdateMissiles
 * drive it. Results are read back from the global missile list, the effect list, the firing unit's
 * animCount and the message log. Sounds are counted through the random generator, since the seed
 * moves on when one is played. The tracer timers outlive a single test, so they are reset during
 * setup, before anything fires.
 */
#include "weapons/weapons_fixture.h"

#include "weapons/kinds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

// GROUND matches the height of 400 that the fixture gives each vertex of the level. HIGH leaves
// 2600 units of air under a shot, so tests of launching and of leaving the map don't end in ground
// contact by accident. The fixed i32 type keeps sums such as GROUND + 30 in the integer type of
// coordinates.
enum : i32 { GROUND = 400, HIGH = 3000 };

// The list head is a sentinel, so counting starts at its next. Filtering by weapon matters because
// muzzle flashes and debris run on missile systems of their own and can stand in the same list as
// the shots.
i32 CountMissilesOf(const WeaponSystemType* system)
{
    i32 count = 0;
    for (MissileType* missile = missileListHead->next; missile; missile = missile->next)
        count += missile->weaponSystem == system;
    return count;
}

// Gives the earliest listed missile of the weapon, passing over flashes of other systems, or null
// if the weapon has none. Callers assert on the null before they read the shot.
MissileType* FirstMissileOf(const WeaponSystemType* system)
{
    for (MissileType* missile = missileListHead->next; missile; missile = missile->next)
        if (missile->weaponSystem == system)
            return missile;
    return nullptr;
}

// Copies the effects in list order, without the sentinel head. Because they are copies, a test can
// go on reading them after it has removed the live ones.
std::vector<AnimFXType> Effects()
{
    std::vector<AnimFXType> effects;
    for (AnimFXType* effect = animFXListHead->next; effect; effect = effect->next)
        effects.push_back(*effect);
    return effects;
}

struct StraightShotsTest : WeaponsTest {
    void SetUp() override
    {
        // The base setup comes first: it sets the frame count to 0 and creates the level and the
        // pools. The tracer timers are not part of that, so they are cleared separately; a timer
        // left at a late frame by an earlier test would silence shots in this one.
        WeaponsTest::SetUp();
        ResetWeaponKinds();
    }
    // A weapon of the kind's callbacks in the slot of the shooter's type.
    static WeaponSystemType* Weapon(const WeaponCallbacksType& callbacks, i32 slot = 0, u8 salvo = 1, u8 spacing = 0)
    {
        // Fixed here are a range of 20, no minimum range and a reload of 40 frames. Tests that
        // need a minimum range or another unit type call CreateWeaponSystem themselves.
        return CreateWeaponSystem(GUNNER, slot, TARGETCLASS_GROUND, 20, 0, 40, salvo, spacing, 0, 100, 50, nullptr, 0,
                                  0, 0, 0, 0, 0, callbacks);
    }
    // A shooter of the gunner's type standing at the height, aiming at a
    // target of the type at the point.
    UnitType* Shooter(u32 guid, i32 x, i32 y, i32 z, u8 targetType, i32 tx, i32 ty, i32 tz)
    {
        UnitType* shooter = Add(guid, GUNNER, 1, x, y);
        // The target's guid is derived from the shooter's, 0x20 giving 0x1020, so shooters in one
        // test need distinct guids that do not differ by 0x1000. The two units belong to different
        // players, 1 and 2.
        UnitType* target = Add(guid + 0x1000, targetType, 2, tx, ty);
        // The heights are set after Add so that they replace whatever height it gave; this is how
        // a ground unit can stand at HIGH.
        shooter->z = z, target->z = tz;
        shooter->target = target;
        return shooter;
    }
    // A missile of the weapon at the point, moving by the step each frame.
    static MissileType* Shot(WeaponSystemType* system, i32 x, i32 y, i32 z, i32 vx, i32 vy, i32 vz)
    {
        // The shot has neither a firing unit nor a target, so a test sees only what the update
        // callback does with position, step, flags and timer. The pool must have a free missile,
        // as the result is used at once.
        MissileType* missile = CreateMissile(x, y, z, nullptr, nullptr, system);
        missile->vx = vx, missile->vy = vy, missile->vz = vz;
        return missile;
    }
};

// An update callback that removes its missile leaves the rest of the list
// to be updated; a damage callback given no missile reads none.
i32 updatedMissiles;
void CountAndRemoveSecond(MissileType* missile)
{
    // Of three missiles the middle one goes, which is the telling case: a walk that read the next
    // link from the removed missile, after the callback had run, could lose the third.
    if (++updatedMissiles == 2)
        RemoveMissile(missile);
}

TEST_F(StraightShotsTest, AnUpdateMayRemoveItsMissileAndDamageTakesANullMissile)
{
    // The counter is a global and would otherwise carry over when the test is repeated in one
    // process.
    updatedMissiles = 0;
    WeaponSystemType* system = Weapon(
        WeaponCallbacksType{nullptr, nullptr, CountAndRemoveSecond, nullptr, nullptr, nullptr});
    for (i32 i = 0; i < 3; i++)
        Shot(system, 5000, 5000, HIGH, 0, 0, 0);
    UpdateMissiles();
    EXPECT_EQ(updatedMissiles, 3) << "the missile after the removed one is still updated";
    EXPECT_EQ(CountMissilesOf(system), 2);

    UnitType* trooper = Add(0x10, TROOPER, 2, 100, 100);
    // The list goes beyond the straight kinds to those that only deal damage. With no missile
    // there is no salvo index to read, and the slot has to come from the weapon.
    WeaponDamageCallback damages[] = {WeaponDamage_JEEP,        WeaponDamage_SPG,        WeaponDamage_STEALTHLASER,
                                      WeaponDamage_LASERTURRET, WeaponDamage_BIRDOFPREY, WeaponDamage_PHOENIX,
                                      WeaponDamage_BANSHEE,     WeaponDamage_ROBOTURRET, WeaponDamage_GUNTUR,
                                      WeaponDamage_DREADNOUGHT, WeaponDamage_HOVERTANK,  WeaponDamage_MK1WALKER,
                                      WeaponDamage_ATTACKDRONE};
    for (WeaponDamageCallback damage : damages) {
        // The bound is loose on purpose: the point is that the call returns at all with a null
        // missile, and then with a null target as well. Only the JEEP's exact value is pinned,
        // below.
        EXPECT_GE(damage(system, trooper, nullptr), 0) << WeaponCallbackName(damage);
        EXPECT_GE(damage(system, nullptr, nullptr), 0) << WeaponCallbackName(damage);
    }
    EXPECT_EQ(WeaponDamage_JEEP(system, trooper, nullptr), 0) << "a blast from a bullet hurts nobody";
}

// The damage table of the straight kinds and of the kinds that only deal damage.
TEST_F(StraightShotsTest, EachKindDealsTheDamageOfItsTable)
{
    // Two things select a damage: the target's type, as with the SPG's 4 against HUMAN_PLANE and 2
    // otherwise, and the weapon's slot, as with the DREADNOUGHT's 100 in slot 0 and 10 in slot 2.
    // The rows without a target expect the same value as the rows against a TANK.
    struct {
        WeaponDamageCallback damage;
        i32 slot;
        u8 targetType; // 0: no target
        i32 expected;
    } cases[] = {
        {WeaponDamage_SPG, 0, HUMAN_PLANE, 4},
        {WeaponDamage_SPG, 0, TANK, 2},
        {WeaponDamage_SPG, 0, 0, 2},
        {WeaponDamage_STEALTHLASER, 0, TANK, 12},
        {WeaponDamage_LASERTURRET, 0, TANK, 10},
        {WeaponDamage_BIRDOFPREY, 1, TANK, 12},
        {WeaponDamage_PHOENIX, 0, TROOPER, 18},
        {WeaponDamage_BANSHEE, 0, TANK, 5},
        {WeaponDamage_ROBOTURRET, 0, TANK, 6},
        {WeaponDamage_GUNTUR, 1, TANK, 10},
        {WeaponDamage_GUNTUR, 3, HUMAN_PLANE, 20},
        {WeaponDamage_DREADNOUGHT, 0, TANK, 100},
        {WeaponDamage_DREADNOUGHT, 2, TANK, 10},
        {WeaponDamage_HOVERTANK, 0, TROOPER, 10},
        {WeaponDamage_MK1WALKER, 0, TROOPER, 2},
        {WeaponDamage_MK1WALKER, 0, TANK, 5},
        {WeaponDamage_MK1WALKER, 0, 0, 5},
        {WeaponDamage_ATTACKDRONE, 1, TANK, 32},
    };
    u32 guid = 0x100;
    for (const auto& c : cases) {
        // The weapon carries the SPG's callbacks in each row, which does no harm: the damage
        // function under test is called directly, and the weapon supplies the slot.
        WeaponSystemType* system = Weapon(WEAPON_KIND(SPG), c.slot);
        UnitType* target = c.targetType ? Add(guid++, c.targetType, 2, 1000, 1000) : nullptr;
        MissileType* missile = Shot(system, 1000, 1000, HIGH, 0, 0, 0);
        EXPECT_EQ(c.damage(system, target, missile), c.expected)
            << WeaponCallbackName(c.damage) << " slot " << c.slot << " type " << (int)c.targetType;
        RemoveMissile(missile);
        FreeWeaponSystem(system);
    }
}

// A JEEP salvo of five: shots 0, 2 and 4 deal damage, 1 and 3 none.
TEST_F(StraightShotsTest, AJeepSalvoAlternatesDamagingAndHarmlessShots)
{
    WeaponSystemType* system = Weapon(WEAPON_KIND(JEEP), 0, 5, 2);
    UnitType* jeep = Shooter(0x20, 5000, 5000, GROUND, TANK, 9000, 5000, GROUND);
    UnitType* tank = jeep->target;
    // Fifteen frames leave room for five shots with four gaps of three frames, a spacing of 2
    // being two idle frames between shots. The reload of 40 keeps a second salvo from starting.
    // FireFrames does not call UpdateMissiles, so the shots stay listed where they were created.
    FireFrames(jeep, 0, 2 + 4 * 3 + 1);
    std::vector<i32> indices, damage;
    for (MissileType* missile = missileListHead->next; missile; missile = missile->next)
        if (missile->weaponSystem == system) {
            indices.push_back(missile->salvoIndex);
            damage.push_back(WeaponDamage_JEEP(system, tank, missile));
        }
    // This also pins the list order: new missiles go behind older ones, so the indices read 0 to 4
    // from the front.
    EXPECT_EQ(indices, (std::vector<i32>{0, 1, 2, 3, 4}));
    EXPECT_EQ(damage, (std::vector<i32>{1, 0, 1, 0, 1}));
}

// What each kind's fire callback gives its shot: its speed toward the
// target, its light, the firing unit's frame and the fuse.
TEST_F(StraightShotsTest, EachKindLaunchesItsShotWithItsSpeedLightAndFrame)
{
    // The light holds radius, red, green and blue in that order, matching the array built from the
    // shot below. A timer of 0 stands for kinds whose fire callback sets no fuse; only SPG, GUNTUR
    // and ROBOTURRET set one.
    struct {
        const char* name;
        WeaponCallbacksType callbacks;
        i32 slot;
        i32 speed;
        u8 light[4];
        i32 unitFrame; // -1: left as it was (7)
        i16 timer;
    } cases[] = {
        {"JEEP", WEAPON_KIND(JEEP), 0, 250, {15, 28, 12, 0}, -1, 0},
        {"QORNTRACER", WEAPON_KINDS(JEEP, QORNTRACER, JEEP, QORNTRACER), 0, 250, {15, 25, 5, 0}, -1, 0},
        {"INFANTRY", WEAPON_KINDS(JEEP, INFANTRY, JEEP, JEEP), 0, 250, {15, 28, 12, 0}, -1, 0},
        {"SPG", WEAPON_KIND(SPG), 0, 300, {15, 28, 12, 0}, -1, 50},
        {"GUNTUR", WEAPON_KINDS(GUNTUR, GUNTUR, SPG, SPG), 1, 300, {15, 28, 12, 0}, 100, 50},
        {"STEALTHLASER", WEAPON_KIND(STEALTHLASER), 0, 350, {15, 28, 12, 0}, 255, 0},
        {"BIRDOFPREY", WEAPON_KINDS(BIRDOFPREY, BIRDOFPREY, STEALTHLASER, BIRDOFPREY), 0, 400, {15, 28, 12, 0}, -1, 0},
        {"DREADNOUGHT", WEAPON_KIND(DREADNOUGHT), 0, 350, {15, 28, 12, 0}, 255, 0},
        {"LASERTURRET", WEAPON_KIND(LASERTURRET), 0, 200, {25, 10, 25, 32}, 255, 0},
        {"PHOENIX", WEAPON_KIND(PHOENIX), 0, 300, {15, 28, 12, 0}, -1, 0},
        {"BANSHEE", WEAPON_KIND(BANSHEE), 0, 600, {15, 15, 30, 5}, -1, 0},
        {"ROBOTURRET", WEAPON_KIND(ROBOTURRET), 0, 500, {15, 28, 12, 0}, -1, 40},
    };
    u32 guid = 0x100;
    for (const auto& c : cases) {
        WeaponSystemType* system = Weapon(c.callbacks, c.slot);
        // Shooter and target share x and height and lie 20000 apart along y, so the speed should
        // be almost wholly in vy.
        UnitType* shooter = Shooter(guid, 5000, 5000, HIGH, TANK, 5000, 25000, HIGH);
        guid += 2;
        // 7 is a marker that none of the kinds writes: still finding it proves the callback left
        // the frame alone, while 255 or 100 shows that it was set.
        shooter->animCount = 7;
        EXPECT_EQ(system->fireCallback(shooter, system), 1) << c.name;
        MissileType* shot = FirstMissileOf(system);
        ASSERT_NE(shot, nullptr) << c.name;
        double speed = std::sqrt((double)shot->vx * shot->vx + (double)shot->vy * shot->vy +
                                 (double)shot->vz * shot->vz);
        // The step is stored in whole numbers per axis, so its length can miss the nominal speed
        // slightly; hence the tolerance of 2.
        EXPECT_NEAR(speed, c.speed, 2.0) << c.name;
        EXPECT_GT(shot->vy, 0) << c.name << " flies toward the target";
        u8 light[4] = {shot->lightRadius, shot->lightRed, shot->lightGreen, shot->lightBlue};
        EXPECT_EQ(std::memcmp(light, c.light, 4), 0) << c.name;
        EXPECT_EQ(shot->timer, c.timer) << c.name;
        EXPECT_EQ(shooter->animCount, c.unitFrame < 0 ? 7 : c.unitFrame) << c.name;
        RemoveMissile(shot);
        FreeWeaponSystem(system);
    }
}

// A full pool: the kinds log their line and make nothing, PHOENIX and
// BANSHEE without a line, the launchers of the GUNTUR and DREADNOUGHT too;
// a slot of another kind fires nothing.
TEST_F(StraightShotsTest, AFullPoolIsLoggedByEveryKindButTwoAndOtherSlotsFireNothing)
{
    // The filler takes every free missile until CreateMissile returns null. Its slot 5 keeps it
    // apart from slots 0, 2 and 3 used by the weapons under test.
    WeaponSystemType* filler = Weapon(WEAPON_KIND(JEEP), 5);
    while (CreateMissile(0, 0, HIGH, nullptr, nullptr, filler)) {
    }
    struct {
        const char* name;
        WeaponCallbacksType callbacks;
        int logs;
    } cases[] = {
        {"JEEP", WEAPON_KIND(JEEP), 1},
        {"QORNTRACER", WEAPON_KINDS(JEEP, QORNTRACER, JEEP, QORNTRACER), 1},
        {"INFANTRY", WEAPON_KINDS(JEEP, INFANTRY, JEEP, JEEP), 1},
        {"SPG", WEAPON_KIND(SPG), 1},
        {"STEALTHLASER", WEAPON_KIND(STEALTHLASER), 1},
        {"BIRDOFPREY", WEAPON_KINDS(BIRDOFPREY, BIRDOFPREY, STEALTHLASER, BIRDOFPREY), 1},
        {"DREADNOUGHT", WEAPON_KIND(DREADNOUGHT), 1},
        {"LASERTURRET", WEAPON_KIND(LASERTURRET), 1},
        {"ROBOTURRET", WEAPON_KIND(ROBOTURRET), 1},
        {"PHOENIX", WEAPON_KIND(PHOENIX), 0},
        {"BANSHEE", WEAPON_KIND(BANSHEE), 0},
    };
    UnitType* shooter = Shooter(0x30, 5000, 5000, HIGH, TANK, 5000, 25000, HIGH);
    for (const auto& c : cases) {
        WeaponSystemType* system = Weapon(c.callbacks);
        EXPECT_EQ(system->fireCallback(shooter, system), 0) << c.name;
        std::string line = std::string("WeaponFire_") + c.name + ": Could not create missile\n";
        // The log is searched for the exact line, newline included, so rewording a kind's message
        // breaks this check. For PHOENIX and BANSHEE the expected count is 0, which pins their
        // silence.
        EXPECT_EQ(CountLogged(line), c.logs) << c.name;
        FreeWeaponSystem(system);
    }
    struct {
        const char* name;
        WeaponCallbacksType callbacks;
        i32 slot;
        // Counts add up over the whole test. The DREADNOUGHT already logged once from slot 0 in
        // the loop above, so slot 2 brings it to 2; the GUNTUR was not in that table, so slot 3
        // brings it to 1.
        int logs; // with those of the kind's other slots above
    } launchers[] = {{"GUNTUR", WEAPON_KIND(GUNTUR), 3, 1}, {"DREADNOUGHT", WEAPON_KIND(DREADNOUGHT), 2, 2}};
    for (const auto& c : launchers) {
        WeaponSystemType* system = Weapon(c.callbacks, c.slot);
        EXPECT_EQ(system->fireCallback(shooter, system), 0) << c.name << " slot " << c.slot;
        EXPECT_EQ(CountLogged(std::string("WeaponFire_") + c.name + ": Could not create missile\n"), c.logs) << c.name;
        FreeWeaponSystem(system);
    }
    // The pool is emptied first, so that the 0 returned next comes from the slot and not from a
    // lack of missiles.
    ResetMissileList();
    WeaponSystemType* mount = Weapon(WEAPON_KIND(GUNTUR), 0);
    EXPECT_EQ(WeaponFire_GUNTUR(shooter, mount), 0) << "the GUNTUR's slot 0 is not a gun";
    FreeWeaponSystem(mount);
    EXPECT_EQ(missileCount, 0);
}

// Off the map a shot is removed at once, without an effect, a sound or a
// draw from the generator.
TEST_F(StraightShotsTest, AShotLeavingTheMapIsRemovedSilently)
{
    MissileUpdateCallback updates[] = {MissileUpdate_JEEP,        MissileUpdate_SPG,        MissileUpdate_STEALTHLASER,
                                       MissileUpdate_LASERTURRET, MissileUpdate_PHOENIX,    MissileUpdate_BANSHEE,
                                       MissileUpdate_ROBOTURRET,  MissileUpdate_DREADNOUGHT};
    // The level is 32 tiles of 1024 units wide, so the edge lies at 32768. The level is square,
    // and the same value serves for x and y.
    i32 edge = level.width * 1024;
    struct {
        i32 x, y, vx, vy;
    } exits[] = {{100, 5000, -200, 0}, {5000, 100, 0, -200}, {edge - 100, 5000, 200, 0}, {5000, edge - 100, 0, 200}};
    // Each shot starts 100 units inside one edge and steps 200 outward, so a single update carries
    // it 100 units past: x goes from 100 to -100, or from 32668 to 32868.
    for (MissileUpdateCallback update : updates) {
        WeaponSystemType* system = Weapon(
            WeaponCallbacksType{WeaponDamage_JEEP, WeaponFire_JEEP, update, nullptr, nullptr, nullptr});
        for (const auto& e : exits) {
            MissileType* shot = Shot(system, e.x, e.y, HIGH, e.vx, e.vy, 0);
            // These shots skip the fire callback, which would have set the fuse of the kinds that
            // have one. A timer of 30 ensures that leaving the map, not a spent fuse, ends the
            // shot.
            shot->timer = 30;
            u32 seed = randomSeed;
            UpdateMissiles();
            EXPECT_EQ(CountMissilesOf(system), 0) << WeaponCallbackName(update) << " at " << e.x << "," << e.y;
            EXPECT_EQ(animFXCount, 0) << WeaponCallbackName(update);
            // An unchanged seed stands for silence, and it also keeps the random sequence of the
            // game independent of shots that fly off the map.
            EXPECT_EQ(DrawsSince(seed), 0) << WeaponCallbackName(update);
        }
        FreeWeaponSystem(system);
    }
}

// The ground contact of each kind: the effect it leaves, at the ground,
// with the deck flag of the missile.
TEST_F(StraightShotsTest, EachKindLeavesItsEffectWhereItStrikesTheGround)
{
    struct {
        MissileUpdateCallback update;
        u8 effect; // FX_NONE: none
        i32 size;
        i8 frameRate;
    } cases[] = {
        {MissileUpdate_JEEP, FX_NONE, 0, 0},
        {MissileUpdate_SPG, FX_SHELLHIT, 400, 2},
        {MissileUpdate_STEALTHLASER, FX_LASERBLU, 400, 2},
        {MissileUpdate_DREADNOUGHT, FX_LASERBLU, 400, 2},
        {MissileUpdate_LASERTURRET, FX_SMALLX, 600, 2},
        {MissileUpdate_PHOENIX, FX_SMALLX, 512, 1},
        {MissileUpdate_BANSHEE, FX_TINYXG, 512, 1},
        {MissileUpdate_ROBOTURRET, FX_TINYX, 400, 2},
    };
    for (const auto& c : cases) {
        // Each kind runs twice, without and with the deck flag, to show that the effect takes over
        // the flag rather than having it fixed.
        for (u8 deck : {(u8)0, (u8)MISSILE_ON_DECK}) {
            WeaponSystemType* system = Weapon(
                WeaponCallbacksType{nullptr, nullptr, c.update, nullptr, nullptr, nullptr});
            // One update takes the shot from 430 to 330, below the ground at 400, so it strikes in
            // the first frame. The sideways step of 40 moves the strike away from the starting
            // point.
            MissileType* shot = Shot(system, 6000, 6000, GROUND + 30, 40, 0, -100);
            shot->flags = deck;
            shot->timer = 30;
            UpdateMissiles();
            const char* name = WeaponCallbackName(c.update);
            EXPECT_EQ(CountMissilesOf(system), 0) << name;
            std::vector<AnimFXType> effects = Effects();
            if (c.effect == FX_NONE) {
                EXPECT_TRUE(effects.empty()) << name;
            } else {
                ASSERT_EQ(effects.size(), 1u) << name;
                EXPECT_EQ(effects[0].effect, c.effect) << name;
                EXPECT_EQ(effects[0].width, c.size) << name;
                EXPECT_EQ(effects[0].height, c.size) << name;
                EXPECT_EQ(effects[0].frameRate, c.frameRate) << name;
                EXPECT_EQ(effects[0].loops, 1) << name;
                EXPECT_EQ(effects[0].flags & ANIMFX_FAR_BACK, deck ? ANIMFX_FAR_BACK : 0) << name;
                // The height is compared only for the other effects, so for LASERTURRET, PHOENIX
                // and ROBOTURRET this test pins no height. The ground is looked up at the effect's
                // own position, not the shot's start.
                if (c.effect != FX_SMALLX && c.effect != FX_TINYX) {
                    EXPECT_EQ(effects[0].z, GetGroundHeight(&level, effects[0].x, effects[0].y)) << name;
                }
            }
            // The next round expects exactly one effect, or none, so leftovers must go. The next
            // link is read afresh each time because the removed effect's own link can no longer be
            // relied on.
            while (animFXListHead->next)
                RemoveAnimFX(animFXListHead->next);
            FreeWeaponSystem(system);
        }
    }
}

// An SPG shot that meets nothing bursts in the air on its 50th frame.
TEST_F(StraightShotsTest, AnSpgShotThatMissesBurstsInTheAirAfterFiftyFrames)
{
    WeaponSystemType* system = Weapon(WEAPON_KIND(SPG));
    // The target is 27000 units away along y, and 50 frames at speed 300 cover only 15000, so the
    // fuse always ends this flight before a hit can.
    UnitType* gun = Shooter(0x40, 3000, 3000, GROUND, HUMAN_PLANE, 3000, 30000, 9000);
    ASSERT_EQ(WeaponFire_SPG(gun, system), 1);
    while (animFXListHead->next)
        RemoveAnimFX(animFXListHead->next); // the launch puff
    for (i32 frame = 1; frame < 50; frame++) {
        UpdateMissiles();
        ASSERT_EQ(CountMissilesOf(system), 1) << "frame " << frame;
    }
    // No effect may appear during the first 49 updates; the shell leaves no trail, and the burst
    // belongs to the 50th alone.
    EXPECT_EQ(animFXCount, 0);
    UpdateMissiles();
    EXPECT_EQ(CountMissilesOf(system), 0);
    std::vector<AnimFXType> effects = Effects();
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0].effect, FX_SHELLHIT);
    EXPECT_EQ(effects[0].width, 400);
    // The aim climbs 8600 over 27000, about 91 a frame at speed 300, so after 50 frames the shell
    // is near 4950, well above both the ground and this bound.
    EXPECT_GT(effects[0].z, 3000) << "in the air";
}

// The SPG's launch puff rises from the muzzle even when the aim fails
// (the target within the minimum range), but nothing else happens then.
TEST_F(StraightShotsTest, AnSpgShotRefusedForTheMinimumRangeStillPuffsSmoke)
{
    // Built directly because Weapon fixes the minimum range at 0; here it is 4, and the target
    // stands only 10 units from the gun.
    WeaponSystemType* system = CreateWeaponSystem(GUNNER, 0, TARGETCLASS_GROUND, 20, 4, 40, 1, 0, 0, 100, 50, nullptr,
                                                  0, 0, 0, 0, 0, 0, WEAPON_KIND(SPG));
    UnitType* gun = Shooter(0x50, 3000, 3000, GROUND, TANK, 3010, 3000, GROUND);
    u32 seed = randomSeed;
    // The return value is 1 although no shell was made, so it does not tell a caller that a
    // missile exists.
    EXPECT_EQ(WeaponFire_SPG(gun, system), 1);
    EXPECT_EQ(missileCount, 0) << "no shell and no muzzle flash";
    EXPECT_EQ(DrawsSince(seed), 0) << "no sound";
    std::vector<AnimFXType> effects = Effects();
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0].effect, FX_SMOKE_TRAIL);
    EXPECT_EQ(effects[0].vz, 20);
    EXPECT_EQ(effects[0].flags & ANIMFX_BLENDED, ANIMFX_BLENDED);
}

// The outpost's barrels turn with the frame only while a rocket flies,
// and a rocket that meets nothing bursts after 40 frames.
TEST_F(StraightShotsTest, TheOutpostsBarrelsSpinOnlyWhileItsRocketFlies)
{
    WeaponSystemType* system = Weapon(WEAPON_KIND(ROBOTURRET));
    // At speed 500 the rocket covers 20000 in its 40 frames, short of the 27000 to the target, so
    // it ends by its fuse.
    UnitType* outpost = Shooter(0x60, 3000, 3000, HIGH, HUMAN_PLANE, 3000, 30000, HIGH + 2000);
    ASSERT_EQ(WeaponFire_ROBOTURRET(outpost, system), 1);
    while (animFXListHead->next)
        RemoveAnimFX(animFXListHead->next);
    // Starting at 100 makes the first expected frame 101 % 8 = 5, so a barrel left at 0 or counted
    // from the launch would fail at once.
    gframecount = 100;
    for (i32 frame = 1; frame < 40; frame++) {
        gframecount++;
        UpdateMissiles();
        EXPECT_EQ(outpost->animCount, gframecount % 8);
    }
    gframecount++;
    UpdateMissiles();
    EXPECT_EQ(CountMissilesOf(system), 0);
    ASSERT_EQ(animFXCount, 1);
    EXPECT_EQ(animFXListHead->next->effect, FX_TINYX);
    // A burst in the air is half as wide as the 400 of one on the ground, which tells the two
    // endings apart.
    EXPECT_EQ(animFXListHead->next->width, 200);
    u8 frame = outpost->animCount;
    // The frame count runs on from 140 to 145 here. Barrels still turning would end on 145 % 8 =
    // 1, while the last frames of the flight gave 3 or 4, so the comparison below would catch it.
    for (i32 i = 0; i < 5; i++) {
        gframecount++;
        UpdateMissiles();
    }
    EXPECT_EQ(outpost->animCount, frame) << "still once the rocket is gone";
}

// Two JEEPs firing in the same frames share one tracer sound per 15
// frames, and each salvo's first shot sounds; a rifle keeps its own timer.
TEST_F(StraightShotsTest, TracerSoundsAreThrottledPerKindButEachSalvoOpensWithOne)
{
    WeaponSystemType* system = Weapon(WEAPON_KIND(JEEP));
    WeaponSystemType* rifle = CreateWeaponSystem(TROOPER, 0, TARGETCLASS_GROUND, 20, 0, 40, 1, 0, 0, 100, 50, nullptr,
                                                 0, 0, 0, 0, 0, 0, WEAPON_KINDS(JEEP, INFANTRY, JEEP, JEEP));
    // Both JEEPs use one weapon but are separate units, so a timer kept for each unit would show
    // up as two sounds at frame 16 instead of one.
    UnitType* first = Shooter(0x70, 3000, 3000, HIGH, TANK, 3000, 20000, HIGH);
    UnitType* second = Shooter(0x72, 4000, 3000, HIGH, TANK, 4000, 20000, HIGH);
    UnitType* trooper = Add(0x74, TROOPER, 1, 5000, 3000);
    trooper->z = HIGH, trooper->target = first->target;
    struct {
        i32 frame;
        u8 shot; // the salvo shot count of both JEEPs
        i32 sounds;
    } frames[] = {{1, 0, 2}, {3, 1, 0}, {15, 1, 0}, {16, 1, 1}, {20, 1, 0}, {22, 0, 2}, {36, 2, 0}, {37, 3, 1}};
    // Frame 1 opens both salvos: 2 sounds. Frames 3 and 15 are less than 15 after it: none. At 16
    // the first JEEP sounds and the second finds the timer restarted: 1. Frame 22 opens both again
    // and restarts the timer too, which frame 36 proves: it is 20 after 16 but only 14 after 22,
    // so it is silent, and 37 sounds.
    for (const auto& f : frames) {
        gframecount = f.frame;
        SalvoShotCount(first, 0) = SalvoShotCount(second, 0) = f.shot;
        u32 seed = randomSeed;
        WeaponFire_JEEP(first, system);
        WeaponFire_JEEP(second, system);
        EXPECT_EQ(DrawsSince(seed), f.sounds) << "frame " << f.frame;
        // The rifle's count is held at 1, so it never opens a salvo and its timer alone decides.
        SalvoShotCount(trooper, 0) = 1;
        seed = randomSeed;
        WeaponFire_INFANTRY(trooper, rifle);
        // The rifle sounds at 1, at 16 and at 36, the first listed frame at least 15 after 16. It
        // fires after the JEEPs in each frame, so a shared timer would have silenced it at 1 and
        // 16.
        EXPECT_EQ(DrawsSince(seed), f.frame == 1 ? 1 : f.frame == 16 || f.frame == 36 ? 1 : 0) << "frame " << f.frame;
    }
    FreeWeaponSystem(rifle);
}

// The tracer timers gate a draw from the generator: a game begun after
// another draws the same numbers as the first only when they are reset.
TEST_F(StraightShotsTest, ASecondGameDrawsAsTheFirstOnceTheTracerTimersAreReset)
{
    WeaponSystemType* system = Weapon(WEAPON_KIND(JEEP));
    UnitType* jeep = Shooter(0x80, 3000, 3000, HIGH, TANK, 3000, 20000, HIGH);
    // One game restarts the generator, fires every frame for 40 frames and returns the final seed
    // as a fingerprint of how many numbers were drawn. A shot count of 1 leaves the sounding to
    // the timer.
    auto game = [&](i32 firstFrame) {
        ResetGameRandom();
        for (i32 frame = firstFrame; frame < firstFrame + 40; frame++) {
            gframecount = frame;
            SalvoShotCount(jeep, 0) = 1;
            WeaponFire_JEEP(jeep, system);
        }
        ResetMissileList();
        return randomSeed;
    };
    u32 first = game(0);
    // The first game's last sound falls late in its 40 frames. When the count starts again at 0
    // that timer lies ahead of it, so fewer sounds are played and the seed ends elsewhere.
    EXPECT_NE(game(0), first) << "left as the first game ended, the timer silences the second game's start";
    ResetWeaponKinds();
    // A game at frames 400 to 439 leaves the timer far beyond the next start, so the reset that
    // follows is shown to work from a late frame too.
    game(400);
    ResetWeaponKinds();
    EXPECT_EQ(game(0), first);
}

} // namespace
