/*
 * Drives the main menu through its own entry points and checks what comes out: clicks go in by
 * MenuClick, keys by keyState, and frames run through Idle_MainMenu or the fixture's Frames.
 * Results are read from the menu's globals and from the pixels of the front and back buffers. The
 * page, its frame counter and the requested game mode are shared globals, so a test that tries
 * several cases in turn sets them back between cases. The later tests draw the credits from texts
 * they supply, and run the menu with damaged data files.
 */
#include "frontend/allegiance.h"
#include "frontend/mainpage.h"
#include "frontend/optionpanel.h"
#include "frontend/options.h"
#include "session/campaign.h"
#include "session/globals.h"
#include "session/players.h"
#include "mkdata/mkdata.h"
#include "mkdata/texlibfiles.h"
#include "platform/gametext.h"
#include "platform/pfont.h"
#include "platform/textstr.h"
#include "session/loadscreen.h"
#include "render/qmt3d.h"
#include "render/raster/pelvane.h"
#include "support/testsurface.h"
#include "ui/cursor.h"
#include "ui/keys.h"

#include "menu_fixture.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Main button 1 (load): centre (80, 140), radii 70 and 42.
TEST(PointInEllipseTest, AMainButtonIsTheInsideOfItsEllipse)
{
    // A point exactly a radius away is outside: x 149 is 69 from the centre and counts, 150 is 70
    // and does not. The accepted shape is fuller on the diagonal than the textbook formula: (120,
    // 180) counts as inside although 40²/70² + 40²/42² is about 1.23, so swapping in that formula
    // would break this row.
    const struct {
        i32 x, y;
        int inside;
    } cases[] = {
        {80, 140, 1},                                            // centre
        {149, 140, 1}, {11, 140, 1},  {80, 99, 1}, {80, 181, 1}, // a pixel inside each end
        {150, 140, 0}, {10, 140, 0},  {80, 98, 0}, {80, 182, 0}, // the ends themselves
        {81, 181, 0},                                            // on the truncated edge
        {120, 180, 1}, {121, 181, 0},                            // either side of it at 45 degrees
        {140, 175, 0},                                           // inside the box, outside the ellipse
    };
    for (const auto& c : cases)
        EXPECT_EQ(PointInEllipse(c.x, c.y, 80, 140, 70, 42), c.inside) << c.x << ", " << c.y;
}

// Gives both buffers one known colour, so that a later draw shows as a changed pixel whichever of
// the two it lands in.
void MarkBuffers(u16 mark)
{
    vbkFillSurface(backBuffer, mark, -1, -1, -1, -1);
    vbkFillSurface(frontBuffer, mark, -1, -1, -1, -1);
}

TEST_F(MenuTest, EscapeOnTheMainPageQuitsWithoutDrawingAnotherFrame)
{
    MarkBuffers(0x0841);
    keyState[VKEY_ESCAPE] = KEY_PRESSED;
    Idle_MainMenu(0);
    EXPECT_EQ(gameMode, GAMEMODE_SHUTDOWN);
    EXPECT_EQ(menuPage, MENU_NONE);
    // Handling the key also resets it, so one press cannot act again on the next frame.
    EXPECT_EQ(keyState[VKEY_ESCAPE], KEY_UP);
    // Both buffers are checked because a drawn frame may have been flipped to the front or still
    // be waiting in the back.
    for (HostSurfaceType* buffer : {backBuffer, frontBuffer})
        for (u16 pixel : SurfaceRect(buffer, 0, 0, 640, 480))
            ASSERT_EQ(pixel, 0x0841);
}

