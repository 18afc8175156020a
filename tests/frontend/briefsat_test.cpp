/*
 * Checks the satellite picture page: reading .sbh pictures, revealing them in steps, typing the
 * title, and drawing static from a noise buffer. A picture goes from a written file through
 * LoadSBSurface into satelliteMap, and DownloadPage then brings it to the back buffer over several
 * calls. Those tests and the title test run once for each 16-bit layout, because pixels are
 * converted on loading. The code under test finds its state through the global briefInfo, which
 * both fixtures point at their own info before a test starts.
 */
#include "briefpage_fixture.h"
#include "frontend/briefsat.h"
#include "mkdata/mkdata.h"
#include "platform/bytestream.h"
#include "platform/pfont.h"
#include "world/level.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

std::vector<u8> LittleWords(std::vector<u32> words)
{
    std::vector<u8> bytes;
    for (u32 word : words)
        for (int i = 0; i < 4; i++)
            bytes.push_back((u8)(word >> (8 * i)));
    return bytes;
}

struct SatelliteTest : BriefPageFixture, ::testing::WithParamInterface<bool> {
    BriefInfo info{};
    void SetUp() override
    {
        SetUpLayout(GetParam());
        briefInfo = &info;
    }
    void TearDown() override
    {
        // The loaded surface is released here, before the base class takes down what it set up.
        if (info.satelliteMap)
            releaseSurface(info.satelliteMap);
        level.mapPath[0] = 0;
        BriefPageFixture::TearDown();
    }
    void Write(const std::string& name, const std::vector<u8>& bytes)
    {
        root.Write(name, std::string(bytes.begin(), bytes.end()));
    }
};

TEST_P(SatelliteTest, APictureIsReadRowByRowInTheDisplaysLayoutWhateverItsThirdValue)
{
    std::vector<u16> pixels(613 * 430);
    for (std::size_t i = 0; i < pixels.size(); i++)
        pixels[i] = (u16)(0xF800 | 0x07C0 | (i % 32)); // green's lowest bit clear: the 5:5:5 form keeps it all
    std::vector<u8> file = MakeSb16(613, 430, pixels);
    file[8] = 24; // the depth is not looked at
    Write("maps/sat.sbh", file);
    HostSurfaceType* surface = nullptr;
    ASSERT_EQ(LoadSBSurface("maps\\sat.sbh", &surface, 0), 1) << Logged();
    EXPECT_EQ(surface->width, 613);
    EXPECT_EQ(surface->height, 430);
    EXPECT_NE(Logged().find("Loaded SB into surface of (613x430)\n"), std::string::npos);
    // The odd width makes a file row 1226 bytes, so rows 1 and 429 would come out shifted if
    // surface rows were wrongly taken to have that same length.
    for (int y : {0, 1, 429})
        for (int x : {0, 7, 612}) {
            u16 p = pixels[(std::size_t)y * 613 + x];
            // 5:5:5 keeps the five blue bits and moves the rest down by one, dropping green's
            // lowest bit: 0xFFC7 at x = 7 in row 0 becomes 0x7FE7.
            u16 expected = layout555 ? (u16)((p & 0x1F) | ((p & 0xFFC0) >> 1)) : p;
            EXPECT_EQ(Pixel16(surface, x, y), expected) << x << "," << y;
        }
    releaseSurface(surface);
}

TEST_P(SatelliteTest, DamagedPicturesAreRefusedWithTheirReasonAndNoSurface)
{
    const struct {
        std::vector<u8> bytes;
        const char* reason;
    } cases[] = {
        {{1, 0, 0, 0, 2, 0}, "LoadSBSurface: 'maps\\bad.sbh' ends before its header says\n"},
        {LittleWords({1025, 10, 16}), "LoadSBSurface: 'maps\\bad.sbh' is 1025 x 10, larger than 1024 x 1024\n"},
        {LittleWords({10, 0x80000000u, 16}), "larger than 1024 x 1024\n"},
        {LittleWords({0, 10, 16}), "LoadSBSurface: Bad picture size 0 x 10 in 'maps\\bad.sbh'\n"},
        // Rows past the end of the file.
        {LittleWords({4, 4, 16, 0, 0, 0}), "LoadSBSurface: 'maps\\bad.sbh' ends before its header says\n"},
    };
    // The height 0x80000000 would be negative if read as signed, yet it has to be reported as too
    // large. The last case claims 16 pixels but holds bytes for 6.
    for (const auto& c : cases) {
        Write("maps/bad.sbh", c.bytes);
        capture.reports.clear();
        // Starts as a non-null pointer, so the null checked below can only come from the loader.
        HostSurfaceType* surface = (HostSurfaceType*)&info;
        EXPECT_EQ(LoadSBSurface("maps\\bad.sbh", &surface, 0), 0);
        EXPECT_EQ(surface, nullptr);
        EXPECT_NE(Logged().find(c.reason), std::string::npos) << Logged();
    }
    EXPECT_EQ(LoadSBSurface("maps\\none.sbh", &info.satelliteMap, 0), 0);
    EXPECT_NE(Logged().find("LoadSBSurface: Could not open file 'maps\\none.sbh'\n"), std::string::npos);
}

