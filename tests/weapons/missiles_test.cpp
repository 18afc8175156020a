/*
 * Checks the fixed pool of missiles from slot allocation to drawing. CreateMissile takes a slot
 * and links it at the tail of the list behind missileListHead, a setup function aims it, and
 * UpdateMissiles moves it until it is removed. Muzzle flashes and debris live in the same pool
 * under the global effect systems. For drawing, the live missiles are copied to a display list
 * whose entries find their units by GUID. The tests share the global pool and its counter, so the
 * order of launches and removals decides which slots come out.
 */
#include "weapons/weapons_fixture.h"

#include "game/handover.h"
#include "world/units.h"
#include "weapons/missiles.h"
#include "weapons/geometry.h"
#include "world/fog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

// Gives each test one gun to launch from, made after the base fixture has set up its state.
struct MissilePoolTest : WeaponsTest {
    WeaponSystemType* gun = nullptr;
    void SetUp() override
    {
        WeaponsTest::SetUp();
        gun = Gun(GUNNER, 0, 10, 1, 0);
    }
    MissileType* Launch(i32 x = 1000) { return CreateMissile(x, 1000, 500, nullptr, nullptr, gun); }
    // Starts after the head, which is an anchor and not a missile, and follows the links to null.
    // The result is in list order, which need not be slot order.
    static std::vector<MissileType*> Live()
    {
        std::vector<MissileType*> live;
        for (MissileType* m = missileListHead->next; m; m = m->next)
            live.push_back(m);
        return live;
    }
};

TEST_F(MissilePoolTest, TheFullPoolRefusesAndAFreedSlotBehindTheCursorIsReused)
{
    std::vector<MissileType*> made;
    for (i32 i = 0; i < MAX_MISSILES; i++)
        made.push_back(Launch(i));
    // A set drops duplicates, so a full-size set proves that no slot was handed out twice.
    EXPECT_EQ(std::set<MissileType*>(made.begin(), made.end()).size(), (size_t)MAX_MISSILES);
    EXPECT_EQ(Launch(), nullptr) << "the 257th";
    // RemoveMissile returns how many missiles are left, here 255 of 256. Slot 3 is then the only
    // free one, and the search has to wrap round to reach it.
    EXPECT_EQ(RemoveMissile(made[3]), MAX_MISSILES - 1);
    MissileType* again = Launch(999);
    EXPECT_EQ(again, made[3]);
    EXPECT_EQ(Live().back(), again) << "new missiles join at the tail";
    EXPECT_EQ(again->life, 600);
}

TEST_F(MissilePoolTest, ANewMissileTakesTheLaunchersSalvoShotAndTheDeckFlag)
{
    UnitType* launcher = Add(0x100, GUNNER, 1, 1000, 1000);
    UnitType* target = Add(0x101, GUNNER, 2, 2000, 1000);
    // SalvoShotCount gives a reference to the launcher's counter for weapon slot 0, and the new
    // missile copies its value.
    SalvoShotCount(launcher, 0) = 3;
    target->flags |= UNIT_ONBRIDGE;
    MissileType* missile = CreateMissile(1, 2, 3, launcher, target, gun);
    EXPECT_EQ(missile->salvoIndex, 3);
    EXPECT_EQ(missile->flags, MISSILE_ON_DECK);
    EXPECT_EQ(missile->lightRadius, 15);
    EXPECT_EQ(missile->lightRed, 28);
    EXPECT_EQ(missile->lightGreen, 12);
    // Forgetting a unit clears just the references to that unit: the missile lives on and keeps
    // its launcher.
    ForgetUnitInMissiles(target);
    EXPECT_EQ(missile->target, nullptr);
    EXPECT_EQ(missile->launcher, launcher);
}

TEST_F(MissilePoolTest, AMissileThatIsNeverRemovedGoesAfter600Frames)
{
    Launch();
    // A new missile has a life of 600, so it has to survive 599 updates and go on the next one.
    for (i32 frame = 0; frame < 599; frame++)
        UpdateMissiles();
    EXPECT_EQ(missileCount, 1);
    UpdateMissiles();
    EXPECT_EQ(missileCount, 0);
}

