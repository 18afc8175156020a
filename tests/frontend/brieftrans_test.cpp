/*
 * Runs the briefing picture transitions tick by tick and compares their progress values and the
 * pixels they leave in the back buffer. The fixture holds one effect and a dissolve table, which
 * it publishes through the global briefInfo. Place gives the effect a position and a fresh
 * one-colour picture, and Run then steps ApplyTransition until it reports the end. Other tests
 * call the masked copies, the fade and the border drawing directly. Everything runs once for each
 * 16-bit pixel layout.
 */
#include "briefpage_fixture.h"
#include "frontend/brieftrans.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Two distinct values, so a single pixel tells whether the picture was drawn there.
enum : u16 { BACKGROUND = 0x0042, PICTURE = 0x0777 };

struct TransitionTest : BriefPageFixture, ::testing::WithParamInterface<bool> {
    BriefInfo info{};
    std::vector<u8> table = std::vector<u8>(BRIEF_DISSOLVE_SIZE);
    BriefingEffectType effect{};
    void SetUp() override
    {
        SetUpLayout(GetParam());
        // 7 is odd, so every full run of 256 entries holds each threshold once. Entry 37, for
        // example, is 259 % 256 = 3.
        for (std::size_t i = 0; i < table.size(); i++)
            table[i] = (u8)(i * 7 % 256);
        info.dissolveTable = table.data();
        briefInfo = &info;
        effect.colourKey = -1;
        effect.targetSurface = backBuffer;
    }
    void Place(i32 x, i32 y, i32 width, i32 height)
    {
        effect.x = x, effect.y = y, effect.width = width, effect.height = height;
        effect.surface = Picture(width, height, [](int, int) { return (u16)PICTURE; });
        ASSERT_NE(effect.surface, nullptr);
    }
    // The progress after each step up to the one that finishes (at most limit).
    std::vector<i32> Run(i32 kind, u8 direction, i32 step, int limit = 300)
    {
        // Progress starts at nought whatever the direction; the first ApplyTransition call sets
        // the real starting value. A run as long as the limit stands for a transition that did not
        // finish.
        BriefTransitionStateType transition = {kind, 0, direction, 0, step};
        std::vector<i32> progress;
        for (int i = 0; i < limit; i++) {
            int finished = ApplyTransition(&effect, &transition);
            progress.push_back(transition.progress);
            if (finished)
                break;
        }
        return progress;
    }
};

// A picture 160 wide at x 0 starts at -160. A quarter of that is 40, giving -120, then 30 gives
// -90 and 22 gives -68, with fractions dropped and at least one pixel a tick. From the top, y 20
// and height 120 make the start -140.
TEST_P(TransitionTest, SlidesStepAsTheirFormulasSayAndDrawOnlyInTheTicksThatDoNotFinish)
{
    const struct {
        i32 kind;
        u8 direction;
        i32 x, y;
        std::vector<i32> progress;
    } cases[] = {
        // In from the left edge to a picture at the viewport's left edge, a quarter of the way a tick.
        {BTRANS_SLIDELEFT,
         0,
         0,
         0,
         {-120, -90, -68, -51, -39, -30, -23, -18, -14, -11, -9, -7, -6, -5, -4, -3, -2, -1, 0}},
        // Out to the left, at least 8 pixels a tick, until wholly past the edge.
        {BTRANS_SLIDELEFT, 1, 0, 0, {-8, -16, -24, -32, -40, -50, -62, -77, -96, -120, -150, -187}},
        {BTRANS_SLIDERIGHT, 0, 453, 0, {120, 90, 68, 51, 39, 30, 23, 18, 14, 11, 9, 7, 6, 5, 4, 3, 2, 1, 0}},
        {BTRANS_SLIDERIGHT, 1, 453, 0, {8, 16, 24, 32, 40, 50, 62, 77, 96, 120, 150, 187}},
        {BTRANS_SLIDETOP, 0, 0, 20, {-105, -79, -60, -45, -34, -26, -20, -15, -12, -9, -7, -6, -5, -4, -3, -2, -1, 0}},
        {BTRANS_SLIDEBOTTOM, 1, 0, 310, {8, 16, 24, 32, 40, 50, 62, 77, 96, 120, 150}},
    };
    for (const auto& c : cases) {
        Place(c.x, c.y, 160, 120);
        BriefTransitionStateType transition = {c.kind, 0, c.direction, 0, 0};
        bool vertical = c.kind == BTRANS_SLIDETOP || c.kind == BTRANS_SLIDEBOTTOM;
        std::vector<i32> progress;
        for (int i = 0; i < 100; i++) {
            // Cleared on each tick, so the pixel checked below can only come from this tick's
            // drawing.
            FillPixels(backBuffer, BACKGROUND);
            int finished = ApplyTransition(&effect, &transition);
            i32 p = transition.progress;
            progress.push_back(p);
            // The picture's top-left pixel where it is drawn, when that lies in the viewport.
            i32 left = c.x + 6 + (vertical ? 0 : p), top = c.y + 8 + (vertical ? p : 0);
            // The viewport covers x 6 to 618 and y 8 to 437. A corner that has slid outside it
            // cannot be checked.
            if (left >= 6 && left < 619 && top >= 8 && top < 438) {
                EXPECT_EQ(Back(left, top), finished ? (u16)BACKGROUND : (u16)PICTURE) << c.kind << " " << p;
            }
            if (finished)
                break;
        }
        EXPECT_EQ(progress, c.progress) << c.kind << " " << (int)c.direction;
        // Place makes a new picture for the next case and does not release this one.
        releaseSurface(effect.surface);
    }
}

