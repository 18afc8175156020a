/*
 * Checks the tables that turn a 256-colour palette into packed 16-bit colours at 32 levels: levels
 * 0 to 15 scale a colour from a third of its brightness upwards, levels 16 to 31 fade it into the
 * fog. The lighting lookup applies the same shading to colours that are already packed. Each test
 * runs once for 5:6:5 and once for 5:5:5, with the raster library set up before it and shut down
 * after it.
 */
#include "render/raster/pelvane.h"
#include "render/raster/rasterlib.h"
#include "support/scratch.h"

#include <gtest/gtest.h>
#include <array>
#include <vector>

namespace {

std::vector<u8> Palette(std::initializer_list<std::array<u8, 3>> colours)
{
    // 256 entries of three bytes; those not given stay black.
    std::vector<u8> palette(768, 0);
    int i = 0;
    for (const auto& colour : colours)
        for (u8 component : colour)
            palette[i++] = component;
    return palette;
}

struct ShadeTableTest : ::testing::TestWithParam<u32> {
    void SetUp() override { ASSERT_EQ(setupFaceQueue(8, GetParam(), 0), 1); }
    void TearDown() override { shutdownRasterLib(); }
    bool Is555() const { return GetParam() & RASTERLIB_555; }
};

TEST_P(ShadeTableTest, WhiteAndBlackAtChosenLevels)
{
    std::vector<u8> palette = Palette({{255, 255, 255}, {0, 0, 0}});
    u16* table = createShadeTable(palette.data());
    ASSERT_NE(table, nullptr);
    // White at level 0 is 255 * 32 / 96 = 85, which packs to 10, 21, 10 in 5:6:5, or 0x52AA. Level
    // 16 is 255 * 15 / 16 = 239 with no fog yet, slightly darker than the 244 of level 15.
    struct {
        int level;
        u16 white565, white555;
    } cases[] = {{0, 0x52AA, 0x294A}, {15, 0xF7BE, 0x7BDE}, {16, 0xEF7D, 0x77BD}, {31, 0xB5D7, 0x5AF7}};
    for (const auto& c : cases)
        EXPECT_EQ(table[c.level * 256 + 0], Is555() ? c.white555 : c.white565) << c.level;
    // At level 31 the colour's own weight is 0, so black and white give the same word. At level 16
    // the fog's weight is 0, so black stays black.
    EXPECT_EQ(table[31 * 256 + 1], Is555() ? 0x5AF7 : 0xB5D7) << "full fog hides the colour";
    EXPECT_EQ(table[16 * 256 + 1], 0);
}

TEST_P(ShadeTableTest, LevelsDarkenThenBlendTowardsTheGivenFog)
{
    std::vector<u8> palette = Palette({{200, 100, 40}});
    std::vector<u16> table(SHADE_TABLE_ENTRIES);
    buildShadeTable(palette.data(), table.data(), 0, 255, 0);
    // Level 8: c * 64 / 96. Level 24 (t = 8): f * 8 / 16 + c * 7 / 16.
    EXPECT_EQ(table[8 * 256], PackColour(133, 66, 26));
    EXPECT_EQ(table[24 * 256], PackColour(87, 127 + 43, 17));
    // Each product is truncated before the sum: 255 * 8 / 16 = 127 and 100 * 7 / 16 = 43 make 170,
    // where one division at the end would give 171. Both pack to the same bits, so the unpacked
    // component is compared too.
    EXPECT_EQ(ShadeComponent(200, 8, 0), 133);
    EXPECT_EQ(ShadeComponent(100, 24, 255), 170);
}

TEST_P(ShadeTableTest, TheLightingLookupShadesEveryColourOfTheLayout)
{
    // The fixture has set the library up without lighting, so it is shut down and set up again
    // with the flag.
    shutdownRasterLib();
    ASSERT_EQ(setupFaceQueue(8, GetParam() | RASTERLIB_LIGHTING, 0), 1);
    std::vector<u8> palette = Palette({{255, 255, 255}, {96, 160, 32}});
    u16* table = createShadeTable(palette.data());
    for (int level : {0, 7, 16, 31}) {
        const u16* lookup = (const u16*)getLightingTable(level);
        ASSERT_NE(lookup, nullptr);
        // Packed white unpacks to 31 << 3 = 248 and, for six bits of green, 63 << 2 = 252, not to
        // 255. The fog is 195, 197, 200.
        EXPECT_EQ(lookup[PackColour(248, 252, 248)],
                  PackColour(ShadeComponent(248, level, 195), ShadeComponent(Is555() ? 248 : 252, level, 197),
                             ShadeComponent(248, level, 200)));
        // These components are multiples of 8, so packing loses nothing and the lookup must agree
        // with the palette's own table.
        EXPECT_EQ(lookup[PackColour(96, 160, 32)], table[level * 256 + 1]);
        if (Is555()) {
            EXPECT_EQ(lookup[0x8000 | PackColour(96, 160, 32)], 0) << "entries with the top bit stay empty";
        }
    }
    EXPECT_EQ(getLightingTable(32), nullptr);
    EXPECT_EQ(getLightingTable(-1), nullptr);
}

TEST_P(ShadeTableTest, WithoutTheLightingFlagThereIsNoLookup)
{
    EXPECT_EQ(lightingLookup16, nullptr);
    EXPECT_EQ(getLightingTable(0), nullptr);
}

TEST_P(ShadeTableTest, FreedTablesLeaveTheirNodeAndStrangersAreIgnored)
{
    std::vector<u8> palette = Palette({{1, 2, 3}});
    u16* first = createShadeTable(palette.data());
    u16* second = createShadeTable(palette.data());
    ASSERT_EQ(shadeTableList->table, second) << "newest first";
    freeShadeTable(first);
    // The freed table's node stays in the list with a null table, so code that walks the list has
    // to expect one.
    EXPECT_EQ(shadeTableList->next->table, nullptr);
    u16 stranger[4];
    freeShadeTable(stranger);
    freeShadeTable(nullptr);
    EXPECT_EQ(shadeTableList->table, second);
    // Shutdown frees the rest (the leak checker watches).
}

INSTANTIATE_TEST_SUITE_P(Layouts, ShadeTableTest, ::testing::Values(RASTERLIB_16BIT, RASTERLIB_16BIT | RASTERLIB_555),
                         [](const auto& info) { return info.param & RASTERLIB_555 ? "rgb555" : "rgb565"; });

} // namespace
