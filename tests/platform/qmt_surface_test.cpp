/*
 * Checks the routines that turn bitmap and SB files into surfaces or draw them into existing ones.
 * The TEST_P cases run once for each of two pixel layouts: expected colours are written in 5:6:5
 * and passed through InLayout before they are compared. EightBitScreenTest instead brings the
 * display up at 8 bits, where surfaces hold palette indices. Surfaces are released before a test
 * asks for zero used pool blocks, and the list of surfaces shows whether a failed load left one
 * behind.
 */
#include "mkdata/mkdata.h"
#include "platform/qmt/qmtsurface.h"
#include "platform/utils_surface.h"
#include "qmt_display.h"

#include <gtest/gtest.h>

namespace {

using QmtSurfaceTest = DisplayPictureTest;

// Three pixels a row, two rows: the cut rule drops the low bits.
const std::vector<u8> sixColours = {255, 255, 255, 7, 3,   7, 8, 4, 8,    // top row
                                    255, 0,   0,   0, 255, 0, 0, 0, 255}; // bottom row
// The expected 5:6:5 values of sixColours. Cutting turns 7, 3, 7 into 0 because 7 >> 3 and 3 >> 2
// are both 0, where rounding would lift 7 to level 1. The pixel 8, 4, 8 has level 1 in each
// channel: (1 << 11) | (1 << 5) | 1 = 0x0821.
std::vector<u16> SixColoursCut()
{
    return {0xFFFF, 0x0000, 0x0821, 0xF800, 0x07E0, 0x001F};
}

// Works on its own copy, so the caller's 5:6:5 values remain usable as file contents.
std::vector<u16> AllInLayout(std::vector<u16> pixels)
{
    for (u16& pixel : pixels)
        pixel = DisplayPictureTest::InLayout(pixel);
    return pixels;
}

TEST_P(QmtSurfaceTest, TwentyFourBitBitmapsBecomeListedSurfacesWithCutColours)
{
    for (bool topDown : {false, true}) {
        Put("data/deffont.bmp", MakeBmp24(3, 2, sixColours, topDown));
        HostSurfaceType* surface = qmtLoadSurface("data\\deffont.bmp", 0, 0, nullptr, 0);
        ASSERT_NE(surface, nullptr);
        EXPECT_EQ(surface->width, 3);
        // Three pixels take 6 bytes; a larger pitch means the rows do not touch, and a loader that
        // stepped by width instead of pitch would misplace the second row.
        EXPECT_GT(surface->pitch, 3 * 2);
        EXPECT_EQ(Pixels(surface), AllInLayout(SixColoursCut()));
        EXPECT_TRUE(SlackIsZero(surface));
        // The surface is listed under the loader's name and the file name without its folder.
        EXPECT_EQ(Listed().back(), "LoadSurface 'deffont.bmp'");
        // The second argument picks the memory: 0 gives system memory here, while the next test
        // passes 1 and expects video memory.
        EXPECT_TRUE(surface->caps & HDDSCAPS_SYSTEMMEMORY);
        releaseSurface(surface);
    }
    EXPECT_EQ(UsedPoolBlocks(), 0);
}

TEST_P(QmtSurfaceTest, TheUtilitiesLoaderReadsThePackedFormToo)
{
    std::vector<u8> bitmap = MakeBmp24(3, 2, sixColours);
    // Just the packed file exists, with .fla added to its name; the load asks for the plain name
    // and has to find it.
    Put("data/panel.bmp.fla", PackFla(bitmap));
    HostSurfaceType* surface = LoadSurface("data\\panel.bmp", 1, 0, nullptr, 0);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(Pixels(surface), AllInLayout(SixColoursCut()));
    EXPECT_TRUE(surface->caps & HDDSCAPS_VIDEOMEMORY);
    EXPECT_EQ(Listed().back(), "LoadSurface 'panel.bmp'");
    releaseSurface(surface);
    EXPECT_EQ(UsedPoolBlocks(), 0);
}

TEST_P(QmtSurfaceTest, DamagedOrUnsuitedBitmapsMakeNoSurface)
{
    std::vector<u8> good = MakeBmp24(3, 2, sixColours);
    // Both loaders must give the same line for each file. A third row would need 36 bytes where
    // the file has 24, which counts as an early end, whereas the huge height is refused as a size.
    // The 8-bit bitmap is intact and fails for its depth alone.
    struct {
        const char* what;
        std::vector<u8> file;
        std::string line;
    } cases[] = {
        {"8 bits", MakeBmp8(4, 1, {1, 2, 3, 4}, GreyPalette()), "LoadSurface: Incompatible BPP on 'data\\bad.bmp'\n"},
        {"header cut", Cut(good, good.size() - 20), "LoadSurface: 'data\\bad.bmp' ends before its header says\n"},
        {"width 0", Patched32(good, 18, 0), "LoadSurface: Bad picture size 0 x 2 in 'data\\bad.bmp'\n"},
        {"huge height", Patched32(good, 22, 0x7FFFFFFF),
         "LoadSurface: Bad picture size 3 x 2147483647 in 'data\\bad.bmp'\n"},
        {"one row more than the file", Patched32(good, 22, 3),
         "LoadSurface: 'data\\bad.bmp' ends before its header says\n"},
        {"rows cut", Cut(good, 2), "LoadSurface: 'data\\bad.bmp' ends before its header says\n"},
    };
    for (const auto& c : cases) {
        Put("data/bad.bmp", c.file);
        // Taken just before the two loads, so surfaces that the display already lists do not
        // disturb the comparison.
        std::size_t listed = Listed().size();
        EXPECT_EQ(qmtLoadSurface("data\\bad.bmp", 0, 0, nullptr, 0), nullptr) << c.what;
        EXPECT_NE(Reported().find(c.line), std::string::npos) << c.what;
        EXPECT_EQ(LoadSurface("data\\bad.bmp", 0, 0, nullptr, 0), nullptr) << c.what;
        EXPECT_NE(Reported().find(c.line), std::string::npos) << c.what;
        EXPECT_EQ(Listed().size(), listed) << c.what;
        EXPECT_EQ(UsedPoolBlocks(), 0) << c.what;
    }
    EXPECT_EQ(qmtLoadSurface("data\\none.bmp", 0, 0, nullptr, 0), nullptr);
    EXPECT_NE(Reported().find("LoadSurface: could not open file 'data\\none.bmp'\n"), std::string::npos);
    EXPECT_EQ(LoadSurface("data\\none.bmp", 0, 0, nullptr, 0), nullptr);
    EXPECT_NE(Reported().find("LoadSurface: could not open file 'data\\none.bmp'\n"), std::string::npos);
}

TEST_P(QmtSurfaceTest, SixteenBitSbPicturesBecomeSurfaces)
{
    std::vector<u16> pixels = {0xFFFF, 0xF800, 0x07E0, 0x001F, 0x0841, 0x1234};
    Put("pic.sbh", MakeSb16(3, 2, pixels));
    HostSurfaceType* surface = vbkLoadSurfaceSB("pic.sbh", 0, 0, nullptr, 0);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(Pixels(surface), AllInLayout(pixels));
    EXPECT_TRUE(SlackIsZero(surface));
    EXPECT_EQ(Listed().back(), "vbkLoadSurfaceSB 'pic.sbh'");
    releaseSurface(surface);

    // An intact 8-bit picture is refused for its depth; the one after it has the right depth but
    // lacks its last byte.
    Put("pic8.sbh", MakeSb8(2, 1, {1, 2}, GreyPalette()));
    EXPECT_EQ(vbkLoadSurfaceSB("pic8.sbh", 0, 0, nullptr, 0), nullptr);
    EXPECT_NE(Reported().find("vbkLoadSurfaceSB: Incompatible BPP on 'pic8.sbh'\n"), std::string::npos);
    Put("cut.sbh", Cut(MakeSb16(3, 2, pixels), 1));
    EXPECT_EQ(vbkLoadSurfaceSB("cut.sbh", 0, 0, nullptr, 0), nullptr);
    EXPECT_NE(Reported().find("vbkLoadSurfaceSB: 'cut.sbh' ends before its header says\n"), std::string::npos);
    // The first surface was released and neither failure added one, so the front buffer is all
    // that remains listed.
    EXPECT_EQ(Listed(), (std::vector<std::string>{"FrontBuffer"}));
}

TEST_P(QmtSurfaceTest, BitmapsDrawIntoSurfacesClippedAtTheirPlace)
{
    std::vector<u8> palette = GreyPalette();
    palette[3 * 5] = 255, palette[3 * 5 + 1] = 0, palette[3 * 5 + 2] = 0;
    Put("pic8.bmp", MakeBmp8(3, 2, {5, 0, 5, 0, 5, 0}, palette));
    Put("pic24.bmp", MakeBmp24(3, 2, sixColours));
    // The SZDD format keeps the last letter of the original name in its header, here the p that
    // the underscore replaces.
    Put("pic24.bm_", PackSzdd(MakeBmp24(3, 2, sixColours), 'p'));
    // The fill is compared as the raw value, without InLayout; red does depend on the layout under
    // test.
    const u16 fill = 0x1111, red = InLayout(0xF800);
    // Expected pixels run row by row over the 4 x 3 surface. In the second case the picture sits
    // at -1, 2: its first column falls off the left edge and its second row off the bottom, so
    // 0x0000 and 0x0821 land at the start of the last row. A picture wholly outside still counts
    // as success and changes nothing.
    struct {
        const char* what;
        const char* name;
        int lz;
        i32 x, y;
        std::vector<u16> expected; // 4 x 3 surface
    } cases[] = {
        {"8 bits through the palette",
         "pic8.bmp",
         0,
         1,
         1,
         {fill, fill, fill, fill, fill, red, 0, red, fill, 0, red, 0}},
        {"24 bits, cut on every side",
         "pic24.bmp",
         0,
         -1,
         2,
         {fill, fill, fill, fill, fill, fill, fill, fill, InLayout(0x0000), InLayout(0x0821), fill, fill}},
        {"24 bits past the right edge",
         "pic24.bmp",
         0,
         2,
         0,
         {fill, fill, InLayout(0xFFFF), InLayout(0x0000), fill, fill, InLayout(0xF800), InLayout(0x07E0), fill, fill,
          fill, fill}},
        {"compressed through LZ",
         "pic24.bm_",
         1,
         0,
         0,
         {InLayout(0xFFFF), InLayout(0x0000), InLayout(0x0821), fill, InLayout(0xF800), InLayout(0x07E0),
          InLayout(0x001F), fill, fill, fill, fill, fill}},
        {"plain through LZ",
         "pic24.bmp",
         1,
         0,
         1,
         {fill, fill, fill, fill, InLayout(0xFFFF), InLayout(0x0000), InLayout(0x0821), fill, InLayout(0xF800),
          InLayout(0x07E0), InLayout(0x001F), fill}},
        {"wholly outside", "pic24.bmp", 0, 10, -10, std::vector<u16>(12, fill)},
    };
    for (const auto& c : cases) {
        // A fresh surface for each case keeps pixels drawn by an earlier one out of the
        // comparison.
        HostSurfaceType* surface = Plain(4, 3, fill);
        // The LZ routine gets a compressed file in one case and a plain one in another, and has to
        // read both.
        int result = c.lz ? vbkLoadBMPIntoSurfaceLZW(c.name, surface, c.x, c.y)
                          : LoadBMPIntoSurface(c.name, surface, c.x, c.y);
        EXPECT_EQ(result, 1) << c.what;
        EXPECT_EQ(Pixels(surface), c.expected) << c.what;
        EXPECT_TRUE(SlackIsZero(surface)) << c.what;
        releaseSurface(surface);
    }
    EXPECT_EQ(UsedPoolBlocks(), 0);
}

TEST_P(QmtSurfaceTest, EightBitSurfacesTakeOnlyEightBitBitmaps)
{
    HostSurfaceType* surface = nullptr;
    ASSERT_TRUE(MakeVanillaSurfaceBPP(4, 2, 8, &surface, "indices", 0, 0, nullptr, 0));
    Put("pic24.bmp", MakeBmp24(3, 2, sixColours));
    Put("pic8.bmp", MakeBmp8(3, 2, {1, 2, 3, 4, 5, 6}, GreyPalette()));
    // The 24-bit bitmap yields 1 as well, yet the row checked next is still zero: the result alone
    // does not tell that anything was drawn.
    EXPECT_EQ(LoadBMPIntoSurface("pic24.bmp", surface, 0, 0), 1);
    EXPECT_EQ(std::vector<u8>(surface->pixels, surface->pixels + 4), std::vector<u8>(4, 0));
    // Drawn from column 1, so column 0 keeps its 0 and the indices arrive unconverted.
    EXPECT_EQ(LoadBMPIntoSurface("pic8.bmp", surface, 1, 0), 1);
    EXPECT_EQ(std::vector<u8>(surface->pixels, surface->pixels + 4), (std::vector<u8>{0, 1, 2, 3}));
    // The second row is found through the pitch, since the surface may have unused bytes after its
    // four pixels.
    EXPECT_EQ(std::vector<u8>(surface->pixels + surface->pitch, surface->pixels + surface->pitch + 4),
              (std::vector<u8>{0, 4, 5, 6}));
    // The SB routine copies bytes whatever the file's depth.
    Put("pic.sb", MakeSb8(2, 1, {9, 8}, GreyPalette()));
    EXPECT_EQ(vbkLoadSBIntoSurfaceLZW("pic.sb", surface), 1);
    // The picture is two pixels wide and starts at the top left; 2 and 3 are left over from the
    // bitmap drawn before.
    EXPECT_EQ(std::vector<u8>(surface->pixels, surface->pixels + 4), (std::vector<u8>{9, 8, 2, 3}));
    releaseSurface(surface);
}

TEST_P(QmtSurfaceTest, SbPicturesDrawIntoSurfacesThroughLz)
{
    std::vector<u16> pixels = {0xFFFF, 0xF800, 0x07E0, 0x001F};
    Put("pic.sb_", PackSzdd(MakeSb16(2, 2, pixels), 'b'));
    HostSurfaceType* surface = Plain(3, 2, 0x2222);
    EXPECT_EQ(vbkLoadSBIntoSurfaceLZW("pic.sb_", surface), 1);
    // The SB routine takes no position and draws from the top left. The third column lies beyond
    // the 2 x 2 picture and keeps the fill.
    EXPECT_EQ(Pixels(surface), (std::vector<u16>{InLayout(0xFFFF), InLayout(0xF800), 0x2222, InLayout(0x07E0),
                                                 InLayout(0x001F), 0x2222}));
    // Larger than the surface: clipped, each row from its own start.
    std::vector<u16> big(20);
    // Gives 20 different values, so a pixel taken from the wrong place shows. The largest, 20 *
    // 0x0841 = 42260, still fits a u16.
    for (u16 i = 0; i < 20; i++)
        big[i] = (u16)(0x0841 * (i + 1));
    Put("big.sb", MakeSb16(5, 4, big));
    EXPECT_EQ(vbkLoadSBIntoSurfaceLZW("big.sb", surface), 1);
    // The second row starts at big[5], one full file row on. Advancing by the three clipped pixels
    // would bring big[3] there instead.
    EXPECT_EQ(Pixels(surface), (std::vector<u16>{InLayout(big[0]), InLayout(big[1]), InLayout(big[2]), InLayout(big[5]),
                                                 InLayout(big[6]), InLayout(big[7])}));
    EXPECT_TRUE(SlackIsZero(surface));
    releaseSurface(surface);
}

TEST_P(QmtSurfaceTest, IntoSurfaceFailuresAreReported)
{
    HostSurfaceType* surface = Plain(4, 4);
    // The calls run while the table is being built, one after the other. Their reports are then
    // fetched once, and the loop merely searches that text.
    struct {
        const char* what;
        int result;
        std::string line;
    } cases[] = {
        {"missing", LoadBMPIntoSurface("none.bmp", surface, 0, 0),
         "LoadBMPIntoSurface: Could not open file 'none.bmp'\n"},
        {"missing through LZ", vbkLoadBMPIntoSurfaceLZW("none.bmp", surface, 0, 0),
         "vbkLoadBMPIntoSurfaceLZW: lzwfp returned -1 on 'none.bmp'\n"},
        {"missing SB through LZ", vbkLoadSBIntoSurfaceLZW("none.sb", surface),
         "vbkLoadBMPIntoSurfaceLZW: lzwfp returned -1 on 'none.sb'\n"},
    };
    std::string reported = Reported();
    for (const auto& c : cases) {
        EXPECT_EQ(c.result, 0) << c.what;
        EXPECT_NE(reported.find(c.line), std::string::npos) << c.what;
    }
    Put("pic.bmp", MakeBmp24(2, 2, std::vector<u8>(12, 100)));
    LockedSurfaceType held;
    // Holding the lock makes the routine's own attempt to lock the same surface fail. The file is
    // a good one, so nothing else can be the cause.
    ASSERT_EQ(qmtLockSurface(surface, 1, &held), HDD_OK);
    EXPECT_EQ(LoadBMPIntoSurface("pic.bmp", surface, 0, 0), 0);
    EXPECT_NE(Reported().find("LoadBMPIntoSurface: Lock failed '"), std::string::npos);
    // The lock has to go before the surface is used again; the next failure is then due to the
    // depth of 32 patched into the file.
    qmtUnlockSurface(&held);
    Put("pic.bmp", Patched32(MakeBmp24(2, 2, std::vector<u8>(12, 100)), 28, 32));
    EXPECT_EQ(LoadBMPIntoSurface("pic.bmp", surface, 0, 0), 0);
    EXPECT_NE(Reported().find("LoadBMPIntoSurface: Unsupported bpp (32)\n"), std::string::npos);
    releaseSurface(surface);
    EXPECT_EQ(UsedPoolBlocks(), 0);
}

// Instantiates the TEST_P cases above with 0 and with 1. The TEST_F cases below are not affected.
INSTANTIATE_TEST_SUITE_P(PixelLayouts, QmtSurfaceTest, ::testing::Values(0, 1));

// The display library up on a 640x480 8-bit screen.
struct EightBitScreenTest : PictureTest {
    // The order matters: the pitch padding is set before surfaces are created, and the device and
    // mode come before the primary surfaces. A failed ASSERT here makes the framework skip the
    // test body, though TearDown still runs.
    void SetUp() override
    {
        PictureTest::SetUp();
        HostSetSurfacePitchPadding(TEST_PITCH_PADDING);
        vbkInit();
        ASSERT_EQ(vbkCreateDDDevice(1), 1);
        ASSERT_EQ(vbkSetDDMode(nullptr, 640, 480, 8), 1);
        ASSERT_EQ(CreatePrimarySurfaces(1, 0, 1, nullptr, 0, 0), 1);
        // Forgets what start-up reported, so the tests see just the lines from their own loads.
        capture.reports.clear();
    }
    void TearDown() override
    {
        // Closes the display before the base fixture is torn down, then puts the globals back:
        // other tests count on a depth of 16 and no padding.
        vbkShutdown();
        screenBpp = 16;
        HostSetSurfacePitchPadding(0);
        PictureTest::TearDown();
    }
};

TEST_F(EightBitScreenTest, TheUtilitiesLoaderTakesEightBitBitmapsWithTheirColours)
{
    std::vector<u8> palette = GreyPalette();
    palette[3 * 7] = 200, palette[3 * 7 + 1] = 100, palette[3 * 7 + 2] = 50;
    Put("data/panel.bmp", MakeBmp8(3, 2, {1, 2, 7, 4, 5, 6}, palette));
    HostSurfaceType* surface = LoadSurface("data\\panel.bmp", 0, 0, nullptr, 0);
    ASSERT_NE(surface, nullptr) << Reported();
    EXPECT_EQ(surface->bpp, 8);
    EXPECT_GT(surface->pitch, 3);
    // The surface holds the file's indices themselves; the colours are checked separately through
    // the attached palette.
    const u8 rows[2][3] = {{1, 2, 7}, {4, 5, 6}};
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 3; x++)
            EXPECT_EQ(surface->pixels[y * surface->pitch + x], rows[y][x]) << x << "," << y;
    EXPECT_EQ(DisplayPictureTest::Listed().back(), "LoadSurface 'panel.bmp'");
    ASSERT_NE(surface->palette, nullptr);
    HostPaletteEntryType entry = {};
    // Reads a single entry, number 7, whose three components differ so that a wrong channel order
    // would show.
    ASSERT_EQ(HostGetPaletteEntries(surface->palette, 7, 1, &entry), HDD_OK);
    EXPECT_EQ(entry.red, 200);
    EXPECT_EQ(entry.green, 100);
    EXPECT_EQ(entry.blue, 50);
    EXPECT_EQ(entry.flags, 0x80);
    releaseSurface(surface);
    EXPECT_EQ(UsedPoolBlocks(), 0);
}

