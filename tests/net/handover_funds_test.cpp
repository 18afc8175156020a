// A network game handed over from the lobby begins on the demo network
// map: a player who kept the lobby's default funds (0) starts with the
// map's own, one who chose an amount starts with it.
#include "world/map_fixture.h"

#include "session/dx_play.h"
#include "session/players.h"
#include "staging/netgame.h"
#include "world/mission.h"

#include <gtest/gtest.h>

namespace {

struct HandOverFundsTest : MapTest {
    void SetUp() override
    {
        MapTest::SetUp();
        ASSERT_EQ(WriteDemoMaps(root.path), 1);
    }
    void TearDown() override
    {
        RestartDPlay();
        networkGame = 0;
        MapTest::TearDown();
    }
};

HandOverType TwoSlotLobby(i32 firstCash, i32 secondCash)
{
    HandOverType lobby = {};
    lobby.playerCount = 2;
    lobby.localSlot = 0;
    lobby.localPlayerId = 0x30;
    const HandOverSlotType slots[2] = {{0x30, "Ann", SIDE_HUMAN, firstCash, 1, {}, 0},
                                       {0x40, "Bob", SIDE_MACHINE, secondCash, 2, {}, 0}};
    for (int s = 0; s < 2; s++)
        lobby.slots[s] = slots[s];
    lobby.mapFound = 1;
    CopyString(lobby.mapFile, "n2r2m04.krm", sizeof(lobby.mapFile));
    lobby.sellPrice = 1;
    return lobby;
}

TEST_F(HandOverFundsTest, ZeroFundsTakeTheMapsAndChosenFundsStay)
{
    const struct {
        i32 firstCash, secondCash;
    } cases[] = {{0, 20000}, {20000, 0}, {0, 0}};
    for (const auto& c : cases) {
        HandOverType lobby = TwoSlotLobby(c.firstCash, c.secondCash);
        ASSERT_EQ(SetupNetworkGame(&lobby), 1);
        FreeLevel(&level);
        StartLevel();
        ASSERT_EQ(LoadKRM(levelFileName), 1) << levelFileName;
        const i32 cash[] = {c.firstCash, c.secondCash};
        for (int p = 1; p <= 2; p++) {
            ASSERT_GT(missionPlayers[p].resources, 0);
            i32 expected = cash[p - 1] ? cash[p - 1] : missionPlayers[p].resources;
            EXPECT_EQ(players[p].resources, expected) << c.firstCash << "/" << c.secondCash << " player " << p;
        }
    }
}

} // namespace
