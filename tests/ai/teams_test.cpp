// The computer's teams: the map's team and generation-point sections, the
// teams a game starts with, their tasks and the gathering at a point.
#include "ai_fixture.h"

#include "ai/defcon.h"
#include "ai/modules.h"
#include "mkdata/mapfiles.h"
#include "platform/datafile.h"
#include "world/conditions.h"

#include <string>

namespace {

// Builds map sections in memory, loads them through the game's own readers and checks the
// resulting teams, first as loaded records and then as running teams. The fixture turns byte
// bodies into memory files and steps the frame counter from poll to poll. Section data goes into
// globals such as mapTeams and genPoints, which SetupAITeams turns into live teams, so the tests
// that use both load first, then call StartAI, then SetupAITeams. Tests of task choice and targets
// skip the sections and create a team directly. Many expectations are read from the log as well as
// from the team's fields.
enum : u8 { TROOP_TYPE = UTYPE_METANKB, ENEMY_CENTRE = UTYPE_QCOCEN };

struct TeamsTest : AITest {
    void SetUp() override
    {
        // The base fixture runs first, as the rows and values below are put on top of its unit
        // table. The centre gets 9 against the factory's 3, which is the order of importance the
        // target test relies on.
        AITest::SetUp();
        Row(ENEMY_CENTRE, CATEGORY_BUILDING, "Complex");
        unitInfo[ENEMY_CENTRE].defensivevalue = 9;
        unitInfo[ENEMY_FACTORY].defensivevalue = 3;
    }
    // The body is taken by value, so the memory file points at storage that lives until the load
    // returns, even when the caller passes a temporary.
    static int ReadTeams(std::vector<u8> body)
    {
        MemFileType view = MemFileOver(body.data(), (u32)body.size());
        return LoadAITeams(&view, 0);
    }
    static int ReadPoints(std::vector<u8> body, u16 version = 1)
    {
        MemFileType view = MemFileOver(body.data(), (u32)body.size());
        return LoadGenPoints(&view, version);
    }
    // A point at (30000, 30000) without a condition that hands its team the hunt task. The 200 is
    // the interval in frames that the last test adds to its expected next order frame.
    static KrmGenPointType Point(std::vector<KrmGenPointEntryType> entries, i32 teams = 2)
    {
        return {30000, 30000, 0, TEAMTASK_HUNT, 0, teams, 200, entries, {}};
    }
    static void Polls(i32 n)
    {
        for (i32 i = 0; i < n; i++) {
            // Moves to the next multiple of the poll period. A frame already on a multiple goes a
            // whole period further, so two calls in a row never poll on the same frame.
            gframecount = (gframecount / TEAM_POLL_FRAMES + 1) * TEAM_POLL_FRAMES;
            PollAITeams();
        }
    }
};

TEST_F(TeamsTest, TeamRecordsAreReadWithAndWithoutConditionsAndThoseBeyond32Dropped)
{
    std::vector<KrmTeamType> teams = {{TEAMTASK_HUNT, 0, {}}, {TEAMTASK_IDLE, 7, KrmLeaf(CONDITION_TRUE)}};
    ASSERT_EQ(ReadTeams(KrmTeams(teams)), 1);
    EXPECT_EQ(mapTeamCount, 2);
    EXPECT_EQ(mapTeams[1].param, 7u);
    EXPECT_EQ(mapTeamConditions[0], nullptr);
    ASSERT_NE(mapTeamConditions[1], nullptr);
    EXPECT_TRUE(Logged("TEAM #1 PENDING CONDITION:"));

    std::vector<KrmTeamType> many(40, {TEAMTASK_HUNT, 0, KrmLeaf(CONDITION_TRUE)});
    // Marks a record past the limit; the load still succeeds and only the count is capped.
    many[39].param = 99;
    ASSERT_EQ(ReadTeams(KrmTeams(many)), 1);
    EXPECT_EQ(mapTeamCount, MAX_MAP_TEAMS);
    EXPECT_TRUE(Logged("**WARNING - #teams>32"));

    const std::vector<u8> whole = KrmTeams(teams);
    const struct {
        const char* name;
        std::vector<u8> body;
    } damaged[] = {
        {"negative count", {0xFF, 0xFF, 0xFF, 0xFF}},
        {"short record", std::vector<u8>(whole.begin(), whole.begin() + 40)},
        {"condition cut", std::vector<u8>(whole.begin(), whole.end() - 4)},
    };
    // The load above left the count at its maximum, so the 0 after the first damaged body shows
    // that a failed read also clears what an earlier one stored.
    for (const auto& c : damaged) {
        EXPECT_EQ(ReadTeams(c.body), 0) << c.name;
        EXPECT_EQ(mapTeamCount, 0) << c.name;
    }
}

TEST_F(TeamsTest, GenerationPointsAreCheckedAsTheyAreRead)
{
    std::vector<KrmGenPointType> points = {Point({{GUN_TYPE, 3}, {ENEMY_GUN, 2}}), Point({})};
    points[1].condition = KrmLeaf(CONDITION_TRUE);
    ASSERT_EQ(ReadPoints(KrmGenPoints(points)), 1);
    ASSERT_EQ(genPointCount, 2);
    EXPECT_EQ(genPoints[0].loadedEntries[1].count, 2);
    EXPECT_EQ(genPoints[0].side, 1); // its last entry is a machine type
    EXPECT_EQ(genPoints[0].state, GENPOINT_ACTIVE);
    EXPECT_EQ(genPoints[1].side, -1);
    EXPECT_EQ(genPoints[1].state, GENPOINT_WAITING);
    EXPECT_NE(genPoints[1].condition, nullptr);
    // An unknown version still counts as success, but the two points loaded before are gone
    // afterwards.
    EXPECT_EQ(ReadPoints(KrmGenPoints(points), 2), 1); // other versions read nothing
    EXPECT_EQ(genPointCount, 0);

    std::vector<KrmGenPointEntryType> tooMany(21, {GUN_TYPE, 1});
    const struct {
        const char* name;
        std::vector<KrmGenPointType> points;
    } refused[] = {
        {"21 entries", {Point(tooMany)}},
        {"type 214", {Point({{214, 1}})}},
        {"type -1", {Point({{-1, 1}})}},
    };
    for (const auto& c : refused) {
        EXPECT_EQ(ReadPoints(KrmGenPoints(c.points)), 0) << c.name;
        EXPECT_EQ(genPointCount, 0) << c.name;
    }
    std::vector<u8> negative = KrmGenPoints({Point({})});
    // The point has no entries, so its count is four zero bytes at offset 100 (4 + 24 + 64 + 8).
    // Setting the lowest and highest of them gives 0xFF0000FF, which is negative as a signed
    // number.
    negative[4 + 4 * 6 + 64 + 8] = 0xFF; // the entry count's bytes
    negative[4 + 4 * 6 + 64 + 11] = 0xFF;
    EXPECT_EQ(ReadPoints(negative), 0);
    // Here the point count itself is negative: the bytes read low end first as 0x80000000.
    EXPECT_EQ(ReadPoints({0x00, 0x00, 0x00, 0x80}), 0);
}

TEST_F(TeamsTest, MapUnitsJoinTheirTeamsAndAMissingTeamTakesNone)
{
    ASSERT_EQ(ReadTeams(KrmTeams({{TEAMTASK_HUNT, 0, {}}, {TEAMTASK_IDLE, 5, KrmLeaf(CONDITION_FALSE)}})), 1);
    UnitType* a = AddUnit(0x100, ENEMY_GUN, 2, 1000, 1000, 0, 0, 0, 0);
    UnitType* b = AddUnit(0x101, ENEMY_GUN, 2, 1200, 1000, 0, 0, 0, 0);
    UnitType* stray = AddUnit(0x102, ENEMY_GUN, 2, 1400, 1000, 0, 0, 0, 0);
    // Before the setup this field carries the index of the unit's map team. Index 7 has no record,
    // so the stray joins nothing, and the setup puts the field back to its owner, 2.
    a->formerOwner = 0, b->formerOwner = 1, stray->formerOwner = 7;
    StartAI();
    SetupAITeams();
    ASSERT_EQ(aiTeamCount, 2);
    AITeamType* hunters = mapTeamTeams[0];
    AITeamType* waiting = mapTeamTeams[1];
    EXPECT_EQ(hunters->id, 0);
    EXPECT_EQ(hunters->memberCount, 1);
    EXPECT_EQ(hunters->task, TEAMTASK_HUNT);
    EXPECT_EQ(hunters->firepower, 10);
    EXPECT_EQ(waiting->flags & TEAMFLAG_WAITING, TEAMFLAG_WAITING);
    EXPECT_EQ(waiting->idleCount, 0x7fffffff); // the task waits with its condition
    EXPECT_EQ(FindTeamMember(stray), nullptr);
    EXPECT_EQ(stray->formerOwner, 2);
    // Map teams are numbered from 0 in the log, so this is the second record, with its parameter 5
    // in brackets. Generation points are numbered from 1.
    EXPECT_TRUE(Logged("TEAM #1 TASK: 0[5]"));
    EXPECT_TRUE(Logged("  'Walker' (type 50)"));
}

TEST_F(TeamsTest, AMapWithoutTeamRecordsGetsNoTeamsEvenForItsPoints)
{
    ASSERT_EQ(ReadPoints(KrmGenPoints({Point({{ENEMY_GUN, 1}})})), 1);
    StartAI();
    SetupAITeams();
    EXPECT_EQ(aiTeamCount, 0);
}

TEST_F(TeamsTest, AnIdleTeamChoosesItsTaskByTheProbabilityBands)
{
    // Both edges lie between 77 and 78. With 78 the important share alone is enough; with 40 and
    // 38 the draw lies past the first share but inside their sum of 78. At a sum of 77 neither
    // band is hit and the team hunts.
    const struct {
        i32 important, lowly;
        u8 task;
    } cases[] = {{80, 0, TEAMTASK_ATTACKIMPORTANT},
                 {78, 0, TEAMTASK_ATTACKIMPORTANT},
                 {77, 0, TEAMTASK_HUNT},
                 {40, 40, TEAMTASK_ATTACKISOLATED},
                 {40, 38, TEAMTASK_ATTACKISOLATED},
                 {40, 37, TEAMTASK_HUNT},
                 {40, 30, TEAMTASK_HUNT}};
    AddUnit(0x100, ENEMY_GUN, 2, 1000, 1000, 0, 0, 0, 0);
    AddUnit(0x200, ENEMY_FACTORY, 1, 9000, 9000, 0, 0, 0, 0); // the one target
    StartAI();
    defconLevel = 3;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.important << "/" << c.lowly);
        // Level 3 reads index 2: the rule arrays start at level 1.
        aiRules.attackImportantProbability[2] = c.important;
        aiRules.attackLowlyProbability[2] = c.lowly;
        AITeamType* team = CreateAITeam();
        AddTeamMember(team, FindUnitByGuid(0x100));
        AssignAITeamTask(team, TEAMTASK_IDLE, 0, 1);
        PollAITeam(team);
        EXPECT_EQ(team->task, c.task);
        // The one unit has to be free again before the next case adds it to a new team.
        DeleteAITeam(team);
    }
}

