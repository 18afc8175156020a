/*
 * Exercises the host layer's surfaces, display object, execute buffers and dialog boxes through
 * their public calls, without a real screen or window system. The surface tests in the
 * parameterised fixture run once per 16-bit pixel layout: a test makes surfaces from a
 * TestDisplay, writes known pixels, blits, and reads the result back as pixels, letters or raw
 * bytes. Several host settings (pixel layout, plain copies, log sink, dialog responder) are
 * process-wide, so they are set just before they are needed, and the copy switch, log sink and
 * responder are put back afterwards. The dialog tests share one template, one procedure and a
 * growing list of received commands.
 */
#include "host/device3d.h"
#include "host/dialogs.h"
#include "host/debugout.h"
#include "host/display.h"
#include "support/testsurface.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Surfaces in either pixel layout, with rows wider than their pixels.
struct SurfaceTest : ::testing::TestWithParam<int> {
    // Constructed with the fixture, before SetUp has chosen the pixel layout. Surfaces are
    // therefore made inside the test bodies, where the layout is already in force.
    TestDisplay display;
    void SetUp() override { HostSetPixelFormat555(GetParam()); }
    // A null rect fills the whole surface. The ASSERT needs a void function and, on failure,
    // leaves just this helper: the calling test carries on.
    static void Fill(HostSurfaceType* surface, const HostRectType* rect, u32 colour)
    {
        // The initialiser gives the structure's size, the fill colour and the source key range, in
        // that order. Tests that need a key put its low and high values in the third place.
        HostBltFxType fx = {sizeof(fx), colour, {}};
        ASSERT_EQ(HostBlt(surface, rect, nullptr, nullptr, HDDBLT_COLORFILL, &fx), HDD_OK);
    }
    // Stores the raw 16-bit value with no layout conversion and no bounds check, so x and y must
    // lie on the surface. Copying the bytes keeps this valid for any row alignment, and the cast
    // makes the row offset a size_t product.
    static void Put(HostSurfaceType* surface, int x, int y, u16 value)
    {
        std::memcpy(surface->pixels + (std::size_t)y * surface->pitch + 2 * x, &value, 2);
    }
};

// Five 16-bit pixels take 10 bytes, rounded up to 12 so that rows start on a multiple of four. The
// 22 bytes of padding asked for come on top, giving a pitch of 34.
TEST_P(SurfaceTest, DescriptionsGiveTheLayoutsMasksAndAPaddedPitch)
{
    HostSurfaceType* surface = display.Make(5, 3, 22);
    ASSERT_NE(surface, nullptr);
    HostSurfaceDescType desc = {};
    ASSERT_EQ(HostGetSurfaceDesc(surface, &desc), HDD_OK);
    EXPECT_EQ(desc.width, 5u);
    EXPECT_EQ(desc.height, 3u);
    EXPECT_EQ(desc.pitch, 12 + 22);
    EXPECT_EQ(desc.pixelFormat.rgbBitCount, 16u);
    EXPECT_EQ(desc.pixelFormat.flags, HDDPF_RGB);
    EXPECT_EQ(desc.pixelFormat.rBitMask, GetParam() ? 0x7C00u : 0xF800u);
    EXPECT_EQ(desc.pixelFormat.gBitMask, GetParam() ? 0x03E0u : 0x07E0u);
    EXPECT_EQ(desc.pixelFormat.bBitMask, 0x001Fu);
    EXPECT_EQ(desc.caps, HDDSCAPS_OFFSCREENPLAIN | HDDSCAPS_SYSTEMMEMORY);
    // White has every colour bit set, so the layouts differ in the top bit alone, which the 555
    // layout leaves clear.
    EXPECT_EQ(HostColourOf(surface, 255, 255, 255), GetParam() ? 0x7FFF : 0xFFFF);
}

TEST_P(SurfaceTest, LockGivesTheRectanglesFirstPixelAndIsExclusive)
{
    HostSurfaceType* surface = display.Make(8, 6, 10);
    HostRectType rect = {2, 3, 5, 6};
    HostSurfaceDescType desc = {};
    ASSERT_EQ(HostLockSurface(surface, &rect, &desc, HDDLOCK_WAIT), HDD_OK);
    // The rectangle starts at column 2, row 3, so the address is three pitches down plus 2 pixels
    // of 2 bytes. The pitch stays that of the whole surface, so a caller can step from row to row
    // inside the rectangle.
    EXPECT_EQ(desc.surface, surface->pixels + 3 * surface->pitch + 4);
    EXPECT_EQ(desc.pitch, surface->pitch);
    // A second lock is refused even with the wait flag: the holder is this same thread, so waiting
    // could not end.
    EXPECT_EQ(HostLockSurface(surface, nullptr, &desc, HDDLOCK_WAIT), HDDERR_SURFACEBUSY);
    HostBltFxType fx = {sizeof(fx), 1, {}};
    EXPECT_EQ(HostBlt(surface, nullptr, nullptr, nullptr, HDDBLT_COLORFILL, &fx), HDDERR_SURFACEBUSY);
    EXPECT_EQ(HostUnlockSurface(surface), HDD_OK);
    EXPECT_EQ(HostUnlockSurface(surface), HDDERR_NOTLOCKED);
    // The right edge, 9, is past the width of 8. The surface has been unlocked by now, so the
    // refusal comes from the rectangle and not from a lock still held.
    HostRectType outside = {4, 4, 9, 6};
    EXPECT_EQ(HostLockSurface(surface, &outside, &desc, 0), HDDERR_INVALIDRECT);
}

