// A recorded game played back: the recording holds the gathered messages
// only, and the follow-ups (a garrison's attack) and the computer's own
// orders are derived again, so the replay matches the original frame by frame.
#include "orders_fixture.h"

#include "session/globals.h"
#include "game/record.h"
#include "platform/random.h"

namespace {

struct PlaybackTest : OrdersTest {
    void TearDown() override
    {
        FreeRecordBuffer();
        recordMode = RECORD_OFF;
        OrdersTest::TearDown();
    }
    // The level with a tower of two soldiers, the enemy and a computer
    // submarine hunter that moves about by itself; the game starts afresh.
    void Begin()
    {
        FreeLevel(&level);
        FreeUnitList();
        StartLevel();
        std::vector<KrmUnitType> units = {
            HarnessUnit(G_TOWER, O_GUARDTOWER, 1, 8000, 20000),
            HarnessUnit(G_TROOPER, O_TROOPER, 1, 8000, 20000),
            HarnessUnit(G_TROOPER2, O_TROOPER, 1, 8000, 20000),
            HarnessUnit(G_ENEMY, O_ENEMY_TANK, 2, 9000, 21000),
            HarnessUnit(G_TANK, O_TANK, 1, 10000, 10000),
            HarnessUnit(G_FACTORY, O_HELPAD, 1, 15000, 5000),
            HarnessUnit(0x700, 64, 2, 20000, 20000),
        };
        units[0].cargo[0] = G_TROOPER, units[0].cargo[1] = G_TROOPER2;
        gun.range = 10; // the soldiers reach the enemy from the tower
        ASSERT_EQ(LoadHarnessLevel(root.path, 32, units), 1);
        for (u32 guid : {G_TROOPER, G_TROOPER2})
            U(guid)->inCarrier = 1;
        SetupComputerGamePlayers("Ann", "Ann", SIDE_HUMAN);
        ClearDebriefStats();
        ResetGameRandom();
        InitNetwork();
        gframecount = 0;
        pauseRequest = paused = 0;
    }
};

TEST_F(PlaybackTest, ARecordingPlaysBackWithTheOriginalsHashes)
{
    std::strcpy(recordFileName, "orders.rec");
    HarnessScriptType script = {
        {2, {{KRMSG_ATTACK, {G_TOWER, G_ENEMY, 1, 0}}}},
        {5, {{KRMSG_MOVE, {G_TANK, 14000, 9000, ~0u}}}},
        {8, {{KRMSG_ORDER, {G_FACTORY, O_TANK, 0, 0}}, {KRMSG_STOP, {G_TANK, 0, 0, 0}}}},
    };
    const i32 frames = 30;
    Begin();
    recordMode = RECORD_RECORD;
    StartRecording();
    std::vector<u64> original;
    for (i32 i = 0; i < frames; i++) {
        RunHarnessFrame(script);
        RecordFrameEnd();
        original.push_back(HashSimulation());
    }
    StopRecording();
    EXPECT_EQ(U(G_TROOPER)->targetGuid, G_ENEMY);
    EXPECT_EQ(players[1].unitsOrdered, 1);
    EXPECT_GT(CountLogged("NetMsg@"), 0);
    int computerMoves = CountLogged("KRMSG_MOVE(1792->");
    EXPECT_GT(computerMoves, 0);

    Begin();
    recordMode = RECORD_PLAYBACK;
    u8 mission = 0, side = 9;
    StartPlayback(&mission, &side);
    ASSERT_TRUE(HasRecordBuffer());
    std::vector<u64> replay;
    for (i32 i = 0; i < frames; i++) {
        PlaybackFrame();
        RunHarnessFrame({});
        replay.push_back(HashSimulation());
    }
    EXPECT_EQ(replay, original);
    EXPECT_EQ(U(G_TROOPER2)->targetGuid, G_ENEMY);
    // Each computer move ran once in the replay too.
    EXPECT_EQ(CountLogged("KRMSG_MOVE(1792->"), 2 * computerMoves);
}

} // namespace
