/*
 * Checks what a frame of input does to the camera, the game mode, the selection and the message
 * outbox. Tests write the input globals directly (key states, pointer, player flags), run
 * ProcessInput or only ScrollView, and compare the globals left behind. The fixture puts the view
 * at a known place with the pointer away from the edges, so a test changes just what it is about.
 * Comparisons between display rates restart the frame clock and advance it by hand before each
 * frame, and they reset speeds and targets afterwards because a leftover would leak into the next
 * run.
 */
#include "fixture.h"

#include "frontend/debrief.h"
#include "ui/camerakeys.h"
#include "ui/frameclock.h"
#include "ui/scroll.h"

namespace {

struct InputTest : InterfaceTest {
    void SetUp() override
    {
        InterfaceTest::SetUp();
        // The longest scroll below, about 15600 upwards, still ends well above 0, so the map edge
        // does not cut it short.
        cameraX = cameraY = 30000;
        cameraYaw = 0;
        cameraMode = 1;
        // A scroll step is (208 >> 3) * 20 = 520 sideways and twice that, 1040, vertically.
        scrollSpeed = 208;
        mouse.x = 240, mouse.y = 240;
        // The scrolling edges are x 0 and 639 and y 0 and 479; 240, 240 touches none of them.
        mouse.clipRight = 639, mouse.clipBottom = 479;
        networkGame = 0;
        players[2].aiControlled = 1; // a game against the computer
    }
    void TearDown() override
    {
        displayPlayers[1].failed = displayPlayers[1].complete = 0;
        InterfaceTest::TearDown();
    }
};

TEST_F(InputTest, AFailedOrACompletedMissionWithSpaceHeldEndsInTheDebriefing)
{
    // Failure ends a mission at once, while completion waits for Space. Space alone does nothing,
    // and in a network game the failed flag does not end the game.
    struct Case {
        const char* what;
        i32 network, failed, complete;
        u8 space;
        bool ends;
    } cases[] = {
        {"playing on", 0, 0, 0, KEY_HELD, false},
        {"failed", 0, 1, 0, KEY_UP, true},
        {"completed, waiting for Space", 0, 0, 1, KEY_UP, false},
        {"completed with Space", 0, 0, 1, KEY_PRESSED, true},
        {"failed in a network game", 2, 1, 0, KEY_UP, false},
    };
    for (const Case& c : cases) {
        gameMode = GAMEMODE_RUNNING;
        gameMessageOutboxCount = 0;
        networkGame = c.network;
        // Both players stay present so that the network case cannot end for want of a player.
        displayPlayers[1].present = displayPlayers[2].present = 1;
        displayPlayers[1].failed = c.failed, displayPlayers[1].complete = c.complete;
        keyState[VKEY_SPACE] = c.space;
        ProcessInput();
        EXPECT_EQ(gameMode, c.ends ? GAMEMODE_DEBRIEF : GAMEMODE_RUNNING) << c.what;
        // Fatal on a mismatch, because the check below reads entry 0 of the outbox.
        ASSERT_EQ(gameMessageOutboxCount, c.ends ? 1 : 0) << c.what;
        if (c.ends) {
            EXPECT_EQ(gameMessageOutbox[0].id, KRMSG_PAUSE) << c.what;
        }
    }
}

TEST_F(InputTest, ANetworkGameEndsWhenThisPlayerIsGoneAnyoneWonOrNobodyFights)
{
    struct Case {
        const char* what;
        u8 localPresent;
        i32 otherComplete, otherLost;
        bool ends;
    } cases[] = {
        {"both fighting", 1, 0, 0, false},
        {"this player is gone", 0, 0, 0, true},
        {"the other player completed", 1, 1, 0, true},
    };
    for (const Case& c : cases) {
        gameMode = GAMEMODE_RUNNING;
        networkGame = 2;
        displayPlayers[1].present = c.localPresent, displayPlayers[2].present = 1;
        displayPlayers[2].complete = c.otherComplete;
        ProcessInput();
        EXPECT_EQ(gameMode, c.ends ? GAMEMODE_DEBRIEF : GAMEMODE_RUNNING) << c.what;
        EXPECT_EQ(gameMessageOutboxCount, 0) << c.what << ": no pause message in a network game";
    }
    EXPECT_NE(Log().find("player[2].complete = 1\n"), std::string::npos);
    gameMode = GAMEMODE_RUNNING;
    // The last case left this flag set, and it would end the game by itself.
    displayPlayers[2].complete = 0;
    // The two players are out through different flags, lost and eliminated; either one counts as
    // no longer fighting.
    displayPlayers[1].lost = 1, displayPlayers[2].eliminated = 1;
    ProcessInput();
    EXPECT_EQ(gameMode, GAMEMODE_DEBRIEF) << "nobody left fighting";
    // TearDown clears only player 1's failed and complete flags, so these are put back here.
    displayPlayers[1].lost = displayPlayers[2].eliminated = 0;
    networkGame = 0;
}

TEST_F(InputTest, ThePointerAtAnEdgeOrTheArrowKeysScrollWithTheirCursor)
{
    // 26 * 20 = 520. The vertical expectations below use twice as much, 1040.
    const i32 step = (208 >> 3) * 20;
    struct Case {
        const char* what;
        i32 x, y;
        // Zero stands for no key; the case then scrolls by the pointer alone.
        u32 key;
        u8 cursor;
        i32 dx, dy;
    } cases[] = {
        {"left edge", 0, 240, 0, CURSOR_SCROLL_LEFT, -step, 0},
        {"right edge", 639, 240, 0, CURSOR_SCROLL_RIGHT, step, 0},
        {"top edge, twice as far", 240, 0, 0, CURSOR_SCROLL_UP, 0, 2 * step},
        {"bottom left corner", 0, 479, 0, CURSOR_SCROLL_DOWN_LEFT, -step, -2 * step},
        {"Up arrow in the middle", 240, 240, VKEY_UP, CURSOR_SCROLL_UP, 0, 2 * step},
        {"pad 9", 240, 240, VKEY_NUMPAD0 + 9, CURSOR_SCROLL_UP_RIGHT, step, 2 * step},
    };
    for (const Case& c : cases) {
        cameraX = cameraY = 30000;
        mouse.x = c.x, mouse.y = c.y;
        ClearKeyStates();
        if (c.key)
            keyState[c.key] = KEY_HELD;
        // Set before each case, so the check below proves that scrolling cancels the following.
        followSelection = 1;
        ScrollView();
        EXPECT_EQ(mouse.cursorType, c.cursor) << c.what;
        EXPECT_EQ(cameraX - 30000, c.dx) << c.what;
        // Up means a smaller cameraY, so the difference is taken the other way round: 30000 -
        // 28960 = 1040 for the top edge.
        EXPECT_EQ(30000 - cameraY, c.dy) << c.what;
        EXPECT_EQ(followSelection, 0) << c.what;
    }
    ClearKeyStates();
    mouse.x = 240, mouse.y = 240;
    ScrollView();
    EXPECT_EQ(mouse.cursorType, CURSOR_POINTER) << "back in the middle the arrow goes";
}

// Ticks of the manual clock at the given number of drawn frames a second,
// with the key held for half a second: what the view travelled.
struct HeldForHalfASecondType {
    // Positive values mean the view went up and the yaw grew.
    i32 scrolled, turned;
};

// Every run starts from the same camera with the clock restarted, so runs at different rates
// differ only in how the half second is cut into frames.
HeldForHalfASecondType HoldForHalfASecond(u32 key, int framesPerSecond)
{
    cameraX = cameraY = 30000;
    cameraYaw = 0;
    // Zoom and pitch start on their targets, so no easing moves the camera during the measurement.
    cameraZ = 1000, cameraZoom = zoomTarget = 250, cameraPitch = cameraPitchTarget = 25.0f;
    pickedMapPoint = {30000, 30000, 0};
    ClearKeyStates();
    StartFrameClock();
    // One frame passes without the key, so the held time is counted from a clock that is already
    // running.
    ProcessInput();
    keyState[key] = KEY_HELD;
    for (int frame = 1; frame <= framesPerSecond / 2; frame++) {
        // The tick is the difference of two rounded totals, so rounding never adds up. At 144
        // frames a second the ticks run 6, 7, 7 and so on, and 72 frames come to exactly 500
        // milliseconds.
        HostAdvanceClock((u32)(frame * 1000 / framesPerSecond - (frame - 1) * 1000 / framesPerSecond));
        ProcessInput();
    }
    ClearKeyStates();
    // The turning speed dies away over several frames; what is left would turn the view in the
    // next run.
    rotateSpeed = 0;
    return {30000 - cameraY, cameraYaw};
}

TEST_F(InputTest, AHeldKeyMovesTheViewAsFarAtEveryDisplayRate)
{
    const i32 step = 2 * (scrollSpeed >> 3) * 20;
    mouse.x = 240, mouse.y = 240;
    HeldForHalfASecondType reference = HoldForHalfASecond(VKEY_UP, 30);
    // 15 frames of 1040 give 15600, with one step of tolerance for the frame in which the key
    // takes effect.
    EXPECT_NEAR(reference.scrolled, 15 * step, step) << "about one step a frame at the reference rate";
    for (int rate : {60, 144, 200}) {
        HeldForHalfASecondType held = HoldForHalfASecond(VKEY_UP, rate);
        EXPECT_NEAR(held.scrolled, reference.scrolled, step) << rate;
    }
    const int scrollSpeedOption = 6; // also the turning speed's
    optionValues[scrollSpeedOption] = 100;
    HeldForHalfASecondType turnReference = HoldForHalfASecond('W', 30);
    // Without this, a key that turned nothing at any rate would pass the comparisons below.
    EXPECT_GT(turnReference.turned, 0);
    // The 405 below is 100 * 4 + 5, from the option value of 100 set above.
    for (int rate : {60, 144}) {
        // One reference frame's turn at the top speed.
        const i32 frameTurn = ROTATE_SPEED_LIMIT * 405 / 300;
        EXPECT_NEAR(HoldForHalfASecond('W', rate).turned, turnReference.turned, frameTurn) << rate;
    }
    optionValues[scrollSpeedOption] = 0;
}

// The zoom, the pitch and the turn back to north ease to their targets
// over the same time at any display rate: after a sixth of a second, as near at 144 frames a
// second as at 30.
TEST_F(InputTest, TheZoomPitchAndHeadingResetEaseAsFastAtEveryDisplayRate)
{
    struct Eased {
        i32 zoom;
        float pitch;
        i32 yaw;
    };
    // Each run starts equally far from its targets: zoom 150 to 400, pitch 25 to 50, yaw 400 back
    // to 0.
    auto easeFor = [](int framesPerSecond) {
        cameraX = cameraY = 30000;
        cameraZ = 1000, cameraZoom = 150, cameraPitch = 25.0f;
        pickedMapPoint = {30000, 30000, 0};
        zoomTarget = 400, cameraPitchTarget = 50.0f;
        cameraYaw = 400, headingReset = 1;
        StartFrameClock();
        ProcessInput();
        // A sixth of a second is 5 frames at 30, 10 at 60 and 24 at 144, each adding up to 166
        // milliseconds.
        for (int frame = 1; frame <= framesPerSecond / 6; frame++) {
            HostAdvanceClock((u32)(frame * 1000 / framesPerSecond - (frame - 1) * 1000 / framesPerSecond));
            ProcessInput();
        }
        // The values are taken before the globals are put back below. Targets and current values
        // are then made equal, so nothing goes on easing in a later frame.
        Eased eased = {cameraZoom, cameraPitch, cameraYaw};
        headingReset = 0;
        zoomTarget = cameraZoom = 250;
        cameraPitchTarget = cameraPitch = 25.0f;
        return eased;
    };
    Eased reference = easeFor(30);
    // If the zoom had already arrived, all rates would agree whatever their speed, so the
    // reference must be caught on the way.
    EXPECT_LT(reference.zoom, 400) << "still on its way";
    EXPECT_GT(reference.yaw, 0);
    for (int rate : {60, 144}) {
        Eased eased = easeFor(rate);
        EXPECT_NEAR(eased.zoom, reference.zoom, 10) << rate;
        EXPECT_NEAR(eased.pitch, reference.pitch, 1.0f) << rate;
        EXPECT_NEAR(eased.yaw, reference.yaw, 8) << rate;
    }
}

TEST_F(InputTest, ScrollingStopsAtTheMapsEdge)
{
    // A full step up and left would reach -420 and -1030; both are held at 0.
    cameraX = 100, cameraY = 10;
    mouse.x = 0, mouse.y = 0;
    ScrollView();
    EXPECT_EQ(cameraX, 0);
    EXPECT_EQ(cameraY, 0);
    // The last valid position is one less than the map's width in units of 1024 per cell. Ten
    // short of the end, a step of 520 would overshoot it.
    cameraX = level.width * 1024 - 10;
    mouse.x = 639;
    ScrollView();
    EXPECT_EQ(cameraX, level.width * 1024 - 1);
}

TEST_F(InputTest, NothingScrollsWhileABandIsDrawnOrAHintShows)
{
    mouse.x = 0;
    bandActive = 1;
    ScrollView();
    // The band is cleared first, so in the second call the hint alone has to stop the scrolling.
    bandActive = 0;
    hintActive = 1;
    ScrollView();
    EXPECT_EQ(cameraX, 30000);
}

TEST_F(InputTest, GroupKeysStoreAndRecallThroughTheFramesInput)
{
    Show(1, TANK, 1, 0, 0, 0, 0);
    Show(2, TANK, 1, 0, 0, 0, 0);
    PushSelectedUnit(1), PushSelectedUnit(2);
    UpdateKeyState(HMSG_KEYDOWN, VKEY_CONTROL, 0);
    UpdateKeyState(HMSG_KEYDOWN, '1', 0);
    // Control and 1 are both down in this frame, which stores the selection as group 1.
    ProcessInput();
    UpdateKeyState(HMSG_KEYUP, '1', 0);
    UpdateKeyState(HMSG_KEYUP, VKEY_CONTROL, 0);
    ClearSelection();
    // A frame with the keys released must not bring the group back; only the next press of 1 does.
    ProcessInput();
    EXPECT_TRUE(Selection().empty());
    UpdateKeyState(HMSG_KEYDOWN, '1', 0);
    ProcessInput();
    // The units were pushed as 1, 2 and are read back as 2, 1.
    EXPECT_EQ(Selection(), (std::vector<u32>{2, 1}));
    displayPaused = 1;
    UpdateKeyState(HMSG_KEYDOWN, VKEY_SPACE, 0);
    ProcessInput();
    EXPECT_EQ(numSelectedUnits, 2) << "no selection key works while paused";
    displayPaused = 0;
}

} // namespace

