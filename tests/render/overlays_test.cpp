/*
 * Checks the overlays by comparing whole 16-bit screens: Drawn blanks the back buffer and runs an
 * overlay, Written prints the expected texts by hand into the same buffer, and the two pixel lists
 * must be equal. A missing, shifted or surplus label therefore fails alike. Units reach the
 * overlays through the global displayUnits, generator points through genPoints, and scenery
 * through AddScenic. Units and scenery on a tile whose lastDrawnFrame is behind framecount must
 * stay unlabelled. Generator point lines are read back from the face queue instead of from pixels.
 * The globals outlive a test, so TearDown has to put them back.
 */
#include "render/lsfixture.h"
#include "queued.h"

#include "ai/teams.h"
#include "game/gamethread.h"
#include "session/players.h"
#include "mkdata/mkdata.h"
#include "orders/actions.h"
#include "platform/qmt/qmtfont.h"
#include "platform/vbk/vbkdisplay.h"
#include "platform/vbk/vbksurface.h"
#include "render/overlays.h"
#include "render/qmt3d.h"
#include "support/testsurface.h"
#include "unitinfo/unitinfo.h"
#include "world/conditions.h"
#include "world/heights.h"
#include "world/scenery.h"
#include "world/unitaction.h"
#include "world/units.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A second unit type that the fixture gives no model, so the radius overlay has nothing to print
// for it.
enum : u8 { PLAIN = UTYPE_MOBSAMB };

// A text where the overlay must write it, in the font it must use.
struct TextAtType {
    // Left and top of the first character in pixels, so a centred label must already have half its
    // width subtracted.
    i32 x, y;
    std::string text;
    // Non-zero picks smallFont, whose cells are 6 by 8; zero picks defaultFont with 8 by 8.
    int small;
};

// A display copy of a unit on drawn ground with its screen box.
struct BoxedUnitType {
    i32 left, top, right, bottom;
    // Runs after Place has set its defaults, so it may override the type or owner; null leaves the
    // defaults alone.
    void (*fill)(UnitType* unit);
    // Independent of the screen box: the tile decides whether the unit counts as drawn, the box
    // where its label goes.
    i32 tileX = 5, tileY = 5;
};

