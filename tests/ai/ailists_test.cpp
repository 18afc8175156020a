// The AI unit lists, the round of computer players and the sorting of units.
#include "ai/ai_fixture.h"

namespace {

using AIListTest = AITest;

TEST_F(AIListTest, EveryUnitGoesToTheListOfItsOwnerAndKindAndComputerUnitsStartOnGuard)
{
    UnitType* gun = Add(0x100, ENEMY_GUN, 2);
    UnitType* factory = Add(0x101, ENEMY_FACTORY, 2);
    // Owned by the computer but of a neutral type, so it counts among the three non-AI units.
    UnitType* house = Add(0x102, NEUTRAL_HOUSE, 2);
    UnitType* players = Add(0x103, GUN_TYPE, 1);
    UnitType* neutral = Add(0x104, NEUTRAL_HOUSE, 0);
    StartAI();
    EXPECT_EQ(aiFreeCount, 1);
    EXPECT_EQ(aiDefenceCount, 1);
    EXPECT_EQ(aiNonAICount, 3);
    EXPECT_NE(FindFreeListEntry(gun), nullptr);
    EXPECT_NE(FindDefenceListEntry(factory), nullptr);
    for (UnitType* other : {house, players, neutral})
        EXPECT_NE(FindNonAIListEntry(other), nullptr);
    EXPECT_EQ(gun->aiList, AILIST_FREE);
    EXPECT_EQ(factory->aiList, AILIST_DEFENCE);
    EXPECT_EQ(Stack(gun), std::vector<i32>{AISTATE_GUARD});
    EXPECT_EQ(Stack(factory), std::vector<i32>{AISTATE_GUARD});
    EXPECT_TRUE(Stack(house).empty());
    EXPECT_TRUE(Logged("AddAllUnitsToAIFreeList: Free list has 1 units\n"));
    EXPECT_TRUE(Logged("AddAllUnitsToAIFreeList: Defence list has 1 units\n"));
    EXPECT_TRUE(Logged("AddAllUnitsToAIFreeList: Non-AI list has 3 units\n"));
    // The fixture sets this to 0 before the start, which moves it on to the computer player.
    EXPECT_EQ(aiCurrentPlayer, 2);
}

TEST_F(AIListTest, ALoadedGameKeepsTheStoredStacks)
{
    UnitType* gun = Add(0x100, ENEMY_GUN, 2);
    // Only the lists are made here, so that the stack can be filled before the units are sorted.
    ASSERT_EQ(InitAILists(), 1);
    PushAIState(gun, AISTATE_HUNT);
    // With 0 the sorting adds no guard state: the stack holds HUNT alone, not HUNT and GUARD.
    AddAllUnitsToAIFreeList(0);
    EXPECT_EQ(Stack(gun), std::vector<i32>{AISTATE_HUNT});
}

TEST_F(AIListTest, DestroyedAndCapturedUnitsLeaveTheComputersLists)
{
    UnitType* gun = Add(0x100, ENEMY_GUN, 2);
    UnitType* other = Add(0x101, ENEMY_GUN, 2);
    UnitType* players = Add(0x103, GUN_TYPE, 1);
    StartAI();
    // One unit from each list: the free count goes from 2 to 1 and the non-AI count from 1 to 0.
    RemoveUnitFromAI(gun);
    RemoveUnitFromAI(players);
    EXPECT_EQ(FindFreeListEntry(gun), nullptr);
    EXPECT_EQ(FindNonAIListEntry(players), nullptr);
    EXPECT_EQ(aiFreeCount, 1);
    EXPECT_EQ(aiNonAICount, 0);

    AIListEntryType* entry = MoveUnitToNonAIList(other);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->unit, other);
    // A second move finds the unit already there and returns the same entry; a new one would make
    // the count 2.
    EXPECT_EQ(MoveUnitToNonAIList(other), entry);
    EXPECT_EQ(aiFreeCount, 0);
    EXPECT_EQ(aiNonAICount, 1);
    RemoveNonAIListEntry(nullptr);
    EXPECT_EQ(aiNonAICount, 1);
}

TEST_F(AIListTest, ANewUnitOfThePolledComputerPlayerGoesHuntingAndAnyOtherIsNotCommanded)
{
    // Even with no units the start sets the round to player 2, the owner of the unit built next.
    StartAI();
    UnitType* built = Add(0x100, ENEMY_GUN, 2);
    AddNewUnitToAI(built);
    EXPECT_NE(FindFreeListEntry(built), nullptr);
    // A unit built during the game hunts, while those present at the start stand guard.
    EXPECT_EQ(Stack(built), std::vector<i32>{AISTATE_HUNT});
    EXPECT_TRUE(Logged("Added new Walker to free list\n"));

    UnitType* players = Add(0x101, GUN_TYPE, 1);
    AddNewUnitToAI(players);
    EXPECT_NE(FindNonAIListEntry(players), nullptr);
    EXPECT_TRUE(Logged("Added new Gun to nonai list\n"));
}

