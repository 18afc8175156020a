/*
 * Drives the interface's mouse handling with clicks, drags and raw window messages, and checks
 * what it leaves in the selection, the cursor, the menus and the outbox of game messages.
 * MouseTest readies the unit types and the land; the tests place units by their screen boxes, send
 * input and read the shared globals. Some tests post to a host window's queue instead, so that the
 * messages take the way through the window procedure.
 */
#include "fixture.h"

#include "game/window.h"
#include "session/players.h"
#include "world/boundary.h"
#include "world/boxtests.h"

#include <utility>

namespace {

// Every unit type used wears one small model; the map is open land for
// the tanks' movement class.
struct MouseTest : InterfaceTest {
    // unitInfo points at this model from SetUp until TearDown restores the rows, so it has to live
    // as long as the fixture.
    QmtObjectType model{};
    UnitInfoType savedRows[UNIT_TYPE_COUNT];
    void SetUp() override
    {
        InterfaceTest::SetUp();
        std::memcpy(savedRows, unitInfo, sizeof(unitInfo));
        // The radius sets how far apart ordered units are spread: the spiral test works with 2 *
        // 500 = 1000.
        model.radius = 500;
        model.planRadius = 300;
        model.minX = model.minY = -300;
        model.maxX = model.maxY = 300;
        for (u8 type : {TANK, TROOPER, TROOP_FACTORY, GROUND_FACTORY, ENEMY_TANK})
            unitInfo[type].object = &model;
        InitLevel(&level);
        level.width = level.height = 64;
        float side = 64 * 1024;
        // Land is kept per movement class; with this one square round the whole 64 by 64 map, a
        // tank may go anywhere on it.
        BoundaryListType* land = AddBoundaryPolygon(level.boundaries[unitInfo[TANK].movementClass], 4);
        const float corners[4][2] = {{0, 0}, {side, 0}, {side, side}, {0, side}};
        for (int i = 0; i < 4; i++)
            land->vertices[i].x = corners[i][0], land->vertices[i].y = corners[i][1];
        // The edges are derived from the vertices, so this has to follow the loop.
        CalculateBoundaryEdges(land);
    }
    void TearDown() override
    {
        FreeLevel(&level);
        std::memcpy(unitInfo, savedRows, sizeof(unitInfo));
        InterfaceTest::TearDown();
    }
    static std::vector<GameMessageType> Outbox()
    {
        return std::vector<GameMessageType>(gameMessageOutbox, gameMessageOutbox + gameMessageOutboxCount);
    }
};

TEST_F(MouseTest, ADragOfFivePixelsIsAClickAndOneOfSixStartsABand)
{
    Show(1, TANK, 1, 100, 100, 130, 130);
    struct Case {
        const char* what;
        i32 dx, dy;
        u8 band;
    } cases[] = {
        {"five across and down", 5, 5, 0},
        {"six across, five down", 6, 5, 0},
        {"six both ways", 6, 6, 1},
        {"six both ways up and left", -6, -6, 1},
    };
    // Both axes have to pass five pixels: (6, 5) is still a click, (6, 6) a band. Dragged up and
    // left by six, the band is kept in order, with its left edge at 194 and its bottom at 200.
    for (const Case& c : cases) {
        Mouse(HMSG_LBUTTONDOWN, 200, 200, HMK_LBUTTON);
        Mouse(HMSG_MOUSEMOVE, 200 + c.dx, 200 + c.dy, HMK_LBUTTON);
        EXPECT_EQ(bandActive, c.band) << c.what;
        if (c.band) {
            EXPECT_EQ(bandRect[0], std::min(200, 200 + c.dx)) << c.what;
            EXPECT_EQ(bandRect[3], std::max(200, 200 + c.dy)) << c.what;
        }
        Mouse(HMSG_LBUTTONUP, 200 + c.dx, 200 + c.dy);
        EXPECT_EQ(bandActive, 0);
    }
}

TEST_F(MouseTest, ABandReplacesOrTogglesTheSelectionButNeverTakesBuildings)
{
    Show(1, TANK, 1, 110, 110, 130, 130).selected = 1; // inside
    Show(2, TANK, 1, 140, 110, 160, 130);              // inside
    Show(3, TROOP_FACTORY, 1, 170, 110, 190, 130).flags = UNIT_BUILDING;
    Show(4, TANK, 2, 110, 140, 130, 160);              // an enemy inside
    Show(5, TANK, 1, 300, 300, 320, 320).selected = 1; // outside
    Show(6, TANK, 1, 95, 110, 115, 130);               // across the edge
    struct Case {
        const char* what;
        u32 modifier;
        std::vector<u32> selection;
    } cases[] = {
        {"plain: the units inside", 0, {2, 1}},
        {"Ctrl: the inside toggled, the others kept", HMK_CONTROL, {5, 2}},
        {"Shift toggles like Ctrl", HMK_SHIFT, {5, 2}},
    };
    for (const Case& c : cases) {
        // Units 1 and 5 are selected and 2 is not before each case. A plain band gives 2 and 1 and
        // drops 5; with Ctrl, 1 goes off, 2 comes on and 5 outside stays.
        displayUnits[0].selected = 1, displayUnits[1].selected = 0, displayUnits[4].selected = 1;
        Drag(100, 100, 200, 200, c.modifier);
        EXPECT_EQ(Selection(), c.selection) << c.what;
        EXPECT_EQ(displayUnits[2].selected, 0) << c.what;
    }
    EXPECT_EQ(hintSchedule[630 - HINT_FIRST_TEXT], (i32)HINT_LEARNED);
}

TEST_F(MouseTest, TwoQuickClicksOnOneUnitSelectItsWholeTypeInView)
{
    Show(1, TANK, 1, 100, 100, 130, 130);
    Show(2, TANK, 1, 200, 100, 230, 130);
    Show(3, TROOPER, 1, 300, 100, 320, 130);
    Show(4, TANK, 1, 600, 100, 630, 130); // out of view
    struct Case {
        const char* what;
        i32 secondX;
        u32 gap;
        std::vector<u32> selection;
    } cases[] = {
        {"249 ms on the same unit", 115, 249, {2, 1}},
        {"250 ms is too slow", 115, 250, {1}},
        {"two different units", 215, 100, {2}},
    };
    for (const Case& c : cases) {
        lastClickTime = 0;
        Click(115, 115);
        // The limit of 250 ms is exclusive: 249 still makes a pair. Both clicks have to hit the
        // same unit too, or the second is a plain click that selects its own unit alone.
        HostAdvanceClock(c.gap);
        Click(c.secondX, 115);
        EXPECT_EQ(Selection(), c.selection) << c.what;
        HostAdvanceClock(1000);
    }
}

TEST_F(MouseTest, AClickPicksTheNarrowestBoxWithinEightPixels)
{
    Show(1, GROUND_FACTORY, 1, 50, 50, 250, 250).flags = UNIT_BUILDING;
    Show(2, TANK, 1, 100, 100, 130, 130);
    Show(3, TANK, 2, 100, 100, 110, 110); // narrower, but an enemy
    // 7 pixels past the tank's edge at 130 is within reach, and its box is 30 wide against the
    // factory's 200. At 139 the distance is 9 and the tank drops out.
    Click(137, 137);
    EXPECT_EQ(Selection(), std::vector<u32>{2});
    Click(139, 139);
    EXPECT_EQ(Selection(), std::vector<u32>{1}) << "eight pixels off the tank only the factory holds the point";
}

TEST_F(MouseTest, AGroundClickSpreadsTheSelectionOverUsableSpiralPoints)
{
    for (u32 guid = 1; guid <= 5; guid++)
        Show(guid, TANK, 1, 0, 0, 0, 0).selected = 1;
    // Pushed from 5 down to 1, so that unit 1 ends up at the front of the selection and the orders
    // leave as 1 to 5.
    for (u32 guid = 5; guid >= 1; guid--)
        PushSelectedUnit(guid);
    const i32 spacing = 2 * model.radius;
    i32 blockedX, blockedY;
    // An enemy on spiral point 1 makes it unusable, so the five tanks get points 0, 2, 3, 4 and 5.
    GetSpiralPoint(mouseMapPoint.x, mouseMapPoint.y, 1, &blockedX, &blockedY, spacing);
    UnitType& rock = Show(9, ENEMY_TANK, 2, 0, 0, 0, 0);
    rock.x = blockedX, rock.y = blockedY;
    Click(240, 240);
    std::vector<std::pair<i32, i32>> expected;
    for (i32 n : {0, 2, 3, 4, 5}) {
        i32 x, y;
        GetSpiralPoint(mouseMapPoint.x, mouseMapPoint.y, n, &x, &y, spacing);
        expected.push_back({x, y});
    }
    std::vector<std::pair<i32, i32>> sent;
    std::vector<GameMessageType> outbox = Outbox();
    ASSERT_EQ(outbox.size(), 5u);
    for (size_t i = 0; i < outbox.size(); i++) {
        EXPECT_EQ(outbox[i].id, KRMSG_MOVE);
        EXPECT_EQ(outbox[i].data[0], (u32)(i + 1)) << "in selection order";
        EXPECT_EQ(outbox[i].data[3], 0xFFFFFFFFu);
        sent.push_back({(i32)outbox[i].data[1], (i32)outbox[i].data[2]});
    }
    EXPECT_EQ(sent, expected);
}

TEST_F(MouseTest, AUnitWhoseSpiralIsBlockedToTheFiftiethPointGoesToTheClickedPoint)
{
    Show(1, TANK, 1, 0, 0, 0, 0).selected = 1;
    PushSelectedUnit(1);
    // Without a land polygon no spiral point passes, so the search runs out and the order falls
    // back to the clicked point rather than being dropped.
    FreeBoundaryPolygons(level.boundaries[unitInfo[TANK].movementClass]); // no usable ground anywhere
    Click(240, 240);
    std::vector<GameMessageType> outbox = Outbox();
    ASSERT_EQ(outbox.size(), 1u);
    EXPECT_EQ(outbox[0].data[1], (u32)mouseMapPoint.x);
    EXPECT_EQ(outbox[0].data[2], (u32)mouseMapPoint.y);
}

TEST_F(MouseTest, NothingIsOrderedWhileThePointerIsOffTheTerrain)
{
    Show(1, TANK, 1, 0, 0, 0, 0).selected = 1;
    PushSelectedUnit(1);
    // A negative x marks a pointer that is off the terrain; the click then gives no order, though
    // a tank is selected.
    mouseMapPoint.x = -1;
    Click(240, 240);
    EXPECT_EQ(gameMessageOutboxCount, 0);
}

TEST_F(MouseTest, AMixedSelectionShowsTheAttackCursorAndAttacksWithEveryUnit)
{
    Show(1, TROOP_FACTORY, 1, 0, 0, 0, 0).flags = UNIT_BUILDING; // cannot attack
    Show(2, TANK, 1, 0, 0, 0, 0);
    Show(3, ENEMY_TANK, 2, 300, 300, 330, 330);
    // The tank is pushed last and so stands first: its attack is outbox[0], the factory's
    // outbox[1].
    PushSelectedUnit(1), PushSelectedUnit(2);
    // Hovering settles the action and the cursor; one unit able to attack is enough for the attack
    // cursor.
    Mouse(HMSG_MOUSEMOVE, 315, 315);
    EXPECT_EQ(hoverAction, (i32)ActionCode::ACTION_ATTACK);
    EXPECT_EQ(mouse.cursorType, CURSOR_ATTACK);
    Click(315, 315);
    std::vector<GameMessageType> outbox = Outbox();
    ASSERT_EQ(outbox.size(), 2u) << "each unit's attack leaves; the handlers judge the factory's";
    EXPECT_EQ(outbox[0].id, KRMSG_ATTACK);
    EXPECT_EQ(outbox[1].id, KRMSG_ATTACK);
    EXPECT_EQ(outbox[1].data[0], 1u);
    EXPECT_EQ(outbox[1].data[1], 3u);
    EXPECT_EQ(hintSchedule[629 - HINT_FIRST_TEXT], (i32)HINT_LEARNED);
}

TEST_F(MouseTest, TheGroundCursorIsTheFirstSelectedUnitsAndOffTheSelectionThePointer)
{
    Show(1, TANK, 1, 100, 100, 130, 130);
    Mouse(HMSG_MOUSEMOVE, 300, 300);
    EXPECT_EQ(mouse.cursorType, CURSOR_POINTER) << "nothing selected";
    PushSelectedUnit(1);
    Mouse(HMSG_MOUSEMOVE, 301, 300);
    EXPECT_EQ(mouse.cursorType, CURSOR_MOVE);
    displayUnits[0].selected = 1;
    Mouse(HMSG_MOUSEMOVE, 115, 115);
    EXPECT_EQ(mouse.cursorType, CURSOR_POINTER) << "over the selected unit itself";
    Mouse(HMSG_MOUSEMOVE, 500, 115);
    EXPECT_EQ(hoverAction, NO_HOVER_ACTION) << "over the sidebar";
}

TEST_F(MouseTest, ARightClickOnAnOwnFactoryOpensItsOrderMenuOnceForAQuickPair)
{
    Show(1, TROOP_FACTORY, 1, 100, 100, 160, 160).flags = UNIT_BUILDING;
    RightClick(130, 130);
    EXPECT_EQ(unitMenuOpen, 1);
    EXPECT_EQ(Selection(), std::vector<u32>{1});
    EXPECT_EQ(sidebarMenuKind, (i32)MENU_TROOPS);
    EXPECT_EQ(menuFactory, 1u);
    CloseSidebarMenus();
    // 100 ms is inside the 250 ms limit, so the next click is the second half of a pair: the
    // action menu is open after it, but the order menu does not open again.
    HostAdvanceClock(100);
    RightClick(130, 130);
    EXPECT_EQ(unitMenuOpen, 1);
    EXPECT_EQ(sidebarMenuKind, 0) << "the double click leaves the action menu";
}

TEST_F(MouseTest, ARightClickOffOwnUnitsDeselectsAndATurningDragIsNoClick)
{
    Show(1, TANK, 1, 100, 100, 130, 130);
    Show(2, TANK, 2, 200, 100, 230, 130);
    PushSelectedUnit(1);
    // Press and release are sent apart so that viewRotated can be set between them; with it set,
    // the release keeps the selection.
    Mouse(HMSG_RBUTTONDOWN, 300, 300, HMK_RBUTTON);
    viewRotated = 1; // the input poll turned the view meanwhile
    Mouse(HMSG_RBUTTONUP, 400, 300);
    EXPECT_EQ(Selection(), std::vector<u32>{1});
    RightClick(215, 115);
    EXPECT_TRUE(Selection().empty()) << "an enemy under the pointer";
    EXPECT_EQ(lastClickTime, 0u);
    EXPECT_EQ(hintSchedule[627 - HINT_FIRST_TEXT], (i32)HINT_LEARNED);
}

TEST_F(MouseTest, AnArmedActionGoesToTheSelectionAndOnlyABuildStaysArmed)
{
    Show(1, TANK, 1, 0, 0, 0, 0);
    PushSelectedUnit(1);
    for (ActionCode code : {ActionCode::ACTION_PATROL, ActionCode::ACTION_BUILD}) {
        gameMessageOutboxCount = 0;
        actionArmed = 1, armedAction = (i32)code;
        Click(240, 240);
        // The build finds no room for a building of no model and stays armed.
        std::vector<i32> ids;
        for (const GameMessageType& message : Outbox())
            ids.push_back(message.id);
        EXPECT_EQ(ids, code == ActionCode::ACTION_BUILD ? std::vector<i32>{} : std::vector<i32>{KRMSG_PATROL});
        EXPECT_EQ(actionArmed, code == ActionCode::ACTION_BUILD ? 1 : 0);
    }
    actionArmed = 1, armedAction = (i32)ActionCode::ACTION_PATROL;
    RightClick(240, 240);
    EXPECT_EQ(actionArmed, 0) << "a right click disarms";
    EXPECT_EQ(Selection(), std::vector<u32>{1}) << "and selects nothing else";
}

TEST_F(MouseTest, WhilePausedTheMouseDoesNothingInAnyMode)
{
    Show(1, TANK, 1, 100, 100, 130, 130);
    displayPaused = 1;
    for (i8 mode : {(i8)GAMEMODE_RUNNING, (i8)GAMEMODE_MAINMENU, (i8)GAMEMODE_DEBRIEF}) {
        gameMode = mode;
        Click(115, 115);
        Drag(100, 100, 200, 200);
    }
    EXPECT_TRUE(Selection().empty());
    EXPECT_EQ(leftPressed, 0);
    // The flag is global and would stop the mouse in later tests.
    displayPaused = 0;
}

TEST_F(MouseTest, AHintBoxTakesOnlyAReleaseInsideItOnceOpened)
{
    Show(1, TANK, 1, 100, 100, 130, 130);
    // At 12 the box counts as open, at 8 it is still opening. The click also lies on the tank,
    // which shows that the closing click goes no further.
    hintActive = 1, modalPanel = 1, hintLines = 2, hintTyped = 12;
    Click(115, 115);
    EXPECT_EQ(hintActive, 0) << "inside the box: it closes";
    EXPECT_EQ(modalPanel, 0);
    EXPECT_TRUE(Selection().empty()) << "and the click selects nothing";
    hintActive = 1, hintTyped = 8;
    Click(115, 115);
    EXPECT_EQ(hintActive, 1) << "still opening";
}

TEST_F(MouseTest, TheAlliancePanelTogglesTheLocalPlayersBoxesWhenAlliancesMayChange)
{
    playerCount = 4;
    for (int p = 1; p <= 3; p++)
        displayPlayers[p].inGame = 1;
    // Player 1 starts with player 3 marked as an ally, so the toggle has to ask for 0.
    displayPlayers[1].allies[3] = 1;
    alliancePanelOpen = 1;
    playerOptions.changeAlliances = 0;
    Click(363 + 4, 220 + 4);
    EXPECT_EQ(gameMessageOutboxCount, 0) << "alliances are fixed";
    playerOptions.changeAlliances = 1;
    // Boxes are 15 pixels apart across and 17 down: player 3's column is 333 + 2 * 15 = 363 and
    // player 2's row is 220 + 17 = 237; the added 4 reaches inside the box. Of these three clicks
    // only the first sends a message.
    Click(363 + 4, 220 + 4); // player 3's box in the local row
    Click(333 + 4, 220 + 4); // the local player's own box
    Click(348 + 4, 237 + 4); // a box in player 2's row
    ASSERT_EQ(gameMessageOutboxCount, 1);
    EXPECT_EQ(gameMessageOutbox[0].id, KRMSG_SYSTEM);
    EXPECT_EQ(gameMessageOutbox[0].data[0], (u32)SYSMSG_ALLIANCE);
    EXPECT_EQ(gameMessageOutbox[0].data[2], 3u);
    EXPECT_EQ(gameMessageOutbox[0].data[3], 0u) << "the inverse of the current flag";
    RightClick(200, 250);
    EXPECT_EQ(alliancePanelOpen, 1) << "inside the panel";
    RightClick(50, 50);
    EXPECT_EQ(alliancePanelOpen, 0);
    playerOptions.changeAlliances = 0;
}

} // namespace

