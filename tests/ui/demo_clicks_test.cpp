// Scripted clicks on the demo mission: a builder is selected, its menu
// opened, a slow move armed and given, a building placed; the orders
// reach the game thread.
#include "session/globals.h"
#include "game/gamethread.h"
#include "game/handover.h"
#include "session/players.h"
#include "host/messages.h"
#include "world/unitaction.h"
#include "world/unitparams.h"
#include "render/lscape.h"
#include "support/demoview.h"
#include "support/harness.h"
#include "ui/cursor.h"
#include "ui/input.h"
#include "ui/menus.h"
#include "ui/mouse.h"
#include "ui/selection.h"
#include "ui/sidebar.h"
#include "world/sites.h"
#include "world/units.h"

#include <gtest/gtest.h>

namespace {

i32 Point(i32 x, i32 y)
{
    return (i32)((u32)y << 16 | (u32)x);
}

// The pointer moves there, and a display frame passes before anything
// else: the view picks the map point under the pointer as it draws.
void MoveTo(i32 x, i32 y)
{
    mouse.x = mouse.rawX = x;
    mouse.y = mouse.rawY = y;
    MouseHandler(HMSG_MOUSEMOVE, 0, Point(x, y));
    framecount = framecount + 1;
    PlotLevelView();
    UpdateSidebar();
}

void ClickAt(i32 x, i32 y, u32 down, u32 up, u32 button)
{
    MoveTo(x, y);
    MouseHandler(down, button, Point(x, y));
    MouseHandler(up, 0, Point(x, y));
    UpdateSidebar();
}

void LeftClick(i32 x, i32 y)
{
    ClickAt(x, y, HMSG_LBUTTONDOWN, HMSG_LBUTTONUP, HMK_LBUTTON);
}

void RightClick(i32 x, i32 y)
{
    ClickAt(x, y, HMSG_RBUTTONDOWN, HMSG_RBUTTONUP, HMK_RBUTTON);
}

// The button of the row that holds the entry, or -1.
i32 ButtonOf(const i32* list, i32 count, i32 entry)
{
    for (i32 i = 0; i < count && i < menuButtonCount; i++)
        if (list[i] == entry)
            return i;
    return -1;
}

void ClickButton(i32 button)
{
    LeftClick(menuButtonX[button] + MENU_BUTTON_SIZE / 2, menuButtonY[button] + MENU_BUTTON_SIZE / 2);
}

const UnitType* FreeBuilder()
{
    for (i32 i = 0; i < displayUnitCount; i++) {
        const UnitType& unit = displayUnits[i];
        if (unit.type == UTYPE_ENGEER && unit.owner == localPlayer && !unit.inCarrier)
            return &unit;
    }
    return nullptr;
}

// One frame of the game thread, run here while the thread stands still.
void RunGameFrame()
{
    gameThreadRunning = 1;
    RunHarnessFrame({});
    gameThreadRunning = 0;
}

void HandOverFrame()
{
    SnapshotDisplayState();
    PublishDisplayState();
    framecount = framecount + 1;
    PlotLevelView();
}

// A point of the play area where the armed building fits, found as the
// player would: by moving the pointer until the placement cursor allows.
bool FindPlaceForBuilding(const UnitType* builder, i32* x, i32* y)
{
    for (i32 sy = 120; sy < 400; sy += 20)
        for (i32 sx = 40; sx < 460; sx += 20) {
            MoveTo(sx, sy);
            if (mouseMapPoint.x != -1 &&
                CanPlaceBuilding(mouseMapPoint.x, mouseMapPoint.y, (u8)buildType, FindDisplayUnit(builder->guid), 0)) {
                *x = sx, *y = sy;
                return true;
            }
        }
    return false;
}

struct DemoClicksTest : ::testing::Test {
    DemoViewType demo;
    bool started = false;
    void SetUp() override
    {
        started = demo.Start(0) == 1;
        ASSERT_TRUE(started);
    }
    void TearDown() override
    {
        if (started)
            demo.Stop();
    }
    static std::vector<i32> OutboxIds()
    {
        std::vector<i32> ids;
        for (i32 i = 0; i < gameMessageOutboxCount; i++)
            ids.push_back(gameMessageOutbox[i].id);
        return ids;
    }
};

TEST_F(DemoClicksTest, ABuilderIsSelectedMovedAndSentToBuildByClicks)
{
    HandOverFrame();
    const UnitType* builder = FreeBuilder();
    ASSERT_NE(builder, nullptr);
    u32 builderGuid = builder->guid;
    i32 bx = (builder->screenBox[0] + builder->screenBox[2]) / 2,
        by = (builder->screenBox[1] + builder->screenBox[3]) / 2;
    ASSERT_GT(bx, 0);
    ASSERT_LT(bx, playAreaWidth);

    LeftClick(bx, by);
    ASSERT_EQ(std::vector<u32>(selectedUnits, selectedUnits + numSelectedUnits), std::vector<u32>{builderGuid});
    RightClick(bx, by);
    ASSERT_EQ(unitMenuOpen, 1);
    i32 slow = ButtonOf(actionMenu, actionMenuCount, (i32)ActionCode::ACTION_MOVESLOW);
    ASSERT_GE(slow, 0) << "the row shows the builder's actions";
    ClickButton(slow);
    ASSERT_EQ(actionArmed, 1);
    gameMessageOutboxCount = 0;
    LeftClick(240, 300);
    ASSERT_NE(mouseMapPoint.x, -1);
    ASSERT_EQ(OutboxIds(), std::vector<i32>{KRMSG_MOVEQ});
    EXPECT_EQ(gameMessageOutbox[0].data[1], (u32)mouseMapPoint.x);
    RunGameFrame();
    EXPECT_EQ(FindUnitByGuid(builderGuid)->action, ACTION_MOVEQ);
    HandOverFrame();

    RightClick(bx, by);
    i32 build = ButtonOf(actionMenu, actionMenuCount, (i32)ActionCode::ACTION_BUILD);
    ASSERT_GE(build, 0);
    ClickButton(build);
    ASSERT_EQ(sidebarMenuKind, MENU_BUILDINGS);
    ASSERT_GT(menuButtonCount, 0) << "the build row is drawn";
    i32 type = orderMenuTypes[0];
    ClickButton(0);
    ASSERT_EQ(actionArmed, 1);
    EXPECT_EQ(buildType, type);
    EXPECT_EQ(mouse.cursorType, CURSOR_BUILD_PLACEMENT);
    i32 sx, sy;
    ASSERT_TRUE(FindPlaceForBuilding(FindDisplayUnit(builderGuid), &sx, &sy));
    MapPointType site = mouseMapPoint;
    gameMessageOutboxCount = 0;
    LeftClick(sx, sy);
    ASSERT_EQ(OutboxIds(), std::vector<i32>{KRMSG_BUILD});
    EXPECT_EQ(actionArmed, 0);
    RunGameFrame();
    const UnitType* live = FindUnitByGuid(builderGuid);
    EXPECT_EQ(live->action, ACTION_BUILD);
    EXPECT_EQ(GetUnitParam(live, 0), site.x);
    EXPECT_EQ(GetUnitParam(live, 1), site.y);
}

} // namespace
