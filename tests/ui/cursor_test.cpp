#include "host/clock.h"
#include "host/display.h"
#include "mkdata/flicfiles.h"
#include "mkdata/mkdata.h"
#include "platform/debug.h"
#include "platform/mem.h"
#include "platform/vbk/vbkdisplay.h"
#include "platform/vbk/vbksurface.h"
#include "support/demoroot.h"
#include "support/scratch.h"
#include "support/testsurface.h"
#include "ui/chat.h"
#include "ui/cursor.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The demo cursors on the 640 x 480 display, rows padded.
struct CursorTest : ::testing::Test {
    ScratchFolder root;
    void SetUp() override
    {
        UseLoggedRoot(root);
        ASSERT_EQ(InitMem(MEM_SOFTWARE_POOL), 1);
        HostSetSurfacePitchPadding(6);
        vbkInit();
        ASSERT_EQ(vbkCreateDDDevice(1), 1);
        ASSERT_EQ(vbkSetDDMode(nullptr, 640, 480, 16), 1);
        ASSERT_EQ(CreatePrimarySurfaces(1, 0, 1, nullptr, 0, 0), 1);
        ASSERT_EQ(WriteDemoPart(root.path, WriteDemoCursors), 1);
        HostSetManualClock(1);
    }
    void TearDown() override
    {
        FreeCursors();
        mouse = MouseType{};
        alliancePanelOpen = 0;
        vbkShutdown();
        ShutdownMem();
    }
    std::string Log() const { return root.Read("debug.log"); }
    bool Logged(const std::string& text) const { return Log().find(text) != std::string::npos; }
    void LoadDemoCursors()
    {
        ASSERT_EQ(LoadCursors(&mouse, "cursors"), 1);
        mouse.cursorType = CURSOR_NONE;
        SetCursorType(&mouse, CURSOR_POINTER);
    }
    // The pointer read from the system at (x, y), then drawn saving page 1.
    static void DrawAt(i32 x, i32 y)
    {
        HostSetCursorPos(x, y);
        ReadMouse(&mouse);
        AnimCursor(&mouse, 0, 1);
    }
};