TEST_F(MenuTest, EscapeWithASavePanelOpenOnlyClosesIt)
{
    menuPage = MENU_OPTIONS;
    // A counter other than 0 tells a page that carries on, which gives 5 below, from one that
    // starts over.
    menuFrame = 4;
    savePanel = LoadPicture("qdata\\tub0001.bmp");
    ASSERT_NE(savePanel, nullptr);
    savePanelOpen = 1;
    keyState[VKEY_ESCAPE] = KEY_PRESSED;
    Idle_MainMenu(0);
    EXPECT_EQ(savePanel, nullptr);
    EXPECT_EQ(savePanelOpen, 0);
    EXPECT_EQ(menuPage, MENU_OPTIONS);
    EXPECT_EQ(menuFrame, 5);
    EXPECT_EQ(gameMode, GAMEMODE_MAINMENU);
    // With the panel gone the same key now leaves the options page, but goes back to the main page
    // instead of ending the program.
    keyState[VKEY_ESCAPE] = KEY_PRESSED;
    Idle_MainMenu(0);
    EXPECT_EQ(menuPage, MENU_MAIN);
    EXPECT_EQ(gameMode, GAMEMODE_MAINMENU);
}

TEST_F(MenuTest, TheShownPagesOwnButtonDoesNothingAndQuitAlwaysWorks)
{
    const struct {
        i32 page, buttonY;
    } own[] = {{MENU_ALLEGIANCE, 50}, {MENU_LOAD, 140}, {MENU_OPTIONS, 326}};
    for (const auto& c : own) {
        menuPage = c.page;
        // A page change sets the counter to 0, as the last click on the allegiance button shows,
        // so a 7 that survives proves the page was not even reopened.
        menuFrame = 7;
        MenuClick(HMSG_LBUTTONDOWN, 0, MenuPoint(80, c.buttonY));
        EXPECT_EQ(menuPage, c.page);
        EXPECT_EQ(menuFrame, 7);
    }
    // Other buttons leave the page, but not in a game or for other messages.
    menuPage = MENU_LOAD;
    MenuClick(HMSG_LBUTTONUP, 0, MenuPoint(80, 50));
    EXPECT_EQ(menuPage, MENU_LOAD);
    // The same click is tried with the game running and then back in the menu; only the second may
    // change the page, which shows that the mode alone held it back.
    gameMode = GAMEMODE_RUNNING;
    MenuClick(HMSG_LBUTTONDOWN, 0, MenuPoint(80, 50));
    EXPECT_EQ(menuPage, MENU_LOAD);
    gameMode = GAMEMODE_MAINMENU;
    MenuClick(HMSG_LBUTTONDOWN, 0, MenuPoint(80, 50));
    EXPECT_EQ(menuPage, MENU_ALLEGIANCE);
    EXPECT_EQ(menuFrame, 0);
    for (i32 page : {MENU_MAIN, MENU_ALLEGIANCE, MENU_OPTIONS}) {
        menuPage = page;
        // Reset on each pass, since otherwise the shutdown requested by the previous page's click
        // would satisfy the check.
        menuNextMode = GAMEMODE_MAINMENU;
        MenuClick(HMSG_LBUTTONDOWN, 0, MenuPoint(80, 430));
        EXPECT_EQ(menuNextMode, GAMEMODE_SHUTDOWN) << page;
        EXPECT_EQ(menuPage, MENU_NONE);
    }
    menuNextMode = GAMEMODE_MAINMENU;
}

TEST_F(MenuTest, TheMultiplayerButtonOpensTheStagingAreaAndReleasesTheMenuPictures)
{
    // Without pictures loaded at the start, the null checks after the click would pass without
    // showing any release.
    ASSERT_NE(mainMenuSurface, nullptr);
    MenuClick(HMSG_LBUTTONDOWN, 0, MenuPoint(80, 232));
    EXPECT_EQ(menuPage, MENU_STAGING);
    for (HostSurfaceType* picture : {mainMenuSurface, mainButtonsSurface, mainOverlaySurface, menuBackdrop[0],
                                     menuBackdrop[1], menuBackdrop[2], menuBackdrop[3], menuBackdrop[4]})
        EXPECT_EQ(picture, nullptr);
    // From here every message goes to the staging area, none to the buttons.
    MenuClick(HMSG_LBUTTONDOWN, 0, MenuPoint(80, 430));
    // The point (80, 430) is the quit button on the other pages, so an unchanged mode shows that
    // the click did not reach the buttons.
    EXPECT_EQ(menuNextMode, GAMEMODE_MAINMENU);
}

