/*
 * Sends messages straight to the game's main window and checks the state they change: activation
 * and pause flags, menu and sidebar state, render switches, game mode, log and mouse speed.
 * WindowTest opens the log before InitWindows and closes it after ShutdownWindows, so messages
 * handled during either can be logged. The last test needs no window and compares two shade tables
 * made from one palette.
 */
#include "frontend/menu.h"
#include "platform/utils.h"
#include "session/mode.h"
#include "game/window.h"
#include "logged_root.h"
#include "render/raster/pelvane.h"
#include "ui/sidebar.h"

#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct WindowTest : LoggedRootTest {
    void SetUp() override
    {
        StartLog();
        gameMode = GAMEMODE_STARTUP;
        ASSERT_TRUE(InitWindows(nullptr));
    }
    void TearDown() override
    {
        ShutdownWindows();
        ShutdownDebug();
    }
    i32 Send(u32 message, u32 wParam = 0, i32 lParam = 0)
    {
        // Bypasses the queue and returns the window procedure's own result, which some tests
        // check.
        return HostSendMessage(mainWindow, message, wParam, lParam);
    }
};

TEST_F(WindowTest, AltF4AndTheCloseCommandAreSwallowed)
{
    // In Windows the low four bits of a system command are for the system's use, so they must be
    // masked off before comparing with HSC_CLOSE.
    EXPECT_EQ(Send(HMSG_SYSCOMMAND, HSC_CLOSE | 0x3), 0);
    EXPECT_EQ(Send(HMSG_SYSKEYDOWN, VKEY_F4, 0), 0);
    EXPECT_NE(mainWindow, nullptr);
    EXPECT_EQ(Log().find("received WM_CLOSE"), std::string::npos);
    EXPECT_EQ(gameMode, GAMEMODE_STARTUP);
}

TEST_F(WindowTest, ActivationRestartsTheMenuButNotTheStagingAreaAndRedrawsTheSidebar)
{
    struct {
        i8 mode;
        u32 active;
        // Activating in the main menu sets menuFrame to -1 and goes back to page 1 from pages 7
        // and 4, while page 10 keeps its frame and page. Activation gives 3 sidebar frames in both
        // modes; deactivation leaves the menu and sidebar alone.
        i32 pageBefore, sidebarFrames, menuFrame, menuPage;
    } cases[] = {
        {GAMEMODE_MAINMENU, 1, 7, 3, -1, 1}, {GAMEMODE_MAINMENU, 1, 4, 3, -1, 1}, {GAMEMODE_MAINMENU, 1, 10, 3, 5, 10},
        {GAMEMODE_RUNNING, 1, 7, 3, 5, 7},   {GAMEMODE_MAINMENU, 0, 7, 0, 5, 7},  {GAMEMODE_MAINMENU, 0, 10, 0, 5, 10},
    };
    for (const auto& c : cases) {
        gameMode = c.mode;
        sidebarRedrawFrames = 0;
        menuFrame = 5;
        menuPage = c.pageBefore;
        menuNextMode = GAMEMODE_BEGINGAME;
        Send(HMSG_ACTIVATEAPP, c.active);
        EXPECT_EQ(appActive, c.active);
        EXPECT_EQ(sidebarRedrawFrames, c.sidebarFrames) << (int)c.mode << c.active << c.pageBefore;
        EXPECT_EQ(menuFrame, c.menuFrame);
        EXPECT_EQ(menuPage, c.menuPage);
        EXPECT_EQ(menuNextMode, c.menuFrame == -1 ? GAMEMODE_MAINMENU : GAMEMODE_BEGINGAME);
    }
}

TEST_F(WindowTest, TheMenuLoopPausesTheApplicationAndThePointerStaysHiddenOnlyWhileRunning)
{
    // A result of 1 means the window has dealt with the pointer; paused or inactive, it returns 0.
    EXPECT_EQ(Send(HMSG_SETCURSOR), 1);
    Send(HMSG_ENTERMENULOOP);
    EXPECT_EQ(appPaused, 1);
    EXPECT_EQ(Send(HMSG_SETCURSOR), 0);
    Send(HMSG_EXITMENULOOP);
    EXPECT_EQ(appPaused, 0);
    Send(HMSG_ACTIVATEAPP, 0);
    EXPECT_EQ(Send(HMSG_SETCURSOR), 0);
}

