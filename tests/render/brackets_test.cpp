/*
 * Draws the selection brackets and status bars of one unit into a plain 16-bit pixel buffer and
 * checks single pixels of the result. The fixture sets up a selected, undamaged unit of the local
 * player with a known screen box, and each test changes only what it is about. Camera distance,
 * frame counter, pixel layout, players and unit data are globals that the drawing reads, so they
 * are set before each drawing. Most checks use fixed positions measured from the corners of that
 * box.
 */
#include "session/mode.h"
#include "session/players.h"
#include "platform/qmt/qmtdraw.h"
#include "platform/vbk/vbkdisplay.h"
#include "render/brackets.h"
#include "render/lscape.h"
#include "ui/sidebar.h"
#include "unitinfo/unitinfo.h"
#include "world/units.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

// Two values that differ from each other and from the black background, so a pixel tells whose
// colour was used.
enum : u16 { OWN_COLOUR = 0x1111, ENEMY_COLOUR = 0x2222 };

// A view of 200 x 150 pixels with a pitch wider than its rows.
struct BracketTest : ::testing::Test {
    // The rows are 16 pixels longer than the view is wide, so drawing that mistakes the width for
    // the pitch lands on the wrong pixels.
    static constexpr i32 WIDTH = 200, HEIGHT = 150, PITCH_PIXELS = 216;
    std::vector<u16> pixels = std::vector<u16>(PITCH_PIXELS * HEIGHT, 0);
    QmtClipType clip = {0, 0, WIDTH - 1, HEIGHT - 1};
    UnitType unit = {};
    void SetUp() override
    {
        cameraDistance = 4000;
        framecount = 0;
        localPlayer = 1;
        players[1].colour = OWN_COLOUR;
        players[2].colour = ENEMY_COLOUR;
        unitInfo[UTYPE_METANKB].maxhealth = 100;
        unitInfo[UTYPE_HOTANK].maxhealth = 100;
        unitInfo[UTYPE_HOTANK].maxfuel = 200;
        unitInfo[UTYPE_CRMISI].maxhealth = 100;
        unitInfo[UTYPE_CRMISI].maxfuel = 100;
        unit.type = UTYPE_METANKB;
        unit.owner = 1;
        unit.selected = 1;
        unit.hitPoints = 100;
        // Left 40, top 30, right 120, bottom 100; the positions checked in the tests follow from
        // these.
        unit.screenBox[0] = 40, unit.screenBox[1] = 30, unit.screenBox[2] = 120, unit.screenBox[3] = 100;
    }
    void TearDown() override
    {
        // These globals are shared with other tests, and some cases below change the hint flag and
        // the pixel layout.
        unitInfo[UTYPE_METANKB] = unitInfo[UTYPE_HOTANK] = unitInfo[UTYPE_CRMISI] = {};
        hintActive = 0;
        rgb555 = 0;
    }
    u16 At(i32 x, i32 y) const { return pixels[y * PITCH_PIXELS + x]; }
    void Draw()
    {
        std::fill(pixels.begin(), pixels.end(), 0);
        // The pitch is passed in bytes, two for each pixel, while At counts in pixels.
        DrawSelectionBrackets(pixels.data(), PITCH_PIXELS * 2, &clip, &unit, hintActive);
    }
    int Untouched() const
    {
        for (u16 pixel : pixels)
            if (pixel)
                return 0;
        return 1;
    }
};