// The face colour of each highlight cell in the demo picture.
u16 HighlightCell(int frame)
{
    // These colours have to equal the ones painted into the demo picture, because the packed pixel
    // is compared exactly. The frame index must stay below MENU_BUTTON_FRAMES.
    static const u8 faces[MENU_BUTTON_FRAMES][3] = {{90, 80, 50}, {150, 120, 40}, {200, 150, 30}};
    return (u16)(PackColour(faces[frame][0], faces[frame][1], faces[frame][2]));
}

TEST_F(MenuTest, TheHighlightShowsCellZeroOnTheSetUpFrameThenOneThenTwo)
{
    MenuClick(HMSG_LBUTTONDOWN, 0, MenuPoint(80, 50));
    // Moves the pointer far from the button column, so that the cursor cannot cover the pixel
    // sampled at (80, 53).
    mouse.x = mouse.rawX = 600;
    // Indexed by page frame: frame 0 shows cell 0, frames 1 and 2 show cell 1, and frames 3 and 4
    // show cell 2.
    const int cells[] = {0, 1, 1, 2, 2};
    for (int frame = 0; frame < 5; frame++) {
        // Each Idle_MainMenu call advances the counter by one, so the table index and the page's
        // own frame must agree before every draw.
        ASSERT_EQ(menuFrame, frame);
        Idle_MainMenu(0);
        // The frame drawn is now the front buffer.
        EXPECT_EQ(Pixel16(frontBuffer, 80, 53), HighlightCell(cells[frame])) << frame;
    }
}

// A page lights its own button where the button is drawn: every pixel the
// highlight changes lies inside the area whose click opens the page, and
// it covers most of that area.
TEST_F(MenuTest, APageLightsItsButtonInsideTheAreaThatOpensIt)
{
    const struct {
        i32 page, buttonY;
    } buttons[] = {{MENU_ALLEGIANCE, 50}, {MENU_LOAD, 140}, {MENU_OPTIONS, 326}};
    // This comes to 4410 pixels, against about 4618 for half the ellipse.
    const int halfTheArea = 70 * 42 * 3 / 2; // a little under half of pi * 70 * 42
    mouse.x = mouse.rawX = 600;
    Frames(2);
    // The unlit reference is taken on the main page before any button is clicked. The strip ends
    // at x 139 although the ellipse reaches to 149, so the button's last columns are not compared.
    const std::vector<u16> unlit = SurfaceRect(frontBuffer, 0, 0, 140, 480);
    for (const auto& button : buttons) {
        MenuClick(HMSG_LBUTTONDOWN, 0, MenuPoint(80, button.buttonY));
        ASSERT_EQ(menuPage, button.page);
        // The pointer never rests, so that no tooltip covers the column.
        for (int frame = 0; frame < 6; frame++) {
            mouse.restMillis = 0;
            Frames(1);
        }
        std::vector<u16> lit = SurfaceRect(frontBuffer, 0, 0, 140, 480);
        int inside = 0, outside = 0;
        // The strip is stored row by row, 140 pixels to a row: index 7010 is x 10, y 50.
        for (int i = 0; i < (int)lit.size(); i++) {
            if (lit[i] == unlit[i])
                continue;
            if (PointInEllipse(i % 140, i / 140, 80, button.buttonY, 70, 42))
                inside++;
            else
                outside++;
        }
        // A single changed pixel outside the click area fails, while inside only a minimum is
        // asked for, since parts of the button may keep their colour.
        EXPECT_EQ(outside, 0) << button.page;
        EXPECT_GT(inside, halfTheArea) << button.page;
        // Returns to the main page and redraws it, because the highlight left from this button
        // would count as outside pixels for the next one.
        LeaveMenuPage();
        menuPage = MENU_MAIN;
        menuFrame = 0;
        Frames(2);
    }
}

