// The sidebar drawn in both pixel layouts: its picture by player colour,
// the slide, the credits counter, the lights, the unit panel and its
// carousel, and a set-up with a picture missing.
#include "fixture.h"

#include "ai/defcon.h"
#include "world/unitaction.h"
#include "platform/gametext.h"
#include "platform/utils_surface.h"
#include "platform/vbk/vbksurface.h"
#include "support/demoroot.h"
#include "support/testsurface.h"
#include "ui/console.h"

#include <cstdio>

namespace {

enum : u8 { COMMAND_CENTRE = 43, HACKER = 39 };

// Runs each test with the parameter 0 or 1, where 1 is the 555 layout. The host and rgb555 must
// agree on it before any surface is made, and the demo pictures must be on disk before
// StartSidebar loads them.
struct SidebarDrawTest : InterfaceTest, ::testing::WithParamInterface<int> {
    TestDisplay display;
    void SetUp() override
    {
        InterfaceTest::SetUp();
        HostSetPixelFormat555(GetParam());
        rgb555 = GetParam();
        ASSERT_EQ(WriteDemoPart(root.path, WriteDemoFonts), 1);
        ASSERT_EQ(WriteDemoPart(root.path, WriteDemoIconSheets), 1);
        ASSERT_EQ(WriteDemoPart(root.path, WriteDemoSidebarPictures), 1);
        display.MakePrimaryPair(6);
        display.ListSurfaces();
        players[1].colourIndex = 1;
        players[2].aiControlled = 1;
    }
    void TearDown() override
    {
        ShutdownSidebar();
        // These flags are global, so a light switched on by one test would still be on in the
        // next.
        for (i32& flag : displayDefconFlags)
            flag = 0;
        numSelectedUnits = 0;
        rgb555 = 0;
        HostSetPixelFormat555(0);
        InterfaceTest::TearDown();
    }
    // A failed ASSERT leaves only this helper and the calling test goes on, so the bar test checks
    // sidebarSurface again.
    void StartSidebar() { ASSERT_EQ(SetupSidebar(), 1); }
    // Takes screen positions, while Bar takes positions on the bar itself. The bar starts at
    // screen x 486, so 542 here is 56 there.
    static u16 Drawn(i32 x, i32 y) { return Pixel16(backBuffer, x, y); }
    static u16 Bar(i32 x, i32 y) { return Pixel16(sidebarSurface, x, y); }
    // The same picture loaded on its own.
    HostSurfaceType* Load(const char* name)
    {
        // The caller owns the surface and gives it back with releaseSurface.
        HostSurfaceType* surface = LoadSurface(name, 0, 0, nullptr, 0);
        EXPECT_NE(surface, nullptr) << name;
        return surface;
    }
    // Compares pixel by pixel without clipping, so the region must lie inside both surfaces.
    static int SameRegion(const HostSurfaceType* a, i32 ax, i32 ay, const HostSurfaceType* b, i32 bx, i32 by, i32 w,
                          i32 h)
    {
        for (i32 y = 0; y < h; y++)
            for (i32 x = 0; x < w; x++)
                if (Pixel16(a, ax + x, ay + y) != Pixel16(b, bx + x, by + y))
                    return 0;
        return 1;
    }
};

TEST_P(SidebarDrawTest, TheBarIsChosenByTheColourIndexOnlyAgainstHumans)
{
    // Colour 2 gives the yellow bar against a human but the default one against the computer.
    // Colour 7 gets the default even against a human.
    struct Case {
        u8 colourIndex, opponentIsComputer;
        const char* picture;
    } cases[] = {
        {2, 0, "data\\english\\sidebaryellow.bmp"},
        {0x13, 0, "data\\english\\sidebargreen.bmp"},
        {7, 0, "data\\english\\sidebardefault.bmp"},
        {2, 1, "data\\english\\sidebardefault.bmp"},
    };
    for (const Case& c : cases) {
        // Set before StartSidebar, which picks the picture; the shutdown at the end of each pass
        // lets the next one pick afresh.
        players[1].colourIndex = c.colourIndex;
        players[2].aiControlled = c.opponentIsComputer;
        StartSidebar();
        HostSurfaceType* expected = Load(c.picture);
        ASSERT_NE(sidebarSurface, nullptr);
        EXPECT_TRUE(SameRegion(sidebarSurface, 0, 0, expected, 0, 0, 154, 20)) << c.picture;
        releaseSurface(expected);
        ShutdownSidebar();
    }
}

TEST_P(SidebarDrawTest, TheSlideEndsWithTheWholeBarAtTheRightEdge)
{
    StartSidebar();
    // Both buffers are blanked first, so the bar found at the end was put there by the slide. 486
    // plus its width of 154 reaches the right edge at 640.
    vbkFillSurface(backBuffer, 0, -1, 0, 0, 0);
    vbkFillSurface(frontBuffer, 0, -1, 0, 0, 0);
    SlideInSidebar(1);
    EXPECT_TRUE(SameRegion(backBuffer, 486, 0, sidebarSurface, 0, 0, 154, 480));
    EXPECT_EQ(Log().find("Blt failed"), std::string::npos);
}

// The step is a whole-number division: 1000 / 6 adds 166, then 834 / 6 adds 139 and gives 305. A
// gap below six would give a step of 0 and never close, hence the jump; from 994 the gap of 6
// still moves by 1.
TEST_P(SidebarDrawTest, TheCreditsCloseASixthOfTheGapAFrameAndSnapWithinFive)
{
    StartSidebar();
    displayPlayers[1].resources = 1000;
    std::vector<i32> shown;
    for (int i = 0; i < 6; i++) {
        UpdateSidebar();
        shown.push_back(creditsShown);
    }
    EXPECT_EQ(shown, (std::vector<i32>{166, 305, 420, 516, 596, 663}));
    creditsShown = 995;
    UpdateSidebar();
    EXPECT_EQ(creditsShown, 1000) << "within five it jumps";
    creditsShown = 994;
    UpdateSidebar();
    EXPECT_EQ(creditsShown, 995);
}

TEST_P(SidebarDrawTest, TheCounterDrawsDigitGlyphsOverTheBar)
{
    StartSidebar();
    // A marker colour, so a pixel the counter never touched can be told apart.
    vbkFillSurface(backBuffer, 0x1234, -1, 0, 0, 0);
    DrawCreditsCounter(1234567);
    ASSERT_NE(digitBuffer, nullptr);
    u16 key = GetParam() ? 0x7C1F : 0xF81F;
    // "123456": the first six characters only; digit 1 in the first place.
    int glyphs = 0, holes = 0;
    for (i32 y = 0; y < 9; y++)
        for (i32 x = 0; x < 9; x++) {
            // The digits stand side by side, 9 pixels wide, in rows of 92, so digit 1 begins at
            // column 9. Where the glyph holds the key colour, the bar must show through.
            u16 glyph = digitBuffer[y * 92 + 9 + x];
            u16 at = Drawn(542 + x, 272 + y);
            if (glyph == key) {
                holes += at == Bar(56 + x, 272 + y);
            } else {
                glyphs += at == glyph;
            }
        }
    EXPECT_EQ(glyphs + holes, 81) << "every pixel is the glyph's or the bar's";
    EXPECT_GT(glyphs, 0);
    // Six digits of 9 pixels end at 54, where a seventh would begin.
    EXPECT_EQ(Drawn(542 + 54, 276), 0x1234) << "no seventh digit";
}

TEST_P(SidebarDrawTest, TheCurrentDefconLightAndTheZoomLightsShowTheirFrames)
{
    StartSidebar();
    HostSurfaceType* art = Load("qdata\\english\\panFluf1.bmp");
    cameraZoom = 250;
    displayDefconFlags[2] = 1;
    // Five updates give the pressed light time to reach frame 0. The frames lie 50 pixels apart in
    // the picture, so frame 4 begins at x 200.
    for (int i = 0; i < 5; i++)
        UpdateSidebar();
    EXPECT_TRUE(SameRegion(backBuffer, 486 + 53, 213, art, 0, 198, 50, 18)) << "pressed fully: frame 0";
    EXPECT_TRUE(SameRegion(backBuffer, 486 + 53, 195, art, 200, 180, 50, 18)) << "at rest: frame 4";
    // The zoom lights answer to a change: the updates before ran at 250, and the drop to 200
    // counts as zooming in.
    cameraZoom = 200;
    UpdateSidebar();
    EXPECT_TRUE(SameRegion(backBuffer, 486 + 52, 10, art, 128, 92, 23, 16)) << "zooming in: lit";
    EXPECT_TRUE(SameRegion(backBuffer, 486 + 77, 10, art, 105, 108, 23, 16)) << "zoom-out unlit";
    releaseSurface(art);
}

TEST_P(SidebarDrawTest, AMissingIconSheetFailsTheSetUpButTheConsoleStartsAndTheRestLoads)
{
    ASSERT_EQ(std::remove((root.path + "/data/iconAct.bmp").c_str()), 0);
    // The first console line is cleared, so any text in it afterwards was printed during the
    // set-up.
    consoleLine = 0;
    consoleLines[0][0] = 0;
    EXPECT_EQ(SetupSidebar(), 0);
    EXPECT_NE(Log().find("SetupSidebar: Could not load action icons bitmap\n"), std::string::npos);
    EXPECT_NE(consoleLines[0][0], 0) << "the console printed its banner";
    EXPECT_NE(panelArtSurface, nullptr) << "the pictures after it still load";
    EXPECT_EQ(actionIconSheet, nullptr);
    // Nothing is compared after these calls: the sidebar and an open action menu must get through
    // drawing while actionIconSheet is null.
    UpdateSidebar();
    unitMenuOpen = 1;
    BuildActionMenu(ActionBit(ActionCode::ACTION_STOP));
    UpdateSidebar();
}

TEST_P(SidebarDrawTest, TheUnitPanelShowsTheIconAndTheOwnersStatistics)
{
    StartSidebar();
    displayPlayers[1].armourLevel = -1;
    players[1].halfColour = GetParam() ? 0x1234 : 0x2345;
    Show(1, TANK, 1, 0, 0, 0, 0);
    numSelectedUnits = 1, selectedUnits[0] = 1;
    ShowSelectedUnitPanel(0);
    // Icons are 40 pixels apart in the sheet. Only the inner 38 by 38 are compared, which leaves
    // the outermost pixels of the cell out.
    EXPECT_TRUE(SameRegion(sidebarSurface, 56 + 1, 297 + 1, unitIconSheet, TANK * 40 + 1, 1, 38, 38));
    EXPECT_EQ(Bar(24, 345), players[1].halfColour) << "the name bar in the owner's half colour";
    EXPECT_EQ(panelRedraw, 2);
    UpdateSidebar();
    EXPECT_TRUE(SameRegion(backBuffer, 486 + 16, 340, sidebarSurface, 16, 340, 100, 130)) << "the panel copied out";
}

TEST_P(SidebarDrawTest, TheCarouselNamesOnlyKnownHacksAndKeepsItsBarInside)
{
    StartSidebar();
    // Only hack type 2 is given a name, at 331 plus its number; type 20 is the unknown one.
    gameText[331 + 2] = "Money";
    UnitType& centre = Show(1, COMMAND_CENTRE, 1, 0, 0, 0, 0);
    UnitType& hacker = Show(2, HACKER, 1, 0, 0, 0, 0);
    // The centre's cargo holds the hacker's id, so selecting the centre brings up the hacker's
    // progress.
    centre.cargo[0] = 2;
    hacker.action = ACTION_HACK;
    struct Case {
        // barEnd is the filled length in pixels after holding the percentage between 0 and 100, so
        // 150 gives 100 and -5 gives 0. Here -1 means that no bar is expected.
        i32 type, percent, barEnd;
    } cases[] = {{2, 150, 100}, {2, -5, 0}, {20, 50, -1}};
    HostSurfaceType* graph = Load("data\\hackgraph.bmp");
    for (const Case& c : cases) {
        hacker.special[0] = c.type, hacker.special[3] = c.percent;
        // Repaints the whole bar, so the progress drawn by one case cannot satisfy the next.
        RestoreSidebarRect(0, 0, 154, 480);
        numSelectedUnits = 1, selectedUnits[0] = 1;
        ShowSelectedUnitPanel(0);
        if (c.barEnd < 0) {
            EXPECT_NE(Bar(30, 425), Pixel16(graph, 4, 5)) << "no bar for an unknown hack";
            continue;
        }
        if (c.barEnd > 0) {
            EXPECT_EQ(Bar(26 + c.barEnd - 1, 425), Pixel16(graph, c.barEnd - 1, 5)) << c.percent;
        }
        // The bar starts at x 26, so this is the first pixel past its filled part. Both values are
        // the same grey, with green 6 of 31 or 12 of 63.
        EXPECT_EQ(Bar(26 + c.barEnd, 425), GetParam() ? 0x18C6 : 0x3186) << c.percent << ": dark grey past it";
        EXPECT_NE(Bar(127, 425), Pixel16(graph, 99, 5)) << "never beyond the bar";
    }
    releaseSurface(graph);
    gameText[331 + 2] = nullptr;
}

// The cell runs from 0 to 16 with the work done: 5 of 10 left gives 8. Overrun (-20) stays at 16,
// more left than the total (30 of 10) stays at 0, and a total of 0 gives 0 instead of a division
// by zero.
TEST_P(SidebarDrawTest, AProductionClockWithNoTotalShowsCellZeroAndStaysInRange)
{
    struct Case {
        i32 remaining, total, type, cell;
    } cases[] = {
        {5, 0, TANK, 0}, {0, 10, TANK, 16}, {-20, 10, TANK, 16}, {30, 10, TANK, 0}, {5, 10, TANK, 8},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProductionClockCell(c.remaining, c.total, c.type), c.cell) << c.remaining << "/" << c.total;
    i32 ship = -1;
    for (i32 t = 0; t < 92 && ship < 0; t++)
        if (unitInfo[t].category == CATEGORY_SEA)
            ship = t;
    ASSERT_GE(ship, 0);
    // The unit table is shared with the other tests, so the health is kept and put back; the
    // EXPECT between does not leave the test when it fails.
    u16 health = unitInfo[ship].maxhealth;
    unitInfo[ship].maxhealth = 0;
    EXPECT_EQ(ProductionClockCell(5, 10, ship), 0) << "a ship of no health";
    unitInfo[ship].maxhealth = health;
}

INSTANTIATE_TEST_SUITE_P(BothLayouts, SidebarDrawTest, ::testing::Values(0, 1));

} // namespace