TEST_F(WindowTest, ATrackEndRestartsTheMusicOnlyWhileActive)
{
    Send(HMSG_ACTIVATEAPP, 0);
    Send(HMSG_CDNOTIFY, 1);
    EXPECT_EQ(Log().find("MM_MCINOTIFY"), std::string::npos);
    Send(HMSG_ACTIVATEAPP, 1);
    Send(HMSG_CDNOTIFY, 1);
    EXPECT_NE(Log().find("CD audio MM_MCINOTIFY message received\n"), std::string::npos);
}

TEST_F(WindowTest, MenuCommandsToggleTheRenderSwitchesAndExitShutsDown)
{
    gouraud = 1;
    wireframe = 0;
    textures = 1;
    // The added high word must be ignored, as the low word alone names the command. MENU_ABOUT and
    // the unknown 12345 change none of the checked values.
    for (u32 command : {(u32)MENU_GOURAUD, (u32)MENU_WIREFRAME, (u32)MENU_TEXTURES, (u32)MENU_ABOUT, 12345u})
        EXPECT_EQ(Send(HMSG_COMMAND, command | 0x10000), 0);
    EXPECT_EQ(gouraud, 0);
    EXPECT_EQ(wireframe, 1);
    EXPECT_EQ(textures, 0);
    EXPECT_EQ(gameMode, GAMEMODE_STARTUP);
    Send(HMSG_COMMAND, MENU_EXIT);
    EXPECT_EQ(gameMode, GAMEMODE_SHUTDOWN);
}

TEST_F(WindowTest, TheMouseSpeedIsGivenBackAtShutdown)
{
    const i32 changed[3] = {1, 2, 3};
    SetMouseSpeed(changed);
    ShutdownWindows();
    i32 now[3];
    GetMouseSpeed(now);
    EXPECT_EQ(now[0], savedMouseSpeed[0]);
    EXPECT_EQ(now[1], savedMouseSpeed[1]);
    EXPECT_EQ(now[2], savedMouseSpeed[2]);
    // TearDown shuts the windows down again, so they have to exist once more.
    ASSERT_TRUE(InitWindows(nullptr));
}

// Scales of 16 leave the palette as it was, up to the rounding of the
// colour conversion; a value scale of 0 makes every colour black.
TEST(PaletteHSVTest, ScalesInSixteenthsTintThePaletteBeforeItsShadeTable)
{
    u8 palette[PALETTE_COLOURS * 3];
    for (int i = 0; i < PALETTE_COLOURS * 3; i++)
        palette[i] = (u8)(i * 37 + i / 3);
    std::vector<u16> plain(SHADE_TABLE_ENTRIES), tinted(SHADE_TABLE_ENTRIES);
    buildShadeTable(palette, plain.data(), 40, 80, 120);
    AdjustPaletteHSV(palette, 16, 16, 16, tinted.data(), 40, 80, 120);
    // 5:6:5 entries: red and blue in 5 bits, green in 6.
    const struct {
        // One step of 5 bits is as large as two of 6 bits, about 8 of 255, so the slack is equal
        // for the three channels.
        int shift, mask, slack;
    } channels[] = {{11, 0x1F, 1}, {5, 0x3F, 2}, {0, 0x1F, 1}};
    int far = 0;
    for (int i = 0; i < SHADE_TABLE_ENTRIES; i++)
        for (const auto& c : channels)
            far += std::abs(((plain[i] >> c.shift) & c.mask) - ((tinted[i] >> c.shift) & c.mask)) > c.slack;
    EXPECT_EQ(far, 0);
    AdjustPaletteHSV(palette, 16, 16, 0, tinted.data(), 40, 80, 120);
    for (int i = 0; i < SHADE_TABLE_ENTRIES; i++)
        ASSERT_EQ(tinted[i], 0) << i;
}

} // namespace
