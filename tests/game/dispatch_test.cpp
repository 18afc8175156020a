/*
 * Feeds messages to the dispatcher and checks what reaches a handler, what is dropped during a
 * pause, how chat lines are put together and who may give orders for whose units. Most tests call
 * DispatchGameMessage through the fixture's Dispatch; the ones about senders go through the inbox
 * and DispatchFrameMessages, which carry the sender's number. The handler table, the pause flags,
 * the chat assembly and the player records are globals, and several tests overwrite them, so the
 * fixture sets up the table, the chat assembly and the players again before each test.
 */
#include "gameflow_fixture.h"

#include "game/dispatch.h"
#include "game/gamethread.h"
#include "game/lockstep.h"
#include "world/units.h"

namespace {

// Stands in for real handlers in the table. Handlers are plain function pointers, so the ids are
// collected in a static vector, which has to be cleared before a count is taken.
struct Counting {
    static inline std::vector<i32> handled;
    static u32 Count(GameMessageType* message, i32* result, u32 isLocal)
    {
        (void)result, (void)isLocal;
        handled.push_back(message->id);
        return 1;
    }
};

struct DispatchTest : GameFlowTest {
    void SetUp() override
    {
        GameFlowTest::SetUp();
        // Three players, with this machine as player 2; the chat tests depend on that number for
        // their destinations.
        SetupNetworkPlayers(3, 2);
        Counting::handled.clear();
        InitMessageHandlers();
        ResetChatAssembly();
    }
    void TearDown() override
    {
        messageLog = 0;
        GameFlowTest::TearDown();
    }
    void Dispatch(i32 id, u32 a = 0, u32 b = 0, u32 c = 0, u32 d = 0)
    {
        GameMessageType message = {id, {a, b, c, d}};
        i32 result = 0;
        DispatchGameMessage(&message, &result, 0);
    }
    // The first word packs the chunk number in bits 0 to 7, the sender from bit 8, the stamp from
    // bit 16 and the destination from bit 28: chunk 2 of sender 3 with stamp 99 for destination 0
    // is 0x00630302. The text fills the other three words, padded with zeros when it is short.
    void DispatchChunk(u32 chunk, u32 sender, u32 stamp, u32 destination, const char* text12)
    {
        u32 words[3] = {};
        std::memcpy(words, text12, std::min<size_t>(std::strlen(text12), CHAT_CHUNK_BYTES));
        Dispatch(KRMSG_CHAT, chunk | sender << 8 | stamp << 16 | destination << 28, words[0], words[1], words[2]);
    }
    // The first byte of a queued line is the sender's number, so the text starts one further on.
    std::string PendingText(int line = 0) const { return std::string((const char*)pendingChat.lines[line] + 1); }
    // A line is complete only when all its chunks have come, so the empty ones must be sent too.
    void DispatchLine(u32 sender, u32 stamp, const char* text12)
    {
        for (u32 chunk = 0; chunk < CHAT_CHUNKS; chunk++)
            DispatchChunk(chunk, sender, stamp, 0, chunk ? "" : text12);
    }
};

TEST_F(DispatchTest, TheTableHasTheHandlersOfItsIds)
{
    EXPECT_EQ(gameMessageHandlers[0], nullptr);
    EXPECT_EQ(gameMessageHandlers[KRMSG_MOVE], gameMessageHandlers[KRMSG_MOVEQ]);
    EXPECT_NE(gameMessageHandlers[KRMSG_MOVE], gameMessageHandlers[KRMSG_STOP]);
    // These ids share the handler for unsupported messages. Id 18 is KRMSG_UNPAUSE, which the
    // dispatcher deals with itself while paused.
    for (i32 id : {16, 18, 24, 29})
        EXPECT_EQ(gameMessageHandlers[id], gameMessageHandlers[16]) << id;
    for (i32 id : {1, 2, 17, 19, 26})
        EXPECT_NE(gameMessageHandlers[id], gameMessageHandlers[16]) << id;
}

TEST_F(DispatchTest, PauseDropsOrdersUntilUnpause)
{
    // Pause and quit keep their real handlers. Unpause gets the counter as well, so the unchanged
    // count further down shows that it was handled before the table was consulted.
    for (i32 id = 1; id < GAME_MESSAGE_IDS; id++)
        if (id != KRMSG_PAUSE && id != KRMSG_QUIT)
            gameMessageHandlers[id] = Counting::Count;
    Dispatch(KRMSG_PAUSE);
    EXPECT_EQ(pauseRequest, 1u);
    // The pause takes effect from the next frame: this order still runs.
    Dispatch(KRMSG_STOP, 5);
    EXPECT_EQ(Counting::handled.size(), 1u);

    // Plays the part of the frame change that turns the request into an actual pause.
    paused = pauseRequest;
    gframecount = 70;
    Dispatch(KRMSG_MOVE, 1, 2, 3);
    Dispatch(KRMSG_CHAT, 0 | 1 << 8, 0, 0, 0);
    EXPECT_EQ(Counting::handled.size(), 1u);
    EXPECT_EQ(chatChunkMask[1], 0u);
    Dispatch(KRMSG_UNPAUSE);
    EXPECT_EQ(pauseRequest, 0u);
    EXPECT_TRUE(Logged("70: KRMSG_UNPAUSE received\n"));
    EXPECT_EQ(Counting::handled.size(), 1u);

    // Unpausing while not paused reaches the unsupported handler.
    paused = 0;
    messageLog = 1;
    // Brings back the real handlers in place of the counters, or the message would only be counted
    // and not logged.
    InitMessageHandlers();
    Dispatch(KRMSG_UNPAUSE);
    EXPECT_TRUE(Logged("NetMsg@70: Unsupported message 18\n"));
    EXPECT_EQ(pauseRequest, 0u);
}

TEST_F(DispatchTest, QuitGetsThroughAPause)
{
    gameThreadRunning = 1;
    paused = pauseRequest = 1;
    Dispatch(KRMSG_QUIT);
    EXPECT_EQ(gameThreadRunning.load(), 0u);
}

TEST_F(DispatchTest, ChatChunksAssembleAcrossFrames)
{
    const char* chunks[] = {"Hold the bri", "dge at all c", "osts until t", "he relief co", "lumn arrives", ""};
    // Out of order, with a duplicate; the line is complete only with the sixth.
    int order[] = {3, 0, 5, 0, 1, 4};
    for (int chunk : order)
        DispatchChunk((u32)chunk, 3, 100, 0, chunks[chunk]);
    EXPECT_EQ(pendingChat.count, 0);
    // 0x3B is binary 111011: each bit stands for one chunk, only bit 2 is missing, and the
    // duplicate changes nothing.
    EXPECT_EQ(chatChunkMask[3], 0x3Bu);
    // A chunk of an older line arriving late is merged into the current one.
    DispatchChunk(2, 3, 99, 0, chunks[2]);
    // An assertion, because the checks below read the first line of the queue.
    ASSERT_EQ(pendingChat.count, 1);
    EXPECT_EQ(pendingChat.lines[0][0], 3);
    EXPECT_EQ(PendingText(), "Hold the bridge at all costs until the relief column arrives");
    // Completing a line releases the sender's slot, and -1 marks that no line is being assembled.
    EXPECT_EQ(chatLineFrame[3], -1);
}

TEST_F(DispatchTest, LinesCompletingInOneFrameQueueInOrderAndAFullQueueDropsWithALogLine)
{
    DispatchLine(1, 5, "first");
    DispatchLine(3, 5, "second");
    ASSERT_EQ(pendingChat.count, 2);
    EXPECT_EQ(PendingText(0), "first");
    EXPECT_EQ(PendingText(1), "second");
    // Stamps 6 to 11 add six lines to the two already waiting, which fills the queue exactly and
    // so must not log a drop yet.
    for (u32 stamp = 6; stamp < 12; stamp++)
        DispatchLine(1, stamp, "more");
    EXPECT_EQ(pendingChat.count, CHAT_QUEUE_LINES);
    EXPECT_EQ(CountLogged("dropped"), 0);
    DispatchLine(3, 12, "one too many");
    EXPECT_EQ(pendingChat.count, CHAT_QUEUE_LINES);
    // The newcomer is the one dropped; the lines already queued stay as they are.
    EXPECT_EQ(PendingText(CHAT_QUEUE_LINES - 1), "more");
    EXPECT_EQ(CountLogged("DispatchGameMessage: Chat line from player 3 dropped"), 1);
}

TEST_F(DispatchTest, ANewerStampStartsTheLineAgain)
{
    for (u32 chunk = 0; chunk < 3; chunk++)
        DispatchChunk(chunk, 1, 10, 2, "old old old ");
    // The three old chunks had set mask 7. The newer stamp discards them, leaving only bit 0 for
    // the chunk just received.
    DispatchChunk(0, 1, 11, 2, "new");
    EXPECT_EQ(chatLineFrame[1], 11);
    EXPECT_EQ(chatChunkMask[1], 1u);
}

TEST_F(DispatchTest, ChatForAnotherPlayerOrOutsideTheTablesIsIgnored)
{
    struct {
        u32 chunk, sender, destination;
    } cases[] = {
        {0, 1, 3},              // for player 3, this machine is player 2
        {6, 1, 0},              // no seventh chunk
        {255, 1, 0}, {0, 5, 0}, // no sixth sender
        {0, 255, 0},
    };
    for (const auto& c : cases)
        DispatchChunk(c.chunk, c.sender, 1, c.destination, "xxxxxxxxxxxx");
    for (int sender = 0; sender < MAX_CHAT_SENDERS; sender++)
        EXPECT_EQ(chatChunkMask[sender], 0u) << sender;
    // Five rows but four log lines: chat meant for another player is normal traffic and is skipped
    // silently, while numbers outside the tables are reported.
    EXPECT_EQ(CountLogged("DispatchGameMessage: Bad chat chunk"), 4);
}

TEST_F(DispatchTest, IdsOutsideTheTableNeverIndexIt)
{
    // Includes both ends of the i32 range and id 0, which is inside the table but has a null
    // handler.
    for (i32 id : {-1, 0, 30, -2, 0x7FFFFFFF, (i32)0x80000000})
        Dispatch(id, 1, 2, 3, 4);
    EXPECT_EQ(CountLogged("DispatchGameMessage: No message"), 4);
}

TEST_F(DispatchTest, SystemMessages)
{
    // The words after the message kind are the player, the other player and the new state, so
    // player 2 now counts player 3 as an ally.
    Dispatch(KRMSG_SYSTEM, SYSMSG_ALLIANCE, 2, 3, 1);
    EXPECT_EQ(players[2].allies[3], 1);
    Dispatch(KRMSG_SYSTEM, SYSMSG_LEAVE, 3, 513);
    EXPECT_EQ(players[3].leaveFrame, 513);
    Dispatch(KRMSG_SYSTEM, SYSMSG_FINISHED, 1);
    EXPECT_EQ(players[1].finished, 1);
    Dispatch(KRMSG_SYSTEM, SYSMSG_ELIMINATED, 3);
    EXPECT_EQ(players[3].eliminated, 1);
    // Player numbers from a peer stay inside the table.
    Dispatch(KRMSG_SYSTEM, SYSMSG_LEAVE, 5, 1);
    Dispatch(KRMSG_SYSTEM, SYSMSG_ALLIANCE, 1, 9, 1);
    EXPECT_TRUE(Logged("MessageExHandler_System: No player #5\n"));
}

// A seat per fighting player: 'H' a human in the game, 'L' a human who
// left, 'E' an eliminated human, 'C' a computer player.
void SeatPlayers(const char* seats, i32 local)
{
    networkGame = 1;
    ResetPlayers();
    // The neutral player takes slot 0, so the first letter of seats describes player 1.
    AddPlayer("Neutral", "Neutral player", 0, SIDE_NEUTRAL, 0, 3, 0);
    for (i32 p = 1; seats[p - 1]; p++) {
        char seat = seats[p - 1];
        AddPlayer("P", "P", 0, (u8)(p & 1), 10000, (u8)(p - 1), seat == 'C');
        players[p].inGame = seat != 'L';
        players[p].eliminated = seat == 'E';
    }
    // Comes last, once the record it selects exists.
    SetLocalPlayer(local);
}

struct SpeakerCase {
    const char* seats;
    i32 speaker;
};

TEST_F(DispatchTest, TheLowestHumanStillInTheGameSpeaksForTheComputer)
{
    // Computer players, humans who left and eliminated ones are passed over: "ELHC" gives player
    // 3. With no human remaining, as in "LLC", the speaker is 0.
    const SpeakerCase cases[] = {
        {"HHC", 1}, {"HHCC", 1}, {"HHHC", 1}, {"HHHH", 1}, {"CHH", 2},  {"CHCH", 2}, {"LHC", 2},
        {"EHC", 2}, {"LHCC", 2}, {"LEHC", 3}, {"ELHC", 3}, {"HLHC", 1}, {"LLC", 0},  {"CLEH", 4},
    };
    for (const SpeakerCase& c : cases) {
        SeatPlayers(c.seats, 1);
        EXPECT_EQ(ComputerSpeaker(), c.speaker) << c.seats;
        i32 humans = networkAwarePlayers;
        // Each machine posts for its own units; only the speaker's posts
        // for the computer's, and none for another human's.
        for (i32 local = 1; local < playerCount; local++) {
            SetLocalPlayer(local);
            for (i32 owner = 1; owner < playerCount; owner++) {
                // In "HHC" machine 1 posts for players 1 and 3, and machine 2 for player 2 only.
                // With fewer than two network players the limits fall away and every owner is
                // posted for.
                int expected = owner == local || (players[owner].aiControlled && local == c.speaker) || humans < 2;
                EXPECT_EQ(PostsOrdersFor(owner), expected) << c.seats << " machine " << local << " owner " << owner;
            }
        }
    }
}

TEST_F(DispatchTest, AGameOfOneHumanPostsForTheComputerWhateverItsRecords)
{
    SetupComputerGamePlayers("Ann", "Ann", SIDE_HUMAN);
    // A loaded campaign game counts no network players and keeps the
    // saved in-game bytes.
    networkAwarePlayers = 0;
    // By the in-game byte alone nobody would speak for the computer, yet the single machine must
    // go on posting for both players.
    players[1].inGame = 0;
    EXPECT_EQ(PostsOrdersFor(2), 1);
    EXPECT_EQ(PostsOrdersFor(1), 1);
}

struct RefusalCase {
    const char* seats;
    i32 sender;
    i32 owner;
    int accepted;
};

// An order for a unit arrives from a sender: it runs on every machine when
// the sender speaks for the unit's owner, and is refused with a line
// otherwise.
TEST_F(DispatchTest, OrdersForTheComputersUnitsRunOnlyFromItsSpeaker)
{
    // Each row is checked from machine 1, whoever the sender is. "LHC" shows the role moving on:
    // with player 1 gone, player 2's order for computer player 3 runs and player 1's is refused.
    // The neutral player's units take no orders from player 1 either.
    const RefusalCase cases[] = {
        {"HHC", 1, 3, 1},  {"HHC", 2, 3, 0},  {"HHC", 1, 1, 1},  {"HHC", 2, 2, 1}, {"HHC", 2, 1, 0},
        {"HHC", 1, 2, 0},  {"HHC", 1, 0, 0},  {"LHC", 2, 3, 1},  {"LHC", 1, 3, 0}, {"EHCC", 2, 4, 1},
        {"EHCC", 1, 3, 0}, {"HHCC", 1, 4, 1}, {"HHCC", 2, 3, 0}, {"CHH", 2, 1, 1}, {"CHH", 3, 1, 0},
    };
    gameMessageHandlers[KRMSG_STOP] = Counting::Count;
    ASSERT_EQ(InitUnitList(), 1);
    // The unit id carries its owner, 0x103 for player 3, which lets the order and the expected
    // refusal line be built from the owner's number.
    for (i32 owner = 0; owner < MAX_PLAYERS; owner++)
        ASSERT_NE(AddUnit(0x100u + (u32)owner, 2, (u8)owner, 5000, 5000, 1000, 0, 0, 0), nullptr);
    for (const RefusalCase& c : cases) {
        SeatPlayers(c.seats, 1);
        Counting::handled.clear();
        // Cleared for each row, so that a refusal logged earlier cannot satisfy the check of a
        // later one.
        debugger.reports.clear();
        // Written straight into the inbox, since the sender is kept in a parallel array under the
        // same index and is not part of the message.
        gameMessageInbox[0] = {KRMSG_STOP, {0x100u + (u32)c.owner, 0, 0, 0}};
        gameMessageInboxSenders[0] = c.sender;
        gameMessageInboxCount = 1;
        gameMessageInboxRead = 0;
        DispatchFrameMessages(1);
        std::string label = std::string(c.seats) + " from " + std::to_string(c.sender) + " for " +
                            std::to_string(c.owner);
        EXPECT_EQ(Counting::handled.size(), (size_t)c.accepted) << label;
        std::string refusal = "DispatchGameMessage: Refused message 14 of player " + std::to_string(c.sender) +
                              " for another player (0x10" + std::to_string(c.owner) + ")\n";
        // The line must appear exactly when the order was refused, so an accepted order that logs
        // it fails too.
        EXPECT_EQ(Logged(refusal), !c.accepted) << label;
    }
    FreeUnitList();
}

} // namespace