namespace {

// A timeline of window messages through the window's queue and procedure,
// the clock moving between them.
struct TimelineStep {
    // Waited before the message is posted, so the times add up along the list.
    u32 advanceMs;
    u32 message, wParam;
    i32 lParam;
};

void Play(HostWindowType* window, const std::vector<TimelineStep>& steps)
{
    for (const TimelineStep& step : steps) {
        HostAdvanceClock(step.advanceMs);
        HostPostMessage(window, step.message, step.wParam, step.lParam);
        HostMessageType message;
        // Emptied before the next step, so a message is handled at its own clock time, along with
        // whatever HostTranslateMessage may add.
        while (HostPeekMessage(&message)) {
            HostTranslateMessage(&message);
            HostDispatchMessage(&message);
        }
    }
}

TEST_F(MouseTest, AScriptedTimelineThroughTheWindowSelectsTypesKeysAndCharacters)
{
    HostWindowType* window = HostCreateWindow("timeline", 640, 480, AppWndProc);
    ASSERT_NE(window, nullptr);
    Show(1, TANK, 1, 100, 100, 130, 130);
    Show(2, TANK, 1, 200, 100, 230, 130);
    const i32 onTank = Point(115, 115);
    // Presses fall at 10 and 200 ms, releases at 50 and 240: 190 ms apart either way and under the
    // 250 ms limit, so both tanks are selected.
    Play(window, {
                     {0, HMSG_MOUSEMOVE, 0, onTank},
                     {10, HMSG_LBUTTONDOWN, HMK_LBUTTON, onTank},
                     {40, HMSG_LBUTTONUP, 0, onTank},
                     {150, HMSG_LBUTTONDOWN, HMK_LBUTTON, onTank},
                     {40, HMSG_LBUTTONUP, 0, onTank},
                     {10, HMSG_KEYDOWN, '2', 0},
                     {0, HMSG_CHAR, 'x', 0},
                 });
    EXPECT_EQ(Selection(), (std::vector<u32>{2, 1})) << "the second click came 190 ms after the first";
    EXPECT_EQ(keyState['2'], KEY_PRESSED);
    EXPECT_EQ(PopKey(), 'x');
    i32 x, y;
    HostGetCursorPos(&x, &y);
    EXPECT_EQ(x, 115);
    HostShutdownMessages();
}

} // namespace