TEST_F(MenuTest, TheBackgroundPageDrawsNoCursorAndIgnoresClicks)
{
    menuPage = MENU_BACKGROUND;
    menuFrame = 0;
    // The value -1 marks both saved cursor places as unwritten; a frame that draws the cursor
    // replaces at least one of them.
    for (CursorRectType& saved : mouse.cursorSavedAt)
        saved.left = -1;
    Frames(3);
    for (const CursorRectType& saved : mouse.cursorSavedAt)
        EXPECT_EQ(saved.left, -1);
    MenuClick(HMSG_LBUTTONDOWN, 0, MenuPoint(80, 50));
    MenuClick(HMSG_LBUTTONDOWN, 0, MenuPoint(80, 430));
    EXPECT_EQ(menuPage, MENU_BACKGROUND);
    EXPECT_EQ(menuNextMode, GAMEMODE_MAINMENU);
    menuPage = MENU_MAIN;
    Frames(1);
    // The sum is -2 while both places still hold -1, so any other sum shows that the main page
    // drew the cursor again.
    EXPECT_NE(mouse.cursorSavedAt[0].left + mouse.cursorSavedAt[1].left, -2);
}

TEST_F(MenuTest, TheMenuLoadsItsFiveObjects)
{
    EXPECT_NE(menuObjects, nullptr);
    for (const char* name : {"humanico", "qornp", "square", "computer", "floppy"})
        EXPECT_NE(qmtFindObject(name), nullptr) << name;
    // Unloading has to clear the pointers and also take the objects out of the lookup by name, or
    // a later search would still find them.
    UnloadMenuObjects();
    EXPECT_EQ(menuObjects, nullptr);
    EXPECT_EQ(menuTextures, nullptr);
    EXPECT_EQ(qmtFindObject("humanico"), nullptr);
}

// The campaign start, as the side page makes it for each side.
TEST_F(MenuTest, ChoosingASideStartsItsFirstMissionAgainstTheComputer)
{
    // Both sides share one run of mission indices, the machine's starting at 15, so its first
    // mission has index 15 while its map and level still count from 1.
    const struct {
        u8 side;
        const char* map;
        i32 missionIndex;
    } cases[] = {
        {SIDE_HUMAN, "Maps\\Human\\hMiss01.krm", 0},
        {SIDE_MACHINE, "Maps\\QORN\\qMiss01.krm", 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.map);
        StartCampaignFromMenu(c.side);
        ASSERT_EQ(gameMode, GAMEMODE_BEGINGAME);
        EXPECT_STREQ(campaignMapName, c.map);
        EXPECT_STREQ(mapName, c.map);
        EXPECT_EQ(missionIndex, c.missionIndex);
        EXPECT_EQ(gameSave.hardwareType, c.side);
        EXPECT_EQ(gameSave.currLevel, 1);
        EXPECT_EQ(networkGame, 0);
        // Slot 0 is the neutral player, slot 1 the person at the machine and slot 2 the computer,
        // which is why two opponents give a count of 3.
        ASSERT_EQ(playerCount, 3);
        EXPECT_STREQ(players[0].name, "Neutral");
        EXPECT_STREQ(players[1].name, "Player 1");
        EXPECT_EQ(players[1].hardwareType, c.side);
        EXPECT_EQ(players[1].aiControlled, 0);
        EXPECT_STREQ(players[2].name, "Player 2 (AI)");
        // The opponent gets the other side, and writing it as 1 - c.side needs the two side
        // constants to be 0 and 1.
        EXPECT_EQ(players[2].hardwareType, 1 - c.side);
        EXPECT_EQ(players[2].aiControlled, 1);
        EXPECT_EQ(localPlayer, 1);
        EXPECT_EQ(menuPage, MENU_BACKGROUND);
        EXPECT_EQ(menuObjects, nullptr);
    }
}

