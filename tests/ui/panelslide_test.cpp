// The panels' slide-in and slide-out, watched flip by flip, and the keyed
// rectangle blits.
#include "session/mode.h"
#include "host/clock.h"
#include "platform/qmt_display.h"
#include "platform/vbk/vbksurface.h"
#include "ui/panelslide.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Raw 16-bit values, compared exactly and the same in both layouts. Panel columns run from 0x0100
// to 0x02E9, so neither value can be mistaken for one of them.
constexpr u16 BACKGROUND = 0x0007;
constexpr u16 STRIP_EDGE = 0x0020;

// What each flip showed: the strip's left edge (-1 without a strip), and
// whether anything but the background lay right of the strip.
struct FlipSeenType {
    i32 stripLeft;
    bool panelBeforeStrip;
    bool remnant;
};
// Shared by the whole file because the flip observer is a plain function with no test object to
// write to.
std::vector<FlipSeenType> flipsSeen;

// Gives each column its own colour, so a pixel tells which part of the panel it came from: column
// 489 is 0x02E9.
u16 PanelColumn(i32 x)
{
    return (u16)(0x0100 + x);
}

// Samples row 240 alone, which is enough because the panel and the strip are filled in full-height
// columns.
void WatchFlip(const HostSurfaceType* front)
{
    FlipSeenType seen = {-1, false, false};
    for (i32 x = 0; x < front->width && seen.stripLeft < 0; x++)
        if (Pixel16(front, x, 240) == STRIP_EDGE)
            seen.stripLeft = x;
    // An edge at 0 has no pixel to its left and a missing strip gives -1, so both skip the read
    // and leave the flag false.
    if (seen.stripLeft > 0)
        seen.panelBeforeStrip = Pixel16(front, seen.stripLeft - 1, 240) == PanelColumn(PANEL_WIDTH - 1);
    // The strip's other columns are key and let the background through, so the scan can start
    // right after the edge. Without a strip it covers the row from 0, and a panel left behind
    // counts as a remnant.
    for (i32 x = seen.stripLeft < 0 ? 0 : seen.stripLeft + 1; x < front->width; x++)
        if (Pixel16(front, x, 240) != BACKGROUND)
            seen.remnant = true;
    flipsSeen.push_back(seen);
}

struct PanelSlideTest : DisplayPictureTest {
    HostSurfaceType* panel = nullptr;
    HostSurfaceType* strip = nullptr;
    void SetUp() override
    {
        DisplayPictureTest::SetUp();
        HostSetManualClock(1); // the slides' waits for the refresh pass at once
        framecount = 0;
        oddFrame = 0;
        panel = Plain(PANEL_WIDTH, PANEL_HEIGHT);
        for (i32 x = 0; x < PANEL_WIDTH; x++)
            vbkFillSurface(panel, PanelColumn(x), x, 0, x + 1, PANEL_HEIGHT);
        // Only the strip's first column shows: the rest is the key.
        strip = Plain(PANEL_STRIP_WIDTH, PANEL_HEIGHT, rgb555 ? 0x7C1F : 0xF81F);
        vbkFillSurface(strip, STRIP_EDGE, 0, 0, 1, PANEL_HEIGHT);
        vbkFillSurface(frontBuffer, BACKGROUND, -1, 0, 0, 0);
        // A colour unlike the front's, so a flip that showed the back buffer as it was would be
        // marked as a remnant.
        vbkFillSurface(backBuffer, 0x5555, -1, 0, 0, 0);
        flipsSeen.clear();
        HostSetFlipObserver(WatchFlip);
    }
    void TearDown() override
    {
        HostSetFlipObserver(nullptr);
        HostSetManualClock(0);
        framecount = 0;
        oddFrame = 0;
        DisplayPictureTest::TearDown();
    }
    static std::vector<i32> StripEdges()
    {
        std::vector<i32> edges;
        for (const FlipSeenType& seen : flipsSeen)
            edges.push_back(seen.stripLeft);
        return edges;
    }
};

