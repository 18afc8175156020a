/*
 * Checks the drawing kit of the staging screens down to single pixels: panel shading and build-up,
 * bevels, glow frames, caret, centred text and the scroll bar. Panels are composed as palette
 * indices in a build buffer and reach 16-bit pixels through the shade table, which depends on the
 * background's palette. Most tests open the staging area first, because its fonts, bitmaps and
 * buffers are used in the drawing. They then either compare pixels with the back copy, or step
 * phase frames and scroll messages by hand and compare the state after each step.
 */
#include "fixture.h"

#include "platform/vbk/vbkdisplay.h"
#include "render/canvas2d.h"
#include "staging/drawkit.h"
#include "staging/scrollbar.h"

namespace {

using PanelsTest = StagingTest;

const u8 grey[3] = {128, 128, 128}, black[3] = {0, 0, 0};

// Worked out by hand from the lightening and mixing rule.
TEST_F(PanelsTest, ShadeEntriesMixThePanelColourIntoTheBackground)
{
    // The 16-bit values are the mixed colours with their low bits cut off. (110, 20, 20) in 565 is
    // 13, 5 and 2, so 0x6800 + 0xA0 + 2 = 0x68A2; in 555 green is 2 as well, which gives 0x3442.
    const struct {
        i32 shade, colour;
        const u8* background;
        u16 pixel565, pixel555;
    } cases[] = {
        {8, 4, grey, 0x4428, 0x2208},   // (64, 134, 64): half and half
        {0, 0, grey, 0x7BCF, 0x3DEF},   // (120, 123, 120): almost all background
        {15, 5, black, 0xE71C, 0x739C}, // (226, 226, 226): lightened to white
        {9, 9, black, 0x68A2, 0x3442},  // (110, 20, 20): lightened a seventh
        {8, 2, black, 0x0180, 0x00C0},  // (0, 50, 0)
    };
    for (int layout : {0, 1}) {
        rgb555 = layout;
        for (const auto& c : cases)
            EXPECT_EQ(PanelShadePixel(c.shade, c.colour, c.background), layout ? c.pixel555 : c.pixel565)
                << c.shade << " " << c.colour << " layout " << layout;
    }
}

TEST_F(PanelsTest, TheShadeTableFollowsTheBackgroundPalette)
{
    InitStagingArea();
    ASSERT_NE(stagingArea, nullptr);
    // The table is indexed by shade, colour and background index, the same order as the arguments
    // of PanelShadePixel. The indices are samples from both ends and the middle of the palette.
    for (i32 index : {0, 70, 220})
        EXPECT_EQ(stagingArea->shadeTable[12][3][index], PanelShadePixel(12, 3, stagingArea->backPaletteRGB[index]));
}

TEST_F(PanelsTest, TheCutCornerIsOutsideThePanel)
{
    InitStagingArea();
    ASSERT_NE(stagingArea, nullptr);
    // Corners are numbered as on a numeric keypad: 7 and 9 at the top, 1 and 3 at the bottom, -1
    // for none. The panel covers x 0..299 and y 80..419, so 300 and 420 are already outside. With
    // corner 9 the cut takes the top row from x = 268 on.
    const struct {
        i32 corner, x, y, inside;
    } cases[] = {
        {9, 290, 85, 0}, {9, 270, 85, 1},   {9, 299, 111, 0},  {9, 299, 113, 1}, {9, 267, 80, 1},  {9, 268, 80, 0},
        {1, 0, 419, 0},  {1, 40, 419, 1},   {1, 9, 397, 0},    {1, 10, 397, 1},  {7, 0, 80, 0},    {7, 33, 80, 1},
        {7, 10, 101, 0}, {7, 12, 101, 1},   {3, 299, 419, 0},  {3, 258, 419, 1}, {3, 291, 397, 0}, {3, 290, 397, 1},
        {-1, 0, 80, 1},  {-1, 299, 419, 1}, {-1, 300, 100, 0}, {-1, 10, 420, 0}, {-1, -1, 100, 0}, {-1, 10, 79, 0},
    };
    for (const auto& c : cases) {
        // Panel 0 is set up anew for each case, and the hit test asks for that same index.
        AddStagingPanel(0, 0, 0, 80, 300, 340, 4, c.corner, 0, nullptr, 0);
        EXPECT_EQ(HitStagingPanel(0, c.x, c.y), c.inside) << c.corner << " (" << c.x << ", " << c.y << ")";
    }
}

// An age the panel cannot report, so a callback that did not run would be noticed.
i32 callbackAge = -100;
int callbackCalls;
void NoteAge(i32 age)
{
    callbackAge = age;
    callbackCalls++;
}

// A panel of delay 6 builds from phase frame 6 and clears the same way.
TEST_F(PanelsTest, ADelayedPanelBuildsAndClearsFrameByFrame)
{
    InitStagingArea();
    ASSERT_NE(stagingArea, nullptr);
    StagingAreaType* area = stagingArea;
    // Drops the panels the roster screen set up, so that the new one is panels[0] and nothing else
    // draws.
    area->panelCount = 0;
    AddStagingPanel(0, 6, 100, 100, 120, 60, -1, 9, 0, NoteAge, 1);
    area->panels[0].shade = 0;
    area->phase = PHASE_FADEIN;
    callbackCalls = 0;
    std::vector<i32> shades;
    for (area->phaseFrames = 0; area->phaseFrames < 16; area->phaseFrames++) {
        // The screen's frame count runs 100 ahead of the phase's, which shows which of the two
        // builtFrame is taken from.
        area->screenFrames = 100 + area->phaseFrames;
        UpdateStagingPanels();
        shades.push_back(area->panels[0].shade);
        // The panel is finished in frame 13, and the callback starts in the frame after that.
        if (area->phaseFrames < 14) {
            EXPECT_EQ(callbackCalls, 0) << area->phaseFrames;
        }
    }
    // Shade 15 appears in frame 6 and falls by one a frame until it rests at 8 in frame 13. That
    // is screen frame 113, so the callbacks in frames 14 and 15 get the ages 1 and 2.
    EXPECT_EQ(shades, (std::vector<i32>{0, 0, 0, 0, 0, 0, 15, 14, 13, 12, 11, 10, 9, 8, 8, 8}));
    EXPECT_EQ(area->panels[0].builtFrame, 113);
    EXPECT_EQ(callbackCalls, 2);
    EXPECT_EQ(callbackAge, 2);
    // Built into the back copy: the panel's resting look is there.
    u16 inside = area->backCopy[130 * 640 + 130];
    EXPECT_EQ(inside, area->shadeTable[8][1][area->backPixels[130 * 640 + 130]]);

    area->phase = PHASE_FADEOUT;
    shades.clear();
    std::vector<int> backgroundFrames;
    for (area->phaseFrames = 0; area->phaseFrames < 21; area->phaseFrames++) {
        UpdateStagingPanels();
        shades.push_back(area->panels[0].shade);
        backgroundFrames.push_back(Pixel16(backBuffer, 130, 130) ==
                                   area->backPalette16[area->backPixels[130 * 640 + 130]]);
    }
    // The count down from 8 starts after the delay: frame 7 shows 7 and frame 14 shows 0. It then
    // runs on below zero and stops at -4 in frame 18.
    EXPECT_EQ(shades, (std::vector<i32>{8, 8, 8, 8, 8, 8, 8, 7, 6, 5, 4, 3, 2, 1, 0, -1, -2, -3, -4, -4, -4}));
    // Shades -1 and -2 stand for the bare background, so the panel is gone from the back buffer in
    // these two frames.
    EXPECT_EQ(backgroundFrames[15], 1);
    EXPECT_EQ(backgroundFrames[16], 1);
    EXPECT_EQ(backgroundFrames[7], 0);
}

// The last argument of AddStagingPanel is 0 here and 1 in the test before. With 0 the panel goes
// into the back buffer at the time of drawing, and the back copy keeps the plain background.
TEST_F(PanelsTest, APanelThatIsNotCachedIsComposedEveryRunningFrame)
{
    InitStagingArea();
    ASSERT_NE(stagingArea, nullptr);
    stagingArea->panelCount = 0;
    AddStagingPanel(0, 0, 200, 200, 64, 64, -1, -1, 1, nullptr, 0);
    stagingArea->phase = PHASE_RUN;
    // The back buffer must hold the plain background first, since only the panel is drawn over it.
    BlitBackCopy();
    UpdateStagingPanels();
    // The ninth argument, 1, moves the panel from colour 1 to colour 6.
    EXPECT_EQ(Pixel16(backBuffer, 230, 230), stagingArea->shadeTable[8][6][stagingArea->backPixels[230 * 640 + 230]]);
    EXPECT_EQ(stagingArea->backCopy[230 * 640 + 230],
              stagingArea->backPalette16[stagingArea->backPixels[230 * 640 + 230]]);
}

// Open side 8: no top border and no top corners; the side borders run the whole height.
TEST_F(PanelsTest, AnOpenSideHasNoBorder)
{
    InitStagingArea();
    ASSERT_NE(stagingArea, nullptr);
    DrawStagingPanel(100, 100, 100, 50, 8, -1, 8, 0, 0);
    const u8* build = stagingArea->buildBuffer;
    const u8* bits = stagingArea->panelBits;
    // The top row shows the panel's inner colour 1 where a border would be, and the side borders
    // reach up to it at columns 0 and 99.
    EXPECT_EQ(build[0 * BUILD_BUFFER_WIDTH + 50], 1);
    EXPECT_EQ(build[0 * BUILD_BUFFER_WIDTH + 0], bits[32 * 128 + 24]);
    EXPECT_EQ(build[0 * BUILD_BUFFER_WIDTH + 99], bits[32 * 128 + 39]);
    EXPECT_EQ(build[49 * BUILD_BUFFER_WIDTH + 50], bits[39 * 128 + 8]);
    // With -1 no side is open, so the top border is back. The second colour set adds 5 to the
    // index taken from the bitmap.
    DrawStagingPanel(100, 100, 100, 50, -1, -1, 8, 1, 0);
    EXPECT_EQ(build[0 * BUILD_BUFFER_WIDTH + 50], bits[32 * 128 + 48] + 5);
}

// Panels and boxes past the screen's edges, or larger than the build buffer, stay inside both.
TEST_F(PanelsTest, DrawingPastTheEdgesStaysInside)
{
    InitStagingArea();
    ASSERT_NE(stagingArea, nullptr);
    DrawStagingPanel(600, 440, 300, 200, -1, 3, 8, 0, 1);
    DrawStagingPanel(-50, -40, 640, 480, -1, 7, 15, 1, 1);
    // Smaller than the cut corner itself, which takes 32 pixels from a panel's top row.
    DrawStagingPanel(10, 10, 20, 10, -1, 9, 8, 0, 0);
    DrawGlowFrame(-5, -5, 700, 500, 255, 1);
    DrawPanelBevel(0, 0, 639, 479, 1, 0);
    DrawCheckBox(630, 470, 660, 500, 0x1234, 0xFFFF);
    DrawScrollBar(620, -10, 660, 490, 100, 0, 17, 3000, 2990, 255, -1, -1);
    BlitBackCopyRect(-10, -10, 1000, 1000);
    DrawBackgroundRect(600, 400, 900, 900);
    DrawClippedText(stagingArea->font13Lo, 630, 475, std::string(1000, 'W').c_str(), 2000);
    DrawCentredText(stagingArea->font13Lo, 0, 0, 640, 480, std::string(1000, 'W').c_str(), 1000, 0);
    // No pixel is compared: the test passes when the calls return. A write outside the buffers
    // would have to show as a crash or in a memory checker.
    SUCCEED();
}

TEST_F(PanelsTest, NothingIsDrawnWhenTheBackBufferCannotBeLocked)
{
    InitStagingArea();
    ASSERT_NE(stagingArea, nullptr);
    HostSurfaceDescType desc = {};
    desc.size = SURFACE_DESC_SIZE;
    // Holding the lock here makes the drawing functions' own attempt fail, so they have to give up
    // without writing.
    ASSERT_EQ(HostLockSurface(backBuffer, nullptr, &desc, HDDLOCK_WAIT), HDD_OK);
    // The pitch is in bytes, so it is halved to step in 16-bit pixels. The point (100, 100) lies
    // within the panel and the check box drawn below.
    u16 before = ((u16*)desc.surface)[100 * desc.pitch / 2 + 100];
    DrawStagingPanel(50, 50, 200, 200, -1, -1, 8, 0, 0);
    DrawGlowFrame(90, 90, 110, 110, 255, 0);
    DrawCheckBox(95, 95, 105, 105, 0xFFFF, -1);
    EXPECT_EQ(((u16*)desc.surface)[100 * desc.pitch / 2 + 100], before);
    // Given back before the fixture tears the display down.
    HostUnlockSurface(backBuffer);
}

TEST_F(PanelsTest, ACheckBoxHasItsBevelFillAndCross)
{
    for (int layout : {0, 1}) {
        SCOPED_TRACE(layout);
        rgb555 = layout;
        TestDisplay own;
        HostSurfaceType* surface = own.Make(40, 40, 6);
        HostSurfaceDescType desc = {};
        desc.size = SURFACE_DESC_SIZE;
        ASSERT_EQ(HostLockSurface(surface, nullptr, &desc, HDDLOCK_WAIT), HDD_OK);
        // Marks the whole surface with 0xAAAA, so an untouched pixel can be told from a black one.
        std::memset(desc.surface, 0xAA, (std::size_t)desc.pitch * 40);
        DrawBevelBox(&desc, 10, 10, 19, 19, 0x0011, 0x7777);
        HostUnlockSurface(surface);
        // The same two greens in both layouts: 64 is 0x0200 in 565 and 0x0100 in 555, and 180 is
        // 0x05A0 and 0x02C0.
        u16 dark = layout ? 0x0100 : 0x0200, light = layout ? 0x02C0 : 0x05A0;
        // From the inside out: the box covers 10..19, a black ring lies at 9 and 20, and the bevel
        // at 8 and 21 is dark on the left and light on the right and below. At 7 nothing is drawn
        // any more.
        EXPECT_EQ(Pixel16(surface, 9, 9), 0);
        EXPECT_EQ(Pixel16(surface, 9, 19), 0);
        EXPECT_EQ(Pixel16(surface, 8, 8), dark);
        EXPECT_EQ(Pixel16(surface, 8, 20), dark);
        EXPECT_EQ(Pixel16(surface, 20, 15), 0);
        EXPECT_EQ(Pixel16(surface, 21, 8), light);
        EXPECT_EQ(Pixel16(surface, 15, 21), light);
        // Just right of the diagonal's start the fill still shows, so the stroke is not thickened
        // sideways or upwards.
        EXPECT_EQ(Pixel16(surface, 11, 10), 0x0011);
        for (int i = 0; i < 10; i++) {
            EXPECT_EQ(Pixel16(surface, 10 + i, 10 + i), 0x7777);
            EXPECT_EQ(Pixel16(surface, 19 - i, 10 + i), 0x7777);
        }
        // The strokes are two pixels high: the pixel below a diagonal one belongs to the cross
        // too. At the last row this stops, and (19, 20) keeps the black of the ring.
        EXPECT_EQ(Pixel16(surface, 10, 11), 0x7777);
        EXPECT_EQ(Pixel16(surface, 18, 19), 0x7777);
        EXPECT_EQ(Pixel16(surface, 19, 20), 0);
        EXPECT_EQ(Pixel16(surface, 7, 7), 0xAAAA);
    }
}

TEST_F(PanelsTest, AGlowFrameHasABrightInnerRingAndADimOuterOne)
{
    InitStagingArea();
    ASSERT_NE(stagingArea, nullptr);
    BlitBackCopy();
    DrawGlowFrame(100, 100, 110, 105, 255, 0);
    // At strength 255 the inner ring is green 254 and the outer one 194.
    u16 bright = DisplayPixel(0, 254, 0), dim = DisplayPixel(0, 194, 0);
    EXPECT_EQ(Pixel16(backBuffer, 105, 99), bright);
    EXPECT_EQ(Pixel16(backBuffer, 99, 102), bright);
    EXPECT_EQ(Pixel16(backBuffer, 105, 98), dim);
    EXPECT_EQ(Pixel16(backBuffer, 112, 103), dim);
    // The inner ring's corners take the dim colour and the outer ring's corners stay background,
    // which rounds the frame off. The frame's coordinates are inclusive: right edge 110 puts the
    // rings at 111 and 112.
    EXPECT_EQ(Pixel16(backBuffer, 99, 99), dim);
    EXPECT_EQ(Pixel16(backBuffer, 111, 106), dim);
    EXPECT_EQ(Pixel16(backBuffer, 98, 98), stagingArea->backCopy[98 * 640 + 98]);
    EXPECT_EQ(Pixel16(backBuffer, 105, 102), stagingArea->backCopy[102 * 640 + 105]);
    // Strength 0 with the last argument set still gives a visible ring, of green 160.
    DrawGlowFrame(200, 200, 210, 210, 0, 1);
    EXPECT_EQ(Pixel16(backBuffer, 205, 199), DisplayPixel(0, 160, 0));
}

TEST_F(PanelsTest, TheCaretShowsInTheSecondHalfOfEverySecond)
{
    InitStagingArea();
    ASSERT_NE(stagingArea, nullptr);
    PFontType* font = stagingArea->font13Hi;
    // The caret stands 3 pixels behind the end of the text, one bright column and a dimmer one to
    // its right.
    i32 x = 100 + 3 + PFontStringWidth(font, "Ab");
    const struct {
        u32 millisecond;
        int shown;
    } cases[] = {{0, 0}, {499, 0}, {500, 1}, {999, 1}};
    for (const auto& c : cases) {
        BlitBackCopy();
        // Moves the clock on to the wanted millisecond of a second. At 700 with 499 wanted it
        // advances 799, to 1499. Adding 1000 first keeps the unsigned difference from wrapping.
        HostAdvanceClock((1000 + c.millisecond - HostGetTicks() % 1000) % 1000);
        DrawTextCaret(font, 100, 50, "Ab");
        EXPECT_EQ(Pixel16(backBuffer, x, 55) == DisplayPixel(0, 255, 0), c.shown) << c.millisecond;
        EXPECT_EQ(Pixel16(backBuffer, x + 1, 55) == DisplayPixel(0, 180, 0), c.shown) << c.millisecond;
    }
}

TEST_F(PanelsTest, CentredTextGrowsFromTheMiddleOrTypesOutInPlace)
{
    InitStagingArea();
    ASSERT_NE(stagingArea, nullptr);
    PFontType* font = stagingArea->font13Hi;
    const char* text = "ABCDEFGHIJ";
    auto leftmost = [](i32 halfChars, i32 measureShown, const char* shown) {
        // Wipes the text of the call before, which would otherwise be found instead.
        BlitBackCopy();
        DrawCentredText(stagingArea->font13Hi, 100, 100, 300, 40, shown, halfChars, measureShown);
        // Columns are the outer loop, so the first differing pixel found is the leftmost one; -1
        // means nothing was drawn.
        for (i32 x = 0; x < 640; x++)
            for (i32 y = 100; y < 140; y++)
                if (Pixel16(backBuffer, x, y) != stagingArea->backCopy[y * 640 + x])
                    return x;
        return -1;
    };
    // Five half characters are all ten letters. With measureShown 0 a shorter part starts where
    // the whole text would. With 1 the first six letters are centred by their own width and so
    // start further right.
    i32 whole = leftmost(5, 0, text);
    EXPECT_EQ(leftmost(3, 0, text), whole);
    EXPECT_EQ(leftmost(3, 1, text), leftmost(3, 0, "ABCDEF"));
    EXPECT_GT(leftmost(3, 1, text), whole);
    EXPECT_EQ(leftmost(0, 1, text), -1);
    (void)font;
}

// The thumb and its arrows over a track of 291 - 23 = 268 pixels.
TEST_F(PanelsTest, TheThumbStandsInProportion)
{
    // The track runs from 126 to 394. 17 of 34 rows give 268 * 17 / 34 = 134 pixels. A very long
    // list keeps a thumb of 2 pixels, which at the last row ends at 394. A list that fits, or an
    // empty one, fills the track.
    const struct {
        i32 visible, total, first, top, len;
    } cases[] = {
        {17, 17, 0, 126, 268},   {17, 5, 0, 126, 268},        {17, 34, 0, 126, 134}, {17, 34, 17, 260, 134},
        {17, 100000, 0, 126, 2}, {17, 100000, 99983, 392, 2}, {0, 0, 0, 126, 268},
    };
    for (const auto& c : cases) {
        i32 top, len;
        ScrollThumb(114, 405, c.visible, c.total, c.first, &top, &len);
        EXPECT_EQ(top, c.top) << c.total << " " << c.first;
        EXPECT_EQ(len, c.len) << c.total << " " << c.first;
    }
}

struct ScrollStepType {
    i32 msg, x, y;
    u32 advanceMs; // before the message
    i32 firstAfter;
    i32 taken;
    u8 mode;
};

// A list of 40 rows, 17 shown, in the roster's bar (272, 114)-(289, 405).
void PlayScrollSteps(i32 first, const std::vector<ScrollStepType>& steps)
{
    // One panel serves the whole run, because the held part and its mode are carried in it from
    // message to message.
    StagingPanelType panel = {};
    for (std::size_t i = 0; i < steps.size(); i++) {
        const ScrollStepType& s = steps[i];
        HostAdvanceClock(s.advanceMs);
        i32 taken = ScrollBarInput(s.msg, s.x, s.y, 272, 114, 289, 405, 17, 40, &first, &panel);
        EXPECT_EQ(first, s.firstAfter) << "step " << i;
        EXPECT_EQ(taken, s.taken) << "step " << i;
        EXPECT_EQ(panel.scrollMode, s.mode) << "step " << i;
        // The three held flags have to agree with the mode, so at most one of them is set.
        EXPECT_EQ(panel.upHeld, s.mode == SCROLL_UP_HELD) << "step " << i;
        EXPECT_EQ(panel.downHeld, s.mode == SCROLL_DOWN_HELD) << "step " << i;
        EXPECT_EQ(panel.thumbHeld, s.mode == SCROLL_THUMB_HELD) << "step " << i;
    }
}

const i32 DOWN = HMSG_LBUTTONDOWN, UP = HMSG_LBUTTONUP, MOVE = HMSG_MOUSEMOVE, TICK = SCROLL_REPEAT_TICK;

TEST_F(PanelsTest, ScrollArrowsMoveOnceAndRepeatEvery70Milliseconds)
{
    InitStagingArea();
    ASSERT_NE(stagingArea, nullptr);
    // A press moves one row at once. The repeat needs more than 70 ms: nothing at 70, a row at 71.
    // A mouse move is taken but does not scroll, so the tick after it does. Row 23 = 40 - 17 is
    // the end, and a release counts anywhere on the screen.
    PlayScrollSteps(20, {
                            {DOWN, 280, 400, 0, 21, 1, SCROLL_DOWN_HELD},
                            {TICK, 0, 0, 70, 21, 1, SCROLL_DOWN_HELD},
                            {TICK, 0, 0, 1, 22, 1, SCROLL_DOWN_HELD},
                            {MOVE, 0, 0, 200, 22, 1, SCROLL_DOWN_HELD},
                            {TICK, 0, 0, 0, 23, 1, SCROLL_DOWN_HELD},
                            {TICK, 0, 0, 71, 23, 1, SCROLL_DOWN_HELD},
                            {TICK, 0, 0, 71, 23, 1, SCROLL_DOWN_HELD},
                            {UP, 280, 400, 0, 23, 1, SCROLL_IDLE},
                            {TICK, 0, 0, 100, 23, 0, SCROLL_IDLE},
                            {DOWN, 272, 114, 0, 22, 1, SCROLL_UP_HELD},
                            {TICK, 0, 0, 71, 21, 1, SCROLL_UP_HELD},
                            {UP, 0, 0, 0, 21, 1, SCROLL_IDLE},
                        });
}

TEST_F(PanelsTest, AnArrowAtTheEndOfTheListFallsThroughToTheTrack)
{
    InitStagingArea();
    ASSERT_NE(stagingArea, nullptr);
    // At the top the up arrow is no arrow; at the end the down arrow is none.
    PlayScrollSteps(0, {{DOWN, 280, 118, 0, 0, 0, SCROLL_IDLE}, {DOWN, 290, 400, 0, 0, 0, SCROLL_IDLE}});
    // 23 = 40 - 17 is the last possible first row, so the press changes nothing and is not
    // reported as taken.
    PlayScrollSteps(23, {{DOWN, 280, 400, 0, 23, 0, SCROLL_IDLE}});
}

// A press beside the thumb pages by 17 within 0..23: 0, 17, 23, 6, 0. Grabbing it at y = 130 and
// moving to 197 is 67 pixels, or 67 * 40 / 268 = 10 rows. Further moves stop at the list's ends.
TEST_F(PanelsTest, TheTrackPagesAndTheThumbDrags)
{
    InitStagingArea();
    ASSERT_NE(stagingArea, nullptr);
    // Thumb of 268 * 17 / 40 = 113 pixels; at first 0 it covers 126..238.
    PlayScrollSteps(0, {
                           {DOWN, 280, 300, 0, 17, 0, SCROLL_IDLE},
                           {DOWN, 280, 390, 0, 23, 0, SCROLL_IDLE},
                           {DOWN, 280, 130, 0, 6, 0, SCROLL_IDLE},
                           {DOWN, 280, 127, 0, 0, 0, SCROLL_IDLE},
                           {DOWN, 280, 130, 0, 0, 0, SCROLL_THUMB_HELD},
                           {MOVE, 280, 197, 0, 10, 1, SCROLL_THUMB_HELD},
                           {MOVE, 280, 400, 0, 23, 1, SCROLL_THUMB_HELD},
                           {MOVE, 280, 10, 0, 0, 1, SCROLL_THUMB_HELD},
                           {UP, 280, 10, 0, 0, 1, SCROLL_IDLE},
                       });
}

TEST_F(PanelsTest, AListThatFillsItsViewCannotBeDragged)
{
    InitStagingArea();
    ASSERT_NE(stagingArea, nullptr);
    StagingPanelType panel = {};
    i32 first = 0;
    // The thumb fills the track and can be grabbed, but 17 - 17 = 0 leaves no row to scroll to.
    EXPECT_EQ(ScrollBarInput(DOWN, 280, 200, 272, 114, 289, 405, 17, 17, &first, &panel), 0);
    EXPECT_EQ(panel.scrollMode, SCROLL_THUMB_HELD);
    ScrollBarInput(MOVE, 280, 390, 272, 114, 289, 405, 17, 17, &first, &panel);
    EXPECT_EQ(first, 0);
}

TEST_F(PanelsTest, AHeldPartConfinesThePointerUntilItIsReleased)
{
    InitStagingArea();
    ASSERT_NE(stagingArea, nullptr);
    StagingPanelType panel = {};
    i32 first = 5;
    HostRectType clip = {};
    // The first row is 5, so the up arrow is live. The pointer is confined to the arrow's 8 pixels
    // of height, not to the whole bar.
    ScrollBarInput(DOWN, 280, 116, 272, 114, 289, 405, 17, 40, &first, &panel);
    ASSERT_EQ(HostGetCursorClip(&clip), 1);
    EXPECT_EQ(clip.left, 272);
    EXPECT_EQ(clip.top, 114);
    EXPECT_EQ(clip.right, 289);
    EXPECT_EQ(clip.bottom, 122);
    ScrollBarInput(UP, 280, 116, 272, 114, 289, 405, 17, 40, &first, &panel);
    EXPECT_EQ(HostGetCursorClip(&clip), 0);
}

TEST_F(PanelsTest, TheConfinedRectangleScalesWithTheWindow)
{
    const HostRectType arrow = {272, 114, 289, 122};
    // Enlarging uses whole factors and centres the 640 by 480 picture. 1600 by 1000 fits it twice,
    // with margins of 160 and 20, so left is 272 * 2 + 160 = 704. In the halved window odd values
    // round down: 289 becomes 144.
    const struct {
        int width, height;
        HostRectType expected;
    } cases[] = {
        {640, 480, {272, 114, 289, 122}},   {1280, 960, {544, 228, 578, 244}},
        {1600, 1000, {704, 248, 738, 264}}, // twice, centred across
        {800, 500, {352, 124, 369, 132}},   // once, centred both ways
        {320, 240, {136, 57, 144, 61}},     // halved
    };
    for (const auto& c : cases) {
        HostRectType out;
        HostScreenRectInWindow(&arrow, c.width, c.height, &out);
        EXPECT_EQ(out.left, c.expected.left) << c.width;
        EXPECT_EQ(out.top, c.expected.top) << c.width;
        EXPECT_EQ(out.right, c.expected.right) << c.width;
        EXPECT_EQ(out.bottom, c.expected.bottom) << c.width;
    }
}

} // namespace