// The landscape fixture's level seen by its camera, the back buffer and
// the engine's fonts, with every tile drawn in this frame.
struct OverlayTest : LandscapeTest {
    TestDisplay display;
    // unitInfo and scenery items point at this member, so those pointers must be dropped before
    // the fixture is destroyed.
    QmtObjectType model = {};
    void SetUp() override
    {
        LandscapeTest::SetUp();
        display.MakePrimaryPair(32);
        directDraw = display.object;
        initSurfaceList();
        // The fonts are written under the scratch root first, because the loads below read them
        // from disk.
        ASSERT_EQ(WriteDemoFonts(root.path), 1);
        defaultFont = qmtLoadFont("data\\deffont.bmp", 8, 8);
        smallFont = qmtLoadFont("data\\smlfont.bmp", 6, 8);
        ASSERT_NE(defaultFont, nullptr);
        ASSERT_NE(smallFont, nullptr);
        screenHeight = 480;
        QueueFrame();
        // Marks all tiles as drawn in the current frame; a test hides one by setting its tile back
        // to framecount - 1.
        for (i32 i = 0; i < SIDE * SIDE; i++)
            level.tiles[i].lastDrawnFrame = framecount;
        actionNames[3] = "Move";
        unitInfo[UTYPE_MITANKB].name = "Tank";
        unitInfo[UTYPE_MITANKB].maxhealth = 100;
        model.planRadius = 700;
        unitInfo[UTYPE_MITANKB].object = &model;
        // Place makes player 2 the owner, so its units get an AI state label, while a unit of
        // player 1 must get none.
        players[2].aiControlled = 1;
        displayUnitCount = 0;
    }
    void TearDown() override
    {
        // The fonts are released while the surface list and directDraw still exist, the reverse of
        // the order in SetUp.
        qmtFreeFont(defaultFont);
        qmtFreeFont(smallFont);
        defaultFont = smallFont = nullptr;
        freeSurfaceList();
        directDraw = nullptr;
        actionNames[3] = nullptr;
        // Clears the whole entry, as its object pointer would otherwise dangle once model is gone.
        unitInfo[UTYPE_MITANKB] = {};
        players[2].aiControlled = 0;
        displayUnitCount = 0;
        std::memset(missionFlags, 0, sizeof(missionFlags));
        LandscapeTest::TearDown();
    }
    // Appends to displayUnits, so a test that places several sets of units must zero
    // displayUnitCount between them.
    static void Place(const BoxedUnitType& boxed)
    {
        UnitType* unit = &displayUnits[displayUnitCount++];
        *unit = UnitType{};
        // The centre of the tile in world units of 1024 per tile: tile 5 gives 5 * 1024 + 512 =
        // 5632.
        unit->x = boxed.tileX * 1024 + 512, unit->y = boxed.tileY * 1024 + 512;
        unit->type = UTYPE_MITANKB, unit->owner = 2;
        unit->screenBox[0] = boxed.left, unit->screenBox[1] = boxed.top;
        unit->screenBox[2] = boxed.right, unit->screenBox[3] = boxed.bottom;
        if (boxed.fill)
            boxed.fill(unit);
    }
    // Copies the screen row by row, 640 * 480 = 307200 values, so a result stays valid after the
    // buffer is drawn over.
    static std::vector<u16> BackPixels()
    {
        std::vector<u16> pixels;
        for (int y = 0; y < 480; y++)
            for (int x = 0; x < 640; x++)
                pixels.push_back(Pixel16(backBuffer, x, y));
        return pixels;
    }
    // Takes a plain function pointer, so a lambda passed here cannot capture. The fill comes first
    // because the buffer still holds the previous drawing.
    static std::vector<u16> Drawn(void (*draw)())
    {
        vbkFillSurface(backBuffer, 0, -1, -1, -1, -1);
        draw();
        return BackPixels();
    }
    // The texts as written by hand; each must show, or the comparison
    // would prove nothing.
    std::vector<u16> Written(const std::vector<TextAtType>& texts) const
    {
        // The screen with nothing drawn, against which each text is tried alone. A text lying
        // wholly off the screen would equal it and be reported.
        std::vector<u16> blank = Drawn([] {});
        for (const TextAtType& t : texts) {
            vbkFillSurface(backBuffer, 0, -1, -1, -1, -1);
            qmtPrintf(t.small ? smallFont : defaultFont, 1, t.x, t.y, "%s", t.text.c_str());
            EXPECT_NE(BackPixels(), blank) << t.text << " at " << t.x << ", " << t.y;
        }
        // Clears the last trial text, then prints all the texts together for the screen that is
        // returned.
        vbkFillSurface(backBuffer, 0, -1, -1, -1, -1);
        for (const TextAtType& t : texts)
            qmtPrintf(t.small ? smallFont : defaultFont, 1, t.x, t.y, "%s", t.text.c_str());
        return BackPixels();
    }
};

// The box centred on (120, 210), 20 high; a unit of this box whose text
// has n characters is labelled at (120 - 4n, 210 - d).
const BoxedUnitType CENTRED = {100, 200, 140, 220, nullptr};

// Works on a copy, so CENTRED keeps its null fill for the cases that use it bare.
BoxedUnitType With(BoxedUnitType boxed, void (*fill)(UnitType* unit))
{
    boxed.fill = fill;
    return boxed;
}

// A unit that must stay unlabelled is listed in units and simply has no text in expected.
struct UnitOverlayCase {
    const char* name;
    void (*draw)();
    std::vector<BoxedUnitType> units;
    std::vector<TextAtType> expected;
};