TEST_F(TeamsTest, TargetsAreTheMostImportantAndTheLeastDefendedBuildings)
{
    AddUnit(0x100, ENEMY_GUN, 2, 1000, 1000, 0, 0, 0, 0);
    AddUnit(0x200, ENEMY_CENTRE, 1, 20000, 20000, 0, 0, 0, 0);
    AddUnit(0x201, ENEMY_FACTORY, 1, 50000, 50000, 0, 0, 0, 0);
    // The gun below stands 500 from the centre, inside the scan range of 2000, while the factory
    // is 30000 away on both axes and so counts as undefended. The neutral house is nearest to the
    // team, yet neither search may return it.
    AddUnit(0x202, GUN_TYPE, 1, 20500, 20000, 0, 0, 0, 0); // defends the centre
    AddUnit(0x203, NEUTRAL_HOUSE, 0, 3000, 3000, 0, 0, 0, 0);
    aiRules.defensiveScanRange = 2000;
    StartAI();
    AITeamType* team = CreateAITeam();
    AddTeamMember(team, FindUnitByGuid(0x100));
    ASSERT_NE(FindImportantTarget(team), nullptr);
    EXPECT_EQ(FindImportantTarget(team)->guid, 0x200u);
    ASSERT_NE(FindIsolatedTarget(team), nullptr);
    EXPECT_EQ(FindIsolatedTarget(team)->guid, 0x201u);
    AssignAITeamTask(team, TEAMTASK_ATTACKIMPORTANT, 0, 1);
    EXPECT_EQ(team->target, 0x200u);
    EXPECT_EQ(Stack(FindUnitByGuid(0x100)), (std::vector<i32>{AISTATE_HUNT, AISTATE_ATTACK}));
    // No unit has this guid, so the order falls back to hunting instead of keeping a dead target.
    AssignAITeamTask(team, TEAMTASK_ATTACKSPECIFIC, 0x999, 1);
    EXPECT_EQ(team->task, TEAMTASK_HUNT);
    EXPECT_TRUE(Logged("TEAMTASK_ATTACKSPECIFIC (#1): Lost target"));
}