TEST_F(EightBitScreenTest, ItRefusesOtherDepthsAndTheQmtLoaderStaysWithTwentyFourBits)
{
    std::vector<u8> eight = MakeBmp8(4, 1, {1, 2, 3, 4}, GreyPalette());
    // The utilities flag chooses the loader. On this screen LoadSurface wants 8 bits and refuses
    // 24, while qmtLoadSurface refuses 8 bits even here. The cut file keeps 60 bytes, 54 of
    // headers and 6 of the colour table, so it ends inside its second colour.
    struct {
        const char* what;
        std::vector<u8> file;
        bool utilities;
        std::string line;
    } const cases[] = {
        {"24 bits", MakeBmp24(3, 2, sixColours), true, "LoadSurface: Incompatible BPP on 'data\\bad.bmp'\n"},
        {"colours cut", Cut(eight, eight.size() - 60), true,
         "LoadSurface: 'data\\bad.bmp' ends before its header says\n"},
        {"8 bits to the QMT loader", eight, false, "LoadSurface: Incompatible BPP on 'data\\bad.bmp'\n"},
    };
    for (const auto& c : cases) {
        Put("data/bad.bmp", c.file);
        std::size_t listed = DisplayPictureTest::Listed().size();
        HostSurfaceType* surface = c.utilities ? LoadSurface("data\\bad.bmp", 0, 0, nullptr, 0)
                                               : qmtLoadSurface("data\\bad.bmp", 0, 0, nullptr, 0);
        EXPECT_EQ(surface, nullptr) << c.what;
        EXPECT_NE(Reported().find(c.line), std::string::npos) << c.what;
        // A refused file must leave neither a listed surface nor, as the next check shows, a pool
        // block.
        EXPECT_EQ(DisplayPictureTest::Listed().size(), listed) << c.what;
        EXPECT_EQ(UsedPoolBlocks(), 0) << c.what;
    }
}

} // namespace
