#include "session/globals.h"
#include "game/handover.h"
#include "session/mode.h"
#include "host/display.h"
#include "platform/mem.h"
#include "platform/vbk/vbkdisplay.h"
#include "platform/vbk/vbksurface.h"
#include "render/engine.h"
#include "render/flash.h"
#include "render/objload.h"
#include "render/raster/pelvane.h"
#include "support/demoview.h"
#include "world/level.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Each channel c of a layout moved to c + ((max - c) * min(level, 256)) >> 8.
u16 Brighter(u16 colour, i32 level, int layout555)
{
    i32 l = std::min<i32>(std::max<i32>(level, 0), 256);
    struct {
        int shift, bits;
    } channels[3] = {{layout555 ? 10 : 11, 5}, {5, layout555 ? 5 : 6}, {0, 5}};
    u16 result = 0;
    for (const auto& ch : channels) {
        i32 max = (1 << ch.bits) - 1, c = (colour >> ch.shift) & max;
        result = (u16)(result | ((c + (((max - c) * l) >> 8)) << ch.shift));
    }
    return result;
}

TEST(BrightenCLUTTest, EveryChannelMovesTowardsWhiteByTheLevelInBothLayouts)
{
    struct {
        int layout555;
        u16 colour;
        i32 level;
        u16 expected;
    } cases[] = {
        {0, 0x1234, 0, 0x1234},
        {1, 0x1234, 0, 0x1234},
        {0, 32 << 5, 128, 0x780F | (47 << 5)}, // green 32 of 63 at half: 47; red and blue 0 to 15
        {1, 10 << 10, 64, (15 << 10) | (7 << 5) | 7},
        {0, 0x0000, 256, 0xFFFF},
        {1, 0x0000, 256, 0x7FFF},
        {0, 0x0841, 640, 0xFFFF},
        {1, 0x0421, 640, 0x7FFF},
        {0, 0xF800, 128, 0xFBEF}, // a full channel stays full
        {1, 0x4210, -50, 0x4210}, // below none is none
    };
    std::vector<u16> source(SHADE_TABLE_ENTRIES), destination(SHADE_TABLE_ENTRIES);
    for (const auto& c : cases) {
        rgb555 = c.layout555;
        std::fill(source.begin(), source.end(), c.colour);
        BrightenCLUT(source.data(), destination.data(), c.level);
        EXPECT_EQ(destination.front(), c.expected) << c.layout555 << " " << std::hex << c.colour << " " << c.level;
        EXPECT_EQ(destination.back(), c.expected);
        EXPECT_EQ(Brighter(c.colour, c.level, c.layout555), c.expected);
    }
    rgb555 = 0;
}

// A flash restored from a saved game ends without having started: its
// release leaves the next flash its own backup, and the tables change only
// when the window thread applies the requests.
TEST(FlashRequestTest, AReleaseWithoutAStartDoesNotCutTheNextFlashShort)
{
    ASSERT_EQ(InitMem(0x100000), 1);
    rgb555 = 0;
    InitCLUTBackups();
    std::vector<u16> table(SHADE_TABLE_ENTRIES, 0x1234), original = table;
    textureCLUTs[0] = table.data();
    RequestCLUTRelease();
    RequestCLUTBackup();
    RequestCLUTBrightness(FLASH_FULL_LEVEL);
    EXPECT_EQ(table, original);
    ApplyCLUTRequests();
    EXPECT_EQ(flashLevel, FLASH_FULL_LEVEL);
    EXPECT_EQ(table, std::vector<u16>(SHADE_TABLE_ENTRIES, 0xFFFF));
    RequestCLUTRelease();
    ApplyCLUTRequests();
    EXPECT_EQ(flashLevel, 0);
    EXPECT_EQ(table, original);
    EXPECT_FALSE(HaveCLUTBackups());
    textureCLUTs[0] = nullptr;
    ShutdownMem();
}

// Copies of the live tables: the 24 object tables (empty where a palette
// is not used) and the tile table last.
typedef std::vector<std::vector<u16>> TablesType;

TablesType LiveTables()
{
    TablesType tables;
    for (u16* table : textureCLUTs)
        tables.emplace_back(table ? std::vector<u16>(table, table + SHADE_TABLE_ENTRIES) : std::vector<u16>());
    tables.emplace_back(tileShadeTable ? std::vector<u16>(tileShadeTable, tileShadeTable + SHADE_TABLE_ENTRIES)
                                       : std::vector<u16>());
    return tables;
}

TablesType BrighterTables(TablesType tables, i32 level)
{
    for (auto& table : tables)
        for (u16& colour : table)
            colour = Brighter(colour, level, rgb555);
    return tables;
}

struct FlashTest : ::testing::TestWithParam<int> {
    DemoViewType demo;
    void SetUp() override
    {
        HostSetPixelFormat555(GetParam());
        ASSERT_EQ(demo.Start(0), 1);
        ASSERT_EQ((int)rgb555, GetParam());
        ASSERT_NE(tileShadeTable, nullptr);
        ASSERT_NE(textureCLUTs[0], nullptr);
    }
    void TearDown() override
    {
        demo.Stop();
        HostSetPixelFormat555(0);
    }
};