TEST_F(BracketTest, UnitsNotDrawnOrGoneGetNoBrackets)
{
    struct Case {
        const char* what;
        void (*change)(UnitType*, QmtClipType*);
    } cases[] = {
        {"not drawn this frame", [](UnitType* u, QmtClipType*) { u->screenBox[0] = INT_MAX; }},
        {"no hit points left", [](UnitType* u, QmtClipType*) { u->hitPoints = 0; }},
        {"dying", [](UnitType* u, QmtClipType*) { u->hitPoints = -3; }},
        {"outside the clip",
         [](UnitType*, QmtClipType* c) {
             *c = {130, 0, 199, 149};
         }},
        {"hovered while a hint is shown", [](UnitType* u, QmtClipType*) { u->selected = 0, hintActive = 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs the untouched unit back, so the fixture's own set-up and tear-down run
        // round every case. SetUp does not reset the clip, hence the line after it.
        SetUp();
        clip = {0, 0, WIDTH - 1, HEIGHT - 1};
        c.change(&unit, &clip);
        Draw();
        EXPECT_TRUE(Untouched());
        TearDown();
    }
}

TEST_F(BracketTest, BracketsAreLongerTheNearerTheCameraInTheirOwnersColour)
{
    struct Case {
        float distance;
        // The lengths fit 80000 divided by the distance, cut to a whole number: 25000 gives 3.2
        // and so 3 pixels.
        i32 length;
    } cases[] = {{4000, 20}, {8000, 10}, {25000, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        cameraDistance = c.distance;
        Draw();
        // The lower brackets lie at 105, five rows below the unit's box.
        const i32 x0 = 40, y0 = 30, x1 = 120, yb = 105;
        EXPECT_EQ(At(x0 + c.length, y0), OWN_COLOUR);
        EXPECT_EQ(At(x0 + c.length + 1, y0), 0);
        EXPECT_EQ(At(x1 - c.length, y0), OWN_COLOUR);
        EXPECT_EQ(At(x1 - c.length - 1, y0), 0);
        EXPECT_EQ(At(x0, y0 + c.length - 1), OWN_COLOUR);
        EXPECT_EQ(At(x0, y0 + c.length + 1), 0);
        EXPECT_EQ(At(x1, yb), OWN_COLOUR);
        EXPECT_EQ(At(x1, yb - c.length), OWN_COLOUR);
        EXPECT_EQ(At(x1, yb - c.length - 1), 0);
        EXPECT_EQ(At(x0 + c.length, yb), OWN_COLOUR);
    }
}

TEST_F(BracketTest, AHoveredUnitIsBracketedInGreyInBothLayouts)
{
    unit.selected = 0;
    for (i32 layout : {0, 1}) {
        rgb555 = layout;
        Draw();
        // The same grey in two layouts: red and blue are 18 in both, while green is 37 of its six
        // bits in one and 18 of five in the other.
        EXPECT_EQ(At(40, 30), layout ? 0x4A52 : 0x94B2);
    }
}

TEST_F(BracketTest, ALowHealthBarBlinksOnOddFrames)
{
    // The bar's column x0 + 4; its lowest filled row is y1 + 3.
    const i32 x = 44, y = 103;
    struct Case {
        i16 hitPoints;
        i32 frame;
        // With 100 as the maximum, blinking starts below 30 percent: 29 goes dark on frame 1, 30
        // does not. Frame 0 is no blink frame, so at 5 hit points the row is dark because the fill
        // does not reach it.
        int filled;
    } cases[] = {{29, 0, 1}, {29, 1, 0}, {30, 0, 1}, {30, 1, 1}, {100, 1, 1}, {5, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hitPoints << " hit points, frame " << c.frame);
        unit.hitPoints = c.hitPoints;
        framecount = c.frame;
        Draw();
        EXPECT_EQ(At(x, y), c.filled ? OWN_COLOUR : 0x2945);
        EXPECT_EQ(At(42, y), 0x2945) << "the bar's dark frame";
        EXPECT_EQ(At(42, 104), 0x2945) << "its bottom row";
    }
}

TEST_F(BracketTest, TheBarsTakeTheirColoursFromOwnerLayerAndFuel)
{
    struct Case {
        const char* what;
        // For a mine the fuel field holds the number of the player who laid it: 2 gives that
        // player's colour, and 200, which is no player, gives white.
        u8 type, owner, fuel;
        u16 health; // the colour of the health bar's fill
        u16 second; // of the second bar's fill, 0 without a second bar
    } cases[] = {
        {"a unit of the local player", UTYPE_METANKB, 1, 0, OWN_COLOUR, 0},
        {"an enemy", UTYPE_METANKB, 2, 0, ENEMY_COLOUR, 0},
        {"a neutral unit", UTYPE_METANKB, 0, 0, 0xFFFF, 0},
        {"a land mine laid by player 2", UTYPE_LANDMINE, 0, 2, ENEMY_COLOUR, 0},
        {"a mine of no known layer", UTYPE_SEAMINE, 0, 200, 0xFFFF, 0},
        {"a truck with fuel", UTYPE_HOTANK, 1, 200, OWN_COLOUR, 0xFFE0},
        {"the local player's missile silo", UTYPE_CRMISI, 1, 100, OWN_COLOUR, 0x041F},
        {"another player's missile silo", UTYPE_CRMISI, 2, 100, ENEMY_COLOUR, 0},
    };
    unitInfo[UTYPE_LANDMINE].maxhealth = unitInfo[UTYPE_SEAMINE].maxhealth = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        unit.type = c.type, unit.owner = c.owner, unit.fuel = c.fuel;
        Draw();
        EXPECT_EQ(At(44, 103), c.health);
        // The buffer is cleared to 0 before each drawing, so 0 here means that no second bar was
        // drawn.
        EXPECT_EQ(At(48, 103), c.second);
    }
    // TearDown clears three other types only, so the two mines are cleared here.
    unitInfo[UTYPE_LANDMINE] = unitInfo[UTYPE_SEAMINE] = {};
}

TEST_F(BracketTest, ADummysHealthIsMeasuredAgainstTheTypeItStandsFor)
{
    unitInfo[UTYPE_HOTANK].maxhealth = 1000;
    unit.type = UTYPE_UNUSED;
    // For this type the target field holds the number of the type it stands for, not a unit.
    unit.targetGuid = UTYPE_HOTANK;
    unit.hitPoints = 290;
    // An odd frame is needed to see the blink. 290 of 1000 is 29 percent, just under the limit.
    framecount = 1;
    Draw();
    EXPECT_EQ(At(44, 103), 0x2945) << "29 percent of the truck's hit points blinks";
}

} // namespace
