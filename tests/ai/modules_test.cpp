// The computer's building bookkeeping, its hackers sent to hack, and the
// ground defence's sums, recruits, surplus and defenders.
#include "ai_fixture.h"

#include "ai/modules.h"
#include "orders/hack.h"
#include "world/mission.h"

#include <cstring>

namespace {

// Drives the computer's building, hacking and ground defence code on small bases set up unit by
// unit. StartAI takes stock of the units that stand when it is called, so tests add their units
// first, except where a late arrival is what they check. After that they call the module functions
// directly and read back counters, list membership, state stacks, the log and the outgoing
// messages. The hacking and defence polls go by gframecount, so the tests set the frame
// themselves. The ground defence tests share a further fixture with a tower at a known place.
struct ModulesTest : AITest {
    void SetUp() override
    {
        AITest::SetUp();
        aiCurrentPlayer = 2;
        for (u8 type : {UTYPE_LANPAD, UTYPE_COMCTR, UTYPE_QCOCEN, UTYPE_AIRHGR})
            Row(type, CATEGORY_BUILDING, nullptr, 1000);
        Row(UTYPE_ENGEER, CATEGORY_GROUND, "Constructor");
        Row(UTYPE_CSTBOT, CATEGORY_GROUND, "Constructobot");
        Row(UTYPE_HACKER, CATEGORY_TROOP, "Hacker");
        Row(UTYPE_AGENT, CATEGORY_TROOP, "Agent");
        unitInfo[UTYPE_AIRHGR].cost = 3000;
        unitInfo[UTYPE_QCOCEN].name = "Complex";
    }
    void TearDown() override
    {
        aiRules = AIRulesType{};
        std::memset(orderScore, 0, sizeof(orderScore));
        missionPlayers[2] = MissionPlayerType{};
        AITest::TearDown();
    }
    static std::vector<u32> BuildCounts(i32 player)
    {
        const PlayerType& p = players[player];
        return std::vector<u32>(p.aiBuildCount, p.aiBuildCount + BASE_BUILDING_KINDS);
    }
    static std::vector<u32> HackList()
    {
        std::vector<u32> guids;
        FOR_EACH_AI_LIST_UNIT(aiHackList, unit)
        {
            guids.push_back(unit->guid);
        }
        return guids;
    }
};

// Building --------------------------------------------------------------------------

TEST_F(ModulesTest, TheBuildingCountsTakeEitherSidesBaseBuildingsAndEngineersOfEachComputerPlayer)
{
    AddUnit(0x100, UTYPE_LANPAD, 2, 1000, 1000, 0, 0, 0, 0);
    AddUnit(0x101, UTYPE_COMCTR, 2, 2000, 1000, 0, 0, 0, 0); // the human side's
    AddUnit(0x102, UTYPE_QCOCEN, 2, 3000, 1000, 0, 0, 0, 0);
    AddUnit(0x103, UTYPE_ENGEER, 2, 4000, 1000, 0, 0, 0, 0);
    AddUnit(0x104, UTYPE_CSTBOT, 2, 5000, 1000, 0, 0, 0, 0);
    AddUnit(0x105, ENEMY_GUN, 2, 6000, 1000, 0, 0, 0, 0);
    AddUnit(0x106, UTYPE_AIRHGR, 1, 7000, 1000, 0, 0, 0, 0); // the player's own
    players[2].aiBuildCount[3] = 9;                          // left from an earlier game
    players[2].aiEngineerCount = 9;
    StartAI();
    // The pad fills slot 0, and the command buildings of both sides share slot 1, which makes 2.
    // The 9 left in slot 3 is gone, so StartAI has to clear the counters before it counts.
    EXPECT_EQ(BuildCounts(2), (std::vector<u32>{1, 2, 0, 0, 0, 0}));
    EXPECT_EQ(players[2].aiEngineerCount, 2u);
    EXPECT_EQ(BuildCounts(1), (std::vector<u32>{0, 0, 0, 0, 0, 0}));
}

TEST_F(ModulesTest, TheBuildingPollOnlyReportsTheFundsItLacksForTheFirstMissingKind)
{
    // The pad and the command building stand, so the hangar at 3000 is the first kind lacking.
    // 2999 is one short and gets reported, 3000 is enough; without an engineer, or with a build
    // pending, even 0 resources bring no report.
    const struct {
        const char* name;
        u32 engineers;
        i32 resources;
        u32 pending;
        int reported;
    } cases[] = {
        {"short of money", 1, 2999, 0, 1},
        {"money enough", 1, 3000, 0, 0},
        {"no engineer", 0, 0, 0, 0},
        {"a build pending", 1, 0, 1, 0},
    };
    AddUnit(0x100, UTYPE_LANPAD, 2, 1000, 1000, 0, 0, 0, 0);
    AddUnit(0x101, UTYPE_QCOCEN, 2, 3000, 1000, 0, 0, 0, 0);
    StartAI();
    for (const auto& c : cases) {
        debugger.reports.clear();
        players[2].aiEngineerCount = c.engineers;
        players[2].resources = c.resources;
        players[2].aiBuildPending = c.pending;
        PollAIBuilding(&players[2]);
        EXPECT_EQ(Logged("Insufficient funds to build 80"), c.reported) << c.name; // the machine side's hangar
        EXPECT_EQ(gameMessageOutboxCount, 0) << c.name;                            // it never places an order
    }
    // On the human side the same missing kind is type 35, priced 10 here against 0 resources. The
    // engineer count of 1 is left from the last case.
    players[2].hardwareType = SIDE_HUMAN;
    players[2].resources = 0;
    players[2].aiBuildPending = 0;
    unitInfo[UTYPE_AIRFLD].cost = 10;
    PollAIBuilding(&players[2]);
    EXPECT_TRUE(Logged("Insufficient funds to build 35"));
}

TEST_F(ModulesTest, NewAndDestroyedUnitsMoveTheCountsWhichNeverFallBelowNought)
{
    UnitType* pad = AddUnit(0x100, UTYPE_LANPAD, 2, 1000, 1000, 0, 0, 0, 0);
    UnitType* bot = AddUnit(0x101, UTYPE_CSTBOT, 2, 2000, 1000, 0, 0, 0, 0);
    UnitType* theirs = AddUnit(0x102, UTYPE_LANPAD, 1, 3000, 1000, 0, 0, 0, 0);
    StartAI();
    UnitType* late = AddUnit(0x103, UTYPE_LANPAD, 2, 4000, 1000, 0, 0, 0, 0);
    EXPECT_EQ(AIBuildingNewUnit(late), 0);
    EXPECT_EQ(players[2].aiBuildCount[0], 1u); // no build pending: not counted
    // A pending build is what lets a new unit count: the pad count goes from 1 to 2, and the same
    // call uses up the pending mark.
    players[2].aiBuildPending = 1;
    AIBuildingNewUnit(late);
    EXPECT_EQ(players[2].aiBuildCount[0], 2u);
    EXPECT_EQ(players[2].aiBuildPending, 0u);
    players[2].aiBuildPending = 1;
    AIBuildingNewUnit(FindUnitByGuid(0x101));
    EXPECT_EQ(players[2].aiEngineerCount, 2u);

    AIBuildingUnitDestroyedPoll(theirs);
    EXPECT_EQ(players[2].aiBuildCount[0], 2u);
    // Two pads are counted but three losses reported, so the count runs 2, 1, 0 and stays at 0.
    // The log line is written at all three calls.
    for (UnitType* unit : {pad, late, pad})
        AIBuildingUnitDestroyedPoll(unit);
    EXPECT_EQ(players[2].aiBuildCount[0], 0u);
    EXPECT_EQ(CountLogged("AIBuildingUnitDestroyedPoll: Decreased player #2's buildcount[0] ("), 3);
    EXPECT_TRUE(Logged("buildcount[0] (") && Logged(") to 0"));
    // Losing an engineer also drops the pending build, and three losses from a count of 2 stop at
    // 0.
    players[2].aiBuildPending = 1;
    for (int i = 0; i < 3; i++)
        AIBuildingUnitDestroyedPoll(bot);
    EXPECT_EQ(players[2].aiEngineerCount, 0u);
    EXPECT_EQ(players[2].aiBuildPending, 0u);
    EXPECT_TRUE(Logged("AIBuildingUnitDestroyedPoll: Decreased player #2's engineer count to 1"));
    EXPECT_FALSE(Logged("count to -1"));

    players[2].aiBuildPending = 1;
    EXPECT_EQ(ClearAIBuildPending(theirs), 0);
    EXPECT_EQ(players[2].aiBuildPending, 1u); // not a computer player's builder
    ClearAIBuildPending(bot);
    EXPECT_EQ(players[2].aiBuildPending, 0u);
}

// Hacking --------------------------------------------------------------------------

TEST_F(ModulesTest, WithoutACommandBuildingTheComputerNeverSendsHackers)
{
    AddUnit(0x100, UTYPE_AGENT, 2, 1000, 1000, 0, 0, 0, 0);
    AddUnit(0x101, UTYPE_LANPAD, 2, 2000, 1000, 0, 0, 0, 0);
    StartAI();
    // Every frame number from 0 to 99 gets a poll, so the result does not hang on which frames are
    // the hackers' turn.
    for (gframecount = 0; gframecount < 100; gframecount++)
        PollAIHacking();
    EXPECT_EQ(gameMessageOutboxCount, 0);
    EXPECT_EQ(aiHackCount, 0);
    EXPECT_EQ(FindUnitByGuid(0x100)->aiList, AILIST_FREE);
}

TEST_F(ModulesTest, HackersGoToHackForMoneyFromTheLastCommandBuildingOnTheirFrame)
{
    AddUnit(0x100, UTYPE_QCOCEN, 2, 1000, 1000, 0, 0, 0, 0);
    AddUnit(0x101, UTYPE_AGENT, 2, 2000, 1000, 0, 0, 0, 0);
    AddUnit(0x102, ENEMY_GUN, 2, 3000, 1000, 0, 0, 0, 0);
    AddUnit(0x103, UTYPE_HACKER, 2, 4000, 1000, 0, 0, 0, 0);
    AddUnit(0x104, UTYPE_COMCTR, 2, 5000, 1000, 0, 0, 0, 0);
    StartAI();
    aiCurrentPlayerRecord = &players[2];
    for (i32 frame : {0, 4, 6, 20, 124}) {
        gframecount = frame;
        PollAIHacking();
    }
    EXPECT_EQ(gameMessageOutboxCount, 0);
    gframecount = 125;
    PollAIHacking();
    std::vector<GameMessageType> sent = TakeOutbox();
    // Two command buildings stand, 0x100 and 0x104; both messages name the one added last.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(Words(sent[0]), (std::vector<u32>{KRMSG_HACK, 0x101, 0x104, HACK_MONEY, 5407}));
    EXPECT_EQ(Words(sent[1]), (std::vector<u32>{KRMSG_HACK, 0x103, 0x104, HACK_MONEY, 5407}));
    EXPECT_EQ(HackList(), (std::vector<u32>{0x101, 0x103}));
    // A unit sent to hack gives up its Free entry, so it cannot be recruited from there any more,
    // while 0x102 is no hacker and keeps its own.
    EXPECT_EQ(FindFreeListEntry(FindUnitByGuid(0x101)), nullptr);
    EXPECT_NE(FindFreeListEntry(FindUnitByGuid(0x102)), nullptr);
    gframecount = 145;
    PollAIHacking();
    EXPECT_EQ(gameMessageOutboxCount, 0); // each is sent once
}

TEST_F(ModulesTest, AHackerOrDefenderGatheringWithAPointsTeamStaysWithItsTeam)
{
    AddUnit(0x100, UTYPE_QCOCEN, 2, 1000, 1000, 0, 0, 0, 0);
    UnitType* agent = AddUnit(0x101, UTYPE_AGENT, 2, 2000, 1000, 0, 0, 0, 0);
    UnitType* walker = AddUnit(0x102, ENEMY_GUN, 2, 1500, 1000, 0, 0, 0, 0);
    StartAI();
    AITeamType* team = CreateAITeam();
    for (UnitType* unit : {agent, walker})
        AddTeamMember(team, unit); // as a point's team takes them: the Free entries stay
    aiCurrentPlayerRecord = &players[2];
    gframecount = 5;
    PollAIHacking();
    EXPECT_EQ(gameMessageOutboxCount, 0);
    aiRules.defensiveScanRange = 4000;
    // The walker stands 500 from this building and still has a Free entry, so the Free list alone
    // would offer it as a defender; its place in a team has to rule it out.
    RequireGroundDefence(FindUnitByGuid(0x100), 10);
    for (UnitType* unit : {agent, walker})
        EXPECT_EQ(unit->aiList, AILIST_TEAM) << GetUnitName(unit);
    RemoveUnitFromAI(walker);
    EXPECT_EQ(team->memberCount, 1);
}

// Ground defence --------------------------------------------------------------------

struct GroundDefenceTest : ModulesTest {
    UnitType* tower = nullptr;
    void SetUp() override
    {
        ModulesTest::SetUp();
        // Threats count out to 8000 and defenders to 4000, and recruits may come from 20000 away.
        // The tower stands at (30000, 30000) and At places units by their offset from it, so the
        // offset tells which sums a unit enters.
        aiRules.offensiveScanRange = 8000;
        aiRules.defensiveScanRange = 4000;
        aiRules.defRecruitRange = 20000;
        unitInfo[ENEMY_TOWER].defensivevalue = 5;
        unitInfo[ENEMY_TOWER].maxhealth = 200;
        tower = AddUnit(0x100, ENEMY_TOWER, 2, 30000, 30000, 0, 0, 0, 0);
        tower->hitPoints = 200;
    }
    static UnitType* At(u32 guid, u8 type, u8 owner, i32 dx, i32 dy)
    {
        UnitType* unit = AddUnit(guid, type, owner, 30000 + dx, 30000 + dy, 0, 0, 0, 0);
        unit->hitPoints = 100;
        return unit;
    }
};

TEST_F(GroundDefenceTest, TheSumsCountUnitsOnTheEdgeOfTheirRangesOnBothAxes)
{
    // Distance is taken on each axis by itself: this unit lies about 11314 away in a straight line
    // but 8000 on either axis, so it counts.
    At(0x200, GUN_TYPE, 1, 8000, -8000); // on the edge of the threat range
    At(0x201, GUN_TYPE, 1, 8001, 0);     // just outside it
    At(0x202, GUN_TYPE, 1, -4000, 4000); // on the edge of the defence range
    At(0x203, ENEMY_GUN, 2, 4000, 0);    // the computer's own, on the edge
    At(0x204, ENEMY_GUN, 2, 0, 4001);    // beyond it
    UnitType* plane = At(0x205, MACHINE_PLANE, 2, 100, 100);
    unitInfo[MACHINE_PLANE].groundfirepower = 7;
    StartAI();
    for (u32 guid : {0x203u, 0x204u, 0x205u}) {
        // The defence sum takes its units from the defence list, so they are moved there by hand,
        // leaving the Free list first to be on one list at a time.
        RemoveFreeListEntry(FindFreeListEntry(FindUnitByGuid(guid)));
        AddUnitToDefenceList(FindUnitByGuid(guid));
    }
    plane->padSlot = 3; // its landing pad's slot
    EXPECT_EQ(ThreatAround(tower), 20);
    // Just the tower's 10: units on the defence list are left out of this sum, and the enemy gun
    // within range is no defence.
    EXPECT_EQ(NonAIDefenceAround(tower), 10);
    EXPECT_EQ(DefenceAround(tower), 10 + 10 + 7); // the tower itself counts
    // For ground units padSlot is the number of buildings that counted them as defenders. A plane
    // uses the same field for its landing pad, so its 3 must survive.
    EXPECT_EQ(FindUnitByGuid(0x203)->padSlot, 1);
    EXPECT_EQ(FindUnitByGuid(0x204)->padSlot, 0);
    EXPECT_EQ(plane->padSlot, 3);
}

TEST_F(GroundDefenceTest, AThreatenedBuildingPullsInNearbyFreeUnitsEveryFifteenFrames)
{
    for (u32 g = 0; g < 3; g++)
        At(0x200 + g, GUN_TYPE, 1, 1000, (i32)g * 100); // 30 against the tower's 10 and value 5
    UnitType* near = At(0x300, ENEMY_GUN, 2, 3000, 0);
    UnitType* placed = At(0x301, ENEMY_GUN, 2, 2000, 0);
    // This unit is nearer than the one that does get recruited, so it is the flag that keeps it
    // free.
    placed->flags |= UNIT_PLACED;
    UnitType* farOff = At(0x302, ENEMY_GUN, 2, 9000, 0);
    StartAI();
    aiCurrentPlayerRecord = &players[2];
    gframecount = 14;
    PollAIGroundDefence();
    EXPECT_EQ(tower->aiBalance, 0);
    gframecount = 15;
    PollAIGroundDefence();
    EXPECT_EQ(tower->aiThreat, 30);
    EXPECT_EQ(tower->aiDefence, 10);
    // Threat 30 less defence 10 plus the tower's own value 5 makes 25.
    EXPECT_EQ(tower->aiBalance, 25);
    // The walker at 3000 is already inside the defence range and joins where it is. Its 10 do not
    // cover the 25, so the search goes on to the one 9000 away.
    EXPECT_EQ(near->aiList, AILIST_DEFENCE);
    EXPECT_TRUE(Logged("Unit 0x300 'Walker' is moving from free to defence"));
    EXPECT_EQ(placed->aiList, AILIST_FREE);
    EXPECT_EQ(farOff->aiList, AILIST_FREE); // no spot to send it to without models
    EXPECT_TRUE(Logged("RequireGroundDefence: Could not find closest point for recruit 'Walker'"));
}

TEST_F(GroundDefenceTest, ASurplusLetsGoOfDefendersCountedOnceAndNotAbove)
{
    UnitType* once = At(0x300, ENEMY_GUN, 2, 1000, 0);
    UnitType* strong = At(0x301, ENEMY_GUN, 2, -1000, 0);
    unitInfo[ENEMY_GUN].groundfirepower = 10;
    StartAI();
    for (UnitType* unit : {once, strong}) {
        RemoveFreeListEntry(FindFreeListEntry(unit));
        AddUnitToDefenceList(unit);
    }
    // Set by hand in place of the defence sum: one building counts this unit, two count the other.
    once->padSlot = 1;
    strong->padSlot = 2; // defends another building too
    ReleaseDefenders(tower, 15);
    EXPECT_EQ(once->aiList, AILIST_FREE);
    EXPECT_EQ(strong->aiList, AILIST_DEFENCE);
    // Now the size alone decides: 10 is over the surplus of 9, so the unit stays though no other
    // building counts it.
    strong->padSlot = 1;
    ReleaseDefenders(tower, 9); // more firepower than the surplus
    EXPECT_EQ(strong->aiList, AILIST_DEFENCE);
}

TEST_F(GroundDefenceTest, AnUnmetNeedOrdersAtTheNearestFactoryOnItsFrame)
{
    At(0x300, ENEMY_FACTORY, 2, 20000, 0);
    At(0x301, ENEMY_FACTORY, 2, -5000, 0);
    unitInfo[ENEMY_GUN].ordercategory = 1;
    unitInfo[ENEMY_GUN].side = SIDE_MACHINE;
    unitInfo[ENEMY_GUN].cost = 100;
    orderScore[ENEMY_GUN] = 5;
    missionPlayers[2].buildable[ENEMY_GUN] = 1;
    localPlayer = 1;
    players[1].firepower = 1000;
    StartAI();
    aiCurrentPlayerRecord = &players[2];
    gframecount = 100;
    RequireGroundDefence(tower, 20);
    EXPECT_EQ(gameMessageOutboxCount, 0);
    gframecount = 110;
    RequireGroundDefence(tower, 20);
    std::vector<GameMessageType> sent = TakeOutbox();
    ASSERT_EQ(sent.size(), 1u);
    // The factory 5000 away wins over the one at 20000, and the message carries the factory's own
    // place, 30000 - 5000 = 25000.
    EXPECT_EQ(Words(sent[0]), (std::vector<u32>{KRMSG_ORDER, 0x301, ENEMY_GUN, 25000, 30000}));
    EXPECT_EQ(FindUnitByGuid(0x301)->orderList[ENEMY_GUN], 1);
}

TEST_F(GroundDefenceTest, DefendersGoForTheLastAttackerWithinTheRangeOfTheirHealth)
{
    UnitType* enemy = At(0x200, GUN_TYPE, 1, 9000, 0);
    UnitType* near = At(0x300, ENEMY_GUN, 2, 3000, 0);    // 6000 from the attacker
    UnitType* busy = At(0x301, ENEMY_GUN, 2, 3000, 100);  // already defending
    UnitType* farOff = At(0x302, ENEMY_GUN, 2, -3000, 0); // 12000 away
    UnitType* back = At(0x303, ENEMY_GUN, 2, 3000, 200);  // on its way back
    StartAI();
    tower->attackerGuid = enemy->guid;
    tower->hitPoints = 200; // full health: a quarter on the weapons' ranges
    PushAIState(busy, AISTATE_DEFEND, 0u, 0u, 0, 0, 0);
    ResetAIStateStack(back);
    // This unit already has a return state, so it should get just the defend state on top and not
    // a second return.
    PushAIState(back, AISTATE_RETURN, 1, 2);
    ResetAIStateStack(near);
    ResetAIStateStack(farOff);
    // The reach grows with the second argument over 256: 250 gives 4000, too short for the 6000 to
    // the attacker, while 450 gives 7200, enough for the near unit but not for the 12000 of the
    // far one.
    CallDefenders(tower, 250);
    EXPECT_EQ(Stack(near), (std::vector<i32>{})) << "4096 x 250 / 256 falls short of 6000";
    CallDefenders(tower, 450);
    // The return state lies under the defend state, so it comes up again when the defending is
    // done.
    EXPECT_EQ(Stack(near), (std::vector<i32>{AISTATE_RETURN, AISTATE_DEFEND}));
    const AIStateEntryType& defend = near->aiStack[near->aiStackTop];
    EXPECT_EQ(defend.target, enemy->guid);
    EXPECT_EQ(defend.building, tower->guid);
    EXPECT_EQ(defend.range, 4000 * 450 / 256);
    EXPECT_EQ(Stack(back), (std::vector<i32>{AISTATE_RETURN, AISTATE_DEFEND}));
    EXPECT_EQ(Stack(busy).back(), AISTATE_DEFEND);
    EXPECT_EQ(Stack(busy).size(), 2u);
    EXPECT_EQ(Stack(farOff), (std::vector<i32>{}));

    enemy->flags |= UNIT_DESTROYED;
    ResetAIStateStack(farOff);
    // Moved to within reach, so that the attacker's destruction is the one thing left to stop the
    // call.
    farOff->x = near->x;
    CallDefenders(tower, 450);
    EXPECT_EQ(Stack(farOff), (std::vector<i32>{})); // the attacker is gone
}

TEST_F(GroundDefenceTest, TheModuleIsBuiltButSwitchedOff)
{
    StartAI();
    // The defence tests above call the poll and its helpers directly, so they work although
    // StartAI leaves this switch at 0.
    EXPECT_EQ(aiPollDefence, 0);
    EXPECT_EQ(aiPollBuilding, 1);
    EXPECT_EQ(aiPollHacking, 1);
    EXPECT_EQ(aiPollOrdering, 1);
}

} // namespace
