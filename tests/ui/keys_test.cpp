// The in-game key poll frame by frame: camera turning, the heading reset,
// zoom and bookmarks, pause, chat typing, screenshots and developer keys.
#include "fixture.h"

#include "game/devrequests.h"
#include "game/startup.h"
#include "host/files.h"
#include "platform/datafile.h"
#include "platform/pfont.h"
#include "render/lscape.h"
#include "session/globals.h"
#include "support/demoroot.h"
#include "support/testsurface.h"
#include "ui/camerakeys.h"
#include "ui/commandkeys.h"

#include <cmath>

namespace {

// Starts each test with the camera at rest on its targets and the far zoom closed, so that a
// change after a frame comes from the key under test. The helpers write keyState or push
// characters and then run one frame each.
struct KeysTest : InterfaceTest {
    void SetUp() override
    {
        InterfaceTest::SetUp();
        // The font has to exist under the test root before it can be loaded. It is needed because
        // the chat line measures its text with it.
        ASSERT_EQ(WriteDemoPart(root.path, WriteDemoFonts), 1);
        sidebarSmallFont = LoadPFont("qdata\\8x12.pfo");
        cameraX = cameraY = 30000;
        cameraYaw = 0;
        cameraZoom = zoomTarget = 250;
        cameraPitch = cameraPitchTarget = 25.0f;
        // The centre point lies at y 40000; the pitch test measures the camera's distance from
        // there.
        pickedMapPoint = {30000, 40000, 0};
        mouse.x = 240, mouse.y = 240;
        mouse.clipRight = 639, mouse.clipBottom = 479;
        // The bookmark test expects this frame number in cameraMovedFrame.
        framecount = 100;
        networkGame = 0;
        players[1].present = players[2].present = 1;
        displayPlayers[1].present = displayPlayers[2].present = 1;
        // All three ways to the far zoom are shut: no hardware, a processor below 230 MHz and the
        // switch off.
        hardware3D = 0, cpuSpeed = 200, wideZoom = 0;
    }
    void TearDown() override
    {
        FreePFont(sidebarSmallFont);
        // Cleared so that nothing can use the font after it is freed.
        sidebarSmallFont = nullptr;
        CloseChatEntry();
        chatTarget = 0;
        debugKeys = 0;
        rightPressed = 0;
        framecount = 0;
        optionValues[6] = 0;
        // A request still queued would be applied by whichever test applies requests next.
        ClearDeveloperRequests();
        InterfaceTest::TearDown();
    }
    // A frame drawn at the reference rate.
    static void Frame()
    {
        // 33 milliseconds is one frame at about 30 a second. The clock moves before the poll,
        // because turning and easing go by the time passed.
        HostAdvanceClock(33);
        ProcessInput();
    }
    static void Tap(u32 key)
    {
        // The key counts as freshly pressed for one frame and is then forced up, whatever the poll
        // made of its state.
        keyState[key] = KEY_PRESSED;
        Frame();
        keyState[key] = KEY_UP;
    }
    static void Type(const char* text)
    {
        // One frame for each character, since the chat line takes no more than one in a frame. The
        // cast keeps characters above 127 from turning negative.
        for (const char* c = text; *c; c++) {
            PushKey((u8)*c);
            Frame();
        }
    }
    static i32 Outbox(i32 id)
    {
        i32 n = 0;
        for (i32 i = 0; i < gameMessageOutboxCount; i++)
            n += gameMessageOutbox[i].id == id;
        return n;
    }
};

TEST_F(KeysTest, TheHeadingResetTurnsUpThroughTheWrapToNorth)
{
    // Yaw runs from 0 to 1439. A quarter of the remaining 2 would round to 0, yet the view still
    // moves by 1, and so it reaches north and the reset ends.
    cameraYaw = 1438;
    Tap('R');
    EXPECT_EQ(cameraYaw, 1439);
    EXPECT_EQ(headingReset, 1);
    Frame();
    EXPECT_EQ(cameraYaw, 0);
    EXPECT_EQ(headingReset, 0);
    cameraYaw = 400;
    Tap('R');
    // From 400 the shorter way is down: a quarter of 400 is 100, which leaves 300.
    EXPECT_EQ(cameraYaw, 300) << "a quarter of the way back";
}

TEST_F(KeysTest, ARightDragTurnsByItsDistanceUntilReleasedAndIsNoClick)
{
    optionValues[6] = 50;
    rightPressed = 1;
    // The pointer is 420 - 100 = 320 to the right of the anchor, which gives a speed of 90 here.
    rotateAnchorX = 100;
    mouse.x = 420;
    Frame();
    EXPECT_EQ(rotateSpeed, 90);
    EXPECT_EQ(viewRotated, 1);
    // With the option at 50 this is 90 * 205 / 300 = 61 in whole numbers, so two frames turn by
    // 122.
    i32 turn = 90 * (50 * 4 + 5) / 300;
    EXPECT_EQ(cameraYaw, turn);
    Frame();
    EXPECT_EQ(cameraYaw, 2 * turn) << "every frame while held";
    Show(1, TANK, 1, 0, 0, 0, 0);
    PushSelectedUnit(1);
    clickX = 420, clickY = 240;
    // The last argument packs the position, y in the high 16 bits and x in the low ones. It equals
    // clickX and clickY, so distance from the press cannot be what keeps it from being a click.
    MouseHandler(HMSG_RBUTTONUP, 0, 240 << 16 | 420);
    EXPECT_EQ(numSelectedUnits, 1) << "the release does not act as a right click";
    rightPressed = 0;
    Frame();
    EXPECT_EQ(rotateSpeed, 45) << "it dies away by halves";
}

TEST_F(KeysTest, TurningKeysStepByTwoUpToTheLimit)
{
    keyState['W'] = KEY_HELD;
    // Forty frames are enough to reach the limit, and the exact match shows that the speed does
    // not climb past it.
    for (int i = 0; i < 40; i++)
        Frame();
    EXPECT_EQ(rotateSpeed, ROTATE_SPEED_LIMIT);
    keyState['W'] = KEY_UP;
    // Once the key is up the speed dies away, and eight frames bring it from the limit down to 0.
    for (int i = 0; i < 8; i++)
        Frame();
    EXPECT_EQ(rotateSpeed, 0);
}

TEST_F(KeysTest, TheZoomKeysReachFarOnlyWithHardwareAFastProcessorOrTheSwitch)
{
    // The plain keys go between 150, 250 and 400, and 400 is open only with hardware, 230 MHz or
    // more, or the switch. With Ctrl the zoom moves by 20 from where it is, 250 to 270, but the
    // same gate applies.
    struct Case {
        const char* what;
        u8 hardware, wide;
        i32 mhz, start;
        u8 ctrl;
        i32 target;
    } cases[] = {
        {"near to normal", 0, 0, 200, 150, 0, 250},
        {"slow software: normal stays", 0, 0, 200, 250, 0, 250},
        {"slow software with Ctrl", 0, 0, 200, 250, 1, 250},
        {"hardware", 1, 0, 200, 250, 0, 400},
        {"fast processor", 0, 0, 230, 250, 0, 400},
        {"229 MHz is not fast", 0, 0, 229, 250, 0, 250},
        {"the switch", 0, 1, 200, 250, 0, 400},
        {"Ctrl steps from the zoom", 1, 0, 200, 250, 1, 270},
    };
    for (const Case& c : cases) {
        hardware3D = c.hardware, wideZoom = c.wide, cpuSpeed = c.mhz;
        cameraZoom = zoomTarget = c.start;
        keyState[VKEY_CONTROL] = c.ctrl ? KEY_HELD : KEY_UP;
        keyState['A'] = KEY_PRESSED;
        Frame();
        EXPECT_EQ(zoomTarget, c.target) << c.what;
        keyState['A'] = KEY_UP;
    }
    // With Ctrl still held, Z would take a small step instead of going to the next level.
    keyState[VKEY_CONTROL] = KEY_UP;
    cameraZoom = zoomTarget = 400;
    Tap('Z');
    EXPECT_EQ(zoomTarget, 250);
    // The zoom itself is still easing down from 400 at this point. The second press reaches 150
    // because the level is chosen from the target, which is already 250.
    Tap('Z');
    EXPECT_EQ(zoomTarget, 150);
    EXPECT_EQ(hintSchedule[625 - HINT_FIRST_TEXT], (i32)HINT_LEARNED);
}

TEST_F(KeysTest, ZoomAndPitchEaseToTheirTargets)
{
    cameraZoom = 250, zoomTarget = 150;
    cameraZ = 5000;
    Frame();
    // A frame covers a third of the distance: 100 / 3 is 33 in whole numbers, and 250 - 33 = 217.
    EXPECT_EQ(cameraZoom, 217);
    for (int i = 0; i < 20; i++)
        Frame();
    EXPECT_EQ(cameraZoom, 150);
    Tap(VKEY_PRIOR);
    EXPECT_FLOAT_EQ(cameraPitchTarget, 50.0f);
    EXPECT_NEAR(cameraPitch, 25.0f + 25.0f / 3, 0.01);
    // The horizontal distance to the centre point is the height times the tangent of 90 degrees
    // minus the pitch. At a pitch of 33.3 that is about 5000 * 1.52 = 7600, which puts the camera
    // near y 47600.
    double r = std::tan((90.0 - cameraPitch) * 3.141592653589793 / 180.0) * 5000;
    EXPECT_NEAR(cameraY, 40000 + r, 1.5) << "the camera keeps its height over the centre point";
}

TEST_F(KeysTest, ABookmarkKeyWithoutABookmarkOnlyStopsFollowing)
{
    followSelection = 1;
    Tap(VKEY_F1 + 6);
    EXPECT_EQ(followSelection, 0);
    EXPECT_EQ(cameraX, 30000);
    keyState[VKEY_CONTROL] = KEY_HELD;
    // With Ctrl the same key stores the view, here x 30000 and yaw 0. The camera is then moved, so
    // that the recall has something to undo.
    Tap(VKEY_F1 + 6);
    keyState[VKEY_CONTROL] = KEY_UP;
    cameraX = 1000, cameraYaw = 700;
    Tap(VKEY_F1 + 6);
    EXPECT_EQ(cameraX, 30000);
    EXPECT_EQ(cameraYaw, 0);
    EXPECT_EQ(cameraMovedFrame, 100);
}

TEST_F(KeysTest, PWhilePausedUnpausesAndNothingElseActs)
{
    Show(1, TANK, 1, 0, 0, 0, 0);
    PushSelectedUnit(1);
    displayPaused = 1;
    // S and R are left pressed rather than tapped, to show that the paused poll neither acts on
    // them nor uses them up.
    keyState['S'] = keyState['R'] = KEY_PRESSED;
    cameraYaw = 100;
    Tap('P');
    ASSERT_EQ(gameMessageOutboxCount, 1);
    EXPECT_EQ(gameMessageOutbox[0].id, KRMSG_UNPAUSE);
    EXPECT_EQ(keyState['S'], KEY_PRESSED) << "S waits";
    EXPECT_EQ(headingReset, 0);
    displayPaused = 0;
    gameMessageOutboxCount = 0;
    Tap('P');
    // Messages are counted by id here, because in this frame P and S both post.
    EXPECT_EQ(Outbox(KRMSG_PAUSE), 1);
    EXPECT_EQ(Outbox(KRMSG_STOP), 1) << "unpaused, the waiting S acts";
}

TEST_F(KeysTest, TheChatLineTakesOneCharacterAFrameWithinBothLimitsAndSendsOnReturn)
{
    Tap('T');
    ASSERT_EQ(chatOpen, 1);
    EXPECT_EQ(chatTarget, 0);
    // Both characters are queued at once, yet the line takes one a frame; the second waits in the
    // queue.
    PushKey('h'), PushKey('i');
    Frame();
    EXPECT_STREQ(chatText, "h") << "one a frame";
    Frame();
    Type("x\b");
    EXPECT_STREQ(chatText, "hi") << "backspace removes the last";
    keyState['S'] = KEY_PRESSED;
    Frame();
    EXPECT_EQ(keyState['S'], KEY_PRESSED) << "no key of the table works while typing";
    keyState['S'] = KEY_UP;
    // Return is supplied both as a key state and as a typed character, the two forms in which a
    // real key arrives.
    keyState[VKEY_RETURN] = KEY_PRESSED;
    Type("\r");
    EXPECT_EQ(chatOpen, 0);
    EXPECT_EQ(Outbox(KRMSG_CHAT), CHAT_CHUNKS);
    // The top four bits of the first word carry the target: 0 for everyone, otherwise the player's
    // number.
    EXPECT_EQ(gameMessageOutbox[0].data[0] >> 28, 0u) << "to everyone";
    EXPECT_NE(Log().find("PostChatMessage(hi)"), std::string::npos);
    keyState[VKEY_RETURN] = KEY_UP;

    CloseChatEntry();
    chatOpen = 1;
    // The letter i is narrow enough for the character limit to come first; with W below, the width
    // limit does.
    Type(std::string(80, 'i').c_str());
    EXPECT_EQ(std::strlen(chatText), (size_t)CHAT_TEXT_LIMIT) << "71 narrow characters";
    CloseChatEntry();
    chatOpen = 1;
    Type(std::string(80, 'W').c_str());
    EXPECT_LT(std::strlen(chatText), (size_t)CHAT_TEXT_LIMIT);
    // Without its last character the line was still under the width limit, so that character was
    // accepted. With it the line is at or over the limit, and the next one was refused.
    std::string shorter(chatText, std::strlen(chatText) - 1);
    EXPECT_LT(PFontStringWidth(sidebarSmallFont, shorter.c_str()), CHAT_WIDTH_LIMIT) << "the width stops it";
    EXPECT_GE(PFontStringWidth(sidebarSmallFont, chatText), CHAT_WIDTH_LIMIT);
}

TEST_F(KeysTest, AChatLineToOnePlayerGoesToThatPlayerAndFunctionKeysNeedThePlayers)
{
    playerCount = 3;
    // With playerCount at 3, F2 opens a line to player 2 while F3 does nothing.
    Tap(VKEY_F1 + 2);
    EXPECT_EQ(chatOpen, 0) << "no third player";
    Tap(VKEY_F1 + 1);
    ASSERT_EQ(chatOpen, 1);
    EXPECT_EQ(chatTarget, 2);
    Type("go");
    // F1 on an open line changes only whom it goes to.
    Tap(VKEY_F1);
    EXPECT_EQ(chatTarget, 1);
    EXPECT_STREQ(chatText, "go") << "the open line keeps its text";
    keyState[VKEY_RETURN] = KEY_PRESSED;
    Type("\r");
    ASSERT_EQ(Outbox(KRMSG_CHAT), CHAT_CHUNKS);
    EXPECT_EQ(gameMessageOutbox[0].data[0] >> 28, 1u);
    keyState[VKEY_RETURN] = KEY_UP;
    Tap(VKEY_ESCAPE);
    EXPECT_EQ(menuPage, MENU_OPTIONS) << "with the line closed Escape opens the options page";
    menuPage = 0;
}

TEST_F(KeysTest, EscapeClosesAnOpenChatLineFirst)
{
    Tap('T');
    // The open line takes this Escape, so the options page must stay shut.
    Tap(VKEY_ESCAPE);
    EXPECT_EQ(chatOpen, 0);
    EXPECT_NE(menuPage, MENU_OPTIONS);
}

TEST_F(KeysTest, F12TakesTheFirstFreeNameAndOverwritesTheLastWhenAllExist)
{
    char name[ROOT_DIRECTORY_SIZE + 32];
    ChooseScreenshotName(name, (i32)sizeof(name));
    EXPECT_NE(std::string(name).find("screen00.bmp"), std::string::npos);
    root.Write("screen00.bmp", "x");
    root.Write("screen01.bmp", "x");
    ChooseScreenshotName(name, (i32)sizeof(name));
    EXPECT_NE(std::string(name).find("screen02.bmp"), std::string::npos);
    // With 00 to 99 all taken there is no free two-digit number left, and the last name is handed
    // out again.
    for (int n = 2; n < 100; n++) {
        char file[32];
        std::snprintf(file, sizeof(file), "screen%02d.bmp", n);
        root.Write(file, "x");
    }
    ChooseScreenshotName(name, (i32)sizeof(name));
    EXPECT_NE(std::string(name).find("screen99.bmp"), std::string::npos);
}

TEST_F(KeysTest, TheDamageKeyIsQueuedForTheGameThreadAndDoesNothingInANetworkGame)
{
    debugKeys = 1;
    ASSERT_EQ(InitUnitList(), 1);
    // This is a record in the game's own unit list, unlike the display unit that Show makes;
    // damage has to reach this one.
    UnitType* unit = AddUnit(7, TANK, 1, 2000, 2000, 0, 0, 0, 0);
    ASSERT_NE(unit, nullptr);
    i32 health = unit->hitPoints;
    PushSelectedUnit(7);
    keyState['X'] = KEY_HELD;
    Frame();
    Frame();
    EXPECT_EQ(unit->hitPoints, health) << "the window thread leaves the record alone";
    // Stands for the game thread's turn: the key only queued a request, and the hit points change
    // here.
    ApplyDeveloperRequests();
    EXPECT_LT(unit->hitPoints, health);
    i32 after = unit->hitPoints;
    networkGame = 2;
    // X is still held, so only the network game keeps the damage away.
    Frame();
    ApplyDeveloperRequests();
    EXPECT_EQ(unit->hitPoints, after);
    keyState['X'] = KEY_UP;
    networkGame = 0;
    keyState[VKEY_CONTROL] = KEY_HELD;
    // Ctrl and C complete the mission by the same route: the flag changes only when the requests
    // are applied.
    Tap('C');
    EXPECT_EQ(players[1].complete, 0);
    ApplyDeveloperRequests();
    EXPECT_EQ(players[1].complete, 1);
    keyState[VKEY_CONTROL] = KEY_UP;
    FreeUnitList();
}

} // namespace