TEST_P(SurfaceTest, FillsStayInsideTheirRectangleAndRowsNotBeyondTheWidth)
{
    HostSurfaceType* surface = display.Make(10, 4, 24);
    // Right and bottom are exclusive: columns 1 and 2 by rows 1 to 3 make the 6 pixels counted
    // below. The count catches stray pixels anywhere on the surface, and pixel (2, 3) pins the
    // last corner.
    HostRectType rect = {1, 1, 3, 4};
    Fill(surface, &rect, 0xABCD);
    int filled = 0;
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 10; x++)
            filled += Pixel16(surface, x, y) == 0xABCD;
    EXPECT_EQ(filled, 6);
    EXPECT_EQ(Pixel16(surface, 2, 3), 0xABCD);
    // The padding after each row is not part of the surface.
    for (int i = 20; i < surface->pitch; i++)
        EXPECT_EQ(surface->pixels[surface->pitch + i], 0) << i;
}

TEST_P(SurfaceTest, ARectangleOffTheSurfaceIsRefusedUnlessAClipperClipsIt)
{
    HostSurfaceType* surface = display.Make(10, 4);
    HostBltFxType fx = {sizeof(fx), 0x1111, {}};
    // Runs off the left and the bottom. Without a clipper the whole blit is refused, not trimmed,
    // and pixel (0, 1), which lies inside both the rectangle and the surface, must stay untouched.
    HostRectType wide = {-5, 1, 3, 99};
    EXPECT_EQ(HostBlt(surface, &wide, nullptr, nullptr, HDDBLT_COLORFILL, &fx), HDDERR_INVALIDRECT);
    EXPECT_EQ(Pixel16(surface, 0, 1), 0);
    HostClipperType* clipper = nullptr;
    ASSERT_EQ(HostCreateClipper(display.object, 0, &clipper), HDD_OK);
    HostRectType clip = {0, 0, 2, 3};
    // One rectangle of 16 bytes follows the header, and it also serves as the region's bounds.
    HostRegionType region = {32, HRDH_RECTANGLES, 1, 16, clip, &clip};
    ASSERT_EQ(HostSetClipList(clipper, &region, 0), HDD_OK);
    HostSetClipper(surface, clipper);
    // The drawn area is where the target and the clip list meet: columns 0 and 1, rows 1 and 2.
    // Pixels (2, 1) and (0, 3) are on the surface and inside the target, so the clip list alone
    // keeps them at 0.
    EXPECT_EQ(HostBlt(surface, &wide, nullptr, nullptr, HDDBLT_COLORFILL, &fx), HDD_OK);
    EXPECT_EQ(Pixel16(surface, 0, 1), 0x1111);
    EXPECT_EQ(Pixel16(surface, 1, 2), 0x1111);
    EXPECT_EQ(Pixel16(surface, 2, 1), 0) << "outside the clip list";
    EXPECT_EQ(Pixel16(surface, 0, 3), 0) << "outside the clip list";
    // Releasing the clipper must also clear the surface's pointer to it, or later blits would
    // follow a dangling pointer.
    HostReleaseClipper(clipper);
    EXPECT_EQ(surface->clipper, nullptr);
}

TEST_P(SurfaceTest, StretchedBlitsTakeTheNearestPixelAndKeysSkipTheirRange)
{
    HostSurfaceType* source = display.Make(2, 2, 6);
    HostSurfaceType* dest = display.Make(4, 4, 2);
    Put(source, 0, 0, 10);
    Put(source, 1, 0, 20);
    Put(source, 0, 1, 30);
    Put(source, 1, 1, 5);
    // Doubling both sides turns each source pixel into a 2 by 2 block without mixing neighbours,
    // so the values 10, 20, 30 and 5 come through unchanged.
    ASSERT_EQ(HostBlt(dest, nullptr, source, nullptr, HDDBLT_WAIT, nullptr), HDD_OK);
    const u16 stretched[4][4] = {{10, 10, 20, 20}, {10, 10, 20, 20}, {30, 30, 5, 5}, {30, 30, 5, 5}};
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 4; x++)
            EXPECT_EQ(Pixel16(dest, x, y), stretched[y][x]) << x << "," << y;

    Fill(dest, nullptr, 99);
    // The key is a range with both ends included. At the unscaled size below, source values 10 and
    // 5 are skipped and leave the 99 beneath, while 20 and 30 are drawn.
    HostBltFxType fx = {sizeof(fx), 0, {5, 10}};
    HostRectType to = {1, 1, 3, 3};
    ASSERT_EQ(HostBlt(dest, &to, source, nullptr, HDDBLT_KEYSRCOVERRIDE, &fx), HDD_OK);
    EXPECT_EQ(Pixel16(dest, 1, 1), 99);
    EXPECT_EQ(Pixel16(dest, 2, 1), 20);
    EXPECT_EQ(Pixel16(dest, 1, 2), 30);
    EXPECT_EQ(Pixel16(dest, 2, 2), 99);

    HostColourKeyType key = {30, 30};
    // This key belongs to the source surface and is used with the plain key flag, so the blit
    // needs no effects structure. Here 30 is skipped, and 10, which the override range skipped
    // before, is now drawn.
    ASSERT_EQ(HostSetColourKey(source, HDDCKEY_SRCBLT, &key), HDD_OK);
    Fill(dest, nullptr, 99);
    ASSERT_EQ(HostBlt(dest, &to, source, nullptr, HDDBLT_KEYSRC, nullptr), HDD_OK);
    EXPECT_EQ(Pixel16(dest, 1, 1), 10);
    EXPECT_EQ(Pixel16(dest, 1, 2), 99);
}

// Source and target overlap by two pixels. A simple left-to-right copy would read pixels it had
// just overwritten and give 1, 1, 1, 1; the result has to look as if the source had been read in
// full first, giving 1, 1, 2, 3.
TEST_P(SurfaceTest, ASurfaceCanBeBlittedOntoItself)
{
    HostSurfaceType* surface = display.Make(4, 1);
    for (int x = 0; x < 4; x++)
        Put(surface, x, 0, (u16)(x + 1));
    HostRectType from = {0, 0, 3, 1}, to = {1, 0, 4, 1};
    ASSERT_EQ(HostBlt(surface, &to, surface, &from, 0, nullptr), HDD_OK);
    const u16 expected[] = {1, 1, 2, 3};
    for (int x = 0; x < 4; x++)
        EXPECT_EQ(Pixel16(surface, x, 0), expected[x]);
}

