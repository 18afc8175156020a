/*
 * Drives GameTick at chosen frame numbers and checks what depends on them: mission events, the
 * judging of players, jamming and presence. Each test sets up players, units and conditions,
 * ticks, and then reads the player records, the log and the message line. Further tests call the
 * routines that destroy a player's or the opponents' units, and the reset for a new game. The
 * conditions belong to the fixture, so the global mission records must let go of them before it is
 * destroyed.
 */
#include "gameflow_fixture.h"

#include "ai/ai.h"
#include "game/gamethread.h"
#include "game/gametick.h"
#include "ui/message.h"
#include "unitinfo/unittypes.h"
#include "world/hosting.h"
#include "world/mission.h"
#include "world/units.h"

namespace {

struct GameTickTest : GameFlowTest {
    MissionConditionType leaf = {CONDITION_LEAF, 0, {}, {}};
    // A NOT over an empty leaf. The leaf counts as false, so this condition is true whenever it is
    // examined, and a test can hang it on any event, success or failure.
    MissionConditionType holds = {CONDITION_NOT, 0, {}, {&leaf, nullptr}};
    void SetUp() override
    {
        GameFlowTest::SetUp();
        ASSERT_EQ(InitUnitList(), 1);
    }
    void TearDown() override
    {
        // The conditions and events are this fixture's own.
        for (MissionPlayerType& player : missionPlayers)
            player = MissionPlayerType{};
        missionEventRoot = nullptr;
        objectiveMessages = 0;
        FreeUnitList();
        GameFlowTest::TearDown();
    }
    // The guid grows with unitCount, so units added one after another get different ones, and the
    // high base keeps them apart from the small guids other tests give by hand.
    void GiveUnits(i32 player) { AddUnit(0x40000000u + (u32)unitCount, 1, (u8)player, 0, 0, 0, 0, 0, 0); }
    void TickAt(i32 frame)
    {
        // GameTick takes the frame number from gframecount, so a test can jump straight to the
        // frame it needs.
        gframecount = frame;
        GameTick();
    }
};

TEST_F(GameTickTest, MissionEventsAreExaminedFourFramesOutOfSixteen)
{
    MissionEventType root = {};
    std::vector<MissionEventType> events(40);
    MissionEventType* previous = &root;
    for (MissionEventType& event : events) {
        event.method = 1;
        event.condition = &holds;
        previous->next = &event;
        previous = &event;
    }
    // Closes the list into a ring: the last event leads back to the root, not to null.
    previous->next = &root;
    missionEventRoot = &root;
    BeginGameThread();
    std::vector<i32> fired;
    for (i32 frame = 0; frame < 40; frame++) {
        // The log is cumulative, so a frame counts as firing only if the number of lines grew
        // during its tick.
        int before = CountLogged("EVENT TRIGGERED\n");
        TickAt(frame);
        if (CountLogged("EVENT TRIGGERED\n") > before)
            fired.push_back(frame);
    }
    EXPECT_EQ(fired, (std::vector<i32>{0, 1, 2, 3, 16, 17, 18, 19, 32, 33, 34, 35}));
    // A fired event has its method set to 0. Twelve frames fired, and the twelfth event, index 11,
    // is spent while index 12 still waits, so each of those frames set off one event.
    EXPECT_EQ(events[11].method, 0u);
    EXPECT_EQ(events[12].method, 1u);
    // The list lives on this test's stack.
    missionEventRoot = nullptr;
}

TEST_F(GameTickTest, AgainstTheComputerEachJudgementTakesTheNextPlayer)
{
    networkGame = 0;
    SetupComputerGamePlayers("Me", "Me", SIDE_HUMAN);
    GiveUnits(1);
    GiveUnits(2);
    missionPlayers[2].primary = &holds;
    // Frames 0, 16, 32, 48 judge players 1, 2, 1, 2; frames in between judge
    // nobody. A success, once decided, is not judged again.
    for (i32 frame = 0; frame < 64; frame++)
        TickAt(frame);
    // Player 2 is judged at frames 16 and 48 with a condition that holds both times, yet the line
    // appears once.
    EXPECT_EQ(CountLogged("Success triggered : 2:1\n"), 1);
    EXPECT_EQ(players[2].complete, 1);
    EXPECT_EQ(players[1].complete, 0);
    // Each of the 64 ticks counts as a frame played, whether or not it judged anybody.
    EXPECT_EQ(players[1].framesPlayed, 64);
}

TEST_F(GameTickTest, InATwoPlayerNetworkGamePlayerOneIsJudgedEveryFourthFrame)
{
    SetupNetworkPlayers(2, 2);
    GiveUnits(1);
    GiveUnits(2);
    missionPlayers[1].fail = &holds;
    TickAt(4);
    EXPECT_EQ(CountLogged("Failure triggered : 1, 1:1\n"), 1);
    EXPECT_EQ(players[1].lost, 1);
    EXPECT_EQ(players[1].failed, 1);
    EXPECT_EQ(players[1].present, 0);
    EXPECT_EQ(std::string(messageText), "Ann ");
    // The simulation runs on (through a network debriefing): the failure is not judged again.
    messageText[0] = 0;
    // The message line was emptied first, so a second judgement would show both in the log count
    // and as new text.
    for (i32 frame = 5; frame < 64; frame++)
        TickAt(frame);
    EXPECT_EQ(CountLogged("Failure triggered : 1, 1:1\n"), 1);
    EXPECT_STREQ(messageText, "");
    EXPECT_EQ(players[1].failed, 1);
    EXPECT_EQ(players[1].lost, 1);
    // Player 1 is out, so the local player 2 is the last one standing.
    EXPECT_EQ(players[2].complete, 1);
}

TEST_F(GameTickTest, InANetworkGameASuccessIsJudgedOnceThoughTheSimulationRunsOn)
{
    SetupNetworkPlayers(3, 3);
    GiveUnits(1);
    GiveUnits(2);
    GiveUnits(3);
    missionPlayers[2].primary = &holds;
    // Long enough for player 2's turn to come round again. Player 1 has units but no primary
    // condition, so it neither succeeds nor fails.
    for (i32 frame = 0; frame < 128; frame++)
        TickAt(frame);
    EXPECT_EQ(CountLogged("Success triggered : 2:1\n"), 1);
    EXPECT_EQ(CountLogged("Success triggered : 1:1\n"), 0);
    EXPECT_EQ(players[2].complete, 1);
    EXPECT_EQ(players[2].failed, 0);
}

TEST_F(GameTickTest, APlayerWithoutUnitsFailsAndComputerFailureIsPlayerOnesWin)
{
    networkGame = 0;
    SetupComputerGamePlayers("Me", "Me", SIDE_HUMAN);
    GiveUnits(1);
    objectiveMessages = 1;
    // Frame 16 is player 2's turn: 16 >> 4 is 1, the second of the two. It was given no units, and
    // that alone makes it fail.
    TickAt(16);
    EXPECT_TRUE(Logged("Failure triggered : 0, 2:0\n"));
    EXPECT_EQ(players[2].failed, 1);
    // The computer's failure sets failed but not lost, and is turned into player 1's success
    // instead.
    EXPECT_EQ(players[2].lost, 0);
    EXPECT_EQ(players[1].complete, 1);
    EXPECT_EQ(std::string(messageText), "Player 2's fail condition has been met\n");
}

TEST_F(GameTickTest, NoEliminationNoticeWhileLeavingAfterAClaimOrForAnEliminatedPlayer)
{
    struct {
        u32 leaving;
        i32 claimed;
        u8 eliminated;
    } cases[] = {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}};
    for (const auto& c : cases) {
        // Set up afresh for each row, so that the failure decided in the row before does not stop
        // this one from being judged.
        SetupNetworkPlayers(3, 3);
        leavingGame = c.leaving;
        victoryClaimed = c.claimed;
        players[2].eliminated = c.eliminated;
        messageText[0] = 0;
        TickAt(16 + 4 * 1); // (20 >> 4) % 2 + 1 = 2
        EXPECT_TRUE(Logged("Failure triggered : 0, 2:0\n"));
        EXPECT_STREQ(messageText, "") << c.leaving << c.claimed;
        // The failure is logged in each row, but a player who was already eliminated is not marked
        // as lost.
        EXPECT_EQ(players[2].lost, !c.eliminated);
    }
    // The same tick with none of the three reasons does write the notice, which shows that the
    // silence above came from them.
    SetupNetworkPlayers(3, 3);
    leavingGame = 0;
    victoryClaimed = 0;
    TickAt(20);
    EXPECT_STRNE(messageText, "") << "the notice of a player beaten in play";
}