TEST_F(MenuTest, KeySwitchesAreAtLeastTwentyOneFramesApart)
{
    MenuClick(HMSG_LBUTTONDOWN, 0, MenuPoint(80, 50));
    std::vector<int> switches;
    i32 side = MENU_SIDE_HUMAN;
    for (int frame = 0; frame < 60; frame++) {
        // The key is presented as held on every frame, so the spacing of the switches can only
        // come from the menu's own delay.
        keyState[VKEY_RIGHT] = KEY_HELD;
        Idle_MainMenu(0);
        if (menuSide != side)
            switches.push_back(frame);
        side = menuSide;
    }
    // The first switch also waits its 21 frames after the page opens; a third would fall on frame
    // 63, past the 60 that are run.
    EXPECT_EQ(switches, std::vector<int>({21, 42}));
}

TEST_F(MenuTest, AClickInTheCentreBoxStartsTheCampaignOnTheNextFrame)
{
    MenuClick(HMSG_LBUTTONDOWN, 0, MenuPoint(80, 50));
    Frames(3);
    // Neither of these two clicks hits the box: the second is one row below the accepted click at
    // (491, 336). A frame is run after them because a start shows only on the frame after its
    // click.
    MenuClick(HMSG_LBUTTONDOWN, 0, MenuPoint(343, 200));
    MenuClick(HMSG_LBUTTONDOWN, 0, MenuPoint(400, 337));
    Frames(1);
    EXPECT_EQ(gameMode, GAMEMODE_MAINMENU);
    MenuClick(HMSG_LBUTTONDOWN, 0, MenuPoint(491, 336));
    // The click itself only sets targets: the chosen icon's scale goes to 1250 and the other's to
    // 1. The game mode changes when the next frame runs.
    EXPECT_EQ(menuIcons.scaleTarget[MENU_ICON_HUMAN], 1250);
    EXPECT_EQ(menuIcons.scaleTarget[MENU_ICON_MACHINE], 1);
    EXPECT_EQ(menuIcons.zTarget[MENU_ICON_HUMAN], -450);
    Frames(1);
    EXPECT_EQ(gameMode, GAMEMODE_BEGINGAME);
    EXPECT_STREQ(campaignMapName, "Maps\\Human\\hMiss01.krm");
}

// The side page's icons a few frames into their glide, as reviewed by eye,
// through the software rasteriser and through the 3D device.
u32 DrawSideIcons(const char* name)
{
    MenuClick(HMSG_LBUTTONDOWN, 0, MenuPoint(80, 50));
    // A fixed starting value keeps whatever depends on this counter the same in every run, which
    // the checksum comparison needs.
    framecount = 40;
    for (int frame = 0; frame < 12; frame++)
        Idle_MainMenu(0);
    DumpScreen(name);
    // The corners are left, top, right, bottom; starting at x 141 leaves the button column out, so
    // its highlight does not enter the checksum.
    std::vector<u16> view = SurfaceRect(frontBuffer, 141, 50, 630, 400);
    i32 lit = 0;
    for (u16 pixel : view)
        lit += pixel != 0;
    // Makes an empty or nearly empty view fail with a clear reason, where the checksum would only
    // say that something differs.
    EXPECT_GT(lit, 1000);
    return CrcOfView(view);
}

TEST_F(MenuTest, TheSideIconsDrawTheReviewedFrame)
{
    // The number is tied to exact pixels, so a change to the icons' motion or to the rasteriser
    // alters it, and the dumped screen must then be looked at again before a new number is
    // entered.
    EXPECT_EQ(DrawSideIcons("allegiance"), 424218749u);
}

