// The colour settings dialog driven through the host's responder: a step
// of one scroll bar rebuilds the palettes and empties the tile cache;
// without a person or a responder nothing changes.
#include "game/gameflow_fixture.h"

#include "game/window.h"
#include "host/dialogs.h"
#include "render/raster/pelvane.h"
#include "render/texcache.h"
#include "ui/colourdialog.h"
#include "ui/input.h"
#include "world/level.h"

#include <algorithm>
#include <vector>

namespace {

// Gives the dialog a real shade table and a tile cache made of two vectors. The renderer's globals
// point into this object's memory, so they are valid only between SetUp and TearDown.
struct ColourDialogTest : GameFlowTest {
    u16* shades = nullptr;
    // Arbitrary contents that differ from TILE_CACHE_EMPTY, so a flush can be told from a cache
    // that was never touched.
    std::vector<u32> keys = std::vector<u32>(TILE_CACHE_SLOTS, 7);
    std::vector<i32> lastFrames = std::vector<i32>(TILE_CACHE_SLOTS, 3);
    void SetUp() override
    {
        GameFlowTest::SetUp();
        InitInput();
        // The cast wraps at 256, which spreads the colours: entry 37 becomes 259 - 256 = 3.
        for (int i = 0; i < LEVEL_PALETTE_BYTES; i++)
            levelPalette[i] = (u8)(i * 7);
        shades = createShadeTable(levelPalette);
        ASSERT_NE(shades, nullptr);
        buildShadeTable(levelPalette, shades, 0, 0, 0);
        tileShadeTable = shades;
        tileCacheKeys = keys.data();
        tileCacheLastFrames = lastFrames.data();
    }
    void TearDown() override
    {
        // The responder and the global pointers go first, so that nothing still refers to the
        // shade table when it is freed.
        HostSetDialogResponder(nullptr);
        tileCacheKeys = nullptr;
        tileCacheLastFrames = nullptr;
        tileShadeTable = nullptr;
        freeShadeTable(shades);
        GameFlowTest::TearDown();
    }
    // Returns a copy of all 32 rows of 256 colours, since the dialog rewrites the table in place
    // and a pointer would show no difference.
    std::vector<u16> Shades() const { return std::vector<u16>(shades, shades + 32 * 256); }
};

u32 LowerTerrainValue(HostDialogType* dialog)
{
    // The item number less 1200 is the index in colourSettings: one step left on 1205 takes entry
    // 5 from 16 to 15, and the thumb position 40 on 1214 is held to 32.
    HostScrollDialogItem(dialog, 1205, HSB_LINELEFT, 0);
    HostScrollDialogItem(dialog, 1214, HSB_THUMBPOSITION, 40);
    return HID_OK;
}

TEST_F(ColourDialogTest, AStepRebuildsThePalettesAndFlushesTheTileCache)
{
    std::vector<u16> before = Shades();
    HostSetDialogResponder(LowerTerrainValue);
    RunColourSettingsDialog();
    EXPECT_EQ(colourSettings[5], 15);
    EXPECT_EQ(colourSettings[14], 32) << "the thumb is held to the range";
    EXPECT_EQ(colourSettings[3], 16);
    EXPECT_NE(Shades(), before);
    // The fog colour must follow the rebuilt table; it is colour 255 of the full-fog row.
    EXPECT_EQ(fogColour, shades[TILE_FULL_FOG * 256 + 255]);
    EXPECT_TRUE(std::all_of(keys.begin(), keys.end(), [](u32 key) { return key == TILE_CACHE_EMPTY; }));
}

TEST_F(ColourDialogTest, WithNobodyToAskNothingChanges)
{
    std::vector<u16> before = Shades();
    // No responder is set here, so the dialog has to return by itself without a rebuild or a
    // flush.
    RunColourSettingsDialog();
    EXPECT_EQ(Shades(), before);
    EXPECT_EQ(colourSettings[5], 16);
    EXPECT_EQ(keys[0], 7u);
}

} // namespace

namespace {

// The responder is a plain function without a context argument, so it passes the texts to the test
// through these globals.
std::string helpKeysText, helpFunctionsText;

u32 ReadHelp(HostDialogType* dialog)
{
    helpKeysText = HostGetDialogItemText(dialog, 1240);
    helpFunctionsText = HostGetDialogItemText(dialog, 1241);
    return HID_OK;
}

TEST(KeyHelpTest, TheTwoColumnsListTheKeysAndTheirFunctionsLineByLine)
{
    HostSetDialogResponder(ReadHelp);
    ShowKeyHelp();
    HostSetDialogResponder(nullptr);
    // Sixteen line breaks separate seventeen lines. Both columns need the same number or keys and
    // functions would no longer stand side by side.
    EXPECT_EQ(std::count(helpKeysText.begin(), helpKeysText.end(), '\n'), 16);
    EXPECT_EQ(std::count(helpFunctionsText.begin(), helpFunctionsText.end(), '\n'), 16);
    EXPECT_EQ(helpKeysText.substr(0, 16), "Numpad 14789632\n");
    EXPECT_EQ(helpFunctionsText.substr(helpFunctionsText.rfind('\n') + 1), "Simulate 320x240 screen size");
}

} // namespace