TEST_F(TeamsTest, ARecruitingTeamIdlesWithinItsDrawnRangeOnceStrongEnough)
{
    AddUnit(0x100, ENEMY_GUN, 2, 1000, 1000, 0, 0, 0, 0);
    StartAI();
    defconLevel = 0; // before the first update: the first level's values
    aiRules.minTeamActionDelay[0] = 5;
    aiRules.maxTeamActionDelay[0] = 12;
    AITeamType* team = CreateAITeam();
    // The team asks for a strength of 10, which a single ENEMY_GUN just reaches. The first poll
    // only adds the unit; the second finds the team strong enough and lets it idle.
    AssignAITeamTask(team, TEAMTASK_RECRUIT, 10, 0);
    PollAITeam(team); // takes the free unit
    EXPECT_EQ(team->memberCount, 1);
    EXPECT_TRUE(Logged("Team #1: Added team member 0x100 'Walker'"));
    PollAITeam(team);
    EXPECT_EQ(team->task, TEAMTASK_IDLE);
    // The range 5 to 12 includes both ends, hence the modulus 12 - 5 + 1 = 8. The remainder is 7,
    // so the delay is 12, the largest allowed.
    EXPECT_EQ(team->idleCount, 5 + 398623 % 8);
    AssignAITeamTask(team, TEAMTASK_RECRUIT, 50, 0);
    PollAITeam(team); // no unit left, and nothing to order
    EXPECT_EQ(team->flags & TEAMFLAG_RECRUIT_PAUSED, 0);
}