struct HardwareMenuTest : MenuTest {
    // Set in the constructor because GoogleTest runs it before SetUp, so the fixture already sees
    // the flag when it sets up the menu.
    HardwareMenuTest() { hardware = 1; }
};

TEST_F(HardwareMenuTest, TheSideIconsDrawTheReviewedFrame)
{
    EXPECT_EQ(DrawSideIcons("allegiance3d"), 243098101u);
}

struct CreditsTest : MenuTest {
    // Owns the bytes that gameText and creditsCursor point into, so it has to outlive every draw
    // of the test.
    std::string text;
    void Use(const std::string& credits)
    {
        // The copy comes first, since assigning to the string can move its bytes; the pointers are
        // taken afterwards. Setting creditsTyped to -1 puts the typing back to its state before
        // the first entry.
        text = credits;
        gameText[TEXTSTR_CREDITS] = text.c_str();
        creditsCursor = text.c_str();
        creditsTyped = -1;
    }
    // The main page of one frame on a black screen, without its backdrop.
    std::vector<u16> Draw(i32 frame)
    {
        HostSurfaceType* backdrop[MENU_BACKDROP_FRAMES];
        // Only the pointers are set aside. They go back after the draw, because the pictures
        // themselves still belong to the menu.
        std::copy(menuBackdrop, menuBackdrop + MENU_BACKDROP_FRAMES, backdrop);
        std::fill(menuBackdrop, menuBackdrop + MENU_BACKDROP_FRAMES, nullptr);
        menuFrame = frame;
        vbkFillSurface(backBuffer, 0, -1, -1, -1, -1);
        DrawMainPage();
        std::copy(backdrop, backdrop + MENU_BACKDROP_FRAMES, menuBackdrop);
        return SurfaceRect(backBuffer, 0, 380, 640, 480);
    }
    // Reference: text drawn at the place of the heading or the names.
    std::vector<u16> Reference(const char* heading, const char* names)
    {
        // Clears the back buffer just as Draw does and returns a copy, so the two may be evaluated
        // in either order inside one EXPECT_EQ.
        vbkFillSurface(backBuffer, 0, -1, -1, -1, -1);
        DrawMenuText(menuLargeFont, 180, 395, heading);
        if (names)
            DrawMenuText(menuSmallFont, 620 - PFontStringWidth(menuSmallFont, names), 414, names);
        return SurfaceRect(backBuffer, 0, 380, 640, 480);
    }
    static int Blank(const std::vector<u16>& pixels)
    {
        return std::all_of(pixels.begin(), pixels.end(), [](u16 p) { return p == 0; });
    }
};

// An entry is a heading line, then name lines up to a bar; the newline after the bar is skipped.
// The END entry sends the display back to the first one.
const char demoCredits[] = "First\nAnn\nBo|\nSecond\nCy|\nEND\n|";

TEST_F(CreditsTest, NothingIsShownBeforeFrameOneThousand)
{
    Use(demoCredits);
    ASSERT_NE(menuLargeFont, nullptr);
    for (i32 frame : {0, 500, 999})
        EXPECT_TRUE(Blank(Draw(frame)));
    // Frames below 1000 must leave the typing untouched, so that the heading begins with two
    // characters at 1000 however long the page has been shown.
    EXPECT_EQ(creditsTyped, -1);
    EXPECT_EQ(Draw(1000), Reference("Fi", nullptr));
    EXPECT_EQ(Draw(1001), Reference("Fir", nullptr));
}

TEST_F(CreditsTest, TheNamesFollowTheHeadingTwoCharactersAtFirst)
{
    Use(demoCredits);
    for (i32 frame = 1000; frame < 1005; frame++)
        Draw(frame);
    EXPECT_EQ(Draw(1005), Reference("First", "An"));
    EXPECT_EQ(Draw(1006), Reference("First", "Ann"));
    for (i32 frame = 1007; frame < 1020; frame++)
        Draw(frame);
    // Both lines end at 620 by the wider.
    EXPECT_EQ(Draw(1020), Reference("First", "Ann\nBo"));
}