namespace {

TEST_F(InputTest, AGameStartsWithNoKeysSelectionGroupsHoverOrBookmarks)
{
    // Every global is made dirty first, so a value that merely happened to be clear cannot pass
    // for one that InitInput reset.
    keyState['A'] = KEY_HELD;
    PushKey('a');
    PushSelectedUnit(5);
    selectedPassenger = 2;
    AppendToUnitGroup(3, 5);
    hoverAction = 0, hoverGuid = 5, actionArmed = 1, followSelection = 1;
    cameraBookmarkSet[2] = 1;
    colourSettings[0] = 3;
    InitInput();
    EXPECT_EQ(keyState['A'], KEY_UP);
    EXPECT_EQ(PopKey(), 0);
    EXPECT_EQ(numSelectedUnits, 0);
    EXPECT_EQ(selectedPassenger, 0);
    EXPECT_EQ(unitGroups[3], nullptr);
    EXPECT_EQ(hoverAction, NO_HOVER_ACTION);
    EXPECT_EQ(hoverGuid, 0u);
    EXPECT_EQ(actionArmed, 0);
    EXPECT_EQ(followSelection, 0);
    EXPECT_EQ(cameraBookmarkSet[2], 0);
    std::vector<i32> settings(colourSettings, colourSettings + COLOUR_SETTINGS);
    // Twelve settings of 16 followed by 25, 25 and 26. The vectors are compared whole, so the
    // number of settings must be 15 too.
    std::vector<i32> expected(12, 16);
    expected.insert(expected.end(), {25, 25, 26});
    EXPECT_EQ(settings, expected);
}

} // namespace