TEST_F(AIListTest, AHumanPlayerWhoseIndexTheRoundLastReachedGetsNoComputerOrders)
{
    SetupNetworkPlayers(2, 1);
    StartAI();
    // Puts the round on the human who owns the new unit; a matching index alone must not be enough
    // to command it.
    aiCurrentPlayer = 1;
    UnitType* built = Add(0x100, GUN_TYPE, 1);
    AddNewUnitToAI(built);
    EXPECT_NE(FindNonAIListEntry(built), nullptr);
    EXPECT_TRUE(Stack(built).empty());
}

TEST_F(AIListTest, AFailedListAllocationFailsTheStartWithALine)
{
    // Has to exist before InitAI runs, so that the list allocation finds no memory.
    PoolFiller filler(0x100000);
    EXPECT_EQ(InitAI(1), 0);
    EXPECT_TRUE(Logged("InitAILists: Out of memory"));
    EXPECT_TRUE(Logged("InitAI: Out of memory for the AI unit lists\n"));
}

// Records the players the AI polled, frame by frame.
struct PolledPlayers {
    std::vector<i32> order;
    void Poll(int frames)
    {
        for (int i = 0; i < frames; i++) {
            PollAI();
            order.push_back(aiCurrentPlayer);
        }
    }
};

TEST_F(AIListTest, TwoComputerPlayersTakeTurnsWhileEveryComputerUnitStepsEachFrame)
{
    ResetPlayers();
    AddPlayer("Neutral", "Neutral player", 0, SIDE_NEUTRAL, 0, 3, 0);
    AddPlayer("Ann", "Ann", 0, SIDE_HUMAN, 0, 0, 0);
    AddPlayer("Bot A", "Bot A", 0, SIDE_MACHINE, 0, 1, 1);
    AddPlayer("Bot B", "Bot B", 0, SIDE_MACHINE, 0, 2, 1);
    SetLocalPlayer(1);
    UnitType* a = Add(0x100, ENEMY_GUN, 2);
    UnitType* b = Add(0x101, ENEMY_GUN, 3);
    StartAI();
    // Replaces the guard state from the start with a move, so that each unit has one order to
    // send.
    for (UnitType* unit : {a, b})
        ResetAIStateStack(unit), PushAIState(unit, AISTATE_MOVE, 5000, 5000);
    PolledPlayers polled;
    polled.Poll(4);
    // The start leaves the round at 2 and each poll moves it on to the next computer player, so 3
    // is recorded first.
    EXPECT_EQ(polled.order, (std::vector<i32>{3, 2, 3, 2}));
    // Both moves were started in the first frame, whichever player it polled.
    std::vector<GameMessageType> sent = TakeOutbox();
    // Four frames give two messages: a move already under way is not sent again.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].id, KRMSG_MOVE);
    EXPECT_EQ(sent[0].data[0], 0x100u);
    EXPECT_EQ(sent[1].data[0], 0x101u);
}

TEST_F(AIListTest, ARoundWithoutAComputerPlayerStopsAfterOneTurnOfTheTable)
{
    ResetPlayers();
    AddPlayer("Neutral", "Neutral player", 0, SIDE_NEUTRAL, 0, 3, 0);
    AddPlayer("Ann", "Ann", 0, SIDE_HUMAN, 0, 0, 0);
    AddPlayer("Bob", "Bob", 0, SIDE_HUMAN, 0, 1, 0);
    SetLocalPlayer(1);
    networkAwarePlayers = 1; // the counts claim a computer player
    PolledPlayers polled;
    polled.Poll(2);
    // Poll adds an entry per call, so the size is bound to be 2; the real check is that the search
    // for a computer player ends and Poll returns.
    EXPECT_EQ(polled.order.size(), 2u);
}

TEST_F(AIListTest, WithoutComputerPlayersNothingIsPolled)
{
    SetupNetworkPlayers(2, 1);
    UnitType* gun = Add(0x100, GUN_TYPE, 2);
    StartAI();
    // No player is a computer here, so the pushed move must stay unsent.
    PushAIState(gun, AISTATE_MOVE, 1000, 1000);
    PollAI();
    EXPECT_EQ(gameMessageOutboxCount, 0);
}

} // namespace