TEST_F(CreditsTest, TheChangingFrameDrawsTheOldEntryOnceMoreThenTheNewOne)
{
    Use(demoCredits);
    for (i32 frame = 1000; frame < 1200; frame++)
        Draw(frame);
    // At frame 1200 the character count has started over while the entry is still the old one,
    // giving "Fi"; one frame later the count is three and the entry is new, giving "Sec".
    EXPECT_EQ(Draw(1200), Reference("Fi", nullptr));
    EXPECT_EQ(Draw(1201), Reference("Sec", nullptr));
}

TEST_F(CreditsTest, TheFirstEntryFollowsTheEndWithNoBlankFrame)
{
    Use(demoCredits);
    for (i32 frame = 1000; frame < 1800; frame++)
        ASSERT_FALSE(Blank(Draw(frame))) << frame;
    Use(demoCredits);
    for (i32 frame = 1000; frame < 1401; frame++)
        Draw(frame);
    // Two entries of 200 frames each reach the end at 1400, so frame 1401 shows the first heading
    // again with three characters.
    EXPECT_EQ(Draw(1401), Reference("Fir", nullptr));
}

TEST_F(CreditsTest, SeveralNameLinesEndAtTheRightEdgeByTheWidest)
{
    Use("H\nab\nabcdefgh\nabc|\nEND\n|");
    for (i32 frame = 1000; frame < 1040; frame++)
        Draw(frame);
    std::vector<u16> shown = SurfaceRect(backBuffer, 0, 414, 640, 414 + 3 * (i32)menuSmallFont->height);
    i32 left = 640, right = -1, rows = (i32)shown.size() / 640;
    std::vector<i32> lineRight(3, -1);
    for (i32 y = 0; y < rows; y++)
        for (i32 x = 0; x < 640; x++)
            if (shown[(size_t)y * 640 + x]) {
                left = std::min(left, x);
                right = std::max(right, x);
                // The rectangle starts at the first name line, so dividing by the font height
                // gives the line from 0 to 2.
                i32 line = y / (i32)menuSmallFont->height;
                lineRight[(size_t)line] = std::max(lineRight[(size_t)line], x);
            }
    EXPECT_EQ(left, 620 - PFontStringWidth(menuSmallFont, "abcdefgh"));
    EXPECT_LT(right, 620);
    // The last glyph may have a few blank columns at its right, so the rightmost lit pixel can
    // fall up to six pixels short of 620.
    EXPECT_GE(right, 614);
    EXPECT_EQ(right, lineRight[1]);
    // All lines start at the same x, set by the widest, so the shorter "ab" ends left of "abc";
    // lines aligned one by one to the right would end together.
    EXPECT_LT(lineRight[0], lineRight[2]);
}

// Broken credits texts stop at their end: a heap copy of exactly its bytes
// lets the sanitizer see any read past them.
TEST_F(CreditsTest, ATextWithoutItsEndOrItsBarsStaysWithinItsBytes)
{
    for (const char* broken :
         {"", "Heading only", "Head\nnames without a bar", "Head\nnames|", "A\nb|\nB\nc|", "\n|\n\n|", "END"}) {
        SCOPED_TRACE(broken);
        std::vector<char> bytes(broken, broken + std::strlen(broken) + 1);
        gameText[TEXTSTR_CREDITS] = bytes.data();
        creditsCursor = bytes.data();
        creditsTyped = -1;
        for (i32 frame = 1000; frame < 1700; frame += 7) {
            menuFrame = frame;
            DrawCredits();
            // The cursor may rest on the terminating NUL, the last byte of the copy, but not
            // beyond it.
            ASSERT_TRUE(creditsCursor >= bytes.data() && creditsCursor < bytes.data() + bytes.size());
        }
    }
}

