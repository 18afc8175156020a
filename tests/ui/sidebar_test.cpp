// The sidebar: the menu row drawn from the demo root's icon sheets, the
// unit panel's action menu, and clicks right of the play area.
#include "fixture.h"

#include "world/units.h"
#include "session/handover.h"
#include "platform/gametext.h"
#include "platform/pfont.h"
#include "platform/textstr.h"
#include "world/unitaction.h"
#include "world/unitparams.h"
#include "platform/vbk/vbksurface.h"
#include "support/demoroot.h"
#include "support/testsurface.h"
#include "session/mailbox.h"
#include "ui/keys.h"
#include "world/mission.h"
#include "world/orderlist.h"

#include <algorithm>

namespace {

// Unit type numbers, which are also the rows of unitInfo and the cells of the unit icon sheet.
enum : u8 { ENGINEER = 30, APC = 0 };
// Side lengths in pixels of one square cell, in the clock sheet and in the icon sheets. SheetPixel
// multiplies by them to find a cell's corner.
enum : i32 { CLOCK = 47, ICON = 40 };

struct SidebarTest : InterfaceTest {
    TestDisplay display;
    // Backing store for a factory's order list. A test points the factory's orderList here, so
    // counts written to it reach the drawing code. It starts zeroed because each test gets a new
    // fixture object.
    u8 orders[UNIT_ORDER_LIST_SIZE] = {};
    void SetUp() override
    {
        InterfaceTest::SetUp();
        // No sidebar event handed over by an earlier game.
        displaySidebarEvents = 0;
        // The demo files have to be in the scratch root before SetupSidebar runs. A failed
        // assertion here skips the test body, but TearDown still runs.
        ASSERT_EQ(WriteDemoPart(root.path, WriteDemoFonts), 1);
        ASSERT_EQ(WriteDemoPart(root.path, WriteDemoIconSheets), 1);
        ASSERT_EQ(WriteDemoPart(root.path, WriteDemoSidebarPictures), 1);
        display.MakePrimaryPair(6);
        display.ListSurfaces();
        ASSERT_EQ(SetupSidebar(), 1);
        // Every pixel starts as 0xFFFF, so a test can tell what the sidebar has drawn by finding
        // another value.
        vbkFillSurface(backBuffer, 0xFFFF, -1, 0, 0, 0);
    }
    void TearDown() override
    {
        ShutdownSidebar();
        numSelectedUnits = 0;
        // One test leaves 'A' held on purpose. The key table is global, so without this the key
        // would still be down for the next test.
        keyState['Z'] = keyState['A'] = 0;
        cameraX = cameraY = 0;
        InterfaceTest::TearDown();
    }
    // Makes one unit the whole selection by writing the globals directly. A test that wants two
    // units raises the count and fills slot 1 itself.
    static void Select(u32 guid)
    {
        numSelectedUnits = 1;
        selectedUnits[0] = guid;
    }
    static u16 Drawn(i32 x, i32 y) { return Pixel16(backBuffer, x, y); }
    // A pixel of a cell of a sheet, at (x, y) inside the cell.
    static u16 SheetPixel(const HostSurfaceType* sheet, i32 cell, i32 perRow, i32 size, i32 x, i32 y)
    {
        // Cells run left to right, then down. Cell 38 of a sheet with 16 cells per row and
        // 40-pixel cells is column 6, row 2, so its corner is (240, 80) and its pixel (3, 3) is at
        // (243, 83).
        return Pixel16(sheet, cell % perRow * size + x, cell / perRow * size + y);
    }
    // The clock frame a button at x was drawn with: its ring's first pixels
    // are lit from cell 1 on.
    static u16 FrameOf(i32 x) { return Drawn(x - 3 + 1, 411 + 1); }
    // Samples the same (1, 1) offset inside the cell as FrameOf does on the screen, so the two
    // values can be compared directly. Cell 3 is read at (142, 1).
    static u16 ClockCell(i32 cell) { return SheetPixel(timeIconSheet, cell, 13, CLOCK, 1, 1); }
};

TEST_F(SidebarTest, TheActionRowIsCentredOnThePlayAreaWithEachCodesIcon)
{
    BuildActionMenu(ActionBit(ActionCode::ACTION_STOP) | ActionBit(ActionCode::ACTION_BUILD) |
                    ActionBit(ActionCode::ACTION_CANCEL));
    unitMenuOpen = 1;
    UpdateSidebar();
    ASSERT_EQ(menuButtonCount, 3);
    // Expected cells of the action icon sheet, in the order the buttons stand from left to right.
    const i32 icons[] = {2, 9, 36};
    for (i32 i = 0; i < 3; i++) {
        SCOPED_TRACE(i);
        // Three buttons at a pitch of 52 take 156 pixels, so the row starts half of that left of
        // 243, the middle of a play area 486 wide. The buttons come out at 165, 217 and 269.
        EXPECT_EQ(menuButtonX[i], 243 - 78 + 52 * i);
        EXPECT_EQ(menuButtonY[i], 414);
        // Row 417 is the button's top, 414, plus 3, which matches the (3, 3) offset read from the
        // sheet.
        EXPECT_EQ(Drawn(menuButtonX[i] + 3, 417), SheetPixel(actionIconSheet, icons[i], 14, ICON, 3, 3));
        EXPECT_EQ(FrameOf(menuButtonX[i]), ClockCell(0));
    }
    EXPECT_EQ(unitMenuOpen, 1);
    // An empty list closes the row.
    BuildActionMenu(0);
    UpdateSidebar();
    EXPECT_EQ(menuButtonCount, 0);
    EXPECT_EQ(unitMenuOpen, 0);
}

TEST_F(SidebarTest, ABuildMenuAndAUnitWithoutAnOrderListShowTheCountZero)
{
    // With every other row's category cleared, each menu kind can match just the one row set
    // below, which is why a single button is expected.
    for (UnitInfoType& row : unitInfo)
        row.ordercategory = 0;
    unitInfo[UTYPE_GUATWR].ordercategory = MENU_BUILDINGS;
    unitInfo[TANK].ordercategory = MENU_GROUND;
    Show(1, ENGINEER, 1, 0, 0, 0, 0);
    UnitType& factory = Show(2, GROUND_FACTORY, 1, 0, 0, 0, 0);
    factory.orderList = orders;
    std::memset(missionPlayers[1].buildable, 1, sizeof(missionPlayers[1].buildable));
    displayPlayers[1].techLevel = 3;
    Select(1);
    // Guards the checks that follow: if the two clock cells had the same pixel here, comparing
    // frames would prove nothing.
    ASSERT_NE(ClockCell(0), ClockCell(3));
    sidebarMenuKind = MENU_BUILDINGS;
    BuildOrderList(MENU_BUILDINGS);
    DrawSidebarMenu();
    ASSERT_EQ(menuButtonCount, 1);
    EXPECT_EQ(FrameOf(menuButtonX[0]), ClockCell(0));
    EXPECT_EQ(Drawn(menuButtonX[0] + 3, 417), SheetPixel(unitIconSheet, 38, 16, ICON, 3, 3));
    // A factory's queue shows in its frame; a negative count is put right.
    Select(2);
    sidebarMenuKind = MENU_GROUND;
    BuildOrderList(MENU_GROUND);
    // Writes into the array the factory's orderList points at, so redrawing is enough and the menu
    // need not be built again.
    SetOrderCount(orders, TANK, 3);
    DrawSidebarMenu();
    EXPECT_EQ(FrameOf(menuButtonX[0]), ClockCell(3));
    SetOrderCount(orders, TANK, -2);
    DrawSidebarMenu();
    EXPECT_EQ(FrameOf(menuButtonX[0]), ClockCell(0));
    EXPECT_EQ(GetOrderCount(orders, TANK), 0);
    // The player table outlives the test, so the permissions granted above are wiped by hand.
    missionPlayers[1] = MissionPlayerType{};
}

TEST_F(SidebarTest, TheHoveredButtonsCaptionIsShadedAboveTheRow)
{
    gameText[TEXTSTR_MOVESLOW] = "Stop";
    Show(1, TANK, 1, 0, 0, 0, 0);
    Select(1);
    ShowSelectedUnitPanel(0);
    // The hover below aims at the first button, so the first action has to be the one whose
    // caption was set.
    ASSERT_EQ(actionMenu[0], (i32)ActionCode::ACTION_MOVESLOW);
    unitMenuOpen = 1;
    // Lays the buttons out first, because the mouse position on the next line is taken from
    // menuButtonX.
    UpdateSidebar();
    Mouse(HMSG_MOUSEMOVE, menuButtonX[0] + 20, 430);
    ASSERT_STREQ(menuCaption, "Stop");
    // Wipes the earlier drawing, so a changed pixel above the row can only come from the update
    // that follows.
    vbkFillSurface(backBuffer, 0xFFFF, -1, 0, 0, 0);
    UpdateSidebar();
    i32 width = PFontStringWidth(sidebarSmallFont, "Stop");
    // The caption is centred on x 235, and the shade's left edge lies between the two samples. For
    // a text 20 pixels wide they are at x 226 and 223.
    EXPECT_NE(Drawn(235 - width / 2 + 1, 407), 0xFFFF) << "inside the shade";
    EXPECT_EQ(Drawn(235 - width / 2 - 2, 407), 0xFFFF) << "left of it";
    gameText[TEXTSTR_MOVESLOW] = nullptr;
}

TEST_F(SidebarTest, TheSelectionsPanelOffersTheOneSelectedUnitsActions)
{
    Show(1, ENGINEER, 1, 0, 0, 0, 0);
    Show(2, ENGINEER, 1, 0, 0, 0, 0);
    Select(1);
    ShowSelectedUnitPanel(0);
    std::vector<i32> codes(actionMenu, actionMenu + actionMenuCount);
    EXPECT_NE(std::find(codes.begin(), codes.end(), (i32)ActionCode::ACTION_BUILD), codes.end());
    // Two units of the same type still offer no common actions: the menu is filled for a single
    // selected unit.
    numSelectedUnits = 2;
    selectedUnits[1] = 2;
    ShowSelectedUnitPanel(0);
    EXPECT_EQ(actionMenuCount, 0);
    ShowSelectedUnitPanel(2);
    EXPECT_EQ(sidebarHoverGuid, 2u) << "a hovered unit is bracketed";
    ShowSelectedUnitPanel(0x77);
    EXPECT_EQ(sidebarHoverGuid, 0u) << "an unknown unit counts as the selection";
}

TEST_F(SidebarTest, SidebarClicksHoldTheZoomKeysAndSendCarriedUnitsOut)
{
    // Sidebar positions are written as 486, its left edge, plus an offset inside it.
    Mouse(HMSG_LBUTTONDOWN, 486 + 60, 18, HMK_LBUTTON);
    EXPECT_EQ(keyState['Z'], 1);
    Mouse(HMSG_LBUTTONUP, 486 + 60, 18);
    EXPECT_EQ(keyState['Z'], 0);
    Mouse(HMSG_LBUTTONDOWN, 486 + 90, 18, HMK_LBUTTON);
    Mouse(HMSG_LBUTTONUP, 486 + 200, 18);
    EXPECT_EQ(keyState['A'], 1) << "released elsewhere, the key stays held";
    UnitType& apc = Show(1, APC, 1, 0, 0, 0, 0);
    apc.cargo[3] = 0x44;
    Select(1);
    Click(486 + 16 + 20, 401 + 20); // cargo slot 3
    Click(486 + 57 + 20, 380 + 20); // slot 0 is empty
    // Two clicks but one message: the empty slot sends nothing.
    ASSERT_EQ(gameMessageOutboxCount, 1);
    EXPECT_EQ(gameMessageOutbox[0].id, KRMSG_LEAVE);
    // The message names the carried unit by its guid, not by its slot number.
    EXPECT_EQ(gameMessageOutbox[0].data[0], 0x44u);
}

TEST_F(SidebarTest, AMinimapClickOrdersTheSelectionAndARightReleaseMovesTheCamera)
{
    level.width = level.height = 64;
    cameraX = cameraY = 32 * 1024;
    cameraYaw = 0;
    Show(1, TANK, 1, 0, 0, 0, 0);
    Select(1);
    // The minimap's centre is at (486 + 77, 101) and stands for the camera's position, with one
    // pixel for half a tile. From tile (32, 32), 32 pixels right and 16 up give tile (48, 24).
    Click(486 + 77 + 32, 101 - 16);
    ASSERT_EQ(gameMessageOutboxCount, 1);
    EXPECT_EQ(gameMessageOutbox[0].id, KRMSG_MOVE);
    EXPECT_EQ(gameMessageOutbox[0].data[1], (u32)(48 * 1024));
    EXPECT_EQ(gameMessageOutbox[0].data[2], (u32)(24 * 1024));
    cameraX = 60 * 1024;
    // Ten pixels are five tiles, so this points at column 65 of a map 64 wide, and no order is
    // sent.
    Click(486 + 77 + 10, 101); // past the map's edge
    EXPECT_EQ(gameMessageOutboxCount, 1);
    cameraX = 32 * 1024;
    // Set so that the check below shows that moving the camera by the minimap ends the following.
    followSelection = 1;
    RightClick(486 + 77 - 16, 101 + 32);
    EXPECT_EQ(cameraX, 24 * 1024);
    EXPECT_EQ(cameraY, 48 * 1024);
    EXPECT_EQ(followSelection, 0);
}

TEST_F(SidebarTest, APanelButtonIsPressedAndItsPressTakesNoFurtherPart)
{
    newMail = 2;
    Mouse(HMSG_LBUTTONDOWN, 486 + 140, 300, HMK_LBUTTON);
    EXPECT_EQ(tabPressed[TAB_EMAIL], 1);
    EXPECT_EQ(newMail, 0);
    EXPECT_EQ(hintSchedule[635 - HINT_FIRST_TEXT], (i32)HINT_LEARNED);
    cameraX = 0;
    Mouse(HMSG_RBUTTONUP, 486 + 77, 101);
    EXPECT_EQ(cameraX, 0) << "the press is held as taken";
    // Ends the held press, so that the next left press counts as a new one.
    Mouse(HMSG_LBUTTONUP, 486 + 140, 300);
    networkGame = 1;
    Mouse(HMSG_LBUTTONDOWN, 486 + 120, 190, HMK_LBUTTON);
    EXPECT_EQ(tabPressed[TAB_INFO], 0) << "not in a network game";
    networkGame = 0;
}

TEST_F(SidebarTest, EachProducingFactoryShowsItsClockAndTheTypeItMakes)
{
    const struct {
        u8 factory;
        i32 type, remaining, total;
        i32 cell;
    } cases[] = {
        {GROUND_FACTORY, TANK, 30, 40, 4},  // a quarter done
        {TROOP_FACTORY, TROOPER, 40, 0, 0}, // no steps in all: just begun
        {36, 14, 0, 0, 0},                  // a harbour: by the ship's hit points
    };
    for (const auto& c : cases) {
        // The count is read before the call, so the guids come out as 1, 2 and 3, which the check
        // on producingFactories relies on.
        UnitType& factory = Show(displayUnitCount + 1, c.factory, 1, 0, 0, 0, 0);
        factory.action = ACTION_ORDER;
        // A producing factory keeps the type in parameter 0, the steps remaining in 1 and the
        // total in 2. With 30 of 40 remaining, a quarter is done.
        SetUnitParam(&factory, 0, c.type);
        SetUnitParam(&factory, 1, c.remaining);
        SetUnitParam(&factory, 2, c.total);
    }
    Show(9, GROUND_FACTORY, 2, 0, 0, 0, 0).action = ACTION_ORDER; // not the local player's
    UpdateSidebar();
    ASSERT_EQ(producingCount, 3);
    for (i32 i = 0; i < 3; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(producingFactories[i], (u32)(i + 1));
        // The clocks run from right to left, 55 pixels apart: 436, 381 and 326.
        i32 x = 486 - 50 - 55 * i;
        EXPECT_EQ(Drawn(x - 3 + 1, 7 + 1), ClockCell(cases[i].cell));
        EXPECT_EQ(Drawn(x + 3, 13), SheetPixel(unitIconSheet, cases[i].type, 16, ICON, 3, 3));
    }
}

} // namespace