TEST_F(TeamsTest, APointOfTwoTypesGathersGetsItsTaskAndStartsAgainAfterItsInterval)
{
    // One placeholder record is needed, because a map without team records gets no teams for its
    // points either.
    ASSERT_EQ(ReadTeams(KrmTeams({{-1, 0, {}}})), 1);
    ASSERT_EQ(ReadPoints(KrmGenPoints({Point({{GUN_TYPE, 2}, {ENEMY_GUN, 1}})})), 1);
    aiCurrentPlayer = 2;
    StartAI();
    SetupAITeams();
    AITeamType* gathering = genPoints[0].team;
    ASSERT_NE(gathering, nullptr);
    EXPECT_EQ(gathering->flags, TEAMFLAG_GENPOINT);
    u32 guid = 0x300;
    // The point wants two GUN_TYPE and one ENEMY_GUN. The units get guids 0x300 to 0x303, so the
    // third GUN_TYPE, 0x303, is the one left over.
    for (u8 type : {ENEMY_GUN, GUN_TYPE, GUN_TYPE, GUN_TYPE}) {
        UnitType* unit = AddUnit(guid++, type, 2, 30000, 30000, 0, 0, 0, 0);
        OfferUnitToGenPointTeams(unit);
    }
    EXPECT_EQ(gathering->memberCount, 3);
    EXPECT_EQ(Stack(FindUnitByGuid(0x303)), (std::vector<i32>{AISTATE_HUNT})); // not needed
    EXPECT_TRUE(Logged("Added 'Walker' to GENPOINT#1 team"));
    Polls(1);
    EXPECT_TRUE(Logged("Team GENPOINT#1 is complete"));
    // A nonzero action makes the member busy; the complete team must hold its task back until this
    // is cleared.
    FindUnitByGuid(0x301)->action = 1;
    Polls(1);
    EXPECT_EQ(gathering->task, TEAMTASK_IDLE); // waits for its busy member
    FindUnitByGuid(0x301)->action = 0;
    // The counter stands on a poll frame after the last Polls, so one period more is exactly the
    // frame of the next poll, the one that sends the team.
    i32 frame = (i32)gframecount + TEAM_POLL_FRAMES;
    Polls(1);
    EXPECT_EQ(gathering->task, TEAMTASK_HUNT);
    EXPECT_EQ(gathering->flags & TEAMFLAG_GENPOINT, 0);
    // The point was set up for two teams; starting the second leaves none to go.
    EXPECT_TRUE(Logged("Spawning new team for GENPOINT#1 (0 to go)"));
    ASSERT_NE(genPoints[0].team, nullptr);
    // The sent team lives on with its task while the point gathers for a separate one.
    EXPECT_NE(genPoints[0].team, gathering);
    EXPECT_EQ(genPoints[0].entries[0].count, 0);
    EXPECT_EQ(genPoints[0].entryCount, 2);
    EXPECT_EQ(genPoints[0].nextOrderFrame, frame + 200);
}

} // namespace