TEST(CreditsReaderTest, AnEntryIsCutToItsBuffersAndEndsAtItsBar)
{
    // Both parts are longer than their buffers: 300 characters are cut to 255 and 1100 to 1023,
    // which leaves room for the NUL.
    std::string longHeading(300, 'h'), longNames(1100, 'n');
    std::string text = longHeading + "\n" + longNames + "|\nNext\nx|";
    CreditsEntryType entry;
    ASSERT_EQ(ReadCreditsEntry(text.c_str(), &entry), 1);
    EXPECT_EQ(entry.headingLength, 255);
    EXPECT_EQ(std::string(entry.heading), longHeading.substr(0, 255));
    EXPECT_EQ(entry.namesLength, 1023);
    // The next entry starts after the bar and its newline in the source text, not where the copy
    // was cut, so a long entry does not spill into the following one.
    EXPECT_STREQ(entry.next, "Next\nx|");
    ASSERT_EQ(ReadCreditsEntry(entry.next, &entry), 1);
    EXPECT_STREQ(entry.heading, "Next");
    EXPECT_STREQ(entry.names, "x");
    EXPECT_EQ(*entry.next, 0);
    EXPECT_EQ(ReadCreditsEntry(entry.next, &entry), 0);
    // The end entry is recognised in lower case too.
    ASSERT_EQ(ReadCreditsEntry("end\n|", &entry), 1);
    EXPECT_EQ(IsCreditsEnd(&entry), 1);
}

// A menu texture library of 21 palettes, and no large font.
void DamageMenuFiles(const std::string& root)
{
    // The menu takes at most 20 palettes, so 21 make it refuse the file. The one texture uses
    // palette index 20, the first beyond that limit.
    DemoTextureLibType library = {8, std::vector<std::vector<u8>>(21, std::vector<u8>(768, 40)), {}};
    library.textures.push_back({"human.bmp", 20, {{32, 32, std::vector<u8>(32 * 32, 7)}}});
    std::vector<u8> file = MakeTextureLib(library);
    ASSERT_EQ(WriteDemoFile(root, "qdata/menu.tex", file.data(), file.size()), 1);
    std::remove((root + "/qdata/16x20.pfo").c_str());
}

struct DamagedMenuTest : MenuTest {
    // The hook is set in the constructor so that it is in place before SetUp prepares the menu and
    // its files.
    DamagedMenuTest() { damage = DamageMenuFiles; }
};

TEST_F(DamagedMenuTest, ARefusedLibraryAndAMissingFontLeaveTheMenuRunningWithoutThem)
{
    Frames(5);
    MenuClick(HMSG_LBUTTONDOWN, 0, MenuPoint(80, 50));
    Frames(30);
    EXPECT_EQ(gameMode, GAMEMODE_MAINMENU);
    EXPECT_EQ(menuPage, MENU_ALLEGIANCE);
    EXPECT_EQ(menuObjects, nullptr);
    EXPECT_EQ(menuTextures, nullptr);
    EXPECT_EQ(menuLargeFont, nullptr);
    EXPECT_EQ(menuIcons.object[0], nullptr);
    // Exactly one message after 35 frames shows that a refused library is not tried again on every
    // frame.
    EXPECT_EQ(CountLogged("LoadMenuTextures: 'qdata\\menu.tex' has 21 palettes, more than 20\n"), 1u) << Log();
    // Choosing a side must work from the page's state alone, since there are no icon objects to
    // show here.
    keyState[VKEY_RETURN] = KEY_PRESSED;
    Frames(1);
    EXPECT_EQ(gameMode, GAMEMODE_BEGINGAME);
    // Entering the menu again tries the library once more.
    StartCampaignFromMenu();
    EXPECT_EQ(CountLogged("has 21 palettes"), 2u);
}

} // namespace
