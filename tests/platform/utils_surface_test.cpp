/*
 * Draws into small 16-bit surfaces with the blit, shading, sprite, text and bitmap helpers, then
 * compares pixels, log lines and the pool's block count with values worked out by hand. Numbered
 * supplies a source in which every pixel tells its own position, so a wrong offset shows in the
 * result. Direct writes go through a lock that is released before a helper runs, because the
 * helpers take the lock themselves; tests that keep it held do so to force the failure path. The
 * suite runs once per pixel layout, and GetParam() or InLayout() picks the expected colours where
 * they differ.
 */
#include "mkdata/mkdata.h"
#include "platform/pfont.h"
#include "platform/qmt/qmtdraw.h"
#include "platform/qmt/qmtsurface.h"
#include "platform/utils_surface.h"
#include "qmt_canvas.h"
#include "qmt_display.h"

#include <gtest/gtest.h>
#include <cmath>

namespace {

using SurfaceHelperTest = DisplayPictureTest;

// A 4 x 3 surface whose pixel (x, y) is 0x100 + 16 * y + x.
HostSurfaceType* Numbered()
{
    // The caller owns the surface and must hand it to releaseSurface. The lock is checked with
    // EXPECT_EQ because ASSERT_EQ returns without a value, which a function returning a pointer
    // does not allow. The pitch is in bytes, so it is added before the cast to u16*.
    HostSurfaceType* surface = DisplayPictureTest::Plain(4, 3);
    LockedSurfaceType locked;
    EXPECT_EQ(qmtLockSurface(surface, 1, &locked), HDD_OK);
    for (i32 y = 0; y < 3; y++)
        for (i32 x = 0; x < 4; x++)
            ((u16*)(locked.pixels + y * locked.pitch))[x] = (u16)(0x100 + 16 * y + x);
    qmtUnlockSurface(&locked);
    return surface;
}

TEST_P(SurfaceHelperTest, SoftBlitsCopyWithoutStretchingAndCutToBothSurfaces)
{
    const u16 f = 0x0F0F;
    // Right and bottom are exclusive. A cut on the source side moves the destination along with
    // it: with left = -2 the two missing columns stay background and source column 0 lands in
    // column 2. A negative destination skips source pixels instead, so at (-1, -2) the first pixel
    // drawn is source (1, 2), which is 0x121.
    struct {
        const char* what;
        i32 left, top, right, bottom, destLeft, destTop;
        std::vector<u16> expected; // 5 x 3 destination
    } cases[] = {
        {"inside", 1, 0, 3, 2, 2, 1, {f, f, f, f, f, f, f, 0x101, 0x102, f, f, f, 0x111, 0x112, f}},
        {"empty width", 2, 0, 2, 3, 0, 0, std::vector<u16>(15, f)},
        {"empty height", 0, 1, 4, 1, 0, 0, std::vector<u16>(15, f)},
        {"past the destination's edges",
         0,
         0,
         4,
         3,
         3,
         1,
         {f, f, f, f, f, f, f, f, 0x100, 0x101, f, f, f, 0x110, 0x111}},
        {"starting left of the source",
         -2,
         1,
         2,
         3,
         0,
         0,
         {f, f, 0x110, 0x111, f, f, f, 0x120, 0x121, f, f, f, f, f, f}},
        {"to a negative place", 0, 0, 4, 3, -1, -2, {0x121, 0x122, 0x123, f, f, f, f, f, f, f, f, f, f, f, f}},
    };
    for (const auto& c : cases) {
        HostSurfaceType* source = Numbered();
        HostSurfaceType* dest = Plain(5, 3, f);
        // The last two arguments are zero and the full rectangle is still copied, so the size
        // comes from the source rectangle alone.
        SoftBlitRect(source, dest, c.left, c.top, c.right, c.bottom, c.destLeft, c.destTop, 0, 0);
        EXPECT_EQ(Pixels(dest), c.expected) << c.what;
        EXPECT_TRUE(SlackIsZero(dest)) << c.what;
        releaseSurface(source);
        releaseSurface(dest);
    }
}

TEST_P(SurfaceHelperTest, KeyedBlitsLeaveTheDestinationUnderTheKey)
{
    // The key is full red and full blue with no green, which has different bits in the two
    // layouts.
    const u16 key = GetParam() ? 0x7C1F : 0xF81F, f = 0x0F0F;
    HostSurfaceType* source = Numbered();
    LockedSurfaceType locked;
    ASSERT_EQ(qmtLockSurface(source, 1, &locked), HDD_OK);
    ((u16*)locked.pixels)[1] = key;
    qmtUnlockSurface(&locked);
    HostSurfaceType* dest = Plain(3, 1, f);
    // Only source pixel 1 holds the key, so the background shows through there. The two 99s do not
    // widen the copy, which stays three pixels long.
    SoftBlitRectKeyed(source, dest, 0, 0, 3, 1, 0, 0, 99, 99, key);
    EXPECT_EQ(Pixels(dest), (std::vector<u16>{0x100, f, 0x102}));
    // A surface cannot be locked twice: blitting onto itself does nothing.
    SoftBlitRect(dest, dest, 0, 0, 1, 1, 1, 0, 0, 0);
    EXPECT_EQ(Pixels(dest), (std::vector<u16>{0x100, f, 0x102}));
    releaseSurface(source);
    releaseSurface(dest);
}

TEST_P(SurfaceHelperTest, ShadingAndColourSwapsStayInsideTheSurface)
{
    HostSurfaceType* surface = Plain(4, 3, 0xFFFF);
    // The rectangle is given as top, left, bottom, right, with the bottom row included: rows 0 to
    // 1, and columns 2 to 100 cut to 2 and 3. Shading by -50 takes white's channels from 31 to 15,
    // and the six-bit green of the 5-6-5 layout from 63 to 31.
    ShadeSurfaceRect(surface, 0, 2, 1, 100, -50);
    u16 white = 0xFFFF, half = GetParam() ? 0x7BDF >> 1 : 0x7BEF;
    EXPECT_EQ(Pixels(surface),
              (std::vector<u16>{white, white, half, half, white, white, half, half, white, white, white, white}));
    EXPECT_TRUE(SlackIsZero(surface));
    // Here the numbers are left, top, width and height. A width of 4 from -1 ends before column 3,
    // so of the two half-bright pixels in row 1 only the one in column 2 changes.
    qmtSwapColourArea(surface, -1, 1, 4, 10, half, 0x0001);
    EXPECT_EQ(Pixels(surface),
              (std::vector<u16>{white, white, half, half, white, white, 0x0001, half, white, white, white, white}));
    EXPECT_TRUE(SlackIsZero(surface));

    // While this lock is held, each of the three calls must fail to get its own, report that and
    // return. Both drawing calls cover pixel (0, 0), so its staying white shows that neither wrote
    // anything.
    LockedSurfaceType held;
    ASSERT_EQ(qmtLockSurface(surface, 1, &held), HDD_OK);
    ShadeSurfaceRect(surface, 0, 0, 0, 1, 1);
    qmtSwapColourArea(surface, 0, 0, 4, 3, white, 0);
    EXPECT_EQ(RasteriseSurface(surface), 0);
    std::string reported = Reported();
    EXPECT_NE(reported.find("Half brite lock failed '"), std::string::npos);
    EXPECT_NE(reported.find("qmtSwapColourArea: Lock returned '"), std::string::npos);
    EXPECT_NE(reported.find("RasteriseSurface: Lock returned '"), std::string::npos);
    qmtUnlockSurface(&held);
    EXPECT_EQ(Pixel16(surface, 0, 0), white);
    releaseSurface(surface);
}

TEST_P(SurfaceHelperTest, EightBitBuffersComeTopDownWithTheirPalettes)
{
    std::vector<u8> palette = GreyPalette();
    // Entry 4 starts at byte 12. Its green of 130 and blue of 9 are not multiples of the channel
    // step, so the conversion has bits to drop: the result is 0xFC01 in 5-6-5 and 0x7E01 in 5-5-5.
    palette[3 * 4] = 255, palette[3 * 4 + 1] = 130, palette[3 * 4 + 2] = 9;
    std::vector<u8> indices = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    for (bool topDown : {false, true}) {
        Put("data/staging.bmp", MakeBmp8(5, 2, indices, palette, topDown));
        std::vector<u16> palette16(256);
        std::vector<u8> rgb(768);
        i32 width = 0, height = 0;
        u8* buffer = Load8bppBuffer("data\\staging.bmp", palette16.data(), rgb.data(), &width, &height);
        ASSERT_NE(buffer, nullptr);
        // Both row orders must give the same buffer, top row first. BMP pads a row of 5 bytes to
        // 8, but the buffer is packed, so two rows take exactly 10 bytes.
        EXPECT_EQ(std::vector<u8>(buffer, buffer + 10), indices);
        EXPECT_EQ(rgb, palette);
        EXPECT_EQ(palette16[4], GetParam() ? (0xF8 << 7 | 0x80 << 2 | 1) : (0xF8 << 8 | 0x80 << 3 | 1));
        FreeMem(buffer);
        // Both palette outputs are optional. The returned buffer belongs to the caller and goes
        // back through FreeMem, which the final block count depends on.
        buffer = Load8bppBuffer("data\\staging.bmp", nullptr, nullptr, &width, &height);
        ASSERT_NE(buffer, nullptr);
        EXPECT_EQ(std::vector<u8>(buffer, buffer + 10), indices);
        FreeMem(buffer);
    }
    EXPECT_EQ(UsedPoolBlocks(), 0);
}

TEST_P(SurfaceHelperTest, DamagedEightBitBitmapsFailWithTheirLine)
{
    std::vector<u8> good = MakeBmp8(5, 2, std::vector<u8>(10, 1), GreyPalette());
    // Cut drops bytes from the end: the first cut leaves 30 bytes, less than the 54 of the two BMP
    // headers, so the size stays 0 x 0. The second loses only pixel data, so width and height are
    // already set when the load fails. Offset 18 is the width field of the BMP header.
    struct {
        const char* what;
        std::vector<u8> file;
        std::string line;
        i32 width, height;
    } cases[] = {
        {"24 bits", MakeBmp24(3, 2, std::vector<u8>(18, 1)), "Load8bppBuffer: incompatible bpp in file 'pic.bmp'\n", 3,
         2},
        {"header cut", Cut(good, good.size() - 30), "Load8bppBuffer: 'pic.bmp' ends before its header says\n", 0, 0},
        {"negative width", Patched32(good, 18, (u32)-5), "Load8bppBuffer: Bad picture size -5 x 2 in 'pic.bmp'\n", -5,
         2},
        {"rows cut", Cut(good, 4), "Load8bppBuffer: 'pic.bmp' ends before its header says\n", 5, 2},
    };
    for (const auto& c : cases) {
        Put("pic.bmp", c.file);
        i32 width = 0, height = 0;
        EXPECT_EQ(Load8bppBuffer("pic.bmp", nullptr, nullptr, &width, &height), nullptr) << c.what;
        EXPECT_EQ(width, c.width) << c.what;
        EXPECT_EQ(height, c.height) << c.what;
        EXPECT_NE(Logged().find(c.line), std::string::npos) << c.what;
        EXPECT_EQ(UsedPoolBlocks(), 0) << c.what;
        // Both cut files expect the same message, so one case's reports are dropped before the
        // next.
        capture.reports.clear();
    }
    i32 width = 0, height = 0;
    EXPECT_EQ(Load8bppBuffer("none.bmp", nullptr, nullptr, &width, &height), nullptr);
    EXPECT_NE(Logged().find("Load8bppBuffer: could not open file 'none.bmp'\n"), std::string::npos);
}

TEST_P(SurfaceHelperTest, TheHalfBrightTableHalvesEachChannel)
{
    u16* table = InitHalfBrightLookup();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table[0xFFFF], InLayout(0x7BEF));
    // Read as 5-6-5, 0x0821 is one in each channel, and half of one rounds down to zero. Red 31 in
    // 0xF800 becomes 15, which is 0x7800.
    EXPECT_EQ(table[0x0821], 0);
    EXPECT_EQ(table[0xF800], InLayout(0x7800));
    CanvasType canvas(3, 2, 2, 0xFFFF);
    // The function gets a pointer and a pitch but no picture size, so the caller must keep the
    // rectangle inside. Right and bottom are exclusive: 1 to 3 covers columns 1 and 2.
    ApplyColourLookupRect((u16*)canvas.Pixels(), canvas.pitch, table, 1, 0, 3, 1);
    EXPECT_EQ(canvas.Picture({{0xFFFF, '#'}, {InLayout(0x7BEF), 'h'}}), Rows({"#hh", "###"}));
    EXPECT_TRUE(canvas.SlackUntouched());
    FreeMem(table);
}