// Dissolve and fade run between 0 and 255 and are clamped at both ends, so 55 less 100 gives 0.
// Shutters run over the levels 0 to 15 and finish on passing them: rising they end at 16, falling
// they start from 15 and end at -1.
TEST_P(TransitionTest, MaskedTransitionsRiseAndFallByTheirStepAndOffOnesStartFull)
{
    Place(100, 100, 32, 32);
    const struct {
        i32 kind;
        u8 direction;
        i32 step;
        std::vector<i32> progress;
    } cases[] = {
        {BTRANS_DISOLVE, 0, 100, {100, 200, 255}}, {BTRANS_DISOLVE, 1, 100, {155, 55, 0}},
        {BTRANS_FADE, 0, 64, {64, 128, 192, 255}}, {BTRANS_FADE, 1, 64, {191, 127, 63, 0}},
        {BTRANS_HSHUTTER, 0, 4, {4, 8, 12, 16}},   {BTRANS_HSHUTTER, 1, 4, {11, 7, 3, -1}},
        {BTRANS_VSHUTTER, 0, 8, {8, 16}},          {BTRANS_VSHUTTER, 1, 8, {7, -1}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Run(c.kind, c.direction, c.step), c.progress) << c.kind << " " << (int)c.direction;
}

TEST_P(TransitionTest, AStepOfNoughtNeverEndsAMaskedTransition)
{
    Place(100, 100, 16, 16);
    for (i32 kind : {BTRANS_DISOLVE, BTRANS_FADE, BTRANS_HSHUTTER, BTRANS_VSHUTTER})
        for (u8 direction : {0, 1})
            EXPECT_EQ(Run(kind, direction, 0).size(), 300u) << kind << " " << (int)direction;
}

TEST_P(TransitionTest, InstantNoneAndGreenblockFinishAtOnceAndAnUnknownNameNever)
{
    Place(100, 100, 16, 16);
    for (i32 kind : {BTRANS_NONE, BTRANS_INSTANT, BTRANS_GREENBLOCK})
        for (u8 direction : {0, 1})
            EXPECT_EQ(Run(kind, direction, 0).size(), 1u) << kind;
    FillPixels(backBuffer, BACKGROUND);
    // The unknown kind uses up its whole limit and, as the next check shows, draws nothing.
    EXPECT_EQ(Run(BTRANS_UNKNOWN, 0, 4, 50).size(), 50u);
    EXPECT_EQ(Back(110, 110), BACKGROUND);
}

TEST_P(TransitionTest, ADissolveLetsThroughThePixelsWhoseThresholdIsAtMostTheLevel)
{
    Place(0, 0, 40, 30);
    for (i32 level : {0, 100, 255}) {
        // Twice: the pattern starts again with each call.
        for (int call = 0; call < 2; call++) {
            FillPixels(backBuffer, BACKGROUND);
            DisolveImage(effect.surface, backBuffer, 50, 60, level, -1);
            for (int y = 0; y < 30; y++)
                for (int x = 0; x < 40; x++) {
                    // The table is read straight on from row to row of the picture. Pixel 5, 1
                    // uses entry 45, whose value is 315 % 256 = 59, so it shows at level 100 but
                    // not at 0. Level 0 still lets through entries that are 0, such as the first.
                    bool through = table[(std::size_t)(y * 40 + x)] <= level;
                    ASSERT_EQ(Back(50 + x, 60 + y), through ? (u16)PICTURE : (u16)BACKGROUND) << level;
                }
        }
    }
}

TEST_P(TransitionTest, ShuttersCopyTheRowsOrColumnsTheLevelReaches)
{
    Place(0, 0, 40, 40);
    for (i32 level : {0, 5, 15}) {
        FillPixels(backBuffer, BACKGROUND);
        HShutterImage(effect.surface, backBuffer, 10, 10, level, -1);
        VShutterImage(effect.surface, backBuffer, 100, 10, level, -1);
        for (int i = 0; i < 40; i++) {
            // The pattern repeats every 16 rows or columns: level 5 copies 0 to 5, 16 to 21 and 32
            // to 37.
            u16 expected = i % 16 <= level ? (u16)PICTURE : (u16)BACKGROUND;
            EXPECT_EQ(Back(10 + 3, 10 + i), expected) << level << " row " << i;
            EXPECT_EQ(Back(100 + i, 10 + 3), expected) << level << " column " << i;
        }
    }
}

TEST_P(TransitionTest, AKeyedMaskedCopyKeepsTheTargetAndALargerPictureDrawsItsVisiblePart)
{
    u16 magenta = Magenta();
    // Odd columns hold the colour key. The picture is larger than the 640 by 480 screen, so it
    // covers all of it even when drawn at -20, -10.
    HostSurfaceType* picture = Picture(700, 500, [&](int x, int) { return x % 2 ? magenta : (u16)PICTURE; });
    ASSERT_NE(picture, nullptr);
    using CopyType = void (*)(HostSurfaceType*, HostSurfaceType*, i32, i32, i32, i32);
    const struct {
        CopyType copy;
        // Each level is the full one for its copy, so only the key can hold a pixel back.
        i32 level;
    } copies[] = {{DisolveImage, 255}, {HShutterImage, 15}, {VShutterImage, 15}, {FadeImage, 255}};
    for (const auto& c : copies) {
        FillPixels(backBuffer, BACKGROUND);
        c.copy(picture, backBuffer, -20, -10, c.level, magenta);
        // The offset of -20 is even, so odd screen columns still fall on odd picture columns.
        for (int x : {0, 1, 638, 639})
            for (int y : {0, 479})
                EXPECT_EQ(Back(x, y), x % 2 ? (u16)BACKGROUND : (u16)PICTURE) << x << "," << y;
    }
    FillPixels(backBuffer, BACKGROUND);
    DisolveImage(picture, backBuffer, 630, 470, 255, -1);
    // Without a key, magenta is copied like any other colour. Screen column 631 is picture column
    // 1.
    EXPECT_EQ(Back(631, 471), magenta);
    EXPECT_EQ(Back(629, 471), BACKGROUND);
}

TEST_P(TransitionTest, AFadeBlendsFromTheTargetToThePicture)
{
    u16 white = layout555 ? 0x7FFF : 0xFFFF;
    HostSurfaceType* picture = Picture(4, 4, [&](int, int) { return white; });
    ASSERT_NE(picture, nullptr);
    const struct {
        i32 level;
        // Level 128 over black halves each channel: 31 becomes 15 and the six-bit green 63 becomes
        // 31, which packs to 0x7BEF, or to 0x3DEF with three five-bit channels.
        u16 expected565, expected555;
    } cases[] = {{0, 0x0000, 0x0000}, {255, 0xFFFF, 0x7FFF}, {128, 0x7BEF, 0x3DEF}};
    for (const auto& c : cases) {
        FillPixels(backBuffer, 0);
        FadeImage(picture, backBuffer, 20, 20, c.level, -1);
        EXPECT_EQ(Back(21, 21), layout555 ? c.expected555 : c.expected565) << c.level;
    }
}

TEST_P(TransitionTest, ABorderPutsItsCornersAndEdgesRoundTheCells)
{
    BriefBorderType border = {};
    // Eight cells of 8 by 8 pixels, each filled with 0x10 plus its number so that a drawn cell can
    // be recognised.
    border.surface = Picture(64, 8, [](int x, int) { return (u16)(0x10 + x / 8); });
    ASSERT_NE(border.surface, nullptr);
    FillPixels(backBuffer, BACKGROUND);
    DrawBorder(&border, 100, 100, 4, 3);
    const struct {
        i32 x, y;
        // Cells 0 to 3 are the corners clockwise from the top left, 4 to 7 the top, right, bottom
        // and left edges. 0xFF marks the inside, which must stay untouched.
        u16 cell;
    } cells[] = {{100, 100, 0}, {124, 100, 1}, {124, 116, 2}, {100, 116, 3}, {108, 100, 4},   {116, 100, 4},
                 {124, 108, 5}, {108, 116, 6}, {116, 116, 6}, {100, 108, 7}, {108, 108, 0xFF}};
    for (const auto& c : cells)
        EXPECT_EQ(Back(c.x + 3, c.y + 3), c.cell == 0xFF ? (u16)BACKGROUND : (u16)(0x10 + c.cell)) << c.x << "," << c.y;
    // Passes if the call simply returns, as a missing border is allowed.
    DrawBorder(nullptr, 100, 100, 4, 3);
}

INSTANTIATE_TEST_SUITE_P(Layouts, TransitionTest, ::testing::Values(false, true));

} // namespace