// Every byte of the surface's rows, padding too, from the seed.
void Scatter(HostSurfaceType* surface, u32 seed)
{
    for (i32 i = 0; i < surface->pitch * surface->height; i++) {
        // A linear congruential step whose unsigned arithmetic wraps, so a given seed yields the
        // same bytes on every run. The stored byte comes from bits 16 to 23, since the low bits of
        // such a generator repeat quickly.
        seed = seed * 1103515245 + 12345;
        surface->pixels[i] = (u8)(seed >> 16);
    }
}

// Takes the padding along with the pixels, so that a comparison also notices a write past the end
// of a row.
std::vector<u8> BytesOf(const HostSurfaceType* surface)
{
    return std::vector<u8>(surface->pixels, surface->pixels + (std::size_t)surface->pitch * surface->height);
}

// Draws each case twice from identical starting bytes, first with the plain copies switched on and
// then with them off, and requires the two results to match byte for byte. The slower general path
// is the reference, so this catches differences between the paths and not a mistake they share.
TEST_P(SurfaceTest, Fast16BitCopiesDrawWhatThePerPixelCopyDraws)
{
    // An all-zero clip stands for no clipper; the loop tells the two apart by the right edge, so a
    // real clip needs a right edge other than 0.
    const HostRectType none = {0, 0, 0, 0};
    const u32 keyed = HDDBLT_KEYSRCOVERRIDE;
    struct Shape {
        i32 width, height, padding;
    };
    // The cases vary what could steer a blit onto another path: padding (odd byte counts too),
    // keys, clipping, overlap in different directions and scaling. "One column wider" is the
    // narrowest stretch, 491 columns onto 492 with equal heights, which is easily mistaken for a
    // plain copy.
    struct {
        const char* what;
        Shape source, dest;
        HostRectType from, to, clip;
        u32 flags;
        bool ontoItself;
    } const cases[] = {
        {"a back buffer", {640, 480, 0}, {640, 480, 0}, {0, 0, 640, 480}, {0, 0, 640, 480}, none, 0, false},
        {"padded rows", {33, 7, 6}, {41, 9, 10}, {0, 0, 33, 7}, {3, 1, 36, 8}, none, 0, false},
        {"odd padding", {5, 4, 3}, {7, 5, 1}, {1, 1, 5, 4}, {2, 0, 6, 3}, none, 0, false},
        {"one pixel", {3, 3, 2}, {3, 3, 4}, {2, 2, 3, 3}, {0, 1, 1, 2}, none, 0, false},
        {"keyed", {33, 7, 6}, {41, 9, 10}, {0, 0, 33, 7}, {3, 1, 36, 8}, none, keyed, false},
        {"keyed by the source's key", {17, 5, 2}, {20, 6, 0}, {1, 0, 17, 5}, {0, 1, 16, 6}, none, HDDBLT_KEYSRC, false},
        {"clipped", {40, 20, 4}, {30, 16, 2}, {0, 0, 40, 20}, {-5, -3, 35, 17}, {2, 1, 27, 13}, 0, false},
        {"keyed and clipped", {40, 20, 4}, {30, 16, 2}, {0, 0, 40, 20}, {-5, -3, 35, 17}, {0, 0, 30, 16}, keyed, false},
        {"onto itself, down and right", {24, 12, 6}, {}, {0, 0, 20, 9}, {3, 2, 23, 11}, none, 0, true},
        {"onto itself, up and left", {24, 12, 6}, {}, {3, 2, 23, 11}, {0, 0, 20, 9}, none, 0, true},
        {"onto itself, along the row", {24, 12, 2}, {}, {0, 3, 20, 9}, {4, 3, 24, 9}, none, 0, true},
        {"onto itself, keyed", {24, 12, 6}, {}, {0, 0, 20, 9}, {3, 2, 23, 11}, none, keyed, true},
        {"onto itself, clipped", {24, 12, 6}, {}, {0, 0, 20, 9}, {3, 2, 23, 11}, {5, 3, 20, 8}, 0, true},
        {"one column wider", {640, 480, 0}, {640, 480, 0}, {0, 6, 491, 472}, {141, 6, 633, 472}, none, 0, false},
        {"stretched both ways", {13, 7, 2}, {50, 30, 4}, {1, 1, 13, 7}, {2, 3, 47, 29}, none, 0, false},
        {"shrunk", {50, 30, 4}, {13, 7, 2}, {2, 3, 47, 29}, {1, 1, 13, 7}, none, 0, false},
        {"stretched and keyed", {13, 7, 2}, {50, 30, 4}, {1, 1, 13, 7}, {2, 3, 47, 29}, none, keyed, false},
        {"stretched and clipped", {13, 7, 2}, {50, 30, 4}, {1, 1, 13, 7}, {-9, -4, 57, 33}, {3, 2, 40, 25}, 0, false},
        {"stretched onto itself", {40, 30, 6}, {}, {0, 0, 20, 15}, {5, 4, 40, 30}, none, 0, true},
        {"shrunk onto itself, keyed", {40, 30, 6}, {}, {5, 4, 40, 30}, {0, 0, 20, 15}, none, keyed, true},
    };
    // The override range and the source's own key differ on purpose. Random pixels that fall in
    // just one of them would show it if one path used the wrong key.
    HostBltFxType fx = {sizeof(fx), 0, {0x1000, 0x5000}};
    HostColourKeyType key = {0x2000, 0x9000};
    for (const auto& c : cases) {
        HostSurfaceType* source = display.Make(c.source.width, c.source.height, c.source.padding);
        // For overlapping cases both names point at one surface, and the case's empty dest shape
        // is not used.
        HostSurfaceType* dest = c.ontoItself ? source : display.Make(c.dest.width, c.dest.height, c.dest.padding);
        ASSERT_EQ(HostSetColourKey(source, HDDCKEY_SRCBLT, &key), HDD_OK);
        HostClipperType* clipper = nullptr;
        if (c.clip.right) {
            ASSERT_EQ(HostCreateClipper(display.object, 0, &clipper), HDD_OK);
            HostRegionType region = {32, HRDH_RECTANGLES, 1, sizeof(HostRectType), c.clip, &c.clip};
            ASSERT_EQ(HostSetClipList(clipper, &region, 0), HDD_OK);
            ASSERT_EQ(HostSetClipper(dest, clipper), HDD_OK);
        }
        std::vector<u8> drawn[2];
        for (int general = 0; general < 2; general++) {
            // Both passes must start from the same bytes, because the first one changes the
            // target, and the source too when they are one surface.
            Scatter(source, 7);
            if (dest != source)
                Scatter(dest, 11);
            HostSetPlainBlitCopies(!general);
            i32 result = HostBlt(dest, &c.to, source, &c.from, c.flags, &fx);
            // Plain copies go back on before the result is checked, as a failing ASSERT leaves the
            // test at once and would otherwise keep them off for later tests.
            HostSetPlainBlitCopies(1);
            ASSERT_EQ(result, HDD_OK) << c.what;
            drawn[general] = BytesOf(dest);
        }
        // The three-iterator form needs the second range to be at least as long as the first. Both
        // are copies of the same surface, so the lengths agree.
        auto differ = std::mismatch(drawn[0].begin(), drawn[0].end(), drawn[1].begin());
        // The byte offset and pitch in the message locate the fault: with a pitch of 94, byte 200
        // is row 2, byte 12, which is pixel 6.
        EXPECT_TRUE(differ.first == drawn[0].end())
            << c.what << ": byte " << differ.first - drawn[0].begin() << " of row pitch " << dest->pitch;
        // Reached with a null clipper in the cases that have no clip.
        HostReleaseClipper(clipper);
    }
}