TEST_P(SurfaceHelperTest, ShowBmpCopiesRowsClipped)
{
    HostSurfaceType* surface = Plain(3, 2, 0);
    const u16 rows[] = {1, 2, 3, 4, 5, 6};
    ShowBMP(surface, 1, -1, rows, 3, 2);
    EXPECT_EQ(Pixels(surface), (std::vector<u16>{0, 4, 5, 0, 0, 0}));
    EXPECT_TRUE(SlackIsZero(surface));
    releaseSurface(surface);
}

TEST_P(SurfaceHelperTest, SpritesBlitToTheBackBufferKeyedOrScaled)
{
    HostSurfaceType* sheet = Numbered();
    LockedSurfaceType locked;
    ASSERT_EQ(qmtLockSurface(sheet, 1, &locked), HDD_OK);
    ((u16*)locked.pixels)[2] = 0;
    qmtUnlockSurface(&locked);
    // The numbers are left, top, width and height in the sheet, so the sprite holds 0x101 and the
    // blackened pixel above 0x111 and 0x112. Black is what SPRITE_KEYED leaves out.
    QmtSpriteType sprite = {sheet, 1, 0, 2, 2};
    vbkFillSurface(backBuffer, 0x0F0F, -1, 0, 0, 0);
    GrafSprite(&sprite, 10, 20, 1.0, 1.0, 0, 0, SPRITE_KEYED);
    EXPECT_EQ(Pixel16(backBuffer, 10, 20), 0x101);
    EXPECT_EQ(Pixel16(backBuffer, 11, 20), 0x0F0F);
    EXPECT_EQ(Pixel16(backBuffer, 11, 21), 0x112);
    // Scaled to 5 x 2 pixels, unkeyed: the black pixel is drawn.
    GrafSprite(&sprite, 30, 20, 2.5, 1.0, 0, 0, SPRITE_SCALED);
    EXPECT_EQ(Pixel16(backBuffer, 30, 20), 0x101);
    EXPECT_EQ(Pixel16(backBuffer, 34, 20), 0);
    EXPECT_EQ(Pixel16(backBuffer, 35, 20), 0x0F0F);
    EXPECT_EQ(Pixel16(backBuffer, 34, 22), 0x0F0F);
    releaseSurface(sheet);
}

