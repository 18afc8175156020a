// Orders given with the mouse reach the units through the game thread's frame.
#include "orders_fixture.h"

#include "game/handover.h"
#include "world/units.h"
#include "session/mode.h"
#include "world/unitaction.h"
#include "world/unitparams.h"
#include "render/lscape.h"
#include "ui/input.h"
#include "ui/menus.h"
#include "ui/mouse.h"
#include "ui/selection.h"
#include "world/mission.h"
#include "world/orderlist.h"

namespace {

// Clicks are resolved against the published display copy of the units, while orders take effect on
// the live ones when a frame runs. The fixture therefore prepares both, and the tests check the
// outbox between the click and the frame.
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
        // The snapshot has to be taken after Cast and published before the lookup, or there would
        // be no display copy of the tank to find.
        SnapshotDisplayState();
        PublishDisplayState();
        UnitType* tank = FindDisplayUnit(G_TANK);
        ASSERT_NE(tank, nullptr);
        // The box is set by hand on the display copy. A click at 115,115 falls inside it and
        // selects the tank; one at 300,300 falls outside and hits the ground.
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
        // As in a Windows mouse message, y fills the high 16 bits and x the low 16, so 115,115
        // becomes 7536755.
        i32 point = (i32)((u32)y << 16 | (u32)x);
        MouseHandler(HMSG_LBUTTONDOWN, HMK_LBUTTON, point);
        MouseHandler(HMSG_LBUTTONUP, 0, point);
    }
};

TEST_F(ClickedOrdersTest, ATankSelectedAndSentByClicksTakesTheMoveInTheNextFrame)
{
    Click(115, 115);
    ASSERT_EQ(numSelectedUnits, 1);
    // The move takes its goal from this map point and not from the screen position of the second
    // click, so it must be set before that click.
    mouseMapPoint = {15000, 16000, 1000};
    Click(300, 300);
    ASSERT_EQ(gameMessageOutboxCount, 1);
    EXPECT_EQ(gameMessageOutbox[0].id, KRMSG_MOVE);
    // The script is empty, so the move can only come from the message waiting in the outbox.
    RunHarnessFrame({});
    UnitType* tank = U(G_TANK);
    EXPECT_EQ(tank->action, KRMSG_MOVE);
    EXPECT_EQ(GetUnitParam(tank, 0), 15000);
    EXPECT_EQ(GetUnitParam(tank, 1), 16000);
    EXPECT_EQ(U(G_TROOPER)->action, 0) << "only the selected unit was ordered";
}

// A factory's order menu opened as a right click on it opens it.
struct FactoryMenuTest : ClickedOrdersTest {
    void SetUp() override
    {
        ClickedOrdersTest::SetUp();
        std::memset(missionPlayers[1].buildable, 1, sizeof(missionPlayers[1].buildable));
        players[1].techLevel = 3;
        players[1].resources = 20000;
        // Other types are taken out of the ground menu so that the tank is its only entry and
        // index 0 is certain to mean the tank.
        for (UnitInfoType& row : unitInfo)
            if (row.ordercategory == MENU_GROUND)
                row.ordercategory = 0;
        unitInfo[O_TANK].ordercategory = MENU_GROUND;
        numSelectedUnits = 1;
        selectedUnits[0] = G_FACTORY;
        unitMenuOpen = 1;
        ExecuteAction(G_FACTORY, (i32)ActionCode::ACTION_ORDERGROUND, 0, 0, 0, 0);
        ASSERT_EQ(sidebarMenuKind, MENU_GROUND);
        ASSERT_EQ(orderMenuTypes[0], O_TANK);
    }
    void TearDown() override
    {
        missionPlayers[1] = MissionPlayerType{};
        numSelectedUnits = 0;
        ResetSidebarMenus();
        ClickedOrdersTest::TearDown();
    }
};

TEST_F(FactoryMenuTest, AnOrderFromTheMenuStartsTheFactorysProductionInTheNextFrame)
{
    OrderMenuClick(0);
    ASSERT_EQ(gameMessageOutboxCount, 1);
    EXPECT_EQ(gameMessageOutbox[0].id, KRMSG_ORDER);
    // The queue is filled by the click itself, before a frame has run; the factory's action
    // follows only with the frame.
    EXPECT_EQ(GetOrderCount(U(G_FACTORY)->orderList, O_TANK), 1) << "the factory's own queue";
    RunHarnessFrame({});
    EXPECT_EQ(U(G_FACTORY)->action, ACTION_ORDER);
    EXPECT_EQ(GetUnitParam(U(G_FACTORY), 0), O_TANK);
}

TEST_F(FactoryMenuTest, AFactoryRemovedWhileItsMenuIsOpenLeavesItsListToTheClick)
{
    // Only the live unit is removed. The display copy from the last publish remains, and its list
    // takes both clicks.
    RemoveUnit(U(G_FACTORY));
    OrderMenuClick(0);
    OrderMenuClick(0);
    const UnitType* copy = FindDisplayUnit(G_FACTORY);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(GetOrderCount(copy->orderList, O_TANK), 2);
    RunHarnessFrame({});
    // A new snapshot without the factory replaces the old copy, so the next click finds no factory
    // and closes the menu. The copy pointer above is not used past this point.
    SnapshotDisplayState();
    PublishDisplayState();
    EXPECT_EQ(FindDisplayUnit(G_FACTORY), nullptr);
    OrderMenuClick(0);
    EXPECT_EQ(unitMenuOpen, 0) << "the factory is gone: the menu closes";
}

} // namespace