// The rows of the surface as letters: 'a' + value for values 1 to 26, '.' for others.
std::vector<std::string> Letters(const HostSurfaceType* surface)
{
    std::vector<std::string> rows;
    for (int y = 0; y < surface->height; y++) {
        std::string row;
        for (int x = 0; x < surface->width; x++) {
            u16 value = Pixel16(surface, x, y);
            // The background value 99 lies outside the letters' range, so pixels that were not
            // drawn show as dots.
            row += value >= 1 && value <= 26 ? (char)('a' + value - 1) : '.';
        }
        rows.push_back(row);
    }
    return rows;
}

// Angles are in hundredths of a degree, so 9000 is a quarter turn: "abc" over "def" becomes "cf",
// "be", "ad", reading down. Negative angles and angles past a full turn wrap, so -9000 equals
// 27000 and 45000 equals 9000.
TEST_P(SurfaceTest, TurnedBlitsTurnAnticlockwiseAboutTheRectanglesCentre)
{
    HostSurfaceType* source = display.Make(3, 2, 6);
    for (int i = 0; i < 6; i++)
        Put(source, i % 3, i / 3, (u16)(i + 1)); // abc over def
    HostSurfaceType* dest = display.Make(7, 6, 2);
    struct {
        i32 angle;
        std::vector<std::string> rows;
    } const cases[] = {
        {0, {".......", ".......", "..abc..", "..def..", ".......", "......."}},
        {9000, {".......", ".......", "..cf...", "..be...", "..ad...", "......."}},
        {18000, {".......", ".......", "..fed..", "..cba..", ".......", "......."}},
        {27000, {".......", "...da..", "...eb..", "...fc..", ".......", "......."}},
        {-9000, {".......", "...da..", "...eb..", "...fc..", ".......", "......."}},
        {45000, {".......", ".......", "..cf...", "..be...", "..ad...", "......."}},
    };
    // The centre is (3.5, 3). A quarter turn makes the 3 by 2 block span x 2.5 to 4.5 and y 1.5 to
    // 4.5, so its edges run through pixel centres. The expected rows pin how those ties fall: 9000
    // takes columns 2 and 3 with rows 2 to 4, 27000 takes columns 3 and 4 with rows 1 to 3.
    HostRectType to = {2, 2, 5, 4};
    for (const auto& c : cases) {
        Fill(dest, nullptr, 99);
        HostBltFxType fx = {sizeof(fx), 0, {}};
        fx.rotationAngle = c.angle;
        ASSERT_EQ(HostBlt(dest, &to, source, nullptr, HDDBLT_ROTATIONANGLE, &fx), HDD_OK) << c.angle;
        EXPECT_EQ(Letters(dest), c.rows) << c.angle;
    }
    // The angle is carried in the effects structure, so asking for a turn without one is an error
    // and not a turn of zero.
    EXPECT_EQ(HostBlt(dest, &to, source, nullptr, HDDBLT_ROTATIONANGLE, nullptr), HDDERR_INVALIDPARAMS);
}