TEST_P(SatelliteTest, TheMapsPictureIsNamedFromItsPathCutAtTheLastPoint)
{
    std::vector<u8> file = MakeSb16(2, 2, {1, 2, 3, 4});
    Write("maps/human/a.b_sat.sbh", file);
    // Cutting at the last point leaves human\a.b, which becomes maps\human\a.b_sat.sbh. The
    // earlier point in the name stays.
    CopyString(level.mapPath, "human\\a.b.xxx", sizeof(level.mapPath));
    LoadSatelliteMap();
    ASSERT_NE(info.satelliteMap, nullptr) << Logged();
    i16 left, top, right, bottom;
    getFaceQueueClip(&left, &top, &right, &bottom);
    // The clip's edges are inclusive, hence one less than 613 x 430, and they do not follow the
    // size of this 2 x 2 picture.
    EXPECT_EQ(right, 612);
    EXPECT_EQ(bottom, 429);
}

TEST_P(SatelliteTest, TheRevealTakesSixteenStepsAndEndsPixelForPixel)
{
    std::vector<u16> pixels(613 * 430);
    for (std::size_t i = 0; i < pixels.size(); i++)
        pixels[i] = (u16)(i * 7 % 0x7FFF);
    Write("maps/reveal.sbh", MakeSb16(613, 430, pixels));
    ASSERT_EQ(LoadSBSurface("maps\\reveal.sbh", &info.satelliteMap, 0), 1);
    info.mosaicBlock = 31;
    int steps = 0;
    // Sixteen calls must bring 31 to exactly 0. The limit of 40 ends the loop if the block size
    // stops falling.
    while (info.mosaicBlock > 0 && steps < 40) {
        DownloadPage();
        steps++;
    }
    EXPECT_EQ(steps, 16);
    EXPECT_EQ(info.mosaicBlock, 0);
    EXPECT_NE(Logged().find("DownloadPage: ** WARNING"), std::string::npos);
    // The picture sits at (6, 8) on the page, so its last pixel (612, 429) lands on (618, 437).
    for (int y : {0, 215, 429})
        for (int x : {0, 300, 612})
            EXPECT_EQ(Back(x + 6, y + 8), Pixel16(info.satelliteMap, x, y)) << x << "," << y;
}

TEST_P(SatelliteTest, ASmallPictureIsRevealedAsFarAsItGoes)
{
    // Values 1 to 6 use blue bits alone, so they are the same in both layouts. Pixel (2, 1) holds
    // 6 and lands on (8, 9), while (9, 8) would be column 3, beyond the picture.
    Write("maps/small.sbh", MakeSb16(3, 2, {1, 2, 3, 4, 5, 6}));
    ASSERT_EQ(LoadSBSurface("maps\\small.sbh", &info.satelliteMap, 0), 1);
    FillPixels(backBuffer, 0x0042);
    info.mosaicBlock = 1;
    DownloadPage();
    EXPECT_EQ(Back(8, 9), 6);
    EXPECT_EQ(Back(9, 8), 0x0042);
}

