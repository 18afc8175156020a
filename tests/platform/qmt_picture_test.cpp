/*
 * Writes small bitmap and SB pictures to disk and checks what the two buffer loaders hand back for
 * them. The fixture's LoadBmp and LoadSb fill the outputs with marker values, call the loader and
 * pass the returned buffer to Take, which copies it into vectors and frees it. That lets a test
 * end by asking for zero used pool blocks. The global rgb555 selects the 16-bit layout, so it is
 * set before the load it concerns. A result of 0 means failure; otherwise the bitmap loader
 * returns 8 or 16 and the SB loader returns 1.
 */
#include "mkdata/mkdata.h"
#include "platform/qmt/qmtpicture.h"
#include "qmt_fixture.h"

#include <gtest/gtest.h>
#include <climits>
#include <string>
#include <vector>

namespace {

// Outcome of one load. A success fills either bytes or pixels, depending on the depth; a failure
// leaves both empty, which the tests on damaged files check.
struct LoadedType {
    int result;
    i32 width, height;
    std::vector<u8> bytes;   // 8-bit buffers
    std::vector<u16> pixels; // 16-bit buffers
    std::vector<u8> palette;
};

struct QmtPictureTest : PictureTest {
    LoadedType LoadBmp(const std::string& name, int magenta = 0, int dither = 0)
    {
        // The markers -1 and 0xEE show afterwards which outputs the loader wrote. The palette
        // takes 768 bytes, three for each of 256 colours.
        LoadedType loaded = {0, -1, -1, {}, {}, std::vector<u8>(768, 0xEE)};
        // Deliberately not null: a failing loader has to set the pointer to null itself, or Take
        // would copy from address 1.
        void* buffer = (void*)1;
        loaded.result = qmtLoadBMPBuffer(name.c_str(), &buffer, &loaded.width, &loaded.height, loaded.palette.data(),
                                         magenta, dither, 1);
        // The bitmap loader's result gives the depth of the buffer: 24-bit files come out as
        // 16-bit pixels with result 16.
        Take(loaded, buffer, loaded.result == 16);
        return loaded;
    }
    LoadedType LoadSb(const std::string& name, int magenta = 0)
    {
        LoadedType loaded = {0, -1, -1, {}, {}, std::vector<u8>(768, 0xEE)};
        void* buffer = (void*)1;
        loaded.result = qmtLoadSBBuffer(name.c_str(), &buffer, &loaded.width, &loaded.height, loaded.palette.data(),
                                        magenta);
        // The SB loader returns 1 for both depths, so the palette tells them apart: a 16-bit load
        // leaves the 0xEE marker in place. An 8-bit test picture must therefore not have 0xEE as
        // the first byte of its palette.
        Take(loaded, buffer, loaded.result && !loaded.palette.empty() && loaded.palette[0] == 0xEE);
        return loaded;
    }
    // Copies the buffer out and frees it.
    static void Take(LoadedType& loaded, void* buffer, bool wide)
    {
        if (!buffer)
            return;
        // Counted in pixels, not bytes: the wide branch copies twice as many bytes for the same
        // count.
        std::size_t count = (std::size_t)loaded.width * loaded.height;
        if (wide)
            loaded.pixels.assign((u16*)buffer, (u16*)buffer + count);
        else
            loaded.bytes.assign((u8*)buffer, (u8*)buffer + count);
        FreeMem(buffer);
    }
};

TEST_F(QmtPictureTest, EightBitRowsComeOutTopDownAndUnpadded)
{
    // Width 5: 3 bytes of padding a row in the file.
    std::vector<u8> indices = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    std::vector<u8> palette = GreyPalette();
    // Three different components make a swap of red and blue visible; an entry with equal
    // components would hide it.
    palette[3 * 7] = 200, palette[3 * 7 + 1] = 100, palette[3 * 7 + 2] = 50;
    // The same picture is stored both ways up, and the loaded indices have to be identical.
    for (bool topDown : {false, true}) {
        Put("data/pic8.bmp", MakeBmp8(5, 2, indices, palette, topDown));
        LoadedType loaded = LoadBmp("data\\pic8.bmp");
        EXPECT_EQ(loaded.result, 8);
        EXPECT_EQ(loaded.width, 5);
        EXPECT_EQ(loaded.height, 2);
        EXPECT_EQ(loaded.bytes, indices) << topDown;
        EXPECT_EQ(loaded.palette, palette);
    }
    // The file's first row is the picture's last.
    std::vector<u8> file = MakeBmp8(5, 2, indices, palette);
    // The pixels start at offset 1078: 54 bytes of headers plus 256 colour entries of 4 bytes
    // each. The range stops after five bytes, before the row's padding.
    EXPECT_EQ(std::vector<u8>(file.begin() + 1078, file.begin() + 1083), (std::vector<u8>{6, 7, 8, 9, 10}));
    EXPECT_EQ(UsedPoolBlocks(), 0);
}

TEST_F(QmtPictureTest, TwentyFourBitPixelsAreRoundedToTheDisplayLayout)
{
    // Width 3: 9 bytes of pixels and 3 of padding a row.
    std::vector<u8> rgb = {
        255, 255, 255, 251, 253, 252, 0, 0, 0, // top row
        255, 0,   0,   0,   255, 0,   8, 8, 8, // bottom row
    };
    // Worked example for the pixel 8, 8, 8: in 5:6:5 the levels are 1, 2, 1, so (1 << 11) | (2 <<
    // 5) | 1 = 0x0841. In 5:5:5 green has one bit less and its level is 1, so (1 << 10) | (1 << 5)
    // | 1 = 0x0421.
    struct {
        int layout555;
        std::vector<u16> expected;
    } cases[] = {
        {0, {0xFFFF, 0xFFFF, 0x0000, 0xF800, 0x07E0, 0x0841}},
        {1, {0x7FFF, 0x7FFF, 0x0000, 0x7C00, 0x03E0, 0x0421}},
    };
    for (const auto& c : cases) {
        rgb555 = (u8)c.layout555;
        for (bool topDown : {false, true}) {
            Put("pic24.bmp", MakeBmp24(3, 2, rgb, topDown));
            LoadedType loaded = LoadBmp("pic24.bmp");
            EXPECT_EQ(loaded.result, 16);
            EXPECT_EQ(loaded.pixels, c.expected) << c.layout555 << topDown;
        }
    }
    EXPECT_EQ(MakeBmp24(3, 2, rgb).size(), 54u + 2 * 12);
}

TEST_F(QmtPictureTest, TheMagentaKeyClearsIndicesOfExactlyThatColour)
{
    std::vector<u8> palette = GreyPalette();
    // Entry 9 is exact magenta; entry 12 misses it by one step of blue and must survive the key.
    palette[3 * 9] = 255, palette[3 * 9 + 1] = 0, palette[3 * 9 + 2] = 255;
    palette[3 * 12] = 255, palette[3 * 12 + 1] = 0, palette[3 * 12 + 2] = 254;
    std::vector<u8> indices = {9, 12, 0, 5};
    Put("keyed.bmp", MakeBmp8(4, 1, indices, palette));
    Put("keyed.sb", MakeSb8(4, 1, indices, palette));
    // Index 9 turns into 0 while 12 stays, so the comparison with magenta has no tolerance.
    EXPECT_EQ(LoadBmp("keyed.bmp", 1).bytes, (std::vector<u8>{0, 12, 0, 5}));
    EXPECT_EQ(LoadBmp("keyed.bmp", 0).bytes, indices);
    LoadedType sb = LoadSb("keyed.sb", 1);
    EXPECT_EQ(sb.result, 1);
    EXPECT_EQ(sb.bytes, (std::vector<u8>{0, 12, 0, 5}));
    // Keying rewrites the indices alone: entry 9 of the returned palette is still magenta.
    EXPECT_EQ(sb.palette, palette);
}

TEST_F(QmtPictureTest, DitheringSpreadsTheErrorWithFlooredShares)
{
    // A uniform colour on the grid has no error at all.
    Put("flat.bmp", MakeBmp24(4, 3, std::vector<u8>(36, 8)));
    EXPECT_EQ(LoadBmp("flat.bmp", 0, 1).pixels, std::vector<u16>(12, 0x0841));

    // Blue 4 rounds up to level 1 (error -4): the right-hand neighbour gets
    // (7 * -4) >> 4 = -2 and rounds down to 0; the next file row (the
    // picture's row above) gets -2 and -1 and rounds down to 0 throughout.
    std::vector<u8> rgb = {0, 0, 4, 0, 0, 4, 0, 0, 4, 0, 0, 4};
    Put("blue.bmp", MakeBmp24(2, 2, rgb));
    // Results are top-down, so index 2 is the bottom left pixel, the first one read. It is the one
    // pixel that no earlier error has reached, and it keeps level 1.
    EXPECT_EQ(LoadBmp("blue.bmp", 0, 1).pixels, (std::vector<u16>{0, 0, 1, 0}));
    EXPECT_EQ(LoadBmp("blue.bmp", 0, 0).pixels, (std::vector<u16>{1, 1, 1, 1}));

    // The first pixel read (bottom left) always converts as without dithering.
    std::vector<u8> ramp;
    // The cast wraps the values at 256, for example 7 * 37 = 259 becomes 3, which gives
    // neighbouring pixels varied errors to spread.
    for (int i = 0; i < 16 * 4; i++)
        for (int c = 0; c < 3; c++)
            ramp.push_back((u8)(i * 37 + c * 11));
    Put("ramp.bmp", MakeBmp24(16, 4, ramp));
    LoadedType plain = LoadBmp("ramp.bmp", 0, 0), dithered = LoadBmp("ramp.bmp", 0, 1);
    // Index 48 is 3 rows of 16 pixels down, the start of the bottom row.
    EXPECT_EQ(dithered.pixels[48], plain.pixels[48]);
    EXPECT_NE(dithered.pixels, plain.pixels);
    EXPECT_EQ(UsedPoolBlocks(), 0);
}

TEST_F(QmtPictureTest, SixteenBitSbPicturesLoadInTheDisplayLayout)
{
    std::vector<u16> pixels = {0xFFFF, 0xF800, 0x07E0, 0x001F, 0x0841, 0x1234};
    Put("data/pic.sbh", MakeSb16(3, 2, pixels));
    LoadedType loaded = LoadSb("data\\pic.sbh");
    EXPECT_EQ(loaded.result, 1);
    EXPECT_EQ(loaded.width, 3);
    EXPECT_EQ(loaded.height, 2);
    EXPECT_EQ(loaded.pixels, pixels);
    rgb555 = 1;
    // The file holds 5:6:5, and 5:5:5 drops green's lowest bit. 0x1234 has levels 2, 17, 20; green
    // becomes 8, and (2 << 10) | (8 << 5) | 20 = 0x0914.
    EXPECT_EQ(LoadSb("data\\pic.sbh").pixels, (std::vector<u16>{0x7FFF, 0x7C00, 0x03E0, 0x001F, 0x0421, 0x0914}));
}

TEST_F(QmtPictureTest, MissingFilesAreReportedOnlyWhenAsked)
{
    void* buffer = (void*)1;
    i32 width = -1, height = -1;
    // The last argument switches the report: 0 keeps a missing file silent, 1 writes the line. The
    // buffer pointer is set to null in either case.
    EXPECT_EQ(qmtLoadBMPBuffer("none.bmp", &buffer, &width, &height, nullptr, 0, 0, 0), 0);
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(Reported().find("LoadBMPBuffer"), std::string::npos);
    EXPECT_EQ(qmtLoadBMPBuffer("none.bmp", &buffer, &width, &height, nullptr, 0, 0, 1), 0);
    EXPECT_NE(Reported().find("LoadBMPBuffer: Could not open file 'none.bmp'\n"), std::string::npos);
    // This loader has no such switch; its line is expected regardless.
    EXPECT_EQ(qmtLoadSBBuffer("none.sb", &buffer, &width, &height, nullptr, 0), 0);
    EXPECT_NE(Reported().find("LoadSBBuffer: Could not open file 'none.sb'\n"), std::string::npos);
    EXPECT_EQ(width, -1);
}

TEST_F(QmtPictureTest, DamagedBitmapsFailCleanlyWithTheirLine)
{
    std::vector<u8> good8 = MakeBmp8(5, 3, std::vector<u8>(15, 1), GreyPalette());
    std::vector<u8> good24 = MakeBmp24(3, 2, std::vector<u8>(18, 9));
    // The patched offsets are those of the bitmap header: width at 18, height at 22, depth at 28.
    // Cut drops bytes from the end, so the first case keeps 40 of 54 header bytes. Three rows of
    // 12 bytes need 36 where the file has 24. The wrapping case multiplies 65536 by 65537, which
    // is 2^32 + 65536 and would look like a mere 65536 in 32 bits.
    struct {
        const char* what;
        std::vector<u8> file;
        std::string line;
        // The size is handed out even when the load then fails on it. The most negative height has
        // no positive counterpart in 32 bits and is expected as 0.
        i32 width, height; // handed out, -1 when the header was not read
    } cases[] = {
        {"header cut short", Cut(good24, good24.size() - 40), "LoadBMPBuffer: 'bad.bmp' ends before its header says\n",
         -1, -1},
        {"1 bit", Patched32(good24, 28, 1), "LoadBMPBuffer: Unsupported bpp (1)\n", 3, 2},
        {"4 bits", Patched32(good24, 28, 4), "LoadBMPBuffer: Unsupported bpp (4)\n", 3, 2},
        {"16 bits", Patched32(good24, 28, 16), "LoadBMPBuffer: Unsupported bpp (16)\n", 3, 2},
        {"32 bits", Patched32(good24, 28, 32), "LoadBMPBuffer: Unsupported bpp (32)\n", 3, 2},
        {"width 0", Patched32(good24, 18, 0), "LoadBMPBuffer: Bad picture size 0 x 2 in 'bad.bmp'\n", 0, 2},
        {"negative width", Patched32(good24, 18, (u32)-3), "LoadBMPBuffer: Bad picture size -3 x 2 in 'bad.bmp'\n", -3,
         2},
        {"height 0", Patched32(good24, 22, 0), "LoadBMPBuffer: Bad picture size 3 x 0 in 'bad.bmp'\n", 3, 0},
        {"most negative height", Patched32(good24, 22, 0x80000000u),
         "LoadBMPBuffer: Bad picture size 3 x 0 in 'bad.bmp'\n", 3, 0},
        {"sizes whose product wraps", Patched32(Patched32(good8, 18, 0x10000), 22, 0x10001),
         "LoadBMPBuffer: Bad picture size 65536 x 65537 in 'bad.bmp'\n", 0x10000, 0x10001},
        {"rows longer than the file", Patched32(good24, 22, 3),
         "LoadBMPBuffer: 'bad.bmp' ends before its header says\n", 3, 3},
        {"last row's padding missing", Cut(good8, 1), "LoadBMPBuffer: 'bad.bmp' ends before its header says\n", 5, 3},
        {"colour table cut", Cut(good8, 1000), "LoadBMPBuffer: 'bad.bmp' ends before its header says\n", 5, 3},
    };
    for (const auto& c : cases) {
        Put("bad.bmp", c.file);
        LoadedType loaded = LoadBmp("bad.bmp");
        EXPECT_EQ(loaded.result, 0) << c.what;
        EXPECT_TRUE(loaded.bytes.empty() && loaded.pixels.empty()) << c.what;
        EXPECT_EQ(loaded.width, c.width) << c.what;
        EXPECT_EQ(loaded.height, c.height) << c.what;
        EXPECT_NE(Reported().find(c.line), std::string::npos) << c.what;
        // Checked inside the loop so that a block left behind is blamed on the case that caused
        // it.
        EXPECT_EQ(UsedPoolBlocks(), 0) << c.what;
    }
}

TEST_F(QmtPictureTest, DamagedSbPicturesFailCleanlyWithTheirLine)
{
    std::vector<u8> good16 = MakeSb16(3, 2, std::vector<u16>(6, 7));
    std::vector<u8> good8 = MakeSb8(3, 2, std::vector<u8>(6, 7), GreyPalette());
    // Here width lies at offset 0, height at 4 and depth at 8. The width 0x80000001 reads as
    // -2147483647 when signed, and 65536 * 65536 is 2^32, which would wrap to 0 in 32 bits.
    struct {
        const char* what;
        std::vector<u8> file;
        std::string line;
    } cases[] = {
        {"header cut short", Cut(good16, good16.size() - 8), "LoadSBBuffer: 'bad.sb' ends before its header says\n"},
        {"24 bits", Patched32(good16, 8, 24), "LoadSBBuffer: Unsupported bpp (24)\n"},
        {"width 0", Patched32(good16, 0, 0), "LoadSBBuffer: Bad picture size 0 x 2 in 'bad.sb'\n"},
        {"width past 31 bits", Patched32(good16, 0, 0x80000001u),
         "LoadSBBuffer: Bad picture size -2147483647 x 2 in 'bad.sb'\n"},
        {"sizes whose product wraps", Patched32(Patched32(good16, 0, 0x10000), 4, 0x10000),
         "LoadSBBuffer: Bad picture size 65536 x 65536 in 'bad.sb'\n"},
        {"pixels cut", Cut(good16, 1), "LoadSBBuffer: 'bad.sb' ends before its header says\n"},
        {"palette cut", Cut(good8, 10), "LoadSBBuffer: 'bad.sb' ends before its header says\n"},
    };
    for (const auto& c : cases) {
        Put("bad.sb", c.file);
        LoadedType loaded = LoadSb("bad.sb");
        EXPECT_EQ(loaded.result, 0) << c.what;
        EXPECT_TRUE(loaded.bytes.empty() && loaded.pixels.empty()) << c.what;
        EXPECT_NE(Reported().find(c.line), std::string::npos) << c.what;
        EXPECT_EQ(UsedPoolBlocks(), 0) << c.what;
    }
}

TEST_F(QmtPictureTest, InitWritesTheBanner)
{
    EXPECT_EQ(qmtInit(), 1);
    // Compared as a whole, so any further output during start-up fails the test.
    EXPECT_EQ(Reported(), "QMT.lib [version 980225.1]\n");
}

} // namespace
