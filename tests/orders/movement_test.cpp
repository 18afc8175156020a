/*
 * Drives units over a plain map with StartUnitMove and MoveUnitStep and checks how they turn,
 * brake, meet obstacles and give up. A test places a unit, gives it a route and steps it until the
 * move step returns 1, which stands for reaching the goal but also for giving up, so position and
 * log tell the two apart. Once the route is over, waypoints is null and waypointIndex is -1.
 * Units, boundaries, unitInfo rows and the frame counter are shared within a test, so loops over
 * cases clear away what the last case left.
 */
#include "movement_fixture.h"

#include "orders/orderrules.h"
#include "world/walker.h"
#include "weapons/weapons.h"
#include "world/heading.h"
#include "world/turning.h"

#include <cstdlib>
#include <functional>

namespace {

struct MovementTest : MoverTest {
    // Sends the unit along a route to (x, y) as a move order would.
    static void Send(UnitType* unit, i32 x, i32 y, u8 action = KRMSG_MOVE)
    {
        // The route is made but no step is taken yet. A failed ASSERT leaves only this helper, so
        // the calling test would go on without a route.
        ASSERT_EQ(StartUnitMove(action, unit, x, y, (u32)-1, nullptr, nullptr), 1) << "no route for the unit";
    }
};

TEST_F(MovementTest, AMoveEndsStandingOnItsGoal)
{
    UnitType* tank = Place(TANK_TYPE, 5000, 5000);
    Send(tank, 9000, 12000);
    EXPECT_EQ(tank->action, KRMSG_MOVE);
    EXPECT_EQ(tank->speed, 0);
    // The way is about 8062 long, some 202 frames at 40 a frame; 400 leaves room for turning and
    // for changes of speed.
    EXPECT_GT(FramesToArrive(tank, 400), 0);
    EXPECT_EQ(tank->x, 9000);
    EXPECT_EQ(tank->y, 12000);
    EXPECT_EQ(tank->waypoints, nullptr);
    EXPECT_EQ(tank->waypointIndex, -1);
    EXPECT_EQ(MoveUnitStep(tank), 1) << "a unit without a route counts as arrived";
}

TEST_F(MovementTest, UnitsThatNeverMoveRefuseMovesAndStepNowhere)
{
    UnitType* site = Place(UTYPE_UNUSED, 5000, 5000);
    UnitType* bunker = Place(BUNKER, 9000, 5000);
    for (UnitType* unit : {site, bunker}) {
        EXPECT_EQ(StartUnitMove(KRMSG_MOVE, unit, 7000, 7000, (u32)-1, nullptr, nullptr), 0);
        // A unit that cannot move gets 0 from the step, while a mobile one without a route gets 1.
        EXPECT_EQ(MoveUnitStep(unit), 0);
        EXPECT_EQ(unit->action, 0);
    }
}

TEST_F(MovementTest, AGoalInsideABuildingBoundaryBecomesTheClearPointBeforeIt)
{
    // Squares of the distances decide the step of the search: 128 near,
    // 256 farther, 1024 beyond 4048.
    struct Case {
        i32 startX;
        i32 step;
    } cases[] = {{14000, 128}, {12800, 256}, {9000, 1024}};
    AddBlock(MOVEMENT_HEAVY_GROUND, 15000, 14000, 18000, 18000);
    for (const Case& c : cases) {
        UnitType* tank = Place(TANK_TYPE, c.startX, 16000);
        i32 x = 0, y = 0;
        ASSERT_EQ(StartUnitMove(KRMSG_MOVE, tank, 16000, 16000, (u32)-1, &x, &y), 1) << c.startX;
        EXPECT_LT(x, 15000) << c.startX;
        // The point found lies short of the edge at 15000 by at most one step and one unit: with
        // step 256, from 14743 to 14999.
        EXPECT_GE(x, 15000 - c.step - 1) << c.startX;
        EXPECT_EQ(y, 16000);
        EXPECT_EQ(tank->routeGoalX, x);
        ClearUnitRoute(tank);
        // All three tanks start on y 16000, so the finished one is taken out of play before the
        // next sets off.
        tank->flags |= UNIT_DESTROYED;
    }
}

// The edge cases of the move step, each a short trace of frames.
TEST_F(MovementTest, MovementTraces)
{
    struct Case {
        const char* what;
        std::function<void(MovementTest&)> run;
    } cases[] = {
        {"a vehicle brakes so that it stops on its last waypoint",
         [](MovementTest& t) {
             unitInfo[TANK_TYPE].maxspeed = 20;
             unitInfo[TANK_TYPE].acceleration = 2;
             UnitType* tank = Place(TANK_TYPE, 5000, 5000);
             Send(tank, 5000, 7000);
             i32 lastSpeed = 0, brakingFrom = -1;
             for (int frame = 0; frame < 300 && tank->waypointIndex != -1; frame++) {
                 i32 before = 7000 - tank->y;
                 t.Frame(tank);
                 if (tank->speed < lastSpeed && brakingFrom == -1)
                     brakingFrom = before;
                 lastSpeed = tank->speed;
             }
             EXPECT_EQ(tank->y, 7000);
             // (2 + 20) x 20 / (2 x 2) = 110 units before the goal.
             EXPECT_LT(brakingFrom, 110);
             // The distance is looked at once a frame and a frame covers up to 20, so braking may
             // begin as late as 90 before the goal.
             EXPECT_GE(brakingFrom, 110 - 20);
         }},
        {"a ground vehicle on a 45 degree climb goes at 25/205 of its speed",
         [](MovementTest& t) {
             UnitType* tank = Place(TANK_TYPE, 5000, 5000, 1, 720);
             Send(tank, 5000, 2000);
             t.Frame(tank);
             t.Frame(tank);
             i32 y = tank->y;
             // 1260 is 180 short of a full turn of 1440, which makes the 45 degrees.
             tank->pitch = 1260;
             MoveUnitStep(tank);
             // Whole-number division: at a speed of 12 the step would be 300 / 205 = 1.
             EXPECT_EQ(y - tank->y, tank->speed * 25 / 205);
             EXPECT_GT(tank->speed, 0);
         }},
        {"a turn of more than 199 quarter degrees is made on the spot",
         [](MovementTest& t) {
             // The goal lies at heading 720, straight behind. That is more than 199 away, so the
             // frame changes the heading from 0 to 30 and leaves the position alone.
             UnitType* tank = Place(TANK_TYPE, 5000, 5000, 1, 0);
             Send(tank, 5000, 2000);
             tank->waypointIndex = 1;
             t.Frame(tank);
             EXPECT_EQ(tank->x, 5000);
             EXPECT_EQ(tank->y, 5000);
             EXPECT_EQ(tank->heading, 30) << "one turn rate toward the waypoint";
         }},
        {"a vehicle beside its waypoint, inside its turning circle, reaches it rather than circling it",
         [](MovementTest& t) {
             UnitType* tank = Place(TANK_TYPE, 5000, 5000, 1, 0);
             Send(tank, 5000, 9000);
             tank->waypointIndex = 0;
             // At 40 units and 30 quarter degrees a frame, a full circle takes 48 frames and 1920
             // units, a radius of about 306, so a point 30 to the side lies well inside it.
             tank->x = 5030, tank->speed = 40;
             EXPECT_GT(t.FramesToArrive(tank, 300), 0);
             EXPECT_EQ(tank->x, 5000);
             EXPECT_EQ(tank->y, 9000);
         }},
        {"a deployed field hospital folds up frame by frame before it drives",
         [](MovementTest& t) {
             UnitType* hospital = Place(FIELD_HOSPITAL, 5000, 5000);
             // One count goes each frame: five frames return 0 without moving, and the sixth
             // resets animSeq and drives.
             hospital->animCount = 5;
             hospital->animSeq = 60;
             Send(hospital, 5000, 9000);
             for (int frame = 0; frame < 5; frame++)
                 EXPECT_EQ(t.Frame(hospital), 0);
             EXPECT_EQ(hospital->y, 5000);
             EXPECT_EQ(hospital->animCount, 0);
             t.Frame(hospital);
             EXPECT_EQ(hospital->animSeq, 0);
             EXPECT_GT(hospital->y, 5000);
         }},
        {"a troop that runs into a fence stops there and counts as arrived",
         [](MovementTest& t) {
             UnitType* troop = Place(TROOPER_TYPE, 5000, 5000);
             // The fence reaches from y 5580 to 5620 and the trooper 40 ahead of its centre, so
             // their boxes meet from y 5540 on.
             Place(FENCE, 5000, 5600);
             Send(troop, 5000, 8000);
             i32 arrived = 0;
             for (int frame = 0; frame < 100 && arrived != 1; frame++)
                 arrived = t.Frame(troop);
             EXPECT_EQ(arrived, 1);
             EXPECT_EQ(troop->waypoints, nullptr);
             EXPECT_LT(troop->y, 5600);
         }},
        {"a crushing tank runs over an enemy soldier and keeps going",
         [](MovementTest& t) {
             UnitType* tank = Place(TANK_TYPE, 5000, 5000);
             UnitType* soldier = Place(MACHINE_TROOP, 5000, 5800, 2);
             Send(tank, 5000, 8000);
             EXPECT_GT(t.FramesToArrive(tank, 300), 0);
             EXPECT_EQ(soldier->hitPoints, -1);
             EXPECT_EQ(soldier->animSeq, 2);
             EXPECT_EQ(tank->y, 8000);
         }},
        {"a cloaked crushing tank is blocked by the soldier instead",
         [](MovementTest& t) {
             UnitType* tank = Place(TANK_TYPE, 5000, 5000);
             tank->cloak = 100;
             UnitType* soldier = Place(MACHINE_TROOP, 5000, 5800, 2);
             Send(tank, 5000, 8000);
             int blocked = 0;
             // A step result of 2 means blocked. Sixty frames at up to 40 would carry a free tank
             // well past 5800.
             for (int frame = 0; frame < 60; frame++)
                 blocked += t.Frame(tank) == 2;
             EXPECT_GT(blocked, 0);
             EXPECT_GT(soldier->hitPoints, 0);
         }},
        {"a turret comes back to its rest heading 28 a frame while the unit drives",
         [](MovementTest& t) {
             WeaponSystemType gun{};
             gun.turretObject = &t.vehicleModel;
             gun.panelTurretHeading = 90; // degrees: rest at 360
             unitInfo[TANK_TYPE].weaponSystems[0] = &gun;
             UnitType* tank = Place(TANK_TYPE, 5000, 5000);
             tank->turretHeading[0] = 1400;
             Send(tank, 5000, 9000);
             std::vector<i32> headings;
             for (int frame = 0; frame < 16; frame++) {
                 t.Frame(tank);
                 headings.push_back(tank->turretHeading[0]);
             }
             // gun is a local, so the pointer to it has to leave unitInfo before this case
             // returns.
             unitInfo[TANK_TYPE].weaponSystems[0] = nullptr;
             // From 1400 to 360 is 400 upward and 1040 downward, so it turns upward: 1428, then
             // 1456 - 1440 = 16, and twelve steps later 352, which is 8 short of rest.
             EXPECT_EQ(headings[0], 1428);
             EXPECT_EQ(headings[1], 16) << "through 0";
             EXPECT_EQ(headings[13], 352);
             EXPECT_EQ(headings[14], 360) << "snapped within 28";
             EXPECT_EQ(headings[15], 360);
         }},
        {"a soldier of the tank's own side is not run over",
         [](MovementTest& t) {
             UnitType* tank = Place(TANK_TYPE, 5000, 5000);
             UnitType* soldier = Place(TROOPER_TYPE, 5000, 5800);
             Send(tank, 5000, 8000);
             for (int frame = 0; frame < 60; frame++)
                 t.Frame(tank);
             EXPECT_GT(soldier->hitPoints, 0);
             EXPECT_LT(tank->y, 5800);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.run(*this);
        // The unit list starts afresh and the speeds go back to SetUp's values, since the braking
        // case lowers them and the later cases count on 40 and 4.
        FreeUnitList();
        ASSERT_EQ(InitUnitList(), 1);
        unitInfo[TANK_TYPE].maxspeed = 40;
        unitInfo[TANK_TYPE].acceleration = 4;
        gframecount = 0;
    }
}

// A unit parked in a corridor too narrow to pass round it.
TEST_F(MovementTest, AUnitBlockedInPlaceIsStuckAfterFourRoundsOfItsWait)
{
    // The gap between the blocks is 600 wide. The APC fills 400 of it, leaving 100 at each side
    // for a tank that is 400 wide.
    AddBlock(MOVEMENT_HEAVY_GROUND, 3000, 4000, 4700, 12000);
    AddBlock(MOVEMENT_HEAVY_GROUND, 5300, 4000, 7000, 12000);
    UnitType* tank = Place(TANK_TYPE, 5000, 4500);
    tank->guid = 0x40000003; // waits 13 frames between tries
    Place(APC, 5000, 6500);
    Send(tank, 5000, 11000);
    int frame = 0, arrived = 0;
    for (; frame < 2000 && arrived != 1; frame++)
        arrived = Frame(tank);
    EXPECT_EQ(arrived, 1);
    EXPECT_TRUE(Logged("Unit 0x40000003 ('") && Logged("') is stuck\n")) << debugger.Joined();
    EXPECT_FALSE(Logged("has given up avoiding"));
    // Four waits of 13 frames make 52; the count stays on the unit after its route is gone.
    EXPECT_EQ(tank->blockedFrames, 4 * 13);
    EXPECT_EQ(tank->waypoints, nullptr);
    EXPECT_LT(tank->y, 6500);
}

// A ring of parked units round the unit: every sidestep meets another
// of them before it is reached.
TEST_F(MovementTest, AUnitThatDetoursTooOftenGivesUp)
{
    UnitType* tank = Place(TANK_TYPE, 10000, 10000);
    for (int i = 0; i < 16; i++) {
        i32 heading = i * FULL_TURN / 16, dx, dy;
        StepAlongHeading(heading, 800, &dx, &dy);
        // Each is turned a quarter from the line to the centre, so its 600 long side lies along
        // the ring. The centres are about 314 apart, which leaves no gap.
        Place(APC, 10000 + dx, 10000 + dy, 1, WrapAngle(heading + 360));
    }
    Send(tank, 10000, 14000);
    int arrived = 0;
    for (int frame = 0; frame < 5000 && arrived != 1; frame++)
        arrived = Frame(tank);
    EXPECT_EQ(arrived, 1);
    EXPECT_TRUE(Logged("has given up avoiding\n")) << debugger.Joined();
    EXPECT_LT(SquaredDistance(tank->x, tank->y, 10000, 10000), (i64)1500 * 1500) << "the ring was not passed";
}

// The blocker rule runs when a unit gives up: the second time in a row
// that the same unit stopped it.
TEST_F(MovementTest, AComputerUnitStuckTwiceBehindAnIdleUnitOfItsSideMakesItMoveAway)
{
    struct Case {
        const char* what;
        u8 moverOwner, blockerOwner, blockerAction;
        int moved;
    } cases[] = {
        {"idle unit of the same computer player", 2, 2, 0, 1},
        {"attacking unit of the same player", 2, 2, KRMSG_ATTACK, 0},
        {"unit of another player", 2, 1, 0, 0},
        {"a human player's units", 1, 1, 0, 0},
    };
    AddBlock(MOVEMENT_HEAVY_GROUND, 3000, 4000, 4700, 12000);
    AddBlock(MOVEMENT_HEAVY_GROUND, 5300, 4000, 7000, 12000);
    for (const Case& c : cases) {
        UnitType* mover = Place(TANK_TYPE, 5000, 4500, c.moverOwner);
        UnitType* blocker = Place(APC, 5000, 6500, c.blockerOwner);
        blocker->action = c.blockerAction;
        gameMessageOutboxCount = 0;
        // The first attempt records the blocker's guid; the second is stopped by the same guid,
        // and that is when the rule applies.
        for (int attempt = 0; attempt < 2; attempt++) {
            Send(mover, 5000, 11000);
            FramesToArrive(mover, 500);
            EXPECT_EQ(mover->blockerGuid, blocker->guid) << c.what;
        }
        // The request to move away is looked for as a message in the outbox, which was emptied for
        // this case.
        EXPECT_EQ(OutboxHasMove(blocker->guid), c.moved) << c.what;
        mover->flags |= UNIT_DESTROYED, blocker->flags |= UNIT_DESTROYED;
        // The blocks stay for all cases, so the corridor is cleared by putting both units far off
        // the map.
        mover->x = blocker->x = -100000;
    }
}

TEST_F(MovementTest, AMoveAcrossAWholeLargeMapKeepsItsSquaresInSixtyFourBits)
{
    LoadPlainMap(128);
    unitInfo[TANK_TYPE].maxspeed = 400;
    unitInfo[TANK_TYPE].acceleration = 40;
    // The way is 126000 on each axis, and the squares add up to 31752000000, far beyond 32 bits.
    // Heading 180 already points at the goal.
    UnitType* tank = Place(TANK_TYPE, 2000, 2000, 1, 180);
    i32 x = 0, y = 0;
    ASSERT_EQ(StartUnitMove(KRMSG_MOVE, tank, 128000, 128000, (u32)-1, &x, &y), 1);
    EXPECT_EQ(x, 128000);
    EXPECT_GT(FramesToArrive(tank, 2000), 0);
    EXPECT_EQ(tank->x, 128000);
    EXPECT_EQ(tank->y, 128000);
}

TEST_F(MovementTest, TurningToAPointStepsByTheScaledRateAndFacingAllowsOneRate)
{
    struct Case {
        // rateScale counts in 256ths of the unit's turn rate: 30 x 128 / 256 = 15. turned is 1
        // once the rest fits in one step. From 0 toward 1080 the shorter way is down: 0 - 30 +
        // 1440 = 1410.
        i32 heading, x, y, rateScale;
        i32 turned, heading2, facing;
    } cases[] = {
        {0, 5000, 9000, 256, 1, 0, 1},     // straight ahead
        {0, 9000, 5000, 256, 0, 30, 0},    // a quarter turn right, full rate
        {0, 9000, 5000, 128, 0, 15, 0},    // at half the rate
        {0, 1000, 5000, 256, 0, 1410, 0},  // left, through 0
        {350, 9000, 5000, 256, 1, 360, 1}, // within one step
        {0, 5000, 5000, 256, 1, 0, 1},     // its own position
    };
    for (const Case& c : cases) {
        UnitType* tank = Place(TANK_TYPE, 5000, 5000, 1, c.heading);
        EXPECT_EQ(TurnUnitToPoint(tank, c.x, c.y, c.rateScale), c.turned) << c.x << "," << c.y;
        EXPECT_EQ(tank->heading, c.heading2) << c.x << "," << c.y;
        tank->heading = c.heading;
        EXPECT_EQ(IsUnitFacingPoint(tank, c.x, c.y, 1), c.facing) << c.x << "," << c.y;
        EXPECT_EQ(tank->heading, c.facing ? c.heading2 : c.heading) << "snapped only when facing";
    }
}

TEST_F(MovementTest, HeadingsFollowTheWorldsAxes)
{
    struct Case {
        i32 dx, dy, heading;
    } cases[] = {{0, 100, 0}, {100, 0, 360}, {0, -100, 720}, {-100, 0, 1080}, {100, 100, 180}, {-100, 100, 1260}};
    for (const Case& c : cases) {
        EXPECT_EQ(HeadingTowards(0, 0, c.dx, c.dy), c.heading) << c.dx << "," << c.dy;
        i32 x, y;
        // The step is long enough to give the exact heading back: at 1000 units a quarter degree
        // is over 4 units wide, more than the rounding to whole units.
        StepAlongHeading(c.heading, 1000, &x, &y);
        EXPECT_EQ(HeadingTowards(0, 0, x, y), c.heading) << c.dx << "," << c.dy;
    }
}

} // namespace