TEST_F(GameTickTest, AClaimedVictoryDestroysTheOpponentsUnitsAtTheNextFrame)
{
    // Player 2 is the local one here, so players 1 and 3 are the opponents.
    SetupNetworkPlayers(3, 2);
    UnitType* mine = AddUnit(1, UTYPE_HETANKB, 2, 0, 0, 0, 0, 0, 0);
    UnitType* first = AddUnit(2, UTYPE_HETANKB, 1, 0, 0, 0, 0, 0, 0);
    UnitType* third = AddUnit(3, UTYPE_HETANKB, 3, 0, 0, 0, 0, 0, 0);
    DestroyRequestedOpponents();
    EXPECT_FALSE(first->flags & UNIT_DESTROYED) << "nothing asked yet";
    opponentsDestroyRequested = 1;
    DestroyRequestedOpponents();
    EXPECT_TRUE(first->flags & UNIT_DESTROYED);
    EXPECT_TRUE(third->flags & UNIT_DESTROYED);
    EXPECT_FALSE(mine->flags & UNIT_DESTROYED);
    // The request is cleared when it is carried out, so later frames do not repeat the
    // destruction.
    EXPECT_EQ(opponentsDestroyRequested.load(), 0u) << "carried out once";
}

TEST_F(GameTickTest, ANewGameClearsTheClaimAndItsRequest)
{
    victoryClaimed = 1;
    opponentsDestroyRequested = 1;
    ResetGameThreadState();
    EXPECT_EQ(victoryClaimed.load(), 0);
    EXPECT_EQ(opponentsDestroyRequested.load(), 0u);
}