namespace {

TEST_F(MouseTest, AClickOnAProducingFactorysIconTakesTheCameraThere)
{
    Show(1, TROOP_FACTORY, 1, 0, 0, 0, 0).flags = UNIT_BUILDING;
    Show(2, GROUND_FACTORY, 1, 0, 0, 0, 0).flags = UNIT_BUILDING;
    producingFactories[0] = 1, producingFactories[1] = 2, producingCount = 2;
    cameraX = cameraY = 0;
    // Icons are 55 pixels apart, counted from the right: the second starts at 486 - 50 - 55 = 381,
    // and 20 more is inside it. It stands for producingFactories[1], guid 2.
    Click(486 - 50 - 55 + 20, 30); // the second icon from the right
    EXPECT_EQ(cameraX, displayUnits[1].x);
    EXPECT_EQ(leftPressed, 0);
    EXPECT_EQ(gameMessageOutboxCount, 0) << "the click ends there";
    // No unit has guid 99, so the click finds nowhere to go and the camera stays at 0.
    producingFactories[1] = 99; // that factory is gone
    cameraX = 0;
    Click(486 - 50 - 55 + 20, 30);
    EXPECT_EQ(cameraX, 0);
}

TEST_F(MouseTest, ReadingTheMouseNotesWhereEachButtonWentDown)
{
    HostWindowType* window = HostCreateWindow("buttons", 640, 480, AppWndProc);
    ASSERT_NE(window, nullptr);
    HostPostMessage(window, HMSG_LBUTTONDOWN, HMK_LBUTTON, Point(40, 50));
    ReadMouse(&mouse);
    EXPECT_EQ(mouse.leftDown, 1);
    EXPECT_EQ(mouse.leftPressX, 40);
    EXPECT_EQ(mouse.dx, 40 - mouse.x);
    // Moved with the button held: prevLeftDown takes the state of the last read, and the press
    // position keeps 40 although the pointer is at 60.
    HostPostMessage(window, HMSG_MOUSEMOVE, HMK_LBUTTON, Point(60, 70));
    ReadMouse(&mouse);
    EXPECT_EQ(mouse.prevLeftDown, 1);
    EXPECT_EQ(mouse.leftPressX, 40) << "held, not pressed again";
    HostPostMessage(window, HMSG_LBUTTONUP, 0, Point(60, 70));
    HostPostMessage(window, HMSG_RBUTTONDOWN, HMK_RBUTTON, Point(61, 71));
    ReadMouse(&mouse);
    EXPECT_EQ(mouse.leftDown, 0);
    EXPECT_EQ(mouse.rightDown, 1);
    EXPECT_EQ(mouse.rightPressY, 71);
    HostShutdownMessages();
}

} // namespace
