/*
 * Steps the game thread's frame function by hand, and also runs the real thread, to check pausing,
 * leaving, stopping and the dropping of speech lines. Orders go in through PostGameMessage or a
 * scripted transport, RunGameFrame carries them out, and a counting handler for KRMSG_STOP shows
 * which of them arrived. The tests that call RunGameFrame need StartFrames first. Those that start
 * the thread with InitGameThread wait for gameThreadAlive to fall before they finish.
 */
#include "gameflow_fixture.h"

#include "game/dispatch.h"
#include "game/gamethread.h"
#include "game/handover.h"
#include "game/lockstep.h"
#include "session/speech.h"
#include "orders/speech.h"
#include "ui/message.h"

#include <chrono>
#include <thread>

namespace {

// Keeps the first data word of each KRMSG_STOP that is dispatched, so tests can number their
// orders and see which got through. The list is static and outlives a test, hence the clearing in
// SetUp.
struct Stops {
    static inline std::vector<u32> seen;
    static u32 Count(GameMessageType* message, i32* result, u32 isLocal)
    {
        (void)result, (void)isLocal;
        seen.push_back(message->data[0]);
        return 1;
    }
};

struct GameThreadTest : GameFlowTest {
    void SetUp() override
    {
        GameFlowTest::SetUp();
        Stops::seen.clear();
        HostSetManualClock(1);
        InitNetwork();
        InitDisplayState();
        InitMessageHandlers();
        ResetChatAssembly();
        // Put in after InitMessageHandlers, so that the table's own setup cannot replace it.
        gameMessageHandlers[KRMSG_STOP] = Stops::Count;
    }
    void StartFrames()
    {
        // Sets the flags a live thread would have, but starts none: the test calls RunGameFrame on
        // its own thread.
        gameThreadRunning = gameThreadAlive = 1;
        BeginGameThread();
    }
};

TEST_F(GameThreadTest, APauseTakesEffectFromTheNextFrameAndLosesOrders)
{
    networkGame = 0;
    SetupComputerGamePlayers("Me", "Me", SIDE_HUMAN);
    StartFrames();
    PostGameMessage(KRMSG_PAUSE, 0u);
    // Posted in the same frame as the pause, this order is still carried out, and the frame still
    // counts.
    PostGameMessage(KRMSG_STOP, 1u);
    ASSERT_EQ(RunGameFrame(), 1);
    EXPECT_EQ(gframecount, 1);
    EXPECT_EQ(paused, 1u);
    // Posted while paused, order 2 is lost and not kept for later: the list ends as 1, 3.
    PostGameMessage(KRMSG_STOP, 2u);
    RunGameFrame();
    RunGameFrame();
    EXPECT_EQ(gframecount, 1);
    EXPECT_EQ(Stops::seen, std::vector<u32>{1});
    PublishDisplayState();
    EXPECT_EQ(displayPaused, 1u);
    PostGameMessage(KRMSG_UNPAUSE, 0u);
    // The frame that takes the unpause does not advance gframecount. The next one does, from 1 to
    // 2.
    RunGameFrame();
    EXPECT_EQ(paused, 0u);
    EXPECT_EQ(gframecount, 1);
    PostGameMessage(KRMSG_STOP, 3u);
    RunGameFrame();
    EXPECT_EQ(gframecount, 2);
    EXPECT_EQ(Stops::seen, (std::vector<u32>{1, 3}));
}

TEST_F(GameThreadTest, AModalPanelStopsGatheringAndTicking)
{
    networkGame = 0;
    SetupComputerGamePlayers("Me", "Me", SIDE_HUMAN);
    StartFrames();
    modalPanel = 1;
    PostGameMessage(KRMSG_STOP, 1u);
    RunGameFrame();
    EXPECT_EQ(gframecount, 0);
    EXPECT_TRUE(Stops::seen.empty());
    // The frame was timed although it neither gathered orders nor ticked.
    EXPECT_EQ(timedFrames, 1);
}

// Player 2 of a two-player network game answers every frame with its marker.
struct NetworkGameThreadTest : GameThreadTest {
    int remoteFrames = 0;
    void SetUp() override
    {
        GameThreadTest::SetUp();
        SetupNetworkPlayers(2, 1);
        ScriptedTransport::Open();
        // Called when the game has to wait for a remote player. Each wait is answered with one
        // end-of-frame marker, so remoteFrames counts the waits.
        ScriptedTransport::onWait = [this] {
            remoteFrames++;
            ScriptedTransport::Queue(2, {KRMSG_ENDFRAME, {0, 0, 0, 0}});
        };
        StartFrames();
    }
};

TEST_F(NetworkGameThreadTest, ARemotePlayerLeavesThirteenFramesOn)
{
    for (int i = 0; i < 5; i++)
        RunGameFrame();
    // Five frames have run, so gframecount is 5 and the leave is set for frame 5 + 13 = 18.
    ScriptedTransport::Queue(2, {KRMSG_SYSTEM, {SYSMSG_LEAVE, 2, (u32)gframecount + 13, 0}});
    ScriptedTransport::Queue(2, {KRMSG_ENDFRAME, {0, 0, 0, 0}});
    RunGameFrame();
    EXPECT_EQ(players[2].leaveFrame, 18);
    // Stops with frame 18 still to be run, which is why the player is in the game at the next
    // check.
    while (gframecount < 18)
        RunGameFrame();
    EXPECT_EQ(players[2].inGame, 1);
    // Frame 18 still takes the player's messages, then the player is out.
    ASSERT_EQ(RunGameFrame(), 1);
    // Taken after the leaving frame, so any later wait for player 2 would show as a higher count.
    int framesWaited = remoteFrames;
    EXPECT_EQ(players[2].inGame, 0);
    EXPECT_TRUE(Logged("Player 2 'Bob' has left the game\n"));
    EXPECT_STREQ(messageText, "Bob ");
    for (int i = 0; i < 5; i++)
        RunGameFrame();
    // From then on nobody waits for the player.
    EXPECT_EQ(remoteFrames, framesWaited);
}

TEST_F(NetworkGameThreadTest, TheLocalPlayerLeavingEndsTheThread)
{
    RunGameFrame();
    // One frame has run, so the leave is set for frame 1 + 13 = 14. The loop adds frames 1 to 13
    // to the first, making 14, and the call for frame 14 returns 0 without advancing gframecount.
    PostGameMessage(KRMSG_SYSTEM, SYSMSG_LEAVE, 1u, (u32)gframecount + 13, 0u);
    int frames = 1;
    while (RunGameFrame())
        frames++;
    EXPECT_EQ(frames, 14);
    EXPECT_EQ(gframecount, 14);
    EXPECT_EQ(gameThreadRunning.load(), 0u);
    EXPECT_TRUE(Logged("Local player has quit\n"));
    // The size before the call is also the index of the next message sent, the marker checked
    // below.
    size_t sent = ScriptedTransport::sent.size();
    EndGameThread();
    // A last marker goes out, so that nobody waits for this machine.
    ASSERT_EQ(ScriptedTransport::sent.size(), sent + 1);
    EXPECT_EQ(ScriptedTransport::Sent(sent).id, KRMSG_ENDFRAME);
    EXPECT_EQ(netTransport, nullptr);
    EXPECT_EQ(gameThreadAlive.load(), 0u);
}

TEST_F(GameThreadTest, TheThreadRunsUntilStopped)
{
    networkGame = 0;
    SetupComputerGamePlayers("Me", "Me", SIDE_HUMAN);
    startFrame = 300;
    // A pause request left from before must not survive InitGameThread: if it did, gframecount
    // would stay at 300 and the wait below would not end.
    pauseRequest = 1;
    InitGameThread();
    ASSERT_EQ(gameThreadRunning.load(), 1u);
    while (gframecount < 340)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    StopGameThread();
    // Once the thread is no longer alive, no further frame can change the counters compared below.
    while (gameThreadAlive)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The game began at the start frame, unpaused; with the manual clock each
    // frame sleeps its whole 50 ms.
    EXPECT_GE(timedFrames, 40);
    EXPECT_EQ(frameSleepTime, GAME_FRAME_MS);
    EXPECT_EQ(totalSleepTime, GAME_FRAME_MS * timedFrames);
    EXPECT_EQ(players[1].framesPlayed, gframecount - 300);
}

// A test steps the thread: it runs exactly the frames granted, without
// sleeping on the manual clock, waits for more, and stops when told without
// running another.
TEST_F(GameThreadTest, ASteppedThreadRunsTheGrantedFramesAndWaits)
{
    networkGame = 0;
    SetupComputerGamePlayers("Me", "Me", SIDE_HUMAN);
    // The destructor clears steppedGame even when a failed ASSERT leaves the test early, so later
    // tests do not inherit it.
    struct Stepped {
        Stepped() { steppedGame = 1; }
        ~Stepped() { steppedGame = 0; }
    } stepped;
    InitGameThread();
    ASSERT_EQ(gameThreadRunning.load(), 1u);
    u32 ticks = HostGetTicks();
    // The grant is a running total, not a number to add: 3, 4 and 9 let the thread run 3, 1 and 5
    // frames.
    for (i32 granted : {3, 4, 9}) {
        gameFramesGranted = granted;
        while (gameFramesRun < granted)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Real time in which a thread that ran past its grant would show it.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(gameFramesRun.load(), granted);
        EXPECT_EQ(gframecount.load(), granted);
    }
    EXPECT_EQ(HostGetTicks(), ticks) << "a stepped frame does not sleep out its time";
    StopGameThread();
    while (gameThreadAlive)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(gameFramesRun.load(), 9) << "stopped while it waited, it runs no frame it was not granted";
    EXPECT_EQ(gframecount.load(), 9);
}

TEST_F(GameThreadTest, SpeechLinesOfTheSameGroupAreDropped)
{
    speechGroups[10] = speechGroups[11] = 5;
    speechGroups[12] = 6;
    speechGroups[13] = SPEECH_GROUP_NONE;
    struct {
        i32 pending, playing;
        int dropped;
    } cases[] = {
        {11, 10, 1}, {10, 10, 1}, {12, 10, 0}, {10, 12, 0}, {13, 13, 0}, {-5, 10, 0}, {400, 10, 0}, {10, -1, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsSpeechLineDropped(c.pending, c.playing, speechGroups), c.dropped) << c.pending << " " << c.playing;
    speechPending[0] = 10;
    speechPending[2] = 12;
    // Both waiting lines are taken in one call, which puts their channels back to -1, the mark for
    // nothing pending.
    ServeSpeechChannels();
    EXPECT_EQ(speechPending[0], -1);
    EXPECT_EQ(speechPending[2], -1);
}

} // namespace
