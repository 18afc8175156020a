/*
 * Tests how GatherFrameMessages builds one frame's inbox from the local outbox and the other
 * players' messages, and how NextFrameMessage reads it back. A player's share ends with a
 * KRMSG_ENDFRAME marker, and the shares follow each other in player order. Most tests script the
 * peers through ScriptedTransport, queueing messages by player number before the gather or from
 * its onWait hook. The last one uses a real second thread and a peer that never answers.
 */
#include "gameflow_fixture.h"

#include "game/gamethread.h"
#include "game/lockstep.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// The unnamed data words are zero, so Message(KRMSG_ENDFRAME) and Message(KRMSG_ENDFRAME, 0) are
// the same record.
GameMessageType Message(i32 id, u32 a = 0, u32 b = 0)
{
    return {id, {a, b, 0, 0}};
}

struct LockstepTest : GameFlowTest {
    void SetUp() override
    {
        GameFlowTest::SetUp();
        HostSetManualClock(1);
        InitNetwork();
        // The gather gives up and returns 0 once this flag drops, so it has to be up before a test
        // calls it.
        gameThreadRunning = 1;
    }
    // The count must not exceed what the gather returned: NextFrameMessage gives null after the
    // last record, and it is dereferenced here. The records are copied, so they stay valid after
    // the next gather.
    std::vector<GameMessageType> TakeInbox(i32 count)
    {
        std::vector<GameMessageType> taken;
        for (i32 i = 0; i < count; i++)
            taken.push_back(*NextFrameMessage());
        return taken;
    }
};

TEST_F(LockstepTest, AgainstTheComputerTheFrameIsTheLocalOutbox)
{
    networkGame = 0;
    SetupComputerGamePlayers("Me", "Me", SIDE_HUMAN);
    gframecount = 8;
    PostGameMessage(KRMSG_STOP, 11u);
    PostGameMessage(KRMSG_RETURN, 12u);
    // Two posted orders and the end marker, which carries the frame number 8.
    ASSERT_EQ(GatherFrameMessages(), 3);
    std::vector<GameMessageType> frame = TakeInbox(3);
    EXPECT_EQ(frame[0].data[0], 11u);
    EXPECT_EQ(frame[1].id, KRMSG_RETURN);
    EXPECT_EQ(frame[2].id, KRMSG_ENDFRAME);
    EXPECT_EQ(frame[2].data[0], 8u);
    EXPECT_EQ(gameMessageOutboxCount, 0);
    EXPECT_EQ(NextFrameMessage(), nullptr);
    // The read position starts at the first record after every gather.
    gframecount = 9;
    ASSERT_EQ(GatherFrameMessages(), 1);
    EXPECT_EQ(NextFrameMessage()->data[0], 9u);
}

TEST_F(LockstepTest, PlayersFollowEachOtherInPlayerOrder)
{
    SetupNetworkPlayers(3, 2);
    ScriptedTransport::Open();
    ScriptedTransport::Queue(1, Message(KRMSG_STOP, 101));
    ScriptedTransport::Queue(1, Message(KRMSG_ENDFRAME, 0));
    ScriptedTransport::Queue(1, Message(KRMSG_STOP, 102)); // the next frame's
    ScriptedTransport::Queue(3, Message(KRMSG_ENDFRAME, 0));
    PostGameMessage(KRMSG_STOP, 201u);
    // Two records from player 1, two from the local player 2 and the marker alone from player 3.
    // Reading player 1 stops at its marker, so order 102 stays queued.
    ASSERT_EQ(GatherFrameMessages(), 5);
    std::vector<GameMessageType> frame = TakeInbox(5);
    EXPECT_EQ(frame[0].data[0], 101u);
    EXPECT_EQ(frame[1].id, KRMSG_ENDFRAME);
    EXPECT_EQ(frame[2].data[0], 201u);
    EXPECT_EQ(frame[3].id, KRMSG_ENDFRAME);
    EXPECT_EQ(frame[4].id, KRMSG_ENDFRAME);
    EXPECT_EQ(ScriptedTransport::queued[1].size(), 1u);
    // The local share went out on the wire, marker included.
    EXPECT_EQ(ScriptedTransport::sent.size(), 2u);
}

TEST_F(LockstepTest, PostsDuringTheWaitStayForTheNextFrame)
{
    SetupNetworkPlayers(2, 2);
    ScriptedTransport::Open();
    // The window thread posts while the gather waits for player 1, which is
    // possible only because the queue mutex is not held meanwhile.
    ScriptedTransport::onWait = [] {
        PostGameMessage(KRMSG_SELL, 77u);
        ScriptedTransport::Queue(1, Message(KRMSG_ENDFRAME, 0));
        ScriptedTransport::onWait = nullptr;
    };
    // Only the two markers: the local share was already taken when the order was posted, so 77
    // waits in the outbox.
    ASSERT_EQ(GatherFrameMessages(), 2);
    ASSERT_EQ(gameMessageOutboxCount, 1);
    EXPECT_EQ(gameMessageOutbox[0].data[0], 77u);
}