TEST_F(OverlayTest, EachUnitOverlayWritesItsLabelCentredOverTheUnitWhereItFits)
{
    // Values without a name, which are printed as numbers: "30" starts at 310 - 8 = 302 and "9" at
    // 310 - 4 = 306. The action and AI list cases share this unit.
    const BoxedUnitType outOfRange = {300, 100, 320, 120, [](UnitType* u) {
                                          u->action = 30;
                                          u->aiList = 9;
                                      }};
    // Its box fits well on the screen, so tile (0, 0), marked as not drawn below, is what must
    // suppress the label.
    const BoxedUnitType undrawnTile = {180, 290, 220, 310, [](UnitType* u) { u->action = 3; }, 0, 0};
    // Stands on a drawn tile with room for its text, so inCarrier alone must keep it unlabelled.
    const BoxedUnitType carried = {230, 340, 270, 360, [](UnitType* u) {
                                       u->action = 3;
                                       u->inCarrier = 1;
                                   }};
    // The box centre is x = 10 and "Move" needs 16 pixels to its left, so the text would start at
    // -6 and must be left out.
    const BoxedUnitType atTheEdge = {0, 390, 20, 410, [](UnitType* u) { u->action = 3; }};
    // The vertical offset d from the box centre is 8 for actions and 4 for the other single-line
    // labels: 210 - 8 = 202, 210 - 4 = 206. Flags start 8 above the box top instead, at 192 and
    // 200, each line centred by its own length: "Auto control" has 12 characters, so x is 120 - 48
    // = 72.
    const UnitOverlayCase cases[] = {
        {"actions",
         DrawActionOverlay,
         {With(CENTRED, [](UnitType* u) { u->action = 3; }), outOfRange, undrawnTile, carried, atTheEdge},
         {{104, 202, "Move", 0}, {302, 102, "30", 0}}},
        {"hit points",
         DrawHitPointOverlay,
         {With(CENTRED, [](UnitType* u) { u->hitPoints = 75; })},
         {{96, 206, "75/100", 0}}},
        {"unit types", DrawUnitTypeOverlay, {CENTRED}, {{88, 206, "5 'Tank'", 0}}},
        {"AI lists",
         DrawAIListOverlay,
         {With(CENTRED, [](UnitType* u) { u->aiList = 2; }),
          outOfRange,
          {400, 290, 420, 310, [](UnitType* u) { u->aiList = 5; }}},
         {{92, 206, "Defence", 0}, {306, 106, "9", 0}}},
        {"GUIDs", DrawGuidOverlay, {With(CENTRED, [](UnitType* u) { u->guid = 1234; })}, {{104, 206, "1234", 0}}},
        {"unit bytes",
         DrawUnitByteOverlay,
         {With(CENTRED, [](UnitType* u) { u->detourState = 9; })},
         {{116, 206, "9", 0}}},
        {"radii",
         DrawRadiusOverlay,
         {CENTRED, {400, 290, 420, 310, [](UnitType* u) { u->type = PLAIN; }}},
         {{108, 206, "700", 0}}},
        {"flags, a line apart from the box top",
         DrawFlagOverlay,
         {With(CENTRED, [](UnitType* u) { u->flags = UNIT_BEINGREPAIRED | UNIT_AUTOCONTROL; })},
         {{64, 192, "Being repaired", 0}, {72, 200, "Auto control", 0}}},
        {"AI states, the first entry lowest",
         DrawAIStateOverlay,
         {CENTRED,
          {300, 100, 320, 120,
           [](UnitType* u) {
               // Two lines of 8 pixels are centred as a block on y = 110, so they take 102 and
               // 110, with entry 0 at the bottom.
               u->aiStackDepth = 2;
               u->aiStack[0].state = 5;
               // A state without a name prints as "ERROR", five characters, hence x = 310 - 20 =
               // 290.
               u->aiStack[1].state = 12;
           }},
          {400, 290, 420, 310, [](UnitType* u) { u->owner = 1; }}},
         {{104, 206, "None", 0}, {294, 110, "Hunt", 0}, {290, 102, "ERROR", 0}}},
    };
    // Back-dates tile (0, 0) by one frame for the undrawnTile unit; the other units stand on tile
    // (5, 5).
    level.tiles[0].lastDrawnFrame = framecount - 1;
    for (const UnitOverlayCase& c : cases) {
        displayUnitCount = 0;
        for (const BoxedUnitType& boxed : c.units)
            Place(boxed);
        // Drawn and Written share the back buffer, which works in either order because both clear
        // it and return copies.
        EXPECT_EQ(Drawn(c.draw), Written(c.expected)) << c.name;
    }
}

TEST_F(OverlayTest, TheMissionFlagBytesFillTwoColumnsOfSixteen)
{
    // Zero bytes are listed too, so the expected screen holds 32 texts, not just the three set
    // below.
    u8 bytes[MISSION_FLAG_BYTES] = {};
    // Byte 17 falls in column 1, row 1, so "#17 = 200" is expected at (128 + 4, 12 + 4) = (132,
    // 16).
    bytes[0] = 7, bytes[17] = 200, bytes[31] = 1;
    std::memcpy(missionFlags, bytes, sizeof(bytes));
    std::vector<TextAtType> expected;
    for (int c = 0; c < 2; c++)
        for (int r = 0; r < 16; r++) {
            int index = c * 16 + r;
            expected.push_back(
                {c * 128 + 4, r * 12 + 4, "#" + std::to_string(index) + " = " + std::to_string(bytes[index]), 0});
        }
    EXPECT_EQ(Drawn(DrawMissionFlagOverlay), Written(expected));
}