TEST_P(SurfaceTest, AnEighthTurnReachesPastTheRectangleAndIsClippedToTheSurface)
{
    HostSurfaceType* source = display.Make(6, 6);
    Fill(source, nullptr, 1);
    Put(source, 0, 0, 5); // keyed away below
    HostSurfaceType* dest = display.Make(12, 12, 4);
    Fill(dest, nullptr, 99);
    HostBltFxType fx = {sizeof(fx), 0, {5, 5}};
    fx.rotationAngle = 4500;
    // A 6 by 6 square about (6, 6) turned by 45 degrees becomes a diamond whose tips lie about
    // 4.24 from the centre. A pixel is inside when the horizontal and vertical distances of its
    // centre add up to less than that: (9, 6) gives 3.5 + 0.5 = 4 and is drawn, while the old
    // corner (3, 3) gives 2.5 + 2.5 = 5 and is not.
    HostRectType to = {3, 3, 9, 9};
    ASSERT_EQ(HostBlt(dest, &to, source, nullptr, HDDBLT_ROTATIONANGLE | HDDBLT_KEYSRCOVERRIDE, &fx), HDD_OK);
    std::vector<std::string> drawn = Letters(dest);
    struct {
        int x, y;
        char expected;
        const char* what;
    } const points[] = {
        {6, 3, 'a', "inside"},
        {3, 3, '.', "the rectangle's corner"},
        {9, 6, 'a', "the tip right of the rectangle"},
        {5, 2, 'a', "the tip above the rectangle"},
        {6, 1, '.', "past the tip"},
        {2, 6, '.', "the keyed corner, turned to the left tip"},
        {3, 6, 'a', "beside it"},
    };
    for (const auto& p : points)
        EXPECT_EQ(drawn[p.y][p.x], p.expected) << p.what;
    // Drawn over the previous result without a refill: the left tip was left at 99 by the key, so
    // it can turn into 'e' only through this blit.
    ASSERT_EQ(HostBlt(dest, &to, source, nullptr, HDDBLT_ROTATIONANGLE, &fx), HDD_OK);
    EXPECT_EQ(Letters(dest)[6][2], 'e') << "unkeyed, the corner is drawn";
    // At the surface's corner the turned copy reaches off the surface.
    HostRectType corner = {0, 0, 6, 6};
    Fill(dest, nullptr, 99);
    ASSERT_EQ(HostBlt(dest, &corner, source, nullptr, HDDBLT_ROTATIONANGLE, &fx), HDD_OK);
    // The rectangle itself fits the surface, so no clipper is needed; just the tips that the turn
    // pushes outside are cut off. Pixel (0, 2) is inside the diamond about (3, 3), and (0, 0) is
    // outside it.
    EXPECT_EQ(Pixel16(dest, 0, 2), 1);
    EXPECT_EQ(Pixel16(dest, 0, 0), 99);
}

// Channels are blended one by one and rounded. For half red on blue, red 31 gives 16 and blue 31
// gives 15, hence 0x800F in the 565 layout. Halving the packed word instead would turn red 0xF800
// into 0x7C00, spilling red's lowest bit into green.
TEST_P(SurfaceTest, ConstantAlphaBlendsEachChannelWithoutBorrowing)
{
    const bool is555 = GetParam();
    const u16 white = is555 ? 0x7FFF : 0xFFFF, red = is555 ? 0x7C00 : 0xF800;
    struct {
        const char* what;
        i32 alpha;
        u16 source, under, expected565, expected555;
    } const cases[] = {
        {"opaque", 255, 0x1234, 0x4321, 0x1234, 0x1234},
        {"not drawn", 0, 0x1234, 0x4321, 0x4321, 0x4321},
        {"half white on black", 128, white, 0, 0x8410, 0x4210},
        {"half red on blue", 128, red, 0x001F, 0x800F, 0x400F},
        {"a quarter white on white", 64, white, white, 0xFFFF, 0x7FFF},
    };
    HostSurfaceType* source = display.Make(2, 1, 4);
    HostSurfaceType* dest = display.Make(3, 1, 2);
    for (const auto& c : cases) {
        Put(source, 0, 0, c.source);
        // The second source pixel matches the key range of 0 to 0, so it must leave the target
        // alone at any alpha. The third target column lies outside the rectangle and checks the
        // right edge.
        Put(source, 1, 0, 0);
        Fill(dest, nullptr, c.under);
        HostBltFxType fx = {sizeof(fx), 0, {0, 0}};
        fx.alphaSrcConst = c.alpha;
        HostRectType to = {0, 0, 2, 1};
        // The destination alpha flags are accepted here, where no destination constant is set; the
        // next test shows one of 9 being refused.
        u32 flags = HDDBLT_ALPHASRC | HDDBLT_ALPHASRCCONSTOVERRIDE | HDDBLT_ALPHADEST | HDDBLT_ALPHADESTCONSTOVERRIDE |
                    HDDBLT_KEYSRCOVERRIDE;
        ASSERT_EQ(HostBlt(dest, &to, source, nullptr, flags, &fx), HDD_OK) << c.what;
        EXPECT_EQ(Pixel16(dest, 0, 0), is555 ? c.expected555 : c.expected565) << c.what;
        EXPECT_EQ(Pixel16(dest, 1, 0), c.under) << c.what << ": keyed";
        EXPECT_EQ(Pixel16(dest, 2, 0), c.under) << c.what << ": outside";
    }
    // Stretched and turned copies blend too.
    Put(source, 0, 0, white);
    Put(source, 1, 0, white);
    Fill(dest, nullptr, 0);
    HostBltFxType fx = {sizeof(fx), 0, {}};
    fx.alphaSrcConst = 128;
    fx.rotationAngle = 18000;
    HostRectType wide = {0, 0, 3, 1};
    // Two pixels are stretched to three and turned by half a turn. Both are white, so the order of
    // the pixels cannot affect the outcome and the blend alone is measured.
    ASSERT_EQ(HostBlt(dest, &wide, source, nullptr, HDDBLT_ALPHASRCCONSTOVERRIDE | HDDBLT_ROTATIONANGLE, &fx), HDD_OK);
    for (int x = 0; x < 3; x++)
        EXPECT_EQ(Pixel16(dest, x, 0), is555 ? 0x4210 : 0x8410) << x;
}