TEST_F(LockstepTest, APeerCannotOverflowTheInbox)
{
    SetupNetworkPlayers(2, 1);
    ScriptedTransport::Open();
    gframecount = 31;
    // Three times what the inbox can hold, all ahead of the marker, so the gather must read past
    // the surplus to find the end of the share.
    for (u32 i = 0; i < 3 * INBOX_SIZE; i++)
        ScriptedTransport::Queue(2, Message(KRMSG_STOP, i));
    ScriptedTransport::Queue(2, Message(KRMSG_ENDFRAME, 31));
    // The local marker, the 30 orders accepted from the peer and the peer's marker, 32 in all.
    ASSERT_EQ(GatherFrameMessages(), 1 + OUTBOX_MESSAGE_LIMIT + 1);
    std::vector<GameMessageType> frame = TakeInbox(1 + OUTBOX_MESSAGE_LIMIT + 1);
    // The local marker takes index 0, so the peer's order i stands at index i + 1, and index 30
    // holds order 29, the last one accepted.
    EXPECT_EQ(frame[OUTBOX_MESSAGE_LIMIT].data[0], (u32)OUTBOX_MESSAGE_LIMIT - 1);
    EXPECT_EQ(frame.back().id, KRMSG_ENDFRAME);
    EXPECT_EQ(CountLogged("GatherFrameMessages: Player 2 sent more than 30 messages in frame 31\n"), 1);
}

TEST_F(LockstepTest, PayloadsOfAnotherSizeAreDropped)
{
    SetupNetworkPlayers(2, 1);
    ScriptedTransport::Open();
    ScriptedTransport::queued[2].push_back(std::vector<u8>(DPLAY_MAX_PAYLOAD, 0xFF));
    ScriptedTransport::queued[2].push_back(std::vector<u8>(3, 0));
    ScriptedTransport::Queue(2, Message(KRMSG_ENDFRAME, 0));
    // The two markers; neither odd-sized payload takes a place in the inbox or ends the peer's
    // share.
    ASSERT_EQ(GatherFrameMessages(), 2);
    EXPECT_TRUE(Logged("GatherFrameMessages: Dropped a 96-byte message from player 2\n"));
    EXPECT_TRUE(Logged("GatherFrameMessages: Dropped a 3-byte message from player 2\n"));
}

TEST_F(LockstepTest, ASilentPeerIsReportedAndResentToUntilTheRunFlagDrops)
{
    SetupNetworkPlayers(2, 1);
    ScriptedTransport::Open();
    gframecount = 40;
    int waits = 0;
    u32 start = HostGetTicks();
    ScriptedTransport::onWait = [&] {
        // The flag drops during the fifth wait, and the gather leaves without reporting that one:
        // five waits pass on the clock, but there are four time-outs and four resends.
        if (++waits == 5)
            gameThreadRunning = 0;
    };
    EXPECT_EQ(GatherFrameMessages(), 0);
    EXPECT_EQ(CountLogged("Timed out waiting for network message: gframecount=40\n"), 4);
    EXPECT_EQ(ScriptedTransport::resends, 4);
    EXPECT_EQ(HostGetTicks() - start, 5 * MESSAGE_WAIT_MS);
    // The mutex was released on the way out.
    EXPECT_TRUE(gameMessageMutex.try_lock());
    gameMessageMutex.unlock();
}

TEST_F(LockstepTest, PlayersOutOfTheGameAreNeitherWaitedForNorRead)
{
    SetupNetworkPlayers(3, 1);
    ScriptedTransport::Open();
    players[2].inGame = 0;
    ScriptedTransport::Queue(2, Message(KRMSG_STOP, 5));
    ScriptedTransport::Queue(3, Message(KRMSG_ENDFRAME, 0));
    // The markers of players 1 and 3. Player 2 sent none, so waiting for it would never end, and
    // its order is left unread in the queue.
    ASSERT_EQ(GatherFrameMessages(), 2);
    EXPECT_EQ(ScriptedTransport::queued[2].size(), 1u);
}

// A transport on real time whose peer never answers.
struct SilentPeer {
    static inline std::atomic<int> waiting;
    static int Wait(u32 milliseconds)
    {
        (void)milliseconds;
        waiting = 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return 0;
    }
    // Only the wait differs from the scripted transport; its 0 tells the gather that nothing has
    // arrived.
    static inline const NetTransportType table = {ScriptedTransport::Broadcast, ScriptedTransport::Receive,
                                                  ScriptedTransport::Resend, Wait, ScriptedTransport::Signal};
};

TEST_F(LockstepTest, TheWindowThreadCanPostAndStopWhileTheGatherWaits)
{
    // The peer's wait really sleeps, so this test runs on the real clock instead of the manual one
    // from SetUp.
    HostSetManualClock(0);
    SetupNetworkPlayers(2, 1);
    netTransport = &SilentPeer::table;
    // Starts at -1 so that the 0 checked below can only have come from the gather's return.
    std::atomic<i32> gathered = -1;
    std::thread game([&] { gathered = GatherFrameMessages(); });
    // Posting before the gather has reached its wait could put the order into the current frame's
    // share, so the test holds back until the peer has been waited for.
    while (!SilentPeer::waiting)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    PostGameMessage(KRMSG_STOP, 3u);
    StopGameThread();
    // Joined before the checks, so the result and the outbox are final when read, and a failing
    // ASSERT cannot leave the test with the thread still running.
    game.join();
    EXPECT_EQ(gathered, 0);
    EXPECT_EQ(ScriptedTransport::signals, 1);
    // The local share was taken before the wait; the new order is next frame's.
    ASSERT_EQ(gameMessageOutboxCount, 1);
    EXPECT_EQ(gameMessageOutbox[0].id, KRMSG_STOP);
}

} // namespace