struct ProjectedType {
    i32 x, y, depth;
};

// Uses the current viewMatrix, so a result is only good for the camera that was set when it was
// called.
ProjectedType Projected(i32 x, i32 y, i32 z)
{
    ProjectedType p;
    ProjectPoint((float)x, (float)y, (float)z, viewMatrix, &p.x, &p.y, &p.depth);
    return p;
}

TEST_F(OverlayTest, TheRadiusAndGuidOverlaysLabelTheSceneryOnDrawnGround)
{
    InitSceneryTypes();
    // The middle of the level. With an even SIDE this is a tile border: mid + 512 shares the tile
    // of mid, while mid - 512 lies on the tile before it and can be hidden alone.
    i32 mid = SIDE * 512;
    ScenicType* withObject = AddScenic(1, mid, mid, GROUND, 0, 256, 256, 256);
    ScenicType* bare = AddScenic(1, mid + 512, mid, GROUND, 0, 256, 256, 256);
    ScenicType* hidden = AddScenic(1, mid - 512, mid, GROUND, 0, 256, 256, 256);
    ASSERT_TRUE(withObject && bare && hidden);
    withObject->object = &model;
    bare->object = nullptr;
    // Shifting by 10 divides by the 1024 units of a tile; the index is row * SIDE + column.
    level.tiles[(mid >> 10) * SIDE + ((mid - 512) >> 10)].lastDrawnFrame = framecount - 1;
    ProjectedType a = Projected(withObject->x, withObject->y, withObject->z);
    ProjectedType b = Projected(bare->x, bare->y, bare->z);
    // Centres on the projected point with half of each 8 by 8 cell: "700" starts 12 pixels left of
    // it and 4 above.
    auto at = [](ProjectedType p, const std::string& text) {
        return TextAtType{p.x - 4 * (i32)text.size(), p.y - 4, text, 0};
    };
    // The item on the tile drawn in an earlier frame would show on screen.
    Written({at(Projected(hidden->x, hidden->y, hidden->z), "(" + std::to_string(hidden->serial) + ")")});
    // The item without an object has no radius to show but still has a serial, so it appears in
    // the next check and not here.
    EXPECT_EQ(Drawn(DrawRadiusOverlay), Written({at(a, "700")}));
    EXPECT_EQ(Drawn(DrawGuidOverlay), Written({at(a, "(" + std::to_string(withObject->serial) + ")"),
                                               at(b, "(" + std::to_string(bare->serial) + ")")}));
    FreeScenery();
}

struct GenPointsFixture : OverlayTest {
    // Owns the storage that genPoints refers to.
    std::vector<GenPointType> points;
    void SetUp() override
    {
        OverlayTest::SetUp();
        unitInfo[PLAIN].name = "Scout";
    }
    void TearDown() override
    {
        // Must be dropped here, since the vector behind the pointer is destroyed with the fixture.
        genPoints = nullptr;
        genPointCount = 0;
        unitInfo[PLAIN] = {};
        OverlayTest::TearDown();
    }
    // Has to be called again after points is assigned, because the assignment can move the data
    // and change the count.
    void Use()
    {
        genPoints = points.data();
        genPointCount = (i32)points.size();
    }
    static GenPointType Point(i32 x, i32 y, i32 state)
    {
        GenPointType point = {};
        point.x = x, point.y = y;
        point.state = state;
        return point;
    }
};