TEST_P(SurfaceHelperTest, SpritesTurnAndBlendOnTheBackBuffer)
{
    HostSurfaceType* sheet = Numbered();
    QmtSpriteType sprite = {sheet, 1, 0, 2, 2};
    vbkFillSurface(backBuffer, 0x0F0F, -1, 0, 0, 0);
    // Angles are in hundredths of a degree, so 18000 is half a turn. Alpha runs from 0, which
    // draws nothing, to 255, which replaces the background.
    GrafSprite(&sprite, 10, 20, 1.0, 1.0, 18000, 0, SPRITE_ROTATED);
    GrafSprite(&sprite, 20, 20, 1.0, 1.0, 0, 255, SPRITE_BLENDED);
    GrafSprite(&sprite, 30, 20, 1.0, 1.0, 0, 0, SPRITE_BLENDED);
    struct {
        int x, y;
        u16 expected;
        const char* what;
    } const points[] = {
        {10, 20, 0x112, "half a turn: the bottom right on top left"},
        {11, 20, 0x111, "half a turn: the bottom left on top right"},
        {10, 21, 0x102, "half a turn: the top right on bottom left"},
        {21, 21, 0x112, "opaque"},
        {31, 21, 0x0F0F, "not drawn"},
    };
    for (const auto& p : points)
        EXPECT_EQ(Pixel16(backBuffer, p.x, p.y), p.expected) << p.what;
    EXPECT_EQ(Reported(), "");
    releaseSurface(sheet);
}

