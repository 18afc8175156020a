/*
 * Checks what each option's percentage turns into when ApplyOption puts it to use, without drawing
 * the options page. A case writes optionValues, applies the option by its number and reads the
 * result back from the host's sound and mouse settings or from the view, scroll and shading
 * globals. Options and values are numbered separately: the mouse reads entry 5 and scrolling entry
 * 6.
 */
#include "frontend/options.h"
#include "session/mode.h"
#include "host/messages.h"
#include "host/sound.h"
#include "platform/appwindow.h"
#include "platform/cdaudio.h"
#include "platform/dx_sound.h"
#include "platform/sound_root.h"
#include "render/engine.h"
#include "ui/input.h"
#include "world/level.h"

#include <vector>

namespace {

struct OptionValuesTest : SoundRoot {
    void SetUp() override
    {
        SoundRoot::SetUp();
        mainWindow = HostCreateWindow("test", 64, 48, HostDefWindowProc);
        ASSERT_NE(mainWindow, nullptr);
        InitCDaudio();
        // Device 0 is the one WaveOutVolume reads back.
        waveOutDevice = 0;
        gameMode = GAMEMODE_MAINMENU;
        // The full view's width; the view cases take their shares of it.
        playAreaWidth = 486;
    }
    void TearDown() override
    {
        waveOutDevice = -1;
        CloseCDaudio();
        HostShutdownMessages();
        mainWindow = nullptr;
        // The brightness case points this at a vector of its own, which is gone once the test body
        // ends.
        tileShadeTable = nullptr;
        SoundRoot::TearDown();
    }
    // Both channels come in one number, one in each 16-bit half.
    static u32 WaveOutVolume()
    {
        u32 volume = 0;
        HostWaveOutGetVolume(0, &volume);
        return volume;
    }
    // The host's three mouse numbers: two thresholds, then the acceleration level.
    static std::vector<i32> MouseSpeed()
    {
        std::vector<i32> speed(3);
        HostGetMouseSpeed(speed.data());
        return speed;
    }
};

TEST_F(OptionValuesTest, VolumesScaleToTheFullRangeOnBothChannels)
{
    struct {
        i32 percent;
        // The level is 65535 * percent / 100 with the fraction dropped: 75 gives 49151.25, so
        // 49151, and 1 gives 655.
        u32 level;
    } cases[] = {{100, 65535}, {75, 49151}, {1, 655}, {0, 0}};
    for (const auto& c : cases) {
        optionValues[0] = optionValues[1] = c.percent;
        ApplyOption(OPTION_SOUND);
        ApplyOption(OPTION_MUSIC);
        EXPECT_EQ(WaveOutVolume(), c.level | c.level << 16) << c.percent;
        EXPECT_EQ(GetCDVolume(), c.level) << c.percent;
        EXPECT_EQ(lastCdVolume, c.level) << c.percent;
    }
}

TEST_F(OptionValuesTest, TheViewSizeIsAShareOfTheFullViewAndRedrawsTheView)
{
    struct {
        i32 percent, width, height;
        // The edges are inclusive and the halves are cut separately: at 50 per cent left is 486 /
        // 2 - 243 / 2 = 243 - 121 = 122, and right is 122 + 243 - 1 = 364. At 0 right ends up one
        // less than left.
        ViewRectType rect;
    } cases[] = {
        {100, 486, 480, {0, 0, 485, 479}},
        {50, 243, 240, {122, 120, 364, 359}},
        {0, 0, 0, {243, 240, 242, 239}}, // an empty rectangle, not a crash
    };
    for (const auto& c : cases) {
        optionValues[2] = c.percent;
        optionsViewFrames = 0;
        ApplyOption(OPTION_SCREEN);
        i32 width = -1, height = -1;
        GetViewSize(&width, &height);
        EXPECT_EQ(width, c.width) << c.percent;
        EXPECT_EQ(height, c.height) << c.percent;
        EXPECT_EQ(viewRect.left, c.rect.left) << c.percent;
        EXPECT_EQ(viewRect.top, c.rect.top) << c.percent;
        EXPECT_EQ(viewRect.right, c.rect.right) << c.percent;
        EXPECT_EQ(viewRect.bottom, c.rect.bottom) << c.percent;
        EXPECT_EQ(optionsViewFrames, 2);
    }
}

TEST_F(OptionValuesTest, TheMouseRowIsSevenStepsOfTheValue)
{
    struct {
        i32 percent;
        // The steps fit percent * 7 / 100: 14 gives 0, 15 gives 1, 50 gives 3 and 99 gives 6. Only
        // 100 reaches 7, so it has a row of its own.
        std::vector<i32> speed;
    } cases[] = {
        {0, {0, 0, 0}}, {14, {0, 0, 0}}, {15, {10, 0, 1}}, {50, {4, 0, 1}}, {99, {4, 6, 2}}, {100, {4, 4, 2}},
    };
    for (const auto& c : cases) {
        optionValues[5] = c.percent;
        ApplyOption(OPTION_MOUSE);
        EXPECT_EQ(MouseSpeed(), c.speed) << c.percent;
    }
}

TEST_F(OptionValuesTest, TheScrollStepGrowsFromSixteen)
{
    struct {
        // The speed is percent * 480 / 100 + 16: 99 gives 475 + 16 = 491. The 16 keeps scrolling
        // alive at 0 per cent.
        i32 percent, speed;
    } cases[] = {{0, 16}, {40, 208}, {99, 491}, {100, 496}};
    for (const auto& c : cases) {
        optionValues[6] = c.percent;
        ApplyOption(OPTION_SCROLL);
        EXPECT_EQ(scrollSpeed, c.speed) << c.percent;
    }
}

TEST_F(OptionValuesTest, BrightnessRebuildsTheShadeTablesOnlyInARunningGame)
{
    // 32 rows of 256 colours, filled with a marker that shows whether the table was rebuilt.
    std::vector<u16> table(32 * 256, 0x1111);
    tileShadeTable = table.data();
    for (int i = 0; i < LEVEL_PALETTE_BYTES; i++)
        levelPalette[i] = 200;
    fogColourRGB[0] = fogColourRGB[1] = fogColourRGB[2] = 1;
    optionValues[3] = 100;
    optionsViewFrames = 0;
    ApplyOption(OPTION_GAMMA);
    EXPECT_EQ(table[0], 0x1111) << "the front end keeps the table";
    EXPECT_EQ(optionsViewFrames, 0);
    gameMode = GAMEMODE_RUNNING;
    // A marker again: the fog colour has to be taken anew from the last entry of the rebuilt
    // table.
    fogColour = 0x2222;
    ApplyOption(OPTION_GAMMA);
    EXPECT_NE(table[0], 0x1111);
    EXPECT_EQ(fogColour, table[31 * 256 + 255]);
    EXPECT_EQ(optionsViewFrames, 2);
    // A copy is needed because the next call rebuilds the same table in place.
    std::vector<u16> bright = table;
    optionValues[3] = 50;
    ApplyOption(OPTION_GAMMA);
    EXPECT_NE(table, bright) << "a new value gives a new table";
}

TEST_F(OptionValuesTest, NumbersWithoutAnOptionChangeNothing)
{
    // Applied as a known starting point: 65535 * 40 / 100 = 26214.
    optionValues[0] = optionValues[1] = 40;
    ApplyOption(OPTION_SOUND);
    ApplyOption(OPTION_MUSIC);
    i32 width, height;
    GetViewSize(&width, &height);
    std::vector<i32> speed = MouseSpeed();
    i32 scroll = scrollSpeed;
    // Set but not applied, so an option number wrongly taken for sound or music would raise the
    // volume from 26214 to 65535.
    for (int i = 0; i < OPTION_COUNT; i++)
        optionValues[i] = 100;
    // Brightness acts only in a running game, so in the front end a number wrongly taken for it
    // would go unnoticed.
    gameMode = GAMEMODE_RUNNING;
    for (i32 option : {-1, 0, 5, 6, 9, 10, 11, 12, 13, 1000}) {
        optionsViewFrames = 0;
        ApplyOption(option);
        EXPECT_EQ(WaveOutVolume(), (u32)(26214 | 26214 << 16)) << option;
        EXPECT_EQ(GetCDVolume(), 26214u) << option;
        i32 w, h;
        GetViewSize(&w, &h);
        EXPECT_EQ(w, width) << option;
        EXPECT_EQ(h, height) << option;
        EXPECT_EQ(MouseSpeed(), speed) << option;
        EXPECT_EQ(scrollSpeed, scroll) << option;
        EXPECT_EQ(optionsViewFrames, 0) << option;
    }
}

} // namespace
