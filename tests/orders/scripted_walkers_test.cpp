// The walker runs across the map and the walkers that break out of the
// scenery.
#include "scripted_fixture.h"

#include "ai/ai.h"
#include "world/hosting.h"
#include "world/scenery.h"

namespace {

enum : u8 { RUNNER = 97, LIGHT_WALKER = 50, HEAVY_WALKER = 56 };
enum : i32 { RELEASE_SPACING = 120, START_X = 117244, START_Y = 678 };

struct WalkerRunTest : ScriptedEffectTest {
    GlobalEffectType* runs = nullptr;
    // Sets the pointer through which the tests reach the effect's data; the word at 9 + i holds
    // the number of the point walker i is heading for.
    void StartRuns()
    {
        runs = AddGlobalEffect(11);
        ASSERT_NE(runs, nullptr);
    }
    // Releases all four walkers and gives them in order.
    std::vector<UnitType*> ReleaseAll()
    {
        StartRuns();
        // The fourth walker is due on frame 360 counted from 0, so 361 frames have to run.
        Frames(3 * RELEASE_SPACING + 1);
        std::vector<UnitType*> walkers = LiveOfType(RUNNER);
        // An ASSERT cannot be used here, as it returns without a value and this method gives back
        // a vector.
        EXPECT_EQ(walkers.size(), 4u);
        return walkers;
    }
    // With neither a route nor an action left, the walker counts as standing, and a route seen
    // later must have come from the run.
    static void Halt(UnitType* walker)
    {
        ClearUnitRoute(walker);
        walker->action = 0;
    }
    // The x of the route's end, 0 without a route.
    static i32 GoalX(const UnitType* unit)
    {
        return unit->waypoints && unit->waypointCount ? unit->waypoints[unit->waypointCount - 1].x : 0;
    }
    // The walker stops at the point and the run finds it there.
    static void StandAt(UnitType* walker, i32 x, i32 y)
    {
        Halt(walker);
        walker->x = x, walker->y = y;
    }
};

TEST_F(WalkerRunTest, TheFourWalkersAppearSixSecondsApartSeenByAll)
{
    StartRuns();
    // Read before the first frame runs, so a walker released in that frame is recorded as 0.
    const i32 start = (i32)gframecount;
    std::vector<i32> appeared;
    for (i32 frame = 0; frame <= 3 * RELEASE_SPACING; frame++) {
        size_t before = LiveOfType(RUNNER).size();
        Frames(1);
        if (LiveOfType(RUNNER).size() > before)
            appeared.push_back((i32)gframecount - 1 - start);
    }
    EXPECT_EQ(appeared, (std::vector<i32>{0, 120, 240, 360}));
    for (UnitType* walker : LiveOfType(RUNNER)) {
        EXPECT_EQ(walker->owner, 0);
        EXPECT_NE(walker->flags & UNIT_SPECIALVISIBLE, 0u);
    }
}

TEST_F(WalkerRunTest, LateReleasesComeOnePerFrame)
{
    StartRuns();
    // Even the last release, due 360 frames after the start, is now overdue, yet each frame may
    // let out only one walker.
    gframecount += 1000; // every release time has passed
    for (size_t expected = 1; expected <= 4; expected++) {
        Frames(1);
        EXPECT_EQ(LiveOfType(RUNNER).size(), expected);
    }
}

TEST_F(WalkerRunTest, AWalkerAtItsPointHeadsForTheNextAndFromAfarIsSentEveryFortyFrames)
{
    std::vector<UnitType*> walkers = ReleaseAll();
    UnitType* walker = walkers[0];
    EXPECT_EQ(GoalX(walker), 117253) << "sent on from its first point";
    // Exactly 1500 off on each axis, in opposite directions, so the limit itself must still count
    // as arrived.
    StandAt(walker, 117253 + 1500, 38603 - 1500);
    // Lines the count up for the checks below: the next frame has remainder 1, the 38 after it
    // have 2 to 39, and of the last two the first divides by 40 and sends the walker.
    while (gframecount % 40 != 1)
        Frames(1);
    Frames(1);
    EXPECT_EQ(GoalX(walker), 116476) << "within 1500 on both axes it goes on";
    // Over 16000 short of the point in x, so the walker cannot count as arrived and only the
    // periodic sending can give it a route.
    StandAt(walker, 100000, 39393);
    Frames(38);
    EXPECT_EQ(GoalX(walker), 0) << "not sent between the fortieth frames";
    Frames(2);
    EXPECT_EQ(GoalX(walker), 116476) << "sent again toward the same point";
}

TEST_F(WalkerRunTest, AWalkerWaitsTwoHundredPollsAtItsWaitingPoint)
{
    const struct {
        int walker;
        i32 x, y;  // its waiting point
        i32 nextX; // the point after it
    } cases[] = {
        {0, 79902, 79579, 79390}, {1, 84958, 79341, 84446}, {2, 79902, 75251, 79390}, {3, 84958, 74986, 84446}};
    std::vector<UnitType*> walkers = ReleaseAll();
    for (const auto& c : cases) {
        // Puts the walker straight at its waiting point, number 7 on the paths of walkers 0 and 2
        // and number 8 on those of 1 and 3, without the walk there.
        runs->data[9 + c.walker] = c.walker % 2 ? 8 : 7;
        StandAt(walkers[c.walker], c.x, c.y);
    }
    // All four wait at once and each must take its own 200 polls, one a frame; a count shared
    // between them would run out after 50 frames.
    Frames(200);
    for (const auto& c : cases)
        EXPECT_EQ(GoalX(walkers[c.walker]), 0) << c.walker;
    Frames(1);
    for (const auto& c : cases)
        EXPECT_EQ(GoalX(walkers[c.walker]), c.nextX) << c.walker;
}

TEST_F(WalkerRunTest, AWalkerAtTheLastPointEscapesOnlyWithinReach)
{
    const struct {
        i32 dx;
        // Escaping needs less than 1024 on each axis. The case of 1500 would be near enough for an
        // ordinary point but is not for the last one.
        bool escapes;
    } cases[] = {{1023, true}, {1024, false}, {-1023, true}, {1500, false}};
    for (const auto& c : cases) {
        DeleteAllGlobalEffects();
        ClearMissionFlagsAndTimers();
        // LiveOfType finds every live runner, so walkers left from the previous case would make
        // ReleaseAll count more than four.
        for (UnitType* walker : LiveOfType(RUNNER))
            DestroyUnit(walker);
        std::vector<UnitType*> walkers = ReleaseAll();
        // Walker 1 is set to head for point 16, the last on its path.
        runs->data[9 + 1] = 16;
        // The offset is added in x and taken off in y, so both axes are tested with both signs.
        StandAt(walkers[1], 24112 + c.dx, 129852 - c.dx);
        Frames(1);
        EXPECT_EQ((walkers[1]->flags & UNIT_DESTROYED) != 0, c.escapes) << c.dx;
        EXPECT_EQ(MissionFlag(7), c.escapes ? 1 : 0) << c.dx;
        EXPECT_EQ(MissionFlag(8), 0) << "an escape is no loss";
        if (!c.escapes) {
            EXPECT_EQ(GoalX(walkers[1]), 24112) << "sent there again";
        }
    }
}

TEST_F(WalkerRunTest, TheFourthLossSetsItsFlagAndEndsTheRuns)
{
    std::vector<UnitType*> walkers = ReleaseAll();
    for (int i = 0; i < 4; i++) {
        walkers[i]->hitPoints = 0;
        DestroyUnit(walkers[i]);
        // A loss is noticed when the effect next runs, so each one gets a frame before the flag is
        // read.
        Frames(1);
        EXPECT_EQ(MissionFlag(8), i == 3 ? 1 : 0) << i;
    }
    EXPECT_EQ(globalEffectCount, 0);
}

TEST_F(WalkerRunTest, ADamagedPointNumberDropsTheWalker)
{
    std::vector<UnitType*> walkers = ReleaseAll();
    // Walker 1 has a point 16, but this path is shorter: the number has to be checked against the
    // walker's own path.
    runs->data[9] = 14; // past the last point of its path
    Halt(walkers[0]);
    Frames(1);
    EXPECT_NE(walkers[0]->flags & UNIT_DESTROYED, 0u);
    EXPECT_TRUE(Logged("heads for point 14, not on its path"));
    EXPECT_EQ(MissionFlag(7) + MissionFlag(8), 0);
}

// Walkers out of the scenery ------------------------------------------------

struct EmergingWalkerTest : ScriptedEffectTest {
    // Returning a reference to the array keeps its bounds, nine points of x and y, in the type.
    // The order is the order the walkers come out in.
    static const i32 (&Points())[9][2]
    {
        static const i32 points[9][2] = {
            {58368, 32256}, {58112, 35840}, {60928, 32512}, {63232, 36096}, {67072, 32512},
            {66048, 36352}, {66048, 40448}, {70144, 35328}, {71168, 40448},
        };
        return points;
    }
};

TEST_F(EmergingWalkerTest, NineWalkersBreakOutOfTheirScenicsAndHunt)
{
    ASSERT_EQ(InitAnimFX(), 1);
    for (int i = 0; i < 9; i++)
        if (i != 4) { // the fifth has no scenic
            ASSERT_NE(AddScenic(1, Points()[i][0], Points()[i][1], 1000, 0, 256, 256, 256), nullptr);
        }
    GlobalEffectType* effect = AddGlobalEffect(12);
    ASSERT_NE(effect, nullptr);
    // Word 0 holds the number of walkers and words 1 to 9 their release frames: the first at once,
    // each later one 0 to 60 frames after the one before.
    EXPECT_EQ(effect->data[0], 9);
    EXPECT_EQ(effect->data[1], (i32)gframecount);
    for (int i = 2; i <= 9; i++) {
        EXPECT_GE(effect->data[i], effect->data[i - 1]) << i;
        EXPECT_LE(effect->data[i], effect->data[i - 1] + 60) << i;
    }
    // At the longest spacing the last walker is due 8 * 60 = 480 frames after the start, so 550
    // frames cover every random draw.
    Frames(9 * 61 + 1);
    EXPECT_EQ(globalEffectCount, 0);
    // The index in the message counts from 0, so 4 is the fifth walker. It comes out all the same,
    // as the count of nine below shows.
    EXPECT_EQ(CountLogged("** Could not find scenic for walker to emerge from! (67072,32512) l#4"), 1);
    for (int i = 0; i < 9; i++)
        EXPECT_EQ(FindScenicAt(Points()[i][0], Points()[i][1]), nullptr) << i;
    std::vector<UnitType*> light = LiveOfType(LIGHT_WALKER), heavy = LiveOfType(HEAVY_WALKER);
    ASSERT_EQ(light.size(), 6u);
    ASSERT_EQ(heavy.size(), 3u);
    // One character for each walker in order, 2 for light and 8 for heavy: six and three, matching
    // the counts above.
    const char pattern[] = "228228282";
    std::vector<UnitType*> all;
    // The fixture places no units of its own, so the list holds the walkers alone and all[i]
    // belongs to point i. The two counts above make sure there are nine to index.
    for (UnitType* unit = unitListRoot->next; unit != unitListRoot; unit = unit->next)
        all.push_back(unit);
    for (int i = 0; i < 9; i++) {
        EXPECT_EQ(all[i]->type, pattern[i] == '2' ? LIGHT_WALKER : HEAVY_WALKER) << i;
        EXPECT_EQ(all[i]->owner, 2);
        EXPECT_EQ(all[i]->x, Points()[i][0]);
        EXPECT_EQ(all[i]->aiStack[all[i]->aiStackTop].state, AISTATE_HUNT) << i;
    }
    EXPECT_GT(animFXCount, 0);
    FreeAnimFX();
}

} // namespace