TEST_F(GameTickTest, JammingCountsDownAndUnitlessPlayersLosePresence)
{
    networkGame = 0;
    SetupComputerGamePlayers("Me", "Me", SIDE_HUMAN);
    GiveUnits(1);
    players[1].noofunitsiown = 1;
    players[1].emJam = 600;
    players[2].emJam = 10;
    TickAt(32);
    // A tick on a multiple of 16 takes 16 off: 600 becomes 584. The 10 of player 2 would become -6
    // and is held at 0. Frame 33 is no such multiple and leaves the count alone.
    EXPECT_EQ(players[1].emJam, 584);
    EXPECT_EQ(players[2].emJam, 0);
    EXPECT_EQ(players[1].present, 1);
    EXPECT_EQ(players[0].present, 0);
    TickAt(33);
    EXPECT_EQ(players[1].emJam, 584);
}

TEST_F(GameTickTest, ADefconFrequencyOfZeroNeverDivides)
{
    networkGame = 0;
    SetupComputerGamePlayers("Me", "Me", SIDE_HUMAN);
    // Zero has to be caught before the frame number is divided by it. The later tick uses 7 at
    // frame 14, a multiple, so the ordinary path runs too.
    defconFrequency = 0;
    for (i32 frame = 0; frame < 20; frame++)
        TickAt(frame);
    defconFrequency = 7;
    TickAt(14);
    // Twenty ticks with zero and one with 7 make 21.
    EXPECT_EQ(players[1].framesPlayed, 21);
}

TEST_F(GameTickTest, DestroyingAPlayersUnitsTakesItsMinesToo)
{
    SetupNetworkPlayers(2, 1);
    UnitType* own = AddUnit(1, UTYPE_HETANKB, 2, 0, 0, 0, 0, 0, 0);
    UnitType* mine = AddUnit(2, UTYPE_LANDMINE, 0, 0, 0, 0, 0, 0, 0);
    // A mine belongs to player 0 as a unit, and its fuel holds the number of the player it counts
    // for. With 2 it goes together with player 2's units, while the sea mine with 1 stays.
    mine->fuel = 2;
    UnitType* otherMine = AddUnit(3, UTYPE_SEAMINE, 0, 0, 0, 0, 0, 0, 0);
    otherMine->fuel = 1;
    // Also player 0's, but not a mine, so it must survive.
    UnitType* neutral = AddUnit(4, UTYPE_TANKER1, 0, 0, 0, 0, 0, 0, 0);
    DestroyPlayerUnits(2);
    EXPECT_TRUE(own->flags & UNIT_DESTROYED);
    EXPECT_TRUE(mine->flags & UNIT_DESTROYED);
    EXPECT_FALSE(otherMine->flags & UNIT_DESTROYED);
    EXPECT_FALSE(neutral->flags & UNIT_DESTROYED);
    // Destroying only sets a flag here: the unit is still in the list and can be found by its
    // guid.
    EXPECT_EQ(FindUnitByGuid(2), mine);
    EXPECT_EQ(FindUnitByGuid(9), nullptr);
}

} // namespace