// The four spokes of every point, the two sides of the diamond for a
// non-zero outline value and the other two for 1, white on the first
// half of every 20 frames and black on the second.
TEST_F(GenPointsFixture, TheLinesShowSpokesAndTheDiamondByTheOutlineValue)
{
    i32 mid = SIDE * 512;
    // The four spokes are always there; state 2 adds two sides of the diamond and state 1 all
    // four.
    struct {
        i32 state;
        size_t lines;
    } cases[] = {{0, 4}, {2, 6}, {1, 8}};
    for (const auto& c : cases)
        for (i32 frame : {40, 49, 50, 59}) {
            framecount = frame;
            points = {Point(mid, mid, c.state)};
            Use();
            // Empties the queue for each frame so that the count covers this one drawing.
            resetFaceQueue(0, 0, 486, 480);
            DrawGenPointOverlay(GENPOINT_LINES);
            std::vector<RasterFaceType> faces = QueuedFaces();
            ASSERT_EQ(faces.size(), c.lines) << c.state;
            // Frames 40 and 49 leave 0 and 9, so white; 50 and 59 leave 10 and 19, so black.
            u16 colour = frame % 20 < 10 ? 0xFFFF : 0;
            for (const RasterFaceType& face : faces) {
                EXPECT_EQ(face.vertexCount, 2);
                EXPECT_EQ(face.flags, 0u);
                EXPECT_EQ(face.depthKey, 0xFFFF);
                // An untextured line carries its colour in v of its first vertex.
                EXPECT_EQ(face.vertices[0].v, colour) << frame;
            }
            if (c.state != 2)
                continue;
            i32 z = GetGroundHeight(&level, mid, mid);
            // The corners lie one tile from the point but use the height z at its centre, not the
            // ground below each corner.
            ProjectedType west = Projected(mid - 1024, mid, z), east = Projected(mid + 1024, mid, z);
            ProjectedType north = Projected(mid, mid - 1024, z), south = Projected(mid, mid + 1024, z);
            auto joins = [](const RasterFaceType& f, ProjectedType p, ProjectedType q) {
                return f.vertices[0].x == p.x && f.vertices[0].y == p.y && f.vertices[1].x == q.x &&
                       f.vertices[1].y == q.y;
            };
            // The spokes are queued first, so the sides are faces 4 and 5; either may come first,
            // but the direction of each line is fixed.
            EXPECT_TRUE(joins(faces[4], west, north) || joins(faces[5], west, north));
            EXPECT_TRUE(joins(faces[4], east, south) || joins(faces[5], east, south));
        }
}

TEST_F(GenPointsFixture, TheTextsListTheTaskTheTimesAndTheUnitTypesBelowThePoint)
{
    i32 mid = SIDE * 512;
    // The text shows the frames left until nextOrderFrame: 350 - 300 = 50 here, and 0 - 300 = -300
    // for the point that leaves it at zero.
    gframecount = 300;
    GenPointType point = Point(mid, mid, 1);
    // Each flag name is followed by a comma, and the team count brings its own, hence the empty
    // field in "GenPoint, , 2 teams".
    point.task = 4, point.taskParam = 3, point.flags = 2 | 4, point.teamsLeft = 2;
    point.interval = 100, point.nextOrderFrame = 350, point.entryCount = 2;
    point.entries[0] = {UTYPE_MITANKB, 0}, point.entries[1] = {PLAIN, 1};
    GenPointType unknownTask = Point(mid, mid - 1024, 1);
    // Task 9 has no name and prints as its number; complete turns the closing NR into R.
    unknownTask.task = 9, unknownTask.complete = 1;
    points = {point, unknownTask};
    Use();
    ProjectedType p = Projected(mid, mid, GetGroundHeight(&level, mid, mid));
    ProjectedType q = Projected(mid, mid - 1024, GetGroundHeight(&level, mid, mid - 1024));
    // Half of a 6 pixel cell is 3, so "Tank" starts 12 pixels left of the point; on row 2 its y is
    // 4 below zero plus 16, that is at.y + 12.
    auto line = [](ProjectedType at, i32 row, const std::string& text) {
        return TextAtType{at.x - 3 * (i32)text.size(), at.y - 4 + 8 * row, text, 1};
    };
    std::vector<TextAtType> expected = {
        line(p, 0, "Hunt (3), Ordering, GenPoint, , 2 teams"),
        line(p, 1, "time 100, next 50, 2 units, NR"),
        line(p, 2, "Tank"),
        line(p, 3, "Scout"),
        line(q, 0, "9 (0), , 0 teams"),
        line(q, 1, "time 0, next -300, 0 units, R"),
    };
    EXPECT_EQ(Drawn([] { DrawGenPointOverlay(GENPOINT_TEXTS); }), Written(expected));
    // TearDown leaves this counter alone, so the test resets it itself.
    gframecount = 0;
}

} // namespace
