/*
 * Checks how shadows and overlays are draped over the landscape: a polygon in world units is cut
 * at the tile borders, and each piece goes to the face queue as a face of its own. SetUp draws a
 * frame first, because a piece needs a tile stamped as drawn in this frame and takes its depth key
 * from it. The queue is then emptied, a drape function is called, and the faces are read back with
 * QueuedFaces. A tile is 1024 units wide, so tile (8, 8) begins at 8192 on both axes.
 */
#include "render/lsfixture.h"
#include "queued.h"

#include "platform/mem.h"
#include "platform/vbk/vbkdisplay.h"
#include "render/drape.h"
#include "render/qmt3d.h"
#include "unitinfo/unitinfo.h"
#include "world/units.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct DrapeTest : LandscapeTest {
    void SetUp() override
    {
        LandscapeTest::SetUp();
        QueueFrame();
        // The tiles keep their keys and stamps; only what is draped stays queued.
        resetFaceQueue((u16)viewRect.left, (u16)viewRect.top, (u16)viewRect.right, (u16)viewRect.bottom);
    }
    // Tiles are stored row by row, so the row is multiplied by SIDE. Row and column are not
    // checked.
    static const LevelTileType& Tile(i32 column, i32 row) { return level.tiles[row * SIDE + column]; }
    // Gives the corners in order around the square: (x0, y0), (x1, y0), (x1, y1), (x0, y1).
    // Texture coordinates passed with them must follow the same order.
    static void Square(i32 x0, i32 y0, i32 x1, i32 y1, i32* xs, i32* ys)
    {
        const i32 x[4] = {x0, x1, x1, x0}, y[4] = {y0, y0, y1, y1};
        std::copy(x, x + 4, xs);
        std::copy(y, y + 4, ys);
    }
};

// The square spans x 7768 to 8592 and crosses the seam at 8192, so both kinds of drape give two
// pieces. Shadow pieces reach over the seam, while overlay pieces share the same edge.
TEST_F(DrapeTest, AShadowAcrossASeamIsOnePiecePerTileOverlappingAtTheSeam)
{
    // Tiles 7 and 8 of row 8, in front of the camera; east is to the right.
    i32 xs[4], ys[4];
    Square(7 * 1024 + 600, 8 * 1024 + 300, 8 * 1024 + 400, 8 * 1024 + 700, xs, ys);
    DrawShadowPolygons(xs, ys, 4, 0, 0, DRAPE_FOLLOW_TERRAIN);
    std::vector<RasterFaceType> shadow = QueuedFaces();
    ASSERT_EQ(shadow.size(), 2u);
    // The order of the pieces in the queue is not assumed; west is whichever starts farther left
    // on the screen.
    const RasterFaceType& west = shadow[0].vertices[0].x < shadow[1].vertices[0].x ? shadow[0] : shadow[1];
    const RasterFaceType& east = &west == &shadow[0] ? shadow[1] : shadow[0];
    EXPECT_GT(FaceMaxX(west), FaceMinX(east)) << "the pieces overlap";
    for (const RasterFaceType& face : shadow) {
        // RASTER_INSIDE is masked out, as it says nothing about how the piece is to be drawn.
        EXPECT_EQ(face.flags & ~RASTER_INSIDE, RASTER_TWOSIDED);
        EXPECT_EQ(face.vertexCount, 4);
        // In a face without a texture, v holds the fill colour: 0 for a shadow, and the display's
        // red for the overlay below.
        EXPECT_EQ(face.vertices[0].v, 0) << "black";
    }
    // The shadow's faces must go, or QueuedFaces would count them with the overlay's.
    resetFaceQueue((u16)viewRect.left, (u16)viewRect.top, (u16)viewRect.right, (u16)viewRect.bottom);
    float us[4] = {0, 63, 63, 0}, vs[4] = {0, 0, 63, 63};
    DrawTerrainOverlay(xs, ys, us, vs, 4, 0, 0, nullptr);
    std::vector<RasterFaceType> overlay = QueuedFaces();
    ASSERT_EQ(overlay.size(), 2u);
    const RasterFaceType& left = overlay[0].vertices[0].x < overlay[1].vertices[0].x ? overlay[0] : overlay[1];
    const RasterFaceType& right = &left == &overlay[0] ? overlay[1] : overlay[0];
    EXPECT_EQ(FaceMaxX(left), FaceMinX(right)) << "an overlay's pieces meet exactly";
    EXPECT_EQ(left.vertices[0].v, rgb555 ? 0x7C00 : 0xF800) << "red without a texture";
}

