// The DEFCON level, the home square and the long game's upgrades.
#include "ai/ai_fixture.h"

#include "ai/defcon.h"
#include "session/campaign.h"
#include "platform/random.h"

namespace {

using DefconTest = AITest;

// The ratio is the computer's firepower as a percentage of everybody else's. Each level includes
// its lower bound, so 300 is level 1 and 299 is level 2.
TEST_F(DefconTest, EachLevelStartsAtItsRatio)
{
    const std::pair<i32, i32> cases[] = {{10000, 1}, {300, 1}, {299, 2}, {150, 2}, {149, 3},
                                         {75, 3},    {74, 4},  {37, 4},  {36, 5},  {0, 5}};
    for (auto [ratio, level] : cases)
        EXPECT_EQ(DefconLevelOfRatio(ratio), level) << ratio;
}

// Computer units of firepower 10 against the player's and neutral units.
static void AddFirepower(i32 computerUnits, i32 otherUnits)
{
    u32 guid = 0x100;
    for (i32 i = 0; i < computerUnits; i++)
        AITest::Add(guid++, ENEMY_GUN, 2);
    // Owners alternate between 0 and 1, starting with the neutral player, so both kinds count
    // against the computer from two units on.
    for (i32 i = 0; i < otherUnits; i++)
        AITest::Add(guid++, GUN_TYPE, (u8)(i & 1));
}

TEST_F(DefconTest, TheLevelComesFromEverybodysFirepowerAndOnlyItsFlagIsSet)
{
    // The percentage is cut to a whole number: 3 against 8 gives 37, just enough for level 4, and
    // 1 against 3 gives 33, level 5. With no opposing firepower there is nothing to divide by, and
    // the level is 1.
    const struct {
        i32 computer, other, level;
    } cases[] = {{3, 1, 1}, {2, 1, 2}, {3, 2, 2}, {3, 4, 3}, {3, 8, 4}, {2, 5, 4}, {1, 3, 5}, {0, 2, 5}, {2, 0, 1}};
    for (const auto& c : cases) {
        // Units of the previous row would still add their firepower, so each row starts from a new
        // list.
        FreeUnitList();
        ASSERT_EQ(InitUnitList(), 1);
        AddFirepower(c.computer, c.other);
        UpdateDefconLevel();
        EXPECT_EQ(defconLevel, c.level) << c.computer << " against " << c.other;
        for (i32 i = 0; i < DEFCON_LEVELS; i++)
            EXPECT_EQ(defconFlags[i], i == c.level - 1) << i;
    }
}

// One more gun makes it 3 against 2, or 150, and level 2 sounds at frame 200. Two more make it 3
// against 4, or 75; the level still changes to 3, but only 60 frames have passed, so the alert
// stays silent and its frame is kept.
TEST_F(DefconTest, AChangeSoundsTheAlertOnlyLongAfterTheLastOne)
{
    AddFirepower(3, 1);
    gframecount = 100;
    UpdateDefconLevel();
    EXPECT_EQ(lastDefconAlertFrame, 0) << "the first level is no change";
    Add(0x200, GUN_TYPE, 1);
    gframecount = 200;
    UpdateDefconLevel();
    EXPECT_EQ(defconLevel, 2);
    EXPECT_EQ(lastDefconAlertFrame, 200);
    Add(0x201, GUN_TYPE, 1);
    Add(0x202, GUN_TYPE, 1);
    gframecount = 260;
    UpdateDefconLevel();
    EXPECT_EQ(defconLevel, 3);
    EXPECT_EQ(lastDefconAlertFrame, 200);
    gframecount = 261;
    UpdateDefconLevel();
    EXPECT_EQ(lastDefconAlertFrame, 200) << "no change, no alert";
}

TEST_F(DefconTest, AGameSoundsItsFirstAlertHoweverLateTheLastGameInTheProcessSoundedOne)
{
    // A value left from an earlier game. Unless StartAI clears it, frame 200 would lie before the
    // last alert and the change would pass in silence.
    lastDefconAlertFrame = 50000;
    StartAI();
    AddFirepower(3, 1);
    gframecount = 100;
    UpdateDefconLevel();
    Add(0x200, GUN_TYPE, 1);
    gframecount = 200;
    UpdateDefconLevel();
    EXPECT_EQ(defconLevel, 2);
    EXPECT_EQ(lastDefconAlertFrame, 200);
}

// The lights fill from the last one backwards: technology level 0 lights two and each further
// level one more, up to all five. The level itself is left at 4.
TEST_F(DefconTest, WithoutComputerPlayersTheLightsFollowTheTechnologyLevel)
{
    SetupNetworkPlayers(2, 1);
    defconLevel = 4;
    const std::vector<i32> expected[] = {{0, 0, 0, 1, 1}, {0, 0, 1, 1, 1}, {0, 1, 1, 1, 1}, {1, 1, 1, 1, 1}};
    for (i32 tech = 0; tech < 4; tech++) {
        localPlayerRecord->techLevel = tech;
        UpdateDefconLevel();
        EXPECT_EQ(std::vector<i32>(defconFlags, defconFlags + DEFCON_LEVELS), expected[tech]) << tech;
        EXPECT_EQ(defconLevel, 4);
    }
}

TEST_F(DefconTest, TheHomeSquareIsWhereMostComputerBuildingsStandElseItsUnits)
{
    // 64 tiles: squares of 8 tiles, 8192 world units.
    Add(0x100, ENEMY_FACTORY, 2, 3 * 8192 + 10, 5 * 8192 + 10);
    // Two factories in square (1, 6) outnumber the one in (3, 5). The offset of 100 keeps the
    // second in the same square.
    Add(0x101, ENEMY_FACTORY, 2, 1 * 8192, 6 * 8192);
    Add(0x102, ENEMY_FACTORY, 2, 1 * 8192, 6 * 8192 + 100);
    // A unit in another square has no say as long as there are buildings.
    Add(0x103, ENEMY_GUN, 2, 7 * 8192, 7 * 8192);
    StartAI();
    EXPECT_EQ(players[2].aiHomeSquareX, 1);
    EXPECT_EQ(players[2].aiHomeSquareY, 6);
    EXPECT_TRUE(Logged("Found AI home square at (1,6)\n"));

    // The AI is shut down before its unit list is freed and rebuilt for the next start.
    ShutdownAI(1);
    FreeUnitList();
    ASSERT_EQ(InitUnitList(), 1);
    // 200 x 1024 divided by 8192 is 25, well past the last square, 7.
    Add(0x103, ENEMY_GUN, 2, 200 * 1024, 2 * 8192);
    StartAI();
    EXPECT_EQ(players[2].aiHomeSquareX, 7) << "clamped to the last square";
    EXPECT_EQ(players[2].aiHomeSquareY, 2);
    EXPECT_TRUE(Logged("Found AI home square from units at (7,2)\n"));

    ShutdownAI(1);
    FreeUnitList();
    ASSERT_EQ(InitUnitList(), 1);
    StartAI();
    EXPECT_TRUE(Logged("FindAIHomeSquare: Could not find any units!\n"));
    // The start before left 7 here, so finding no units resets the square instead of keeping the
    // old one.
    EXPECT_EQ(players[2].aiHomeSquareX, 0);
}

// Sets mission 8 for the upgrade tests. The mission and the players' levels are globals that
// outlive a test, so the teardown puts them back to zero.
struct UpgradeTest : AITest {
    void SetUp() override
    {
        AITest::SetUp();
        gameSave.currLevel = 8;
    }
    void TearDown() override
    {
        gameSave.currLevel = 0;
        for (PlayerType& player : players)
            player.armourLevel = player.speedLevel = player.firepowerLevel = 0;
        AITest::TearDown();
    }
    // Which of the three levels changes is drawn at random, so the tests compare their sum.
    static i32 LevelSum(const PlayerType& p) { return p.armourLevel + p.speedLevel + p.firepowerLevel; }
};

TEST_F(UpgradeTest, TheFirstCheckComesAtFrame18900)
{
    Add(0x100, CENTRE, 2);
    StartAI();
    // The loop polls frames 17000 to 18899 and leaves the counter at 18900, so the single poll
    // after it is the one that runs the check.
    for (gframecount = 17000; gframecount < 18900; gframecount++)
        PollAI();
    EXPECT_FALSE(Logged("CheckAIUpgradesAndDegrades"));
    PollAI();
    EXPECT_TRUE(Logged("CheckAIUpgradesAndDegrades: #hackers 0, hascom 1, P1(A0, S0, F0), P2(A0, S0, F0)\n"));
}

TEST_F(UpgradeTest, ManyHackersAheadOfTheCommandCentreDegradeFourTimes)
{
    const u8 HACKER = 32;
    Row(HACKER, CATEGORY_TROOP);
    for (u32 i = 0; i < 19; i++)
        Add(0x100 + i, HACKER, 1);
    Add(0x200, CENTRE, 2);
    // This hacker is the computer's and stands behind the command centre in the list; the logged
    // count stays at 19.
    Add(0x201, HACKER, 1);
    players[1].armourLevel = 3;
    gframecount = 18900;
    CheckAIUpgradesAndDegrades();
    EXPECT_TRUE(Logged("CheckAIUpgradesAndDegrades: #hackers 19, hascom 1, P1(A3, S0, F0), P2(A0, S0, F0)\n"));
    EXPECT_TRUE(Logged("upfac 3, downfac 1\n"));
    EXPECT_EQ(CountLogged("AI has degraded the players "), 4);
    // A level may fall below zero: the sum goes from 3 to -1.
    EXPECT_EQ(LevelSum(players[1]), 3 - 4);
    EXPECT_EQ(CountLogged("AI has upgraded"), 0) << "18900 is no multiple of 8100";
}

TEST_F(UpgradeTest, LimitsFollowTheMissionAndTheStartIsTheSameOnEveryMachine)
{
    Add(0x200, CENTRE, 2);
    players[2].armourLevel = players[2].speedLevel = players[2].firepowerLevel = -3;
    gameSave.currLevel = 3;
    // 8100 is a multiple of both 2700 and 8100, so this one check both upgrades the computer and
    // degrades the player.
    gframecount = 8100;
    std::vector<i32> sums;
    for (int run = 0; run < 2; run++) {
        // Both runs restart the game's random numbers, as two machines would, and must therefore
        // pick the same levels.
        ResetGameRandom();
        players[1].armourLevel = players[1].speedLevel = players[1].firepowerLevel = 0;
        players[2].armourLevel = players[2].speedLevel = players[2].firepowerLevel = -3;
        CheckAIUpgradesAndDegrades();
        // The weights show which level rose and not just how many did: from -333, two armour
        // upgrades give -133 and two speed upgrades -313.
        sums.push_back(players[2].armourLevel * 100 + players[2].speedLevel * 10 + players[2].firepowerLevel);
        EXPECT_EQ(LevelSum(players[2]), -9 + 2);
        EXPECT_EQ(LevelSum(players[1]), -1);
    }
    EXPECT_EQ(sums[0], sums[1]);
}

TEST_F(UpgradeTest, WithoutTheComputersCommandUnitNothingChanges)
{
    players[1].armourLevel = 3;
    // 21600 is a frame on which the check is due, so the missing command unit is what keeps the
    // levels unchanged.
    gframecount = 2700 * 8;
    CheckAIUpgradesAndDegrades();
    EXPECT_TRUE(Logged("AI Hacking disabled\n"));
    EXPECT_EQ(players[1].armourLevel, 3);
    gameSave.currLevel = 2;
    // Without this the line logged by the first call would still be found. On mission 2 the check
    // ends before it logs anything.
    debugger.reports.clear();
    CheckAIUpgradesAndDegrades();
    EXPECT_FALSE(Logged("CheckAIUpgradesAndDegrades"));
}

} // namespace

namespace {

// Levels count from 1 and the rule tables from 0. Level 0, before any level has been worked out,
// reads the first entry instead of index -1, and level 5 reads index 4, the last.
TEST(DefconRulesTest, EachLevelReadsItsOwnValuesAndNoneReachesPastTheLast)
{
    aiRules.attackImportantProbability[0] = 11;
    aiRules.attackImportantProbability[4] = 55;
    const std::pair<i32, i32> cases[] = {{0, 11}, {1, 11}, {5, 55}};
    for (auto [level, value] : cases)
        EXPECT_EQ(aiRules.attackImportantProbability[DefconRulesIndex(level)], value) << level;
    for (i32 level = 1; level <= DEFCON_LEVELS; level++)
        EXPECT_EQ(DefconRulesIndex(level), level - 1);
}

} // namespace