std::string Bytes(const FlicBytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

TEST_F(CursorTest, BadIndexLinesAreSkippedWithTheirWarningsAndTheRestLoad)
{
    FlicBytes empty = FlicFile(false, 8, 8, 0, {});
    FlicBytes huge = FlicFile(false, 641, 8, 1, {});
    root.Write("cursors/empty.flc", Bytes(empty));
    root.Write("cursors/huge.flc", Bytes(huge));
    root.Write("cursors/index.txt", "0 0 0 8 pointer.flc\n"
                                    "32 1 1 1 move.flc\n"
                                    "-1 1 1 1 move.flc\n"
                                    "a line of words\n"
                                    "13 5\n"
                                    "\n"
                                    "14 0 0 1 missing.flc\n"
                                    "15 0 0 1 empty.flc\n"
                                    "16 0 0 1 huge.flc\n"
                                    "17 0 0 1 " +
                                        std::string(300, 'n') +
                                        "\n"
                                        "11 12 12 3 attack.flc");
    ASSERT_EQ(LoadCursorSlots(&mouse, "cursors"), 1);
    for (int slot = 0; slot < CURSOR_SLOTS; slot++)
        EXPECT_EQ(mouse.slots[slot].loaded, slot == 0 || slot == 11 ? 1 : 0) << slot;
    EXPECT_EQ(mouse.slots[11].frameCount, 2);
    EXPECT_EQ(mouse.slots[11].speed, 3);
    EXPECT_EQ(mouse.slots[11].hotX, 12);
    EXPECT_TRUE(Logged("LoadCursors: <WARNING> Cursor '32' 'move.flc' number too high!\n"));
    EXPECT_TRUE(Logged("LoadCursors: <WARNING> Cursor '-1' 'move.flc' number too high!\n"));
    EXPECT_TRUE(Logged("LoadCursors: <WARNING> bad line 'a line of words' skipped\n"));
    EXPECT_TRUE(Logged("LoadCursors: <WARNING> bad line '13 5' skipped\n"));
    for (const char* name : {"missing", "empty", "huge"})
        EXPECT_TRUE(Logged(std::string("LoadCursors: <WARNING> could not open 'cursors\\") + name + ".flc'\n")) << name;
    EXPECT_TRUE(Logged("LoadCursors: <WARNING> could not open 'cursors\\" + std::string(127, 'n') + "'\n"))
        << "the name is cut to its field";
}

TEST_F(CursorTest, AMissingIndexStopsTheLoad)
{
    ASSERT_EQ(LoadCursors(&mouse, "nocursors"), 0);
    EXPECT_TRUE(Logged("LoadCursors: could not open 'nocursors\\index.txt'\n"));
}

int SurfacesListed()
{
    int count = 0;
    for (SurfaceListEntryType* entry = surfaceList->next; entry != surfaceList; entry = entry->next)
        count++;
    return count;
}

// The display outlives the cursors at shutdown: nothing may point at the
// surfaces it frees.
TEST_F(CursorTest, FreeingTheCursorsReleasesTheirSurfacesAndForgetsThem)
{
    int before = SurfacesListed();
    LoadDemoCursors();
    ASSERT_EQ(SurfacesListed(), before + 2 + 2 * CURSOR_PAGES);
    FreeCursors();
    EXPECT_EQ(SurfacesListed(), before);
    EXPECT_EQ(mouse.cursorSurface, nullptr);
    EXPECT_EQ(mouse.tooltipSurface, nullptr);
    for (i32 page = 0; page < CURSOR_PAGES; page++) {
        EXPECT_EQ(mouse.cursorBackground[page], nullptr) << page;
        EXPECT_EQ(mouse.tooltipBackground[page], nullptr) << page;
    }
}

TEST_F(CursorTest, TooltipsUpToTheWidthLimitShowAndAreTextNotFormats)
{
    LoadDemoCursors();
    struct Case {
        std::string text;
        i32 width;
    } cases[] = {
        {std::string(52, 'w'), 318},
        {std::string(53, 'w'), 0},
        {"%s%n%d", 42},
    };
    for (const Case& c : cases) {
        mouse.tooltipWidth = 0;
        SetTooltip(&mouse, c.text.c_str(), 0x1234, 0xFFFF);
        EXPECT_EQ(mouse.tooltipWidth, c.width) << c.text;
    }
    EXPECT_TRUE(Logged("ERROR: Tooltip '" + std::string(53, 'w') + "' too long (324 pixels, limit is 320)\n"));
    SetTooltip(&mouse, "later", 0, 0);
    EXPECT_EQ(mouse.tooltipWidth, 42) << "the shown tooltip stays";
}

TEST_F(CursorTest, TheTooltipStaysOnScreenNearTheEdgesUntilThePointerMoves)
{
    LoadDemoCursors();
    DrawAt(600, 450);
    SetTooltip(&mouse, std::string(20, 'w').c_str(), 0x1234, 0xFFFF);
    DrawAt(600, 450);
    const CursorRectType& at = mouse.tooltipSavedAt[0];
    EXPECT_EQ(at.top, 466) << "near the bottom it sits at 466";
    EXPECT_EQ(at.right, 640) << "it ends by the last column";
    EXPECT_EQ(at.left, 640 - 126);
    DrawAt(300, 100);
    EXPECT_EQ(mouse.tooltipWidth, 0) << "a move drops it";
}

TEST_F(CursorTest, ACursorPastTheCornerIsClippedAndItsBackgroundRestored)
{
    LoadDemoCursors();
    vbkFillSurface(backBuffer, 0x0841, -1, 0, 0, 0);
    DrawAt(639, 479);
    EXPECT_EQ(mouse.drawX, 640 - 24 - 1);
    EXPECT_NE(Pixel16(backBuffer, 639, 479), 0x0841) << "the pointer's tip is drawn at the corner";
    const CursorRectType& saved = mouse.cursorSavedAt[0];
    EXPECT_EQ(saved.right, 640);
    EXPECT_EQ(saved.bottom, 480);
    RestoreCursor(&mouse, 0, 1);
    EXPECT_EQ(Pixel16(backBuffer, 639, 479), 0x0841);
    DrawAt(-30, -30); // a hot spot beyond the pointer would put the picture off screen
    RestoreCursor(&mouse, 0, 1);
}

TEST_F(CursorTest, ASlotsSpeedIsTheDisplayFramesOfEachAnimationFrame)
{
    LoadDemoCursors();
    struct Case {
        u8 speed;
        std::vector<u8> frames;
    } cases[] = {
        {3, {0, 0, 1, 1, 1, 0}},
        {1, {1, 0, 1, 0, 1, 0}},
        {0, {1, 0, 1, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        mouse.slots[CURSOR_POINTER].speed = c.speed;
        mouse.frame = mouse.frameTimer = 0;
        std::vector<u8> frames;
        for (size_t i = 0; i < c.frames.size(); i++) {
            AnimCursor(&mouse, 0, 0);
            frames.push_back(mouse.frame);
        }
        EXPECT_EQ(frames, c.frames) << (int)c.speed;
    }
}

TEST_F(CursorTest, SettingACursorKeepsThePointerWhileTheAlliancePanelIsOpen)
{
    LoadDemoCursors();
    alliancePanelOpen = 1;
    SetCursorType(&mouse, CURSOR_ATTACK);
    EXPECT_EQ(mouse.cursorType, CURSOR_POINTER);
    SetCursorType(&mouse, CURSOR_SCROLL_LEFT);
    EXPECT_EQ(mouse.cursorType, CURSOR_SCROLL_LEFT);
    alliancePanelOpen = 0;
    SetCursorType(&mouse, 22);
    EXPECT_EQ(mouse.cursorType, CURSOR_SCROLL_LEFT);
    EXPECT_TRUE(Logged("SetCursorType: <WARNING> Invalid cursor type set (22)\n"));
}

} // namespace