TEST_P(SurfaceHelperTest, SpritesOfNoDrawableSizeOrAlphaFailWithALine)
{
    HostSurfaceType* sheet = Numbered();
    QmtSpriteType sprite = {sheet, 1, 0, 2, 2};
    vbkFillSurface(backBuffer, 0x0F0F, -1, 0, 0, 0);
    struct {
        const char* what;
        i32 x;
        double scale;
        i32 alpha, flags;
    } const cases[] = {
        {"no scale", 50, std::nan(""), 0, SPRITE_SCALED},
        {"a negative scale", 50, -1.0, 0, SPRITE_SCALED},
        {"a scale past any surface", 50, 1e12, 0, SPRITE_SCALED},
        {"a right edge past the coordinates", 2147483646, 2.0, 0, SPRITE_SCALED},
        {"unscaled past the coordinates", 2147483647, 2.0, 0, SPRITE_KEYED},
        {"alpha past opaque", 50, 1.0, 300, SPRITE_BLENDED},
    };
    for (const auto& c : cases) {
        GrafSprite(&sprite, c.x, 20, c.scale, 1.0, 0, c.alpha, c.flags);
        EXPECT_NE(Reported().find("GrafSprite(): Blit failed '"), std::string::npos) << c.what;
        EXPECT_EQ(Pixel16(backBuffer, 50, 20), 0x0F0F) << c.what;
    }
    releaseSurface(sheet);
}

