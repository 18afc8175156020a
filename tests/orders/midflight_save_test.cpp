// A game saved while an aircraft flies, a factory produces and a hacker
// drains a centre: two loads of the save run on frame for frame alike.
#include "orders_fixture.h"

#include "game/gamesave.h"
#include "game/loadgame.h"
#include "session/savefile.h"
#include "orders/aircraft.h"
#include "orders/hack.h"
#include "world/unitaction.h"
#include "world/unitparams.h"
#include "platform/random.h"

#include <string>
#include <vector>

namespace {

// Fixed guids let the test look its units up again after a load has replaced the records.
enum : u32 { G_PLANE = 0x90, G_HACKER = 0x91, G_MONEY_CENTRE = 0x92 };

struct MidFlightSaveTest : OrdersTest {
    void SetUp() override
    {
        OrdersTest::SetUp();
        Cast();
        localPlayer = 1;
        playerCount = 3;
        hackSpeed = 1;
        players[1].resources = players[2].resources = COMPUTER_GAME_RESOURCES;
        ASSERT_EQ(InitAI(0), 1);
    }
    void TearDown() override
    {
        DiscardLoadedGame();
        FreeUnitList();
        ShutdownAI(0);
        OrdersTest::TearDown();
    }
    static void StartTheWork()
    {
        UnitType* plane = AddUnit(G_PLANE, UTYPE_GUNSHP, 1, 8000, 15000, 3000, 0, 0, 0);
        // The host is a pointer, so each load has to find the airfield's new record for it; the
        // test compares the two after loading.
        plane->host = U(G_AIRFIELD), plane->padSlot = 1;
        ASSERT_EQ(StartAirMove(ACTION_MOVE, plane, 25000, 25000), 1);
        i32 result = 0;
        GameMessageType order = {KRMSG_ORDER, {G_FACTORY, O_TANK, 0, 0}};
        DispatchGameMessage(&order, &result, 1);
        ASSERT_EQ(U(G_FACTORY)->action, ACTION_ORDER);
        UnitType* centre = Add(G_MONEY_CENTRE, UTYPE_COMCENT, 0, 20000, 6000);
        centre->special[0] = centre->special[2] = 5000;
        UnitType* hacker = Add(G_HACKER, O_HACKER, 1, centre->x, centre->y);
        // The hacker starts inside the centre, at its position and with inCarrier set, so the
        // drain begins without a walk or an entry.
        hacker->inCarrier = 1;
        hacker->target = centre, hacker->targetGuid = centre->guid;
        SetUnitParam(hacker, 0, HACK_MONEY);
        InitHackAction(hacker, HACK_MONEY);
    }
    // Keeps one hash for each frame instead of a final one, so that a difference also shows at
    // which frame the runs part.
    static std::vector<u64> Run(i32 frames)
    {
        std::vector<u64> hashes;
        for (i32 i = 0; i < frames; i++) {
            RunHarnessFrame({});
            hashes.push_back(HashSimulation());
        }
        return hashes;
    }
};

TEST_F(MidFlightSaveTest, TwoLoadsOfTheSaveRunOnAlike)
{
    StartTheWork();
    // Twenty frames put the work under way before the save is taken; a waypointIndex of -1 would
    // mean the flight is over.
    Run(20);
    ASSERT_NE(U(G_PLANE)->waypointIndex, -1) << "still flying";
    SaveWriterType file;
    BuildSaveImage("mid-flight", &file);
    root.Write("saves/slot07.sav", std::string(file.bytes.begin(), file.bytes.end()));
    std::vector<u64> runs[2];
    i32 frame = gframecount;
    for (std::vector<u64>& hashes : runs) {
        ASSERT_EQ(LoadMidGamePosition(7, 1), 1);
        CopyMidGameSave();
        ASSERT_EQ(LoadMidGamePositionPost(7), 1);
        // The random state and the frame number are set alike for both runs, so the 200 frames of
        // the first leave no trace in the second.
        ResetGameRandom();
        gframecount = frame;
        UnitType* plane = U(G_PLANE);
        ASSERT_NE(plane, nullptr);
        EXPECT_EQ(plane->host, U(G_AIRFIELD));
        EXPECT_EQ(U(G_FACTORY)->action, ACTION_ORDER);
        EXPECT_EQ(U(G_HACKER)->action, ACTION_HACK);
        hashes = Run(200);
        EXPECT_EQ(U(G_HACKER)->action, ACTION_HACK) << "the hack runs on";
        EXPECT_LT(U(G_MONEY_CENTRE)->special[0], 5000);
    }
    EXPECT_EQ(runs[0], runs[1]);
    // Equal lists would prove little if the state stood still, so the first and last hash must
    // differ.
    EXPECT_NE(runs[0].front(), runs[0].back());
}

} // namespace