// Each step closes about an eighth of the way left to 490: 61 first, then 54 more to 115, then 47
// more to 162. Near the end the rounded edge repeats, so the list pins the number of flips too.
TEST_P(PanelSlideTest, SlideInDeceleratesIntoPlaceAndCountsItsFrames)
{
    framecount = 100;
    ShowPanel(panel, strip);
    const std::vector<i32> widths = {61,  115, 162, 203, 239, 270, 298, 322, 343, 361, 377, 391, 404,
                                     415, 424, 432, 440, 446, 451, 456, 461, 464, 468, 470, 473, 475,
                                     477, 479, 480, 481, 482, 483, 484, 485, 486, 486, 487, 487, 488,
                                     488, 488, 488, 489, 489, 489, 489, 489, 489, 490};
    EXPECT_EQ(StripEdges(), widths);
    for (const FlipSeenType& seen : flipsSeen) {
        EXPECT_TRUE(seen.panelBeforeStrip);
        EXPECT_FALSE(seen.remnant);
    }
    EXPECT_EQ(framecount, 100 + 49);
    // 49 flips, an odd number, turn the 0 from SetUp into 1.
    EXPECT_EQ(oddFrame, 1);
    // At rest: the panel's columns 0 to 489, the strip from 490, the saved picture from 562.
    EXPECT_EQ(Pixel16(frontBuffer, 0, 10), PanelColumn(0));
    EXPECT_EQ(Pixel16(frontBuffer, 489, 10), PanelColumn(489));
    EXPECT_EQ(Pixel16(frontBuffer, 490, 10), STRIP_EDGE);
    EXPECT_EQ(Pixel16(frontBuffer, 562, 10), BACKGROUND);
    EXPECT_EQ(Listed().back(), "ConsoleBkg");
    RemovePanel(panel, strip);
}

TEST_P(PanelSlideTest, SlideOutAcceleratesAndRestoresTheSavedPicture)
{
    ShowPanel(panel, strip);
    vbkBltSurface(backBuffer, frontBuffer, 0, 0);
    flipsSeen.clear();
    i32 frames = framecount;
    u8 parity = oddFrame;
    RemovePanel(panel, strip);
    std::vector<i32> widths = {489, 488, 487, 487, 486, 485, 483, 481, 479, 476, 472, 468, 462,
                               455, 446, 435, 422, 404, 383, 356, 322, 280, 228, 162, 80,  -1};
    EXPECT_EQ(StripEdges(), widths);
    // The last flip has no strip, which leaves its panelBeforeStrip false, so it is checked apart.
    for (std::size_t i = 0; i + 1 < flipsSeen.size(); i++) {
        EXPECT_TRUE(flipsSeen[i].panelBeforeStrip) << i;
        EXPECT_FALSE(flipsSeen[i].remnant) << i;
    }
    EXPECT_FALSE(flipsSeen.back().remnant) << "panel or strip left on screen";
    // Unlike the slide-in, the slide-out leaves both counters as it found them.
    EXPECT_EQ(framecount, frames);
    EXPECT_EQ(oddFrame, parity);
    for (const std::string& name : Listed())
        EXPECT_NE(name, "ConsoleBkg");
}

TEST_P(PanelSlideTest, KeyedBlitSkipsMagentaInBothWays)
{
    u16 magenta = rgb555 ? 0x7C1F : 0xF81F;
    HostSurfaceType* source = Plain(4, 4, magenta);
    vbkFillSurface(source, 0, 1, 1, 3, 3); // black is drawn
    HostSurfaceType* viaDisplay = Plain(8, 8, 0x1111);
    HostSurfaceType* viaSoftware = Plain(8, 8, 0x1111);
    BltRectKeyed(source, viaDisplay, 0, 0, 4, 4, 2, 2, 6, 6, 1);
    // A destination that leaves the surface is refused by the display: the
    // software copy clips it instead.
    BltRectKeyed(source, viaSoftware, 0, 0, 4, 4, 2, 2, 9, 6, 1);
    for (i32 y = 0; y < 8; y++)
        for (i32 x = 0; x < 8; x++) {
            // The black source pixels 1 and 2 land at 3 and 4, two further on. The same picture is
            // expected for the destination that ends at 9, so that one must be cut off at the edge
            // and not stretched to seven columns.
            u16 expected = x >= 3 && x < 5 && y >= 3 && y < 5 ? 0 : 0x1111;
            EXPECT_EQ(Pixel16(viaDisplay, x, y), expected) << x << "," << y;
            EXPECT_EQ(Pixel16(viaSoftware, x, y), expected) << x << "," << y;
        }
    // Unkeyed, the magenta is copied.
    BltRectKeyed(source, viaDisplay, 0, 0, 4, 4, 2, 2, 6, 6, 0);
    EXPECT_EQ(Pixel16(viaDisplay, 2, 2), magenta);
}

INSTANTIATE_TEST_SUITE_P(BothFormats, PanelSlideTest, ::testing::Values(0, 1));

} // namespace