TEST_P(SurfaceHelperTest, ThePaletteRampsFillTheBackBuffer)
{
    qmtShowPalette();
    // The two corners fit a block of 512 x 64 colours counting up from 0x8000: 63 * 512 + 511 =
    // 32767, which ends at 0xFFFF. These expectations do not depend on the layout parameter.
    EXPECT_EQ(Pixel16(backBuffer, 0, 0), 0x8000);
    EXPECT_EQ(Pixel16(backBuffer, 511, 63), 0xFFFF);
    EXPECT_EQ(Pixel16(backBuffer, 503, 100), 1);
    EXPECT_EQ(Pixel16(backBuffer, 503, 101), 0);
    EXPECT_EQ(Pixel16(backBuffer, 595, 118), 31 << 6);
    EXPECT_EQ(Pixel16(backBuffer, 595, 130), 31 << 11);
}

TEST_P(SurfaceHelperTest, ProportionalTextGoesOnLockedSurfaces)
{
    Put("qdata/8x12.pfo", MakePFont(2, 0xF81F, {{2, {0x1234, 0x1234, 0x1234, 0xF81F}}}));
    PFontType* font = LoadPFont("qdata\\8x12.pfo");
    ASSERT_NE(font, nullptr);
    HostSurfaceType* surface = Plain(4, 2, 0);
    // The glyph is 2 x 2 with its last pixel in the font's transparent colour. Starting at x = 2
    // on a surface 4 wide, the first A fits and the second falls outside.
    PFontPrintfSurface(font, surface, 2, 0, "AA", -1);
    EXPECT_EQ(Pixels(surface), (std::vector<u16>{0, 0, InLayout(0x1234), InLayout(0x1234), 0, 0, InLayout(0x1234), 0}));
    EXPECT_TRUE(SlackIsZero(surface));
    LockedSurfaceType held;
    ASSERT_EQ(qmtLockSurface(surface, 1, &held), HDD_OK);
    PFontPrintfSurface(font, surface, 0, 0, "A", -1);
    EXPECT_NE(Logged().find("PFontPrintfSurface: Could not lock surface '"), std::string::npos);
    qmtUnlockSurface(&held);
    releaseSurface(surface);
    FreePFont(font);
}

INSTANTIATE_TEST_SUITE_P(PixelLayouts, SurfaceHelperTest, ::testing::Values(0, 1));

} // namespace