// A refused blend must leave the target untouched, which the value 7 shows after each call.
// Constants outside 0 to 255 are bad parameters, while alpha taken from the pixels themselves, or
// a nonzero destination constant, is unsupported.
TEST_P(SurfaceTest, BlendsThisDisplayCannotMakeAreRefused)
{
    HostSurfaceType* source = display.Make(2, 2);
    HostSurfaceType* dest = display.Make(2, 2);
    Fill(dest, nullptr, 7);
    struct {
        const char* what;
        u32 flags;
        i32 source, dest;
        i32 result;
    } const cases[] = {
        {"alpha above 255", HDDBLT_ALPHASRCCONSTOVERRIDE, 256, 0, HDDERR_INVALIDPARAMS},
        {"negative alpha", HDDBLT_ALPHASRCCONSTOVERRIDE, -1, 0, HDDERR_INVALIDPARAMS},
        {"the source's own alpha", HDDBLT_ALPHASRC, 128, 0, HDDERR_UNSUPPORTED},
        {"the destination's own alpha", HDDBLT_ALPHADEST, 128, 0, HDDERR_UNSUPPORTED},
        {"a destination constant", HDDBLT_ALPHASRCCONSTOVERRIDE | HDDBLT_ALPHADESTCONSTOVERRIDE, 128, 9,
         HDDERR_UNSUPPORTED},
    };
    for (const auto& c : cases) {
        HostBltFxType fx = {sizeof(fx), 0, {}};
        fx.alphaSrcConst = c.source;
        fx.alphaDestConst = c.dest;
        EXPECT_EQ(HostBlt(dest, nullptr, source, nullptr, c.flags, &fx), c.result) << c.what;
        EXPECT_EQ(Pixel16(dest, 1, 1), 7) << c.what;
    }
    EXPECT_EQ(HostBlt(dest, nullptr, source, nullptr, HDDBLT_ALPHASRCCONSTOVERRIDE, nullptr), HDDERR_INVALIDPARAMS);
}

// 0 selects the 565 layout and 1 the 555 layout; GetParam() doubles as the truth value for 555 in
// the expectations.
INSTANTIATE_TEST_SUITE_P(PixelLayouts, SurfaceTest, ::testing::Values(0, 1));

TEST(Surfaces, OtherDepthsAndBadDescriptions)
{
    TestDisplay display;
    HostSurfaceType* indexed = display.Make(5, 2, 0, 8);
    ASSERT_NE(indexed, nullptr);
    // Five one-byte pixels round up to 8 bytes. At 4 bits the same row needs 20 bits, so 3 bytes,
    // rounded up to 4.
    EXPECT_EQ(indexed->pitch, 8);
    HostSurfaceType* nibbles = display.Make(5, 2, 0, 4);
    ASSERT_NE(nibbles, nullptr);
    EXPECT_EQ(nibbles->pitch, 4);
    EXPECT_EQ(display.Make(5, 2, 0, 12), nullptr);
    EXPECT_EQ(display.Make(0, 2), nullptr);
    // At 2 bytes a pixel this needs 20,000,000,000 bytes, more than 32 bits can hold, so a size
    // computed in 32 bits could wrap to something that looks affordable.
    EXPECT_EQ(display.Make(100000, 100000), nullptr);
    EXPECT_EQ(HostBlt(indexed, nullptr, display.Make(5, 2), nullptr, 0, nullptr), HDDERR_INVALIDPIXELFORMAT);
    HostBltFxType fx = {sizeof(fx), 0, {}};
    fx.alphaSrcConst = 128;
    EXPECT_EQ(HostBlt(indexed, nullptr, display.Make(5, 2, 0, 8), nullptr, HDDBLT_ALPHASRCCONSTOVERRIDE, &fx),
              HDDERR_UNSUPPORTED)
        << "paletted pixels do not blend";
}

// Follows the holds on two palettes: the creator has one and so does each surface using the
// palette. A palette must outlive its creator's release while a surface still holds it.
TEST(Surfaces, ASurfaceKeepsItsPaletteUntilAnotherIsSetOrItGoes)
{
    TestDisplay display;
    HostPaletteEntryType entries[256] = {};
    entries[3] = {1, 2, 3, 0x80};
    HostPaletteType* first = nullptr;
    HostPaletteType* second = nullptr;
    ASSERT_EQ(HostCreatePalette(display.object, HDDPCAPS_8BIT | HDDPCAPS_INITIALIZE, entries, &first), HDD_OK);
    ASSERT_EQ(HostCreatePalette(display.object, HDDPCAPS_8BIT, nullptr, &second), HDD_OK);
    HostSurfaceType* surface = display.Make(4, 4, 0, 8);
    HostSurfaceType* other = display.Make(4, 4, 0, 8);
    ASSERT_EQ(HostSetPalette(surface, first), HDD_OK);
    // Setting the same palette again must neither add a second hold nor drop the last one before
    // taking it anew.
    ASSERT_EQ(HostSetPalette(surface, first), HDD_OK) << "set again, still one hold";
    ASSERT_EQ(HostSetPalette(other, second), HDD_OK);
    HostReleasePalette(first);
    HostReleasePalette(second);
    HostPaletteEntryType read = {};
    ASSERT_EQ(HostGetPaletteEntries(surface->palette, 3, 1, &read), HDD_OK) << "the surface keeps it";
    EXPECT_EQ(read.blue, 3);
    EXPECT_EQ(read.flags, 0x80);
    ASSERT_EQ(HostSetPalette(surface, second), HDD_OK); // the first goes
    HostReleaseSurface(other);
    ASSERT_EQ(HostGetPaletteEntries(surface->palette, 3, 1, &read), HDD_OK) << "still held by the surface";
    // The second palette was created without initial entries and reads as 0. As read still held 3
    // from the first palette, this also proves that the call wrote a fresh value.
    EXPECT_EQ(read.blue, 0);
    HostReleaseSurface(surface); // and the second with it
}