// The demo's tables at every level, and back exactly. A flash the game
// thread asks for shows in the next drawn frame, and the frame after it
// ends is the frame before it: the shaded tiles of the tile cache go with
// the tile table.
TEST_P(FlashTest, AFlashBrightensEveryTableAndTheViewAndRestoresThemExactly)
{
    TablesType original = LiveTables();
    SetCLUTBrightness(200);
    EXPECT_EQ(LiveTables(), original) << "no backup, no table changes";
    EXPECT_EQ(flashLevel, 200);
    BackupCLUTs();
    for (i32 level : {0, 96, 256, 640}) {
        SetCLUTBrightness(level);
        EXPECT_EQ(flashLevel, level);
        EXPECT_EQ(LiveTables(), BrighterTables(original, level)) << level;
    }
    u16 white = rgb555 ? 0x7FFF : 0xFFFF;
    for (const auto& table : LiveTables())
        for (u16 colour : table)
            ASSERT_EQ(colour, white);
    SetCLUTBrightness(0);
    FreeCLUTBackups();
    EXPECT_FALSE(HaveCLUTBackups());
    EXPECT_EQ(LiveTables(), original);

    // The units' display copies, which the fog of war follows.
    SnapshotDisplayState();
    PublishDisplayState();
    std::vector<u16> before = DrawDemoView();
    RequestCLUTBackup();
    RequestCLUTBrightness(160);
    EXPECT_EQ(LiveTables(), original) << "only the window thread changes the tables";
    std::vector<u16> bright = DrawDemoView();
    EXPECT_EQ(LiveTables(), BrighterTables(original, 160));
    EXPECT_NE(bright, before);
    RequestCLUTBrightness(0);
    RequestCLUTRelease();
    EXPECT_EQ(DrawDemoView(), before);
    EXPECT_EQ(LiveTables(), original);
    EXPECT_FALSE(HaveCLUTBackups());
}

// The game thread's rise and fall of one flash from a frame on: its
// level on each game frame of its counter, -1 when it does not run.
struct FlashRunType {
    i32 startFrame;
    i32 Level(i32 frame) const
    {
        i32 n = frame - startFrame;
        if (n < 0 || n > 24)
            return -1;
        return n <= 20 ? n * 32 : (24 - n) * 32;
    }
    void Request(i32 frame) const
    {
        if (frame == startFrame)
            RequestCLUTBackup();
        if (Level(frame) >= 0)
            RequestCLUTBrightness(Level(frame));
        if (frame == startFrame + 24)
            RequestCLUTRelease();
    }
};

// A second flash starts while the first is bright: it shares the first's
// backup, each frame shows the tables at the brighter of the two levels,
// and the end of the last leaves the original tables without backups.
TEST_P(FlashTest, TwoOverlappingFlashesEndWithTheOriginalTables)
{
    TablesType original = LiveTables();
    const FlashRunType flashes[2] = {{0}, {10}};
    for (i32 frame = 0; frame <= 40; frame++) {
        i32 brightest = 0;
        for (const FlashRunType& flash : flashes) {
            flash.Request(frame);
            brightest = std::max(brightest, flash.Level(frame));
        }
        // The window thread's next frame.
        ApplyCLUTRequests();
        ASSERT_EQ(flashLevel, brightest) << frame;
        ASSERT_EQ(LiveTables(), BrighterTables(original, brightest)) << frame;
        EXPECT_EQ(HaveCLUTBackups(), frame < 34) << frame;
    }
    EXPECT_EQ(LiveTables(), original);
}

// A game that ends at the height of a flash leaves the tables as they
// were, and the next game starts unbrightened, with no flash pending.
TEST_P(FlashTest, AGameEndedMidFlashStartsTheNextOneUnbrightened)
{
    TablesType original = LiveTables();
    RequestCLUTBackup();
    RequestCLUTBrightness(FLASH_FULL_LEVEL);
    PlotLevelView();
    ASSERT_EQ(LiveTables(), BrighterTables(original, FLASH_FULL_LEVEL));
    Idle_EndGame(1);
    EXPECT_FALSE(HaveCLUTBackups());
    EXPECT_EQ(flashLevel, 0);
    for (int p = 0; p < OBJECT_PALETTES; p++)
        EXPECT_EQ(LiveTables()[p], original[p]) << p;
    gameMode = GAMEMODE_BEGINGAME;
    Idle_BeginGame(1);
    ASSERT_EQ(gameMode, GAMEMODE_RUNNING);
    StopGameThread();
    WaitForGameThreadEnd();
    PlotLevelView();
    EXPECT_EQ(LiveTables(), original);
    EXPECT_EQ(flashLevel, 0);
    EXPECT_FALSE(HaveCLUTBackups());
}

INSTANTIATE_TEST_SUITE_P(Layouts, FlashTest, ::testing::Values(0, 1));

} // namespace
