// Orders given with the mouse reach the units through the game thread's frame.
#include "orders_fixture.h"

#include "game/handover.h"
#include "game/mode.h"
#include "orders/unitparams.h"
#include "render/lscape.h"
#include "ui/input.h"
#include "ui/menus.h"
#include "ui/mouse.h"
#include "ui/selection.h"

namespace {

struct ClickedOrdersTest : OrdersTest {
    ActionCode savedGroundCodes;
    u32 savedGroundActions;
    void SetUp() override
    {
        OrdersTest::SetUp();
        // A tank moves where the ground is clicked.
        savedGroundCodes = unitInfo[O_TANK].actionCodes[OPEN_GROUND_TYPE][0];
        savedGroundActions = unitInfo[O_TANK].allowedActions[OPEN_GROUND_TYPE];
        unitInfo[O_TANK].actionCodes[OPEN_GROUND_TYPE][0] = ActionCode::ACTION_MOVE;
        unitInfo[O_TANK].allowedActions[OPEN_GROUND_TYPE] = ActionBit(ActionCode::ACTION_MOVE);
        Cast();
        localPlayer = 1;
        playAreaWidth = 486;
        gameMode = GAMEMODE_RUNNING;
        InitInput();
        SnapshotDisplayState();
        PublishDisplayState();
        UnitType* tank = FindDisplayUnit(G_TANK);
        ASSERT_NE(tank, nullptr);
        tank->screenBox[0] = 100, tank->screenBox[1] = 100, tank->screenBox[2] = 130, tank->screenBox[3] = 130;
    }
    void TearDown() override
    {
        FreeUnitGroups();
        unitInfo[O_TANK].actionCodes[OPEN_GROUND_TYPE][0] = savedGroundCodes;
        unitInfo[O_TANK].allowedActions[OPEN_GROUND_TYPE] = savedGroundActions;
        gameMode = GAMEMODE_STARTUP;
        OrdersTest::TearDown();
    }
    static void Click(i32 x, i32 y)
    {
        i32 point = (i32)((u32)y << 16 | (u32)x);
        MouseHandler(HMSG_LBUTTONDOWN, HMK_LBUTTON, point);
        MouseHandler(HMSG_LBUTTONUP, 0, point);
    }
};

TEST_F(ClickedOrdersTest, ATankSelectedAndSentByClicksTakesTheMoveInTheNextFrame)
{
    Click(115, 115);
    ASSERT_EQ(numSelectedUnits, 1);
    mouseMapPoint = {15000, 16000, 1000};
    Click(300, 300);
    ASSERT_EQ(gameMessageOutboxCount, 1);
    EXPECT_EQ(gameMessageOutbox[0].id, KRMSG_MOVE);
    RunHarnessFrame({});
    UnitType* tank = U(G_TANK);
    EXPECT_EQ(tank->action, KRMSG_MOVE);
    EXPECT_EQ(GetUnitParam(tank, 0), 15000);
    EXPECT_EQ(GetUnitParam(tank, 1), 16000);
    EXPECT_EQ(U(G_TROOPER)->action, 0) << "only the selected unit was ordered";
}

} // namespace
