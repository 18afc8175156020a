#include "weapons/families_fixture.h"

#include "weapons/missiles.h"
#include "world/heights.h"

namespace {

struct BombsTest : FamiliesTest {};

// The bombs of one frame share their heading and speed offsets; those of
// the next frame take others; nothing is drawn from the game's generator.
TEST_F(BombsTest, BombsOfOneFrameShareTheirOffsets)
{
    UnitType* bomber = Place(0x10, STEALTHBOMBER, 1, 8000, 8000, HIGH);
    bomber->heading = 400, bomber->speed = 120;
    bomber->target = Place(0x11, TANK, 2, 8000, 9000);
    WeaponSystemType* mounts[4];
    for (i32 slot = 0; slot < 4; slot++)
        mounts[slot] = Weapon(STEALTHBOMBER, slot, WEAPON_KIND(STBOMB), -140 + 93 * slot, 0, 0);
    u32 seed = randomSeed;
    std::vector<std::pair<i32, i32>> offsets;
    for (i32 frame : {40, 41}) {
        gframecount = frame;
        for (WeaponSystemType* mount : mounts)
            ASSERT_EQ(WeaponFire_STBOMB(bomber, mount), 1);
        for (WeaponSystemType* mount : mounts) {
            const MissileType* bomb = MissilesOf(mount).back();
            offsets.push_back({bomb->heading - bomber->heading, bomb->speed - bomber->speed});
            EXPECT_GE(bomb->heading - bomber->heading, -80);
            EXPECT_LE(bomb->heading - bomber->heading, 80);
            EXPECT_GE(bomb->speed - bomber->speed, -30);
            EXPECT_LE(bomb->speed - bomber->speed, 30);
        }
    }
    EXPECT_EQ(DrawsSince(seed), 0);
    for (i32 i = 1; i < 4; i++) {
        EXPECT_EQ(offsets[i], offsets[0]) << "one frame, slot " << i;
        EXPECT_EQ(offsets[4 + i], offsets[4]) << "the next frame, slot " << i;
    }
    EXPECT_NE(offsets[0], offsets[4]) << "frames differ";
}

// A stick sounds on every fourth bomb only (the test root has no samples,
// so each sound asked for is logged as an unknown sample).
TEST_F(BombsTest, AStickSoundsOnEveryFourthBomb)
{
    WeaponSystemType* mount = Weapon(STEALTHBOMBER, 0, WEAPON_KIND(STBOMB));
    std::vector<i32> sounded;
    for (u8 index = 0; index < 14; index++) {
        MissileType* bomb = CreateMissile(4000 + 1500 * (index % 7), 4000 + 8000 * (index / 7), GROUND + 2, nullptr,
                                          nullptr, mount);
        bomb->salvoIndex = index;
        bomb->vz = -5;
        i32 explosions = EffectsOf(FX_EXPLODE2);
        i32 sounds = CountLogged("Invalid sample number 143");
        mount->missileUpdateCallback(bomb);
        ASSERT_EQ(EffectsOf(FX_EXPLODE2) - explosions, 1);
        if (CountLogged("Invalid sample number 143") > sounds)
            sounded.push_back(index);
    }
    EXPECT_EQ(sounded, (std::vector<i32>{0, 4, 8, 12}));
}

// A depth charge that has rested in the water bursts against submarines
// only, its damage falling with the distance (50 full, 256 at the centre
// down to 0 at 8000); a surface ship beside it is untouched.
TEST_F(BombsTest, ADepthChargeHurtsSubmarinesByDistanceAndNoShip)
{
    struct {
        const char* name;
        u8 type;
        i32 distance;
        i32 damage;
    } cases[] = {
        {"submarine at 7000 (fraction 32)", SUBMARINE, 7000, 6},
        {"submarine at 4000 (fraction 128)", SUBMARINE, 4000, 25},
        {"hunter beneath it", HUNTER, 0, 50},
        {"surface ship beside it", HUMAN_SHIP, 100, 0},
        {"submarine out of reach", SUBMARINE, 8100, 0},
    };
    WeaponSystemType* rack = Weapon(MINESWEEPER, 1, WEAPON_KIND(MINESWEEPER));
    i32 x = SEA_START + 500;
    u32 guid = 0x100;
    for (const auto& c : cases) {
        x += 1000;
        UnitType* unit = Place(guid++, c.type, 1, x, 4000 + c.distance);
        i32 before = unit->hitPoints;
        MissileType* charge = CreateMissile(x, 4000, GetGroundHeight(&level, x, 4000), nullptr, nullptr, rack);
        charge->timer = 20;
        i32 splashes = EffectsOf(FX_SPLASH);
        rack->missileUpdateCallback(charge);
        EXPECT_EQ(missileCount, 0) << c.name;
        EXPECT_EQ(EffectsOf(FX_SPLASH) - splashes, 1) << c.name;
        EXPECT_EQ(before - unit->hitPoints, c.damage) << c.name;
        RemoveUnit(unit);
    }
}

// Successive depth charges of the type fall on alternate sides, across
// every MINESWEEPER together; one that comes down on land is just gone.
TEST_F(BombsTest, MinesweeperChargesAlternateSidesAcrossTheType)
{
    WeaponSystemType* rack = Weapon(MINESWEEPER, 1, WEAPON_KIND(MINESWEEPER), 236, -68, 176);
    UnitType* first = Place(0x10, MINESWEEPER, 1, SEA_START + 2000, 8000);
    UnitType* second = Place(0x11, MINESWEEPER, 1, SEA_START + 5000, 8000);
    first->target = second->target = Place(0x12, SUBMARINE, 2, SEA_START + 3000, 12000);
    std::vector<int> sides;
    for (UnitType* ship : {first, second, first, second}) {
        ASSERT_EQ(WeaponFire_MINESWEEPER(ship, rack), 1);
        sides.push_back(MissilesOf(rack).back()->vx > 0 ? 1 : -1);
    }
    EXPECT_EQ(sides, (std::vector<int>{-1, 1, -1, 1}));

    ResetMissileList();
    MissileType* charge = CreateMissile(8000, 8000, GROUND, nullptr, nullptr, rack);
    i32 effects = animFXCount;
    rack->missileUpdateCallback(charge);
    EXPECT_EQ(missileCount, 0);
    EXPECT_EQ(animFXCount, effects) << "a charge on land makes nothing";
}

// The side is not saved: each game, new or loaded, starts from the side the
// rack was made with, whatever the last game's shots left.
TEST_F(BombsTest, EveryGameStartsTheMinesweepersChargesFromTheSameSide)
{
    WeaponSystemType* rack = Weapon(MINESWEEPER, 1, WEAPON_KIND(MINESWEEPER), 236, -68, 176);
    UnitType* ship = Place(0x10, MINESWEEPER, 1, SEA_START + 2000, 8000);
    ship->target = Place(0x12, SUBMARINE, 2, SEA_START + 3000, 12000);
    for (int shotsBefore : {0, 1, 2, 3}) {
        for (int i = 0; i < shotsBefore; i++)
            ASSERT_EQ(WeaponFire_MINESWEEPER(ship, rack), 1);
        ResetWeaponKinds();
        ASSERT_EQ(WeaponFire_MINESWEEPER(ship, rack), 1);
        EXPECT_LT(MissilesOf(rack).back()->vx, 0) << shotsBefore << " shots in the game before";
        ResetMissileList();
    }
}

// A torpedo runs at the sea bed; one that reaches the shore bursts without
// damage, and one in open water bursts at the end of its run.
TEST_F(BombsTest, ATorpedoBurstsHarmlesslyAtTheShoreAndAtTheEndOfItsRun)
{
    WeaponSystemType* tubes = Weapon(SUBMARINE, 0, WEAPON_KIND(SUBMARINE));
    struct {
        const char* name;
        i32 x, vx;
        i32 frames;
    } cases[] = {{"toward the shore", SEA_START + 945, -90, 11}, {"along the sea", SEA_START + 2000, 0, 200}};
    UnitType* tank = Place(0x10, TANK, 2, SEA_START - 500, 8000);
    for (const auto& c : cases) {
        MissileType* torpedo = CreateMissile(c.x, 8000, SEA_BED + 100, nullptr, nullptr, tubes);
        torpedo->vx = c.vx, torpedo->vy = c.vx ? 0 : 20, torpedo->timer = 200;
        i32 frames = 0;
        while (!MissilesOf(tubes).empty() && frames < 300) {
            Fly(1);
            frames++;
            if (!MissilesOf(tubes).empty()) {
                EXPECT_EQ(torpedo->z, SEA_BED) << c.name;
            }
        }
        EXPECT_EQ(frames, c.frames) << c.name;
    }
    EXPECT_EQ(tank->hitPoints, 300);
}

} // namespace