TEST(Surfaces, VideoMemoryIsCountedAndCanRunOut)
{
    TestDisplay display;
    u32 total = 0, free = 0;
    ASSERT_EQ(HostGetAvailableVidMem(display.object, HDDSCAPS_VIDEOMEMORY, &total, &free), HDD_OK);
    EXPECT_EQ(free, total);
    HostSurfaceDescType desc = {};
    // No pixel format is given, so the surface takes the display's 16 bits. That is why 256 by 256
    // pixels are counted as 256 rows of 512 bytes.
    desc.flags = HDDSD_CAPS | HDDSD_WIDTH | HDDSD_HEIGHT;
    desc.width = 256;
    desc.height = 256;
    desc.caps = HDDSCAPS_OFFSCREENPLAIN | HDDSCAPS_VIDEOMEMORY;
    HostSurfaceType* surface = nullptr;
    ASSERT_EQ(HostCreateSurface(display.object, &desc, &surface), HDD_OK);
    HostGetAvailableVidMem(display.object, HDDSCAPS_VIDEOMEMORY, &total, &free);
    EXPECT_EQ(total - free, 256u * 512u);
    // 4096 by 4096 at 2 bytes a pixel is 32 MiB, more than the display's video memory. The failed
    // call must leave the output pointer null.
    desc.width = desc.height = 4096;
    HostSurfaceType* huge = nullptr;
    EXPECT_EQ(HostCreateSurface(display.object, &desc, &huge), HDDERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(huge, nullptr);
    HostReleaseSurface(surface);
    HostGetAvailableVidMem(display.object, HDDSCAPS_VIDEOMEMORY, &total, &free);
    EXPECT_EQ(free, total);
}

TEST(Surfaces, FlippingSwapsTheMemoryAndTheWindowSystemGetsItsOwnBack)
{
    TestDisplay display;
    HostSurfaceType* front = nullptr;
    HostSurfaceType* back = nullptr;
    HostSurfaceDescType desc = {};
    // Width and height are not given: a primary surface takes them from the display mode, hence
    // the 640 below.
    desc.flags = HDDSD_CAPS | HDDSD_BACKBUFFERCOUNT;
    desc.caps = HDDSCAPS_PRIMARYSURFACE | HDDSCAPS_FLIP | HDDSCAPS_COMPLEX;
    desc.backBufferCount = 1;
    ASSERT_EQ(HostCreateSurface(display.object, &desc, &front), HDD_OK);
    ASSERT_EQ(HostGetAttachedSurface(front, HDDSCAPS_BACKBUFFER, &back), HDD_OK);
    EXPECT_EQ(front->width, 640);
    EXPECT_TRUE(back->caps & HDDSCAPS_BACKBUFFER);
    u8* gdiMemory = front->pixels;
    // A flip exchanges the pixel memory of the two surfaces while the surface objects stay put, so
    // a pixel pointer taken before a flip belongs to the other surface afterwards.
    ASSERT_EQ(HostFlip(front, HDDFLIP_WAIT), HDD_OK);
    EXPECT_EQ(back->pixels, gdiMemory);
    ASSERT_EQ(HostFlipToGDISurface(display.object), HDD_OK);
    EXPECT_EQ(front->pixels, gdiMemory);
    // The second call must change nothing. An unconditional swap would pass the first check and
    // hand the wrong memory back here.
    ASSERT_EQ(HostFlipToGDISurface(display.object), HDD_OK);
    EXPECT_EQ(front->pixels, gdiMemory) << "already the window system's surface";
    HostSurfaceType* plain = display.Make(4, 4);
    EXPECT_EQ(HostFlip(plain, 0), HDDERR_NOTFLIPPABLE);
    HostReleaseSurface(front);
}

// Losing surfaces affects those that already exist. Locks and fills then report the loss instead
// of touching memory, until the surface is restored.
TEST(Surfaces, LostSurfacesRefuseWorkUntilRestored)
{
    TestDisplay display;
    HostSurfaceType* surface = display.Make(4, 4);
    EXPECT_EQ(HostIsLost(surface), HDD_OK);
    HostLoseSurfaces();
    EXPECT_EQ(HostIsLost(surface), HDDERR_SURFACELOST);
    HostSurfaceDescType desc = {};
    EXPECT_EQ(HostLockSurface(surface, nullptr, &desc, 0), HDDERR_SURFACELOST);
    HostBltFxType fx = {sizeof(fx), 1, {}};
    EXPECT_EQ(HostBlt(surface, nullptr, nullptr, nullptr, HDDBLT_COLORFILL, &fx), HDDERR_SURFACELOST);
    EXPECT_EQ(HostRestoreSurface(surface), HDD_OK);
    EXPECT_EQ(HostIsLost(surface), HDD_OK);
}

TEST(Display, ModesDriversAndThe3DDevice)
{
    TestDisplay display;
    std::vector<std::string> modes;
    // The lambda captures nothing so that it can convert to a plain function pointer; the list
    // travels through the context argument. Returning 1 asks for the next mode.
    HostEnumDisplayModes(display.object, &modes, [](const HostSurfaceDescType* mode, void* context) {
        auto* seen = (std::vector<std::string>*)context;
        seen->push_back(std::to_string(mode->width) + "x" + std::to_string(mode->height) + "x" +
                        std::to_string(mode->pixelFormat.rgbBitCount) + ((mode->caps & HDDSCAPS_MODEX) ? "X" : ""));
        return 1;
    });
    EXPECT_NE(std::find(modes.begin(), modes.end(), "640x480x16"), modes.end());
    EXPECT_NE(std::find(modes.begin(), modes.end(), "320x240x8X"), modes.end());
    EXPECT_EQ(HostSetDisplayMode(display.object, 641, 480, 16), HDDERR_INVALIDMODE);
    EXPECT_EQ(HostSetDisplayMode(display.object, 800, 600, 16), HDD_OK);

    // The 3D capability follows the setting, but alpha blending and rotation must be reported
    // either way, because the surface blits do them without a 3D device.
    for (int available : {1, 0}) {
        HostSetDevice3DAvailable(available);
        HostDDCapsType caps = {};
        ASSERT_EQ(HostGetCaps(display.object, &caps, nullptr), HDD_OK);
        EXPECT_EQ((caps.caps & HDDCAPS_3D) != 0, available == 1);
        EXPECT_TRUE(caps.caps & HDDCAPS_ALPHA);
        EXPECT_EQ(caps.fxCaps & (HDDFXCAPS_BLTROTATION | HDDFXCAPS_BLTALPHA),
                  HDDFXCAPS_BLTROTATION | HDDFXCAPS_BLTALPHA);
        EXPECT_EQ(caps.alphaBltConstBitDepths, HDDBD_8);
    }
    HostGuidType unknown = {1, 2, 3, {4}};
    HostDirectDrawType* object = nullptr;
    EXPECT_EQ(HostCreateDirectDraw(&unknown, &object), HDDERR_INVALIDDIRECTDRAWGUID);
    EXPECT_EQ(object, nullptr);
}

// While the buffer is locked, a second lock and a read of its execute data are both refused;
// unlocking makes the data set earlier readable again, with its fourth value, 64, as the
// instruction offset. A buffer of size zero is not created.
TEST(ExecuteBuffers, LockAndExecuteDataAreExclusive)
{
    HostExecuteBufferType* buffer = HostCreateExecuteBuffer(64);
    ASSERT_NE(buffer, nullptr);
    HostExecuteDataType data = {48, 0, 2, 64, 8, 0};
    ASSERT_EQ(HostSetExecuteData(buffer, &data), HD3D_OK);
    HostExecuteBufferDescType desc = {};
    ASSERT_EQ(HostLockExecuteBuffer(buffer, &desc), HD3D_OK);
    EXPECT_EQ(desc.bufferSize, 64u);
    EXPECT_EQ(HostLockExecuteBuffer(buffer, &desc), HD3DERR_EXECUTE_LOCKED);
    HostExecuteDataType read = {};
    EXPECT_EQ(HostGetExecuteData(buffer, &read), HD3DERR_EXECUTE_LOCKED);
    ASSERT_EQ(HostUnlockExecuteBuffer(buffer), HD3D_OK);
    ASSERT_EQ(HostGetExecuteData(buffer, &read), HD3D_OK);
    EXPECT_EQ(read.instructionOffset, 64u);
    HostReleaseExecuteBuffer(buffer);
    EXPECT_EQ(HostCreateExecuteBuffer(0), nullptr);
}

// A dialog of two lists that records what its procedure was sent.
const HostControlTemplateType listControls[] = {
    {HID_OK, HCTRL_DEFPUSHBUTTON, 0, 0, 10, 10, "OK"},
    {HID_CANCEL, HCTRL_PUSHBUTTON, 0, 0, 10, 10, "Cancel"},
    {10, HCTRL_GROUPBOX, 0, 0, 10, 10, "Fruit :"},
    {11, HCTRL_LISTBOX, 0, 0, 10, 10, ""},
};
// The last number is the count of controls and must match the array's length.
const HostDialogTemplateType listDialog = {"Pick", 100, 80, listControls, 4};
// Nothing clears this list, so the test that expects exactly one HID_OK relies on running before
// any other test that opens the dialog.
std::vector<u32> commands;

// Fills the list and selects "Pear" at start-up. OK ends the dialog with 100 plus the selected
// index, which tells the caller both that OK was pressed and what was chosen. Cancel is recorded
// but does not end the dialog, which the last test depends on.
i32 ListProc(HostDialogType* dialog, u32 message, u32 wParam, i32 lParam)
{
    (void)lParam;
    if (message == HMSG_INITDIALOG) {
        HostAddListEntry(dialog, 11, "Apple");
        HostAddListEntry(dialog, 11, "Pear");
        HostSetListSelection(dialog, 11, 1);
        return 1;
    }
    if (message == HMSG_COMMAND) {
        commands.push_back(wParam);
        if (wParam == HID_OK)
            HostEndDialog(dialog, 100 + HostGetListSelection(dialog, 11));
    }
    return 0;
}

TEST(DialogBoxes, WithoutAWindowSystemTheDefaultButtonIsPressedAndTheChoiceLogged)
{
    // Static so that the captureless lambda can reach it.
    static std::string logged;
    HostSetLogSink([](const char* text) { logged += text; });
    // With no responder set, OK is pressed for the user. "Pear" has index 1, so the result is 100
    // + 1, and the log names the list by the group box text before it.
    EXPECT_EQ(HostDialogBox(nullptr, &listDialog, ListProc), 101);
    EXPECT_EQ(commands, std::vector<u32>{HID_OK});
    EXPECT_EQ(logged, "[Pick] Fruit : Pear\n");
    HostSetLogSink(nullptr);
}

TEST(DialogBoxes, AResponderAnswersAndADialogNeverEndedGivesMinusOne)
{
    // The responder runs after the procedure has filled the list, and the control id it returns is
    // treated as the button pressed. Its checks are EXPECTs because an ASSERT cannot be used in a
    // function that returns a value.
    HostSetDialogResponder([](HostDialogType* dialog) -> u32 {
        HostSetListSelection(dialog, 11, 0);
        EXPECT_EQ(HostGetListCount(dialog, 11), 2);
        EXPECT_STREQ(HostGetListEntry(dialog, 11, 1), "Pear");
        EXPECT_EQ(HostGetListEntry(dialog, 11, 2), nullptr);
        EXPECT_STREQ(HostGetDialogCaption(dialog), "Pick");
        EXPECT_EQ(HostAddListEntry(dialog, 10, "not a list"), -1);
        // An index past the end clears the selection instead of keeping the earlier 0. Entry 0 is
        // selected again afterwards so that the dialog ends with 100.
        HostSetListSelection(dialog, 11, 7);
        EXPECT_EQ(HostGetListSelection(dialog, 11), -1) << "no such entry";
        HostSetListSelection(dialog, 11, 0);
        return HID_OK;
    });
    EXPECT_EQ(HostDialogBox(nullptr, &listDialog, ListProc), 100);
    HostSetDialogResponder([](HostDialogType*) -> u32 { return HID_CANCEL; });
    // The procedure ignores Cancel, so the dialog is left without a result and the call returns -1
    // instead of waiting for another answer.
    EXPECT_EQ(HostDialogBox(nullptr, &listDialog, ListProc), -1);
    HostSetDialogResponder(nullptr);
}

} // namespace