// The end of a game frees every slot, so a second game hands out the
// same slots in the same order as the first.
TEST_F(MissilePoolTest, AResetFreesEverySlotAndTheNextGameStartsAlike)
{
    // Removing a slot halfway makes the outcome depend on where the search for a free slot goes
    // on, not just on which slots are free.
    auto play = [&] {
        std::vector<MissileType*> slots;
        for (i32 i = 0; i < 5; i++)
            slots.push_back(Launch(i));
        RemoveMissile(slots[1]);
        slots.push_back(Launch(7));
        return slots;
    };
    std::vector<MissileType*> first = play();
    ResetMissileList();
    EXPECT_EQ(missileCount, 0);
    EXPECT_EQ(missileListHead->next, nullptr);
    // Compares the slots' addresses in order. For them to match, the reset must also put the
    // search back to its starting point.
    EXPECT_EQ(play(), first);
    ResetMissileList();
    for (i32 i = 0; i < MAX_MISSILES; i++)
        ASSERT_NE(Launch(i), nullptr) << "every slot is free again: " << i;
}

TEST(ArcScatterTest, TheFixedDrawGivesOneOffsetPerScatter)
{
    // The offset depends on the scatter alone, so the same scatter gives the same offset at each
    // call. The arc test below relies on this when it works out its expected speeds.
    struct {
        i32 scatter, offset;
    } const cases[] = {{0, 0}, {1, 1}, {2, 0}, {100, 27}, {160, 68}, {100000, 48620}};
    for (const auto& c : cases)
        EXPECT_EQ(ArcScatter(c.scatter), c.offset) << c.scatter;
}

// A lobbed shell flies toward its aim point plus the scatter on both axes,
// rises by a quarter of its length and comes down where it started from.
TEST_F(MissilePoolTest, ALobbedShellFliesItsArcTowardTheAimPointPlusTheScatter)
{
    UnitType* launcher = Add(0x100, GUNNER, 1, 2000, 2000);
    MissileType* shell = CreateMissile(2000, 2000, 500, launcher, nullptr, gun);
    ASSERT_EQ(SetupShellArc(shell, nullptr, launcher, 9200, 2000, 500, 100, 4, 0), 1);
    // The arc is counted from 0 to 720. At speed 100 a length of 7200 takes 72 steps, and 720 / 72
    // is 10 a step.
    EXPECT_EQ(shell->arcPhaseStep, 10);
    i32 top = shell->z, steps = 0;
    // A lobbed shell's speed field holds its progress along the arc, not a velocity, and the arc
    // ends at 720.
    while (shell->speed < 720) {
        MoveLobbedMissile(shell);
        top = std::max(top, shell->z);
        steps++;
    }
    EXPECT_EQ(steps, 72);
    EXPECT_EQ(shell->x, 9200);
    EXPECT_EQ(shell->y, 2000);
    EXPECT_NEAR(shell->z, 500, 1);
    EXPECT_EQ(top, 500 + 7200 / 4);
    i32 vz = shell->vz;
    MoveLobbedMissile(shell);
    EXPECT_EQ(shell->vz, vz - 16) << "past its arc it falls";
    for (i32 scatter : {0, 100, 4000}) {
        MissileType* scattered = CreateMissile(2000, 2000, 500, launcher, nullptr, gun);
        ASSERT_EQ(SetupShellArc(scattered, nullptr, launcher, 9200, 5000, 500, 100, 4, scatter), 1);
        // One offset goes to both axes. A scatter of 100 gives 27, so dx is 7227, dy is 3027 and
        // the length 7835; at speed 100 the shell gets vx 92 and vy 38, both rounded toward zero.
        i64 dx = 7200 + ArcScatter(scatter), dy = 3000 + ArcScatter(scatter);
        i64 length = (i64)std::sqrt((double)(dx * dx + dy * dy));
        EXPECT_EQ(scattered->vx, dx * 100 / length) << scatter;
        EXPECT_EQ(scattered->vy, dy * 100 / length) << scatter;
    }
}