// Each square that touches the map reaches just one tile of it, so one piece is expected however
// far it runs outside. The east case spans 16184 to 20480 and keeps only the part in column 15.
TEST_F(DrapeTest, OnlyDrawnTilesInsideTheMapGetPieces)
{
    struct Case {
        const char* what;
        i32 x0, y0, x1, y1;
        size_t pieces;
    } cases[] = {
        {"inside one tile", 8 * 1024 + 100, 8 * 1024 + 100, 8 * 1024 + 900, 8 * 1024 + 900, 1},
        {"over the map's west edge", -3000, 8 * 1024 + 100, 300, 8 * 1024 + 900, 1},
        {"over the map's east edge", 16 * 1024 - 200, 8 * 1024 + 100, 20 * 1024, 8 * 1024 + 900, 1},
        {"wholly off the map", -9000, -9000, -4000, -4000, 0},
        {"over the far corner", 15 * 1024 + 500, 15 * 1024 + 500, 40000, 40000, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The camera looks at the square's corner inside the map.
        LookAt(std::clamp(c.x1, 512, SIDE * 1024 - 512), std::clamp(c.y1, 512, SIDE * 1024 - 512), 60, 45.0f, 0);
        QueueFrame();
        // Marks all tiles as drawn, whatever the camera sees, so that the map's bounds alone
        // decide the number of pieces.
        for (LevelTileType* tile = level.tiles; tile < level.tiles + SIDE * SIDE; tile++)
            tile->lastDrawnFrame = framecount;
        resetFaceQueue((u16)viewRect.left, (u16)viewRect.top, (u16)viewRect.right, (u16)viewRect.bottom);
        i32 xs[4], ys[4];
        Square(c.x0, c.y0, c.x1, c.y1, xs, ys);
        DrawShadowPolygons(xs, ys, 4, 0, 0, 1200);
        size_t count = 0;
        // Only four-cornered faces are counted as pieces.
        for (const RasterFaceType& face : QueuedFaces())
            count += face.vertexCount == 4;
        EXPECT_EQ(count, c.pieces);
    }
}

TEST_F(DrapeTest, ATileNotDrawnThisFrameGetsNoPiece)
{
    // One frame behind is already too old: the stamp has to equal framecount. The tile was in
    // view, so nothing but the stamp keeps the piece away.
    level.tiles[8 * SIDE + 8].lastDrawnFrame = framecount - 1;
    i32 xs[4], ys[4];
    Square(8 * 1024 + 100, 8 * 1024 + 100, 8 * 1024 + 900, 8 * 1024 + 900, xs, ys);
    DrawShadowPolygons(xs, ys, 4, 0, 0, DRAPE_FOLLOW_TERRAIN);
    EXPECT_TRUE(QueuedFaces().empty());
}

// The key is the larger of the tile's key plus one and the caller's. A caller passing exactly the
// tile's key still gets one more, so the piece never shares the key of the ground below it; a
// caller's tileKey + 2 or 60000 is taken unchanged.
TEST_F(DrapeTest, ThePieceTakesTheLargerOfTheTilesKeyAndTheCallers)
{
    const i32 tileKey = Tile(8, 8).depthKey;
    struct Case {
        i32 callerKey, expected;
    } cases[] = {{0, tileKey + 1}, {tileKey, tileKey + 1}, {tileKey + 2, tileKey + 2}, {60000, 60000}};
    for (const Case& c : cases) {
        resetFaceQueue((u16)viewRect.left, (u16)viewRect.top, (u16)viewRect.right, (u16)viewRect.bottom);
        i32 xs[4], ys[4];
        Square(8 * 1024 + 100, 8 * 1024 + 100, 8 * 1024 + 900, 8 * 1024 + 900, xs, ys);
        DrawShadowPolygons(xs, ys, 4, c.callerKey, 0, DRAPE_FOLLOW_TERRAIN);
        std::vector<RasterFaceType> faces = QueuedFaces();
        ASSERT_EQ(faces.size(), 1u) << c.callerKey;
        EXPECT_EQ(faces[0].depthKey, c.expected) << c.callerKey;
    }
}

// The ground point of the map's middle column whose depth in the view is
// the one asked for; -1 when no whole y has it.
i32 GroundYAtDepth(i32 depth)
{
    // Tries each whole y from the north edge until the projected depth matches exactly. Depths are
    // whole numbers, so neighbouring y can share one; the first hit is then the northernmost, and
    // farthest, of them.
    for (i32 y = 0; y < LandscapeTest::SIDE * 1024; y++) {
        i32 sx, sy, d;
        ProjectPoint(8192.0f, (float)y, (float)LandscapeTest::GROUND, viewMatrix, &sx, &sy, &d);
        if (d == depth)
            return y;
    }
    return -1;
}

// Depths are negative and fall with distance. Down to -13000 the shadow has no shading; from there
// the expected shades fit a ramp from 15 to 31 over 2000 units, so -14000 gives 15 + 1000 * 16 /
// 2000 = 23. One unit past -15000 the shadow is dropped.
TEST_F(DrapeTest, AShadowFadesByItsFarthestPointAndIsDroppedPastTheFog)
{
    // Low over the south edge, looking north along the map.
    LookAt(8192, 16300, 300, 16.0f, 0);
    QueueFrame();
    // The stamps are set by hand so that a far tile the camera did not draw can't be the reason
    // for a lost shadow.
    for (LevelTileType* tile = level.tiles; tile < level.tiles + SIDE * SIDE; tile++)
        tile->lastDrawnFrame = framecount;
    struct Case {
        i32 depth; // of the shadow's farthest edge
        int drawn, shaded;
        u16 shade;
    } cases[] = {
        {-13000, 1, 0, 0}, {-13001, 1, 1, 15}, {-14000, 1, 1, 23}, {-15000, 1, 1, 31}, {-15001, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.depth);
        // Northward is farther: the square runs south from its far edge to
        // the end of that tile.
        i32 far = GroundYAtDepth(c.depth);
        ASSERT_NE(far, -1);
        // far | 1023 is the last y of the tile holding far, so the square stays within one tile
        // and gives one face. With far = 2000 that is 2047, and the near edge becomes 2039 instead
        // of 2300.
        i32 nearer = std::min(far + 300, (far | 1023) - 8);
        // Guards the set-up: a strip too thin on the ground might give no face for reasons other
        // than the fog.
        ASSERT_GT(nearer - far, 20);
        resetFaceQueue((u16)viewRect.left, (u16)viewRect.top, (u16)viewRect.right, (u16)viewRect.bottom);
        i32 xs[4], ys[4];
        Square(8 * 1024 + 100, far, 8 * 1024 + 900, nearer, xs, ys);
        DrawShadowPolygons(xs, ys, 4, 0, 0, GROUND);
        std::vector<RasterFaceType> faces = QueuedFaces();
        ASSERT_EQ(faces.size(), (size_t)c.drawn);
        if (!c.drawn)
            continue;
        // The flag and the shade are checked separately, since at -13000 the flag has to be clear
        // as well as the shade 0.
        EXPECT_EQ((faces[0].flags & RASTER_SHADED) != 0, c.shaded == 1);
        EXPECT_EQ(faces[0].vertices[0].shade, c.shade);
    }
}

TEST_F(DrapeTest, ATriangleCutToFivePointsIsAFourAndAThree)
{
    // A triangle wider than the tile leaves a pentagon in tile (8, 8) once
    // its two corners are cut off.
    const i32 x0 = 8 * 1024, y0 = 8 * 1024;
    i32 xs[3] = {x0 - 200, x0 + 1200, x0 + 500}, ys[3] = {y0 + 100, y0 + 100, y0 + 800};
    // All tiles but (8, 8) are marked as not drawn, so the corners cut off at its sides queue
    // nothing and only the pentagon's faces remain.
    for (LevelTileType* tile = level.tiles; tile < level.tiles + SIDE * SIDE; tile++)
        tile->lastDrawnFrame = framecount - 1;
    level.tiles[8 * SIDE + 8].lastDrawnFrame = framecount;
    float us[3] = {}, vs[3] = {};
    DrawTerrainOverlay(xs, ys, us, vs, 3, 0, 0, nullptr);
    std::vector<RasterFaceType> faces = QueuedFaces();
    ASSERT_EQ(faces.size(), 2u);
    // Five corners split into a quad and a triangle that share an edge, so two corners count
    // twice: 4 + 3 = 7. Which comes first is left open.
    EXPECT_EQ(faces[0].vertexCount + faces[1].vertexCount, 7);
}

// The square lies within tile (8, 8), so it comes through uncut with its corners in the order
// given. A texture adds the textured and keyed flags to those of a plain overlay.
TEST_F(DrapeTest, ATexturedOverlayIsKeyedAndCarriesItsTextureCoordinates)
{
    std::vector<u16> texels(64 * 64);
    TextureType texture = {1, 6, 64, 0x1F, (u8*)texels.data(), nullptr};
    i32 xs[4], ys[4];
    Square(8 * 1024, 8 * 1024 + 100, 8 * 1024 + 1000, 8 * 1024 + 900, xs, ys);
    // 63.9 has to come out as 63: the coordinates are cut to whole texels and not rounded, which
    // keeps them within the 64 x 64 texture.
    float us[4] = {0, 63.9f, 63.9f, 0}, vs[4] = {0, 0, 63.9f, 63.9f};
    DrawTerrainOverlay(xs, ys, us, vs, 4, 60000, 0, &texture);
    std::vector<RasterFaceType> faces = QueuedFaces();
    ASSERT_EQ(faces.size(), 1u);
    EXPECT_EQ(faces[0].flags & ~RASTER_INSIDE, RASTER_TWOSIDED | RASTER_TEXTURED | RASTER_KEYED);
    EXPECT_EQ(faces[0].texture, &texture);
    EXPECT_EQ(faces[0].depthKey, 60000);
    std::vector<std::pair<int, int>> uv;
    for (int i = 0; i < 4; i++)
        uv.push_back({faces[0].vertices[i].u, faces[0].vertices[i].v});
    EXPECT_EQ(uv, (std::vector<std::pair<int, int>>{{0, 0}, {63, 0}, {63, 63}, {0, 63}}));
}

TEST_F(DrapeTest, AUnitsShadowTurnsWithItAndShrinksWithItsTilt)
{
    // The rectangle has unequal sides and the unit's origin at one corner, so a turn the wrong way
    // or a swap of width and length would move it visibly.
    QmtVertexType vertices[4] = {{0, 0, 0}, {200, 0, 0}, {200, 100, 0}, {0, 100, 0}};
    QmtPolyType polygon = {};
    polygon.vertexCount = 4;
    for (u16 i = 0; i < 4; i++)
        polygon.vertices[i].index = i;
    QmtObjectType shadow = {};
    shadow.vertices = vertices;
    shadow.vertexCount = 4;
    shadow.polygons = &polygon;
    shadow.polygonCount = 1;
    unitInfo[UTYPE_METANKB].shadowObject = &shadow;
    const i32 x = 8 * 1024 + 512, y = 8 * 1024 + 512;
    // Angles run 1440 to the full circle: 360 is a quarter turn and takes the 200-long side to
    // negative y. A roll of 240 is 60 degrees, whose cosine halves the width of 200; whole-number
    // arithmetic makes it 99.
    struct Case {
        const char* what;
        i32 pitch, roll, heading;
        u32 flags;
        i32 z;
        i32 x0, y0, x1, y1; // the shadow expected, from the unit
        i32 height;
    } cases[] = {
        {"level", 0, 0, 0, 0, 0, 0, 0, 200, 100, DRAPE_FOLLOW_TERRAIN},
        {"a quarter turn", 0, 0, 360, 0, 0, 0, -200, 100, 0, DRAPE_FOLLOW_TERRAIN},
        {"a half turn", 0, 0, 720, 0, 0, -200, -100, 0, 0, DRAPE_FOLLOW_TERRAIN},
        {"rolled 60 degrees: half as wide", 0, 240, 0, 0, 0, 0, 0, 99, 100, DRAPE_FOLLOW_TERRAIN},
        {"on a deck at its own height", 0, 0, 0, UNIT_ONBRIDGE, 1500, 0, 0, 200, 100, 1500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UnitType unit = {};
        unit.type = UTYPE_METANKB;
        unit.x = x, unit.y = y, unit.z = c.z;
        unit.pitch = c.pitch, unit.roll = c.roll, unit.heading = c.heading;
        unit.flags = c.flags;
        resetFaceQueue((u16)viewRect.left, (u16)viewRect.top, (u16)viewRect.right, (u16)viewRect.bottom);
        DrawUnitShadow(&unit, 0, 0);
        std::vector<RasterFaceType> drawn = QueuedFaces();
        resetFaceQueue((u16)viewRect.left, (u16)viewRect.top, (u16)viewRect.right, (u16)viewRect.bottom);
        // The expected screen position is not written down but made by draping the same square
        // directly, so the test holds for any camera.
        i32 xs[4], ys[4];
        Square(x + c.x0, y + c.y0, x + c.x1, y + c.y1, xs, ys);
        DrawShadowPolygons(xs, ys, 4, 0, 0, c.height);
        std::vector<RasterFaceType> expected = QueuedFaces();
        ASSERT_EQ(drawn.size(), 1u);
        ASSERT_EQ(expected.size(), 1u);
        EXPECT_EQ(FaceMinX(drawn[0]), FaceMinX(expected[0]));
        EXPECT_EQ(FaceMaxX(drawn[0]), FaceMaxX(expected[0]));
        std::vector<i32> drawnY, expectedY;
        for (int i = 0; i < 4; i++) {
            drawnY.push_back(drawn[0].vertices[i].y);
            expectedY.push_back(expected[0].vertices[i].y);
        }
        // A turned shadow starts at another corner than the square it is compared with, so the
        // heights are compared as sorted sets.
        std::sort(drawnY.begin(), drawnY.end());
        std::sort(expectedY.begin(), expectedY.end());
        EXPECT_EQ(drawnY, expectedY);
    }
    // The unit table is global and the shadow object is local to this test, so the pointer must
    // not outlive it.
    unitInfo[UTYPE_METANKB].shadowObject = nullptr;
}

} // namespace