TEST_P(SatelliteTest, TheTitleIsTypedOneCharacterAFrame)
{
    std::vector<DemoGlyphType> glyphs;
    for (const char* at = pfontCharset; *at; at++)
        glyphs.push_back({4, std::vector<u16>(4 * 3, 0x0FFF)});
    std::vector<u8> font = MakePFont(3, 0xF81F, glyphs);
    root.Write("qdata/title.pfo", std::string(font.begin(), font.end()));
    info.titleFont = LoadPFont("qdata\\title.pfo");
    ASSERT_NE(info.titleFont, nullptr);
    info.titleText = "ABC";
    u16 ink = layout555 ? 0x07FF : 0x0FFF;
    FillPixels(backBuffer, 0x0042);
    // Glyphs are 4 wide with a gap of 1, so the letters start at x = 10, 15 and 20. The result
    // stays 0 until the call that draws the last letter.
    EXPECT_EQ(TypeBriefTitle(), 0);
    EXPECT_EQ(Back(10, 12), ink);
    EXPECT_EQ(Back(15, 12), 0x0042);
    EXPECT_EQ(TypeBriefTitle(), 0);
    EXPECT_EQ(TypeBriefTitle(), 1);
    EXPECT_EQ(Back(20, 12), ink);
    FreePFont(info.titleFont);
}

INSTANTIATE_TEST_SUITE_P(Layouts, SatelliteTest, ::testing::Values(false, true));

struct StaticTest : BriefPageFixture {
    BriefInfo info{};
    std::vector<u8> table = std::vector<u8>(BRIEF_DISSOLVE_SIZE);
    void SetUp() override
    {
        BriefPageFixture::SetUp();
        // Values stop at 250, so an offset, 20 times a value, stops at 5000.
        for (std::size_t i = 0; i < table.size(); i++)
            table[i] = (u8)(i % 251);
        info.dissolveTable = table.data();
        briefInfo = &info;
        MakeNoise();
    }
};

TEST_F(StaticTest, RowsFollowEachOtherThroughTheNoiseUntilANewOffsetIsDrawn)
{
    FillPixels(backBuffer, 0);
    whiteNoiseIndex = 99;
    WhiteNoiseSurface(backBuffer, 6, 8, 613, 430);
    // The first offset is the table byte after the index, times 20; noise pixel i holds i + 1.
    i64 offset = table[100] * 20;
    i32 index = 100;
    for (int row = 0; row < 430; row++) {
        ASSERT_EQ(Back(6, 8 + row), (u16)(offset + 1)) << row;
        ASSERT_EQ(Back(618, 8 + row), (u16)(offset + 613)) << row;
        offset += 613;
        // A row must fit before the noise ends. From offset 2000, 29 rows fit, the last at 19164.
        // The next would start at 19777 and reach 20390, so row 29 starts at 101 * 20 = 2020
        // instead.
        if (offset + 613 > 19997)
            offset = table[++index] * 20;
    }
    EXPECT_EQ(whiteNoiseIndex, index);
    EXPECT_EQ(Back(5, 8), 0);
    EXPECT_EQ(Back(619, 8), 0);
}

TEST_F(StaticTest, AVeryWideRowGoesOnFromTheStartOfTheNoise)
{
    HostSurfaceType* wide = Picture(16000, 2, [](int, int) { return (u16)0; });
    ASSERT_NE(wide, nullptr);
    // The value 1 set up here would start the row at 20. With 250 it starts at 5000, so 16000
    // pixels run past the end of the noise and continue from its first pixel.
    table[1] = 250;
    WhiteNoiseSurface(wide, 0, 0, 16000, 2);
    i32 first = 5000;
    EXPECT_EQ(Pixel16(wide, 0, 0), first + 1);
    EXPECT_EQ(Pixel16(wide, WHITE_NOISE_PIXELS - first - 1, 0), WHITE_NOISE_PIXELS);
    EXPECT_EQ(Pixel16(wide, WHITE_NOISE_PIXELS - first, 0), 1);
    EXPECT_EQ(Pixel16(wide, 0, 1), table[2] * 20 + 1);
    // Cut at the surface's edges.
    WhiteNoiseSurface(wide, -5, 1, 10, 5);
}

TEST_F(StaticTest, WithoutNoiseNothingIsDrawn)
{
    whiteNoise = nullptr;
    FillPixels(backBuffer, 0x0042);
    WhiteNoiseSurface(backBuffer, 6, 8, 613, 430);
    EXPECT_EQ(Back(6, 8), 0x0042);
    // Without noise the index must not advance either.
    EXPECT_EQ(whiteNoiseIndex, 0);
}

} // namespace