TEST_F(MissilePoolTest, ALaunchThatCannotAimRemovesItsMissile)
{
    UnitType* launcher = Add(0x100, GUNNER, 1, 5000, 5000);
    UnitType* target = Add(0x101, GUNNER, 2, 5000, 5000);
    MissileType* shot = CreateMissile(5000, 5000, 600, launcher, target, gun);
    // Launcher and target share one spot, so there is no direction to fly in. The setup then
    // returns 0 and has already removed the missile, so a caller must not use the pointer
    // afterwards.
    EXPECT_EQ(SetupDirectShot(shot, target, launcher, 0, 0, 0, 200, 0), 0) << "range 0";
    EXPECT_EQ(missileCount, 0);
    // A minRange of 4 counts as 2048. A distance of 44 squares to 1936 and is refused, while 46
    // squares to 2116 and passes.
    gun->minRange = 4;
    // The minimum is compared unsquared with the squared distance: 2048 is
    // refused only within about 45 units.
    target->x = 5044;
    shot = CreateMissile(5000, 5000, 600, launcher, target, gun);
    EXPECT_EQ(SetupShellArc(shot, target, launcher, 0, 0, 0, 100, 4, 0), 0);
    target->x = 5046;
    // The refused shot was removed by the setup, so a second try needs a new missile.
    shot = CreateMissile(5000, 5000, 600, launcher, target, gun);
    EXPECT_EQ(SetupShellArc(shot, target, launcher, 0, 0, 0, 100, 4, 0), 1);
}

TEST_F(MissilePoolTest, AStraightShotFliesAtItsSpeedTowardTheTarget)
{
    UnitType* launcher = Add(0x100, GUNNER, 1, 5000, 5000);
    UnitType* target = Add(0x101, GUNNER, 2, 8000, 9000);
    MissileType* shot = CreateMissile(5000, 5000, 465, launcher, target, gun);
    ASSERT_EQ(SetupDirectShot(shot, target, launcher, 0, 0, 0, 250, 0), 1);
    // The target is 3000 and 4000 away, which makes 5000, or 20 frames at speed 250. That gives
    // 150 and 200 a frame, and 20 frames at -20 bring the shot from 465 down to 65.
    EXPECT_EQ(shot->vx, 150);
    EXPECT_EQ(shot->vy, 200);
    EXPECT_EQ(shot->vz, -20) << "aimed 65 above a target without a model";
    // Integer division comes first: 10240 / 250 is 40, doubled to 80, four times the frames this
    // shot needs.
    EXPECT_EQ(shot->maxFlight, 20 * 512 / 250 * 2);
    MoveMissileLinear(shot);
    EXPECT_EQ(shot->x, 5150);
}

TEST_F(MissilePoolTest, AHomingMissileTurnsHarderCloseToItsTarget)
{
    UnitType* target = Add(0x101, GUNNER, 2, 10000, 11000);
    struct {
        i32 y;
        i32 turn;
    } const cases[] = {{5000, 8}, {10000, 8 + ((2830 - 1000) >> 3)}};
    for (const auto& c : cases) {
        MissileType* missile = CreateMissile(10000, c.y, 400, nullptr, target, gun);
        missile->timer = 10, missile->speed = 100, missile->heading = 360;
        i32 change = 0;
        HomeMissileOnTarget(missile, 8, 8, 1, 0, &change, nullptr, 0, 0);
        EXPECT_EQ(change, -c.turn) << c.y;
        EXPECT_EQ(missile->heading, 360 - c.turn);
    }
}

TEST_F(MissilePoolTest, AMuzzleFlashLastsItsEightFrames)
{
    UnitType* unit = Add(0x100, GUNNER, 1, 5000, 5000);
    unit->heading = 100;
    StartMuzzleFlash(unit, gun, 0, 256, 0);
    ASSERT_EQ(missileCount, 1);
    MissileType* flash = missileListHead->next;
    // The flash belongs to the global effect system and not to the gun that was passed in, so
    // counting the gun's missiles would miss it.
    EXPECT_EQ(flash->weaponSystem, globalFXSystems[FX_MUZZLE_FLASH]);
    // The flash is turned by 720 against its unit: 100 + 720.
    EXPECT_EQ(flash->heading, 820);
    EXPECT_EQ(flash->z, 80) << "the gun's muzzle height in world units";
    for (i32 frame = 0; frame < 7; frame++)
        UpdateMissiles();
    EXPECT_EQ(missileCount, 1);
    UpdateMissiles();
    EXPECT_EQ(missileCount, 0);
}

