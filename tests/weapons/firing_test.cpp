/*
 * Pins down when weapons fire, where their shots start and which targets they accept, using exact
 * frame numbers, counters and masks. The timing tests give a unit type a gun, add a gunner and a
 * target, step the frames and read the frame numbers gathered in shotFrames, with the reload
 * counter showing the state left behind. The later tests call the geometry and targeting functions
 * directly, without firing. The frame counter and shotFrames carry on from one run to the next
 * within a test, so a second measurement either resets them or counts onward.
 */
#include "weapons/weapons_fixture.h"

#include "weapons/geometry.h"

#include <gtest/gtest.h>

namespace {

// In the comments below R is the reload and A the aim delay. Spacing counts the frames between two
// shots, so a spacing of 2 gives a shot every third frame.
struct RhythmCase {
    u16 reload;
    i16 aimDelay;
    u8 salvo, spacing;
};

// WeaponsTest already brings in the test base class, so only the parameter interface is added;
// TestWithParam would bring in a second base.
struct FireRhythmTest : WeaponsTest, ::testing::WithParamInterface<RhythmCase> {};

// From the idle value R - 1 the first shot comes on frame A + 2 of the
// attack, the salvo's shots spacing + 1 apart, and each salvo R + 1
// frames after the one before.
TEST_P(FireRhythmTest, ALoadedIdleWeaponFiresItsSalvosOnTheFramesTheRulesGive)
{
    const RhythmCase& c = GetParam();
    Gun(GUNNER, 1, c.reload, c.salvo, c.spacing, c.aimDelay);
    UnitType* gunner = Add(0x100, GUNNER, 1, 5000, 5000);
    UnitType* target = Add(0x101, GUNNER, 2, 9000, 5000);
    gunner->target = target;
    // One idle step settles the new unit's counter at R - 1, the state from which the first shot's
    // frame is reckoned.
    UpdateWeaponReload(gunner);
    ASSERT_EQ(GetReloadCounter(gunner, 1), c.reload - 1) << "an idle loaded weapon rests at R - 1";
    // With R = 40, A = 0, five shots and spacing 2, the salvo starts on frame 2 and lasts 4 x 3 =
    // 12 frames, giving shots on 2, 5, 8, 11 and 14. The period is 12 + 41 = 53, so the next salvo
    // opens on frame 55.
    i32 salvoStart = c.aimDelay + 2, salvoLength = (c.salvo - 1) * (c.spacing + 1);
    i32 period = salvoLength + c.reload + 1;
    messageLog = 1;
    // The run stops on the last shot of the third salvo, frame 2 + 106 + 12 = 120 in that example,
    // so a late shot would be missed and an early one would show up as extra.
    FireFrames(gunner, 1, salvoStart + 2 * period + salvoLength);
    std::vector<i32> expected;
    for (i32 salvo = 0; salvo < 3; salvo++)
        for (i32 shot = 0; shot < c.salvo; shot++)
            expected.push_back(salvoStart + salvo * period + shot * (c.spacing + 1));
    EXPECT_EQ(shotFrames, expected);
    EXPECT_EQ(CountLogged("Fire: #0x100 "), (int)expected.size()) << "a line for every shot";
}

// The third case has single-shot salvos, so the salvo length is 0 and the shots come R + 1 = 13
// frames apart: 5, 18, 31.
INSTANTIATE_TEST_SUITE_P(Weapons, FireRhythmTest,
                         ::testing::Values(RhythmCase{40, 0, 5, 2}, RhythmCase{40, 10, 5, 2}, RhythmCase{12, 3, 1, 0},
                                           RhythmCase{90, 2, 2, 6}));

// A reload above the salvo mark (the AVENGER's guns: 300, salvo 3, spacing
// 20) reopens its salvo after every shot: one shot every 46 + A frames.
TEST_F(WeaponsTest, AReloadAbove255FiresOneShotEvery46PlusAimDelayFrames)
{
    // The interval agrees with the ordinary rhythm: from 255 the counter needs 44 steps to reach R
    // - 1 = 299, then A + 2 frames to fire, together 46 + A. Without a delay the four shots fall
    // on frames 2, 48, 94 and 140.
    for (i16 aimDelay : {0, 7}) {
        shotFrames.clear();
        gframecount = 0;
        Gun(GUNNER, 0, 300, 3, 20, aimDelay);
        // Adding the delay to the GUIDs keeps the second pass's units distinct from those of the
        // first, which are still in the level.
        UnitType* gunner = Add(0x100 + aimDelay, GUNNER, 1, 5000, 5000);
        gunner->target = Add(0x200 + aimDelay, GUNNER, 2, 6000, 5000);
        FireFrames(gunner, 0, aimDelay + 2 + 3 * (46 + aimDelay));
        ASSERT_EQ(shotFrames.size(), 4u);
        for (size_t i = 1; i < shotFrames.size(); i++)
            EXPECT_EQ(shotFrames[i] - shotFrames[i - 1], 46 + aimDelay) << aimDelay;
        EXPECT_EQ(GetReloadCounter(gunner, 0), 255) << "the salvo is never completed";
    }
}

TEST_F(WeaponsTest, EachShotIsLoggedWithTheUnitsAndTheirPositions)
{
    messageLog = 1;
    unitInfo[GUNNER].modelName = "tank";
    Gun(GUNNER, 2, 10, 1, 0);
    UnitType* gunner = Add(0x100, GUNNER, 1, 5000, 6000);
    gunner->target = Add(0x101, GUNNER, 2, 7000, 8000);
    // With R = 10 the first shot comes on frame 2 and the next would come on 13, so three frames
    // log exactly one line.
    FireFrames(gunner, 2, 3);
    EXPECT_EQ(CountLogged("Fire: #0x100 tank (5000,6000), sys 2, targ 0x101 tank (7000,8000)\n"), 1);
}

// Beyond 20000 along an axis the shot waits with its salvo open, and goes
// on the frame the target comes within reach.
TEST_F(WeaponsTest, AFarTargetHoldsTheSalvoOpenUntilItComesWithin20000)
{
    Gun(GUNNER, 0, 10, 2, 0);
    UnitType* gunner = Add(0x100, GUNNER, 1, 1000, 1000);
    // 21001 - 1000 = 20001 is one unit too far; moving the target to 21000 makes it exactly 20000,
    // which is still within reach.
    UnitType* target = Add(0x101, GUNNER, 2, 21001, 1000);
    gunner->target = target;
    FireFrames(gunner, 0, 20);
    EXPECT_TRUE(shotFrames.empty());
    // 255 is the mark of an open salvo: the gun is ready and waits only for the distance, so it
    // fires on the very next frame, 21.
    EXPECT_EQ(GetReloadCounter(gunner, 0), 255);
    target->x = 21000;
    FireFrames(gunner, 0, 1);
    EXPECT_EQ(shotFrames, std::vector<i32>{21});
}

// The counter before one idle step and the value expected after it.
struct ReloadCase {
    i32 counter, next;
};

// With R = 40 and A = 5.
TEST_F(WeaponsTest, TheIdleReloadStepRestsAtReloadMinusOne)
{
    Gun(GUNNER, 0, 40, 1, 0, 5);
    UnitType* unit = Add(0x100, GUNNER);
    // Below 39 the counter climbs by one. From 39 to 44, that is up to R + A - 1, it falls back to
    // 39, and from R + A = 45 upward, the open mark 255 included, it starts again at 0.
    const ReloadCase cases[] = {{0, 1}, {38, 39}, {39, 39}, {40, 39}, {44, 39}, {45, 0}, {255, 0}};
    for (const ReloadCase& c : cases) {
        SetReloadCounter(unit, 0, c.counter);
        UpdateWeaponReload(unit);
        EXPECT_EQ(GetReloadCounter(unit, 0), c.next) << c.counter;
    }
}

// A cloaked stealth unit loses 4 a frame and fires only once seen whole;
// the stealth bomber fires while cloaked.
TEST_F(WeaponsTest, AStealthyUnitDecloaksBeforeItFires)
{
    const u8 stealthy = 10, bomber = 24;
    for (u8 type : {stealthy, bomber}) {
        unitInfo[type].flags |= UNITFLAG_STEALTHY;
        Gun(type, 0, 1, 1, 0);
    }
    UnitType* target = Add(0x200, GUNNER, 2, 6000, 5000);
    UnitType* laser = Add(0x100, stealthy, 1, 5000, 5000);
    UnitType* plane = Add(0x101, bomber, 1, 5000, 5000);
    // At 4 a frame, a cloak of 100 takes 25 frames to go. Without it this gun would fire on frame
    // 2.
    laser->cloak = plane->cloak = 100;
    laser->target = plane->target = target;
    // This loop steps the laser alone, so the plane's attack begins only with the FireFrames call
    // further down.
    for (i32 frame = 1; frame <= 30; frame++) {
        gframecount = frame;
        Fire(laser, 0);
    }
    EXPECT_EQ(laser->cloak, 0);
    ASSERT_FALSE(shotFrames.empty());
    EXPECT_EQ(shotFrames[0], 26) << "fully seen on frame 25, which already counts toward the reload";
    shotFrames.clear();
    FireFrames(plane, 0, 2);
    EXPECT_EQ(plane->cloak, 100);
    EXPECT_EQ(shotFrames.size(), 1u);
}

TEST_F(WeaponsTest, LandedAircraftAreNotAttackedAndAGoneCarrierFiresNothing)
{
    Row(LANDED_TARGET, CATEGORY_AIR);
    Gun(GUNNER, 0, 1, 1, 0);
    UnitType* gunner = Add(0x100, GUNNER, 1, 5000, 5000);
    gunner->action = 1;
    gunner->target = Add(0x101, LANDED_TARGET, 2, 6000, 5000);
    // The landed flag alone rules the target out. The gunner's action starts at 1 so that its
    // return to 0 shows the attack was dropped, not merely delayed.
    gunner->target->flags |= UNIT_LANDED;
    FireFrames(gunner, 0, 3);
    EXPECT_EQ(gunner->action, 0);
    EXPECT_TRUE(shotFrames.empty());
    UnitType* trooper = Add(0x102, TROOPER, 1, 5000, 5000);
    Gun(TROOPER, 0, 1, 1, 0);
    // The trooper is marked as carried, but no tower has its GUID in the cargo, so there is no
    // place to fire from and the shot is withheld.
    trooper->inCarrier = 1;
    trooper->target = Add(0x103, GUNNER, 2, 6000, 5000);
    FireFrames(trooper, 0, 5);
    EXPECT_TRUE(shotFrames.empty()) << "no tower lists the trooper";
}

TEST_F(WeaponsTest, TheMuzzleComesFromTheTypesTableTurnedWithTheUnit)
{
    // The jeep's gun: muzzle (0, 164, 97) in model units.
    WeaponSystemType* gun = CreateWeaponSystem(GUNNER, 0, 5, 4, 0, 40, 5, 2, 0, 164, 97, nullptr, 0, 0, 0, 0, 0, 0,
                                               WeaponCallbacksType{});
    // Model units are scaled by about 1.6 when the system is created: 164 gives 262 and 97 gives
    // 155, with the fraction dropped.
    EXPECT_EQ(gun->muzzleY, 262);
    EXPECT_EQ(gun->muzzleZ, 155);
    UnitType* jeep = Add(0x100, GUNNER, 1, 5000, 5000);
    // A full turn is 1440 steps, so 360 is a quarter. Heading 0 faces +y and 360 faces +x. The
    // tolerance of 1 allows for rounding in the rotation, while height is unaffected by heading
    // and is compared exactly.
    struct {
        i32 heading;
        i32 x, y;
    } const cases[] = {{0, 0, 262}, {360, 262, 0}, {720, 0, -262}, {1080, -262, 0}};
    for (const auto& c : cases) {
        jeep->heading = c.heading;
        i32 x = 0, y = 0, z = 0;
        CalcLaunchVector(jeep, gun, &x, &y, &z, 0);
        EXPECT_NEAR(x, c.x, 1) << c.heading;
        EXPECT_NEAR(y, c.y, 1) << c.heading;
        EXPECT_EQ(z, 155);
    }
}

TEST_F(WeaponsTest, ATroopInATowerFiresFromTheFaceTurnedToItsTarget)
{
    UnitType* tower = Add(0x100, TOWER, 1, 10000, 10000);
    UnitType* trooper = Add(0x101, TROOPER, 1, 10000, 10000);
    // Both halves of the link are needed: the tower lists the trooper's GUID, and the trooper is
    // marked as carried.
    tower->cargo[1] = trooper->guid;
    trooper->inCarrier = 1;
    // The larger of the two axis distances picks the face: 4000 east gives the +x face and 4000
    // south the -y face. The last case, 3000 on both axes, is a tie and goes to the y face.
    struct {
        i32 targetX, targetY;
        i32 x, y;
    } const cases[] = {{14000, 10000, 230, -40}, {10000, 6000, -40, -230}, {13000, 13000, -40, 230}};
    for (const auto& c : cases) {
        trooper->target = Add(0x200 + c.targetX, GUNNER, 2, c.targetX, c.targetY);
        i32 x = 0, y = 0, z = 0;
        // No weapon system is passed, since the launch point comes from the tower's face and not
        // from the weapon's muzzle.
        CalcLaunchVector(trooper, nullptr, &x, &y, &z, 0);
        EXPECT_EQ(x, c.x) << c.targetX << "," << c.targetY;
        EXPECT_EQ(y, c.y) << c.targetX << "," << c.targetY;
        EXPECT_EQ(z, 830);
    }
}

TEST_F(WeaponsTest, APolarVectorPointsAlongItsHeadingAndDownForPositivePitch)
{
    // Angles are in 1440ths of a turn, so 240 is 60 degrees: x = 1000 sin 60 and y = 1000 cos 60.
    // The last row climbs 30 degrees, leaving about 866 across and 500 up, then splits the 866 at
    // 300 degrees. Results are integers slightly below the true values, such as 865 for 866.03,
    // and are compared exactly.
    struct {
        i32 pitch, heading;
        i32 x, y, z;
    } const cases[] = {{0, 0, 0, 1000, 0},          {0, 360, 1000, 0, 0},  {360, 0, 0, 0, -1000},
                       {-360, 0, 0, 0, 1000},       {0, 240, 865, 500, 0}, {0, 480, 865, -500, 0},
                       {-120, 1200, -750, 432, 500}};
    for (const auto& c : cases) {
        i32 x, y, z;
        PolarToVector(1000, c.pitch, c.heading, &x, &y, &z);
        EXPECT_EQ(x, c.x) << c.pitch << "," << c.heading;
        EXPECT_EQ(y, c.y) << c.pitch << "," << c.heading;
        EXPECT_EQ(z, c.z) << c.pitch << "," << c.heading;
    }
}

// A diving submarine is met only by class bit 8: the minesweeper's depth
// charges only while it dives, other units' only while it is up.
TEST_F(WeaponsTest, SubmergedTargetsAreEngagedOnlyByWeaponsForSubmarines)
{
    const u8 submarine = 18, minesweeper = 17, destroyer = 14;
    Row(submarine, CATEGORY_SEA);
    // Both types get the same submarine weapon in slot 0, so a difference in the results comes
    // from the unit type. The destroyer's slot 1 takes sea targets.
    for (u8 type : {minesweeper, destroyer})
        CreateWeaponSystem(type, 0, TARGETCLASS_SUBMARINE, 10, 0, 10, 1, 0, 0, 0, 0, nullptr, 0, 0, 0, 0, 0, 0,
                           WeaponCallbacksType{});
    CreateWeaponSystem(destroyer, 1, TARGETCLASS_SEA, 10, 0, 10, 1, 0, 0, 0, 0, nullptr, 0, 0, 0, 0, 0, 0,
                       WeaponCallbacksType{});
    UnitType* sub = Add(0x100, submarine, 2);
    UnitType* sweeper = Add(0x101, minesweeper, 1);
    UnitType* ship = Add(0x102, destroyer, 1);
    EXPECT_EQ(CanWeaponsEngage(sweeper, sub), 0u);
    // Each slot is one bit of the mask: 3 means slots 0 and 1 both engage the surfaced submarine.
    // Diving removes both, as the sea weapon can't reach it either.
    EXPECT_EQ(CanWeaponsEngage(ship, sub), 3u);
    sub->flags |= UNIT_SUBMERGED;
    EXPECT_EQ(CanWeaponsEngage(sweeper, sub), 1u);
    EXPECT_EQ(CanWeaponsEngage(ship, sub), 0u);
}

TEST_F(WeaponsTest, TheRangeBandCountsTwiceForACarriedUnitAndHoldsTheMinimum)
{
    // The last two arguments are range 4 and minimum 2. A range step is 512 units, so the band
    // runs from 1024 to 2048 with both ends included, and being carried moves the far end to 4096.
    Gun(GUNNER, 0, 10, 1, 0, 0, 4, 2);
    UnitType* gunner = Add(0x100, GUNNER, 1, 10000, 10000);
    struct {
        i32 distance;
        u8 carried;
        u32 mask;
    } const cases[] = {{2048, 0, 1}, {2049, 0, 0}, {1023, 0, 0}, {1024, 0, 1}, {4096, 1, 1}, {4097, 1, 0}};
    for (const auto& c : cases) {
        UnitType* target = Add(0x300 + c.distance + c.carried, GUNNER, 2, 10000 + c.distance, 10000);
        gunner->inCarrier = c.carried;
        EXPECT_EQ(WeaponsInRangeMask(gunner, target, 1, FULL_RANGE_SCALE), c.mask) << c.distance;
    }
    gunner->inCarrier = 0;
    // The scale passed here would stretch the range far beyond the target, so the zero can only
    // come from the fixed limit on distance, which already excludes 32000 itself.
    UnitType* far = Add(0x400, GUNNER, 2, 10000 + 32000, 10000);
    EXPECT_EQ(WeaponsInRangeMask(gunner, far, 1, 256 * 100), 0u) << "the 32000 box comes first";
}

// A tower reaches with whatever its occupants reach, at their own range.
TEST_F(WeaponsTest, AGarrisonIsInRangeWithTheUnionOfItsOccupants)
{
    const u8 sniper = 26;
    Gun(TROOPER, 0, 10, 1, 0, 0, 2);
    // Range 6 gives 6 x 512 = 3072, doubled for a carried unit to 6144, so the sniper covers the
    // 5000 to the target while the trooper falls short.
    Gun(sniper, 3, 10, 1, 0, 0, 6);
    UnitType* tower = Add(0x100, TOWER, 1, 10000, 10000);
    UnitType* near = Add(0x101, TROOPER, 1, 10000, 10000);
    UnitType* far = Add(0x102, sniper, 1, 10000, 10000);
    near->inCarrier = far->inCarrier = 1;
    // 0x999 belongs to no unit: a stale cargo entry has to be passed over without upsetting the
    // result.
    tower->cargo[0] = near->guid, tower->cargo[4] = 0x999;
    UnitType* target = Add(0x200, GUNNER, 2, 10000 + 5000, 10000);
    EXPECT_EQ(CanWeaponsEngage(tower, target), 1u) << "its occupants decide";
    EXPECT_EQ(GetWeaponsInRange(tower, target, 0, 1), 0u) << "the trooper reaches 2048 x 2";
    tower->cargo[5] = far->guid;
    // The answer is bit 3, the sniper's own slot, although the caller passed an empty mask and a
    // scale of 1.
    EXPECT_EQ(GetWeaponsInRange(tower, target, 0, 1), 1u << 3) << "the caller's mask and scale do not count";
}

TEST_F(WeaponsTest, ABeamStopsWhereItMeetsTheGround)
{
    WeaponSystemType* beam = Gun(GUNNER, 0, 10, 1, 0);
    UnitType* unit = Add(0x100, GUNNER, 1, 5000, 5000);
    unit->z = 400;
    i32 x, y, z;
    // The result is 1 when the beam gets to its end clear of the ground and 0 when the ground
    // stops it, with the point reached written out in both cases.
    EXPECT_EQ(CalcBeamStep(unit, beam, 9000, 5000, 600, &x, &y, &z), 1);
    EXPECT_NEAR(x, 9000, 16) << "the last of the whole steps";
    EXPECT_NEAR(z, 600, 16);
    EXPECT_EQ(CalcBeamStep(unit, beam, 9000, 5000, -400, &x, &y, &z), 0);
    EXPECT_LT(z, 400);
    EXPECT_LT(x, 9000);
    // The end is only 10 and 100 away across the ground but 4400 below, so the step count leaves
    // height out. With no whole step to test, the end point is returned unchanged.
    EXPECT_EQ(CalcBeamStep(unit, beam, 5010, 5100, -4000, &x, &y, &z), 1) << "closer than a step: clear";
    EXPECT_EQ(z, -4000);
}

} // namespace