// Debris draws heading, pitch, roll, then x, y, z speeds and three spins,
// and falls until it is below the ground.
TEST_F(MissilePoolTest, DebrisDrawsInItsOrderAndFallsToTheGround)
{
    ResetGameRandom();
    u32 draws[9];
    const u32 ranges[9] = {1000, 1000, 1000, 80, 80, 80, 40, 40, 40};
    for (i32 i = 0; i < 9; i++)
        draws[i] = GameRandom(ranges[i]);
    // Rewinding the generator makes SpawnDebris draw the same nine numbers. One draw added,
    // dropped or moved inside it would shift those after it and break the comparison.
    ResetGameRandom();
    SpawnDebris(5000, 5000, 2000, 10, 1, 300);
    MissileType* piece = missileListHead->next;
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->weaponSystem, globalFXSystems[FX_SMOKING_DEBRIS]);
    EXPECT_EQ(piece->heading, (i32)draws[0]);
    EXPECT_EQ(piece->pitch, (i32)draws[1]);
    EXPECT_EQ(piece->roll, (i32)draws[2]);
    i32 vx = (i32)draws[3] - 40;
    // The speed is pushed 40 away from zero: a draw of 30 gives -10 and then -50, a draw of 60
    // gives 20 and then 60. No piece drifts sideways along x slower than 40.
    EXPECT_EQ(piece->vx, vx < 0 ? vx - 40 : vx + 40);
    EXPECT_EQ(piece->vz, (i32)draws[5] + 80);
    EXPECT_EQ(piece->arcHeight, 300);
    UpdateMissiles();
    EXPECT_EQ(animFXCount, 1) << "smoking debris leaves a puff each frame";
    i32 frames = 1;
    // The bound keeps the loop from hanging if the piece never lands. Ending below 100 frames
    // shows that the ground removed it and not the 600-frame life.
    while (missileCount && frames < 600) {
        UpdateMissiles();
        frames++;
    }
    EXPECT_EQ(missileCount, 0);
    EXPECT_LT(frames, 100);
}

// Drawn only on seen tiles of the map; a tile off the map is never seen.
TEST_F(MissilePoolTest, MissilesAreDrawnOnlyOnSeenTilesOfTheMap)
{
    std::memset(fogState, FOG_VISIBLE, LevelVertexCount());
    // Fog is kept per vertex, 33 to a row for 32 tiles, so hiding tile 10, 10 takes its four
    // corners.
    fogState[(10 * 33) + 10] = fogState[(10 * 33) + 11] = fogState[(11 * 33) + 10] = fogState[(11 * 33) + 11] = 0;
    // In order: a seen tile, the hidden tile, and two points off the map. Plain division takes
    // -400 / 1024 to tile 0, so a test of the tile index alone would let the third point pass.
    const i32 points[][2] = {{5000, 5000}, {10 * 1024 + 500, 10 * 1024 + 500}, {-400, 5000}, {5000, 32 * 1024 + 300}};
    for (const auto& point : points) {
        MissileType* missile = CreateMissile(point[0], point[1], 500, nullptr, nullptr, gun);
        ASSERT_NE(missile, nullptr);
    }
    SnapshotDisplayState();
    PublishDisplayState();
    // All four missiles reach the display list; the choice of what is seen is made while drawing.
    ASSERT_EQ(missileDisplayCount, 4);
    DrawMissiles();
    EXPECT_EQ(drawnMissiles, 1);
}

// The hand-over clears a copy's references; its GUIDs lead to the copies.
TEST_F(MissilePoolTest, AMissileCopyFindsTheCopiesOfItsLauncherAndTarget)
{
    UnitType* launcher = Add(0x100, GUNNER, 1, 1000, 1000);
    UnitType* target = Add(0x101, GUNNER, 2, 3000, 1000);
    CreateMissile(1000, 1000, 500, launcher, target, gun);
    CreateMissile(1000, 1000, 500, nullptr, nullptr, gun);
    HandOver();
    ASSERT_EQ(missileDisplayCount, 2);
    const MissileType* copy = &missileDisplayCopy[0];
    EXPECT_EQ(copy->launcher, nullptr);
    ASSERT_NE(FindMissileLauncherCopy(copy), nullptr);
    EXPECT_EQ(FindMissileLauncherCopy(copy)->guid, 0x100u);
    // The target must be found among the display copies and not among the live units.
    EXPECT_GE(FindMissileTargetCopy(copy), displayUnits);
    EXPECT_EQ(FindMissileTargetCopy(copy)->guid, 0x101u);
    // A missile launched without a target yields null, so callers have to check the result.
    EXPECT_EQ(FindMissileTargetCopy(&missileDisplayCopy[1]), nullptr);
}

} // namespace
