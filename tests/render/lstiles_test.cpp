/*
 * Checks the triangles that the tile pass puts in the face queue: their order, fog, texture
 * corners, shades and effect colours. Queue resets the face queue, updates the display and sets up
 * a chosen window, which fills landVerts and queues the tiles. Faces then walks the queue, and
 * TileFaces picks one tile's triangles by the screen position of its first corner. Corner A is the
 * tile's north-west vertex, B north-east, E south-west and F south-east. The software device takes
 * textures from the tile cache, the hardware device from tileTextures.
 */
#include "render/lsfixture.h"

#include "world/vertexlight.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <vector>

namespace {

// The faces returned here point into the queue itself, so they must be used before the next Queue
// resets it.
struct TilePassTest : LandscapeTest {
    static std::vector<const RasterFaceType*> Faces()
    {
        std::vector<const RasterFaceType*> faces;
        // The base face marks the end of the list and is not a drawn face. The list runs in
        // drawing order, lowest key first.
        for (const RasterFaceType* face = getFirstFace(); face && face != getFaceQueueBase(); face = face->next)
            faces.push_back(face);
        return faces;
    }
    // The window's entry of vertex (c, r) for a window starting at (x0, y0).
    static const LandVertType& Vert(i32 x0, i32 y0, i32 x1, i32 c, i32 r)
    {
        // A row holds one vertex more than it has tiles. For columns 7 to 9 that is 4, so vertex
        // (8, 9) of a window from (7, 7) is entry 2 * 4 + 1 = 9.
        return landVerts[(r - y0) * (x1 - x0 + 2) + (c - x0)];
    }
    // The faces of tile (c, r): those that start at its corner A.
    static std::vector<const RasterFaceType*> TileFaces(i32 x0, i32 y0, i32 x1, i32 c, i32 r)
    {
        std::vector<const RasterFaceType*> faces;
        const LandVertType& a = Vert(x0, y0, x1, c, r);
        for (const RasterFaceType* face : Faces())
            if (face->vertexCount == 3 && face->vertices[0].x == a.x && face->vertices[0].y == a.y)
                faces.push_back(face);
        return faces;
    }
    static void Queue(i32 x0, i32 y0, i32 x1, i32 y1)
    {
        // The clip rectangle ends past the last pixel, 485 by 479. The order of calls is that of
        // QueueFrame, but the window is given instead of following from the camera.
        resetFaceQueue(0, 0, 486, 480);
        UpdateLevelDisplay();
        SetupLandscapeView(x0, y0, x1, y1);
    }
};

TEST_F(TilePassTest, DistanceFogGrowsOverTheSpanBeforeTheNearLimit)
{
    struct {
        // Fog grows from depth -13000 to full shade 31 at -15000. At -14000 half of the way from
        // 16 to 31 is 7.5, truncated to 7, so the shade is 23; at -14999 it is still 30.
        i32 shade, depth, fogged;
    } cases[] = {{16, 100, 16},    {16, -13000, 16}, {16, -14000, 23}, {16, -14999, 30},
                 {16, -15000, 31}, {16, -15001, 31}, {0, -14999, 30},  {31, -14000, 31}};
    for (const auto& c : cases)
        EXPECT_EQ(DistanceFogShade(c.shade, c.depth), c.fogged) << c.shade << " at " << c.depth;
}

TEST_F(TilePassTest, EveryTileOfARowTakesTheKeyOfItsFarthestTriangleCorner)
{
    framecount = 20;
    LookAt(8192, 8192, 300, 45.0f, 0);
    Queue(6, 6, 10, 10);
    for (i32 c = 6; c <= 10; c++) {
        const LevelTileType& tile = level.tiles[8 * SIDE + c];
        // Corners A, E and F count and B does not. The smallest depth is the farthest, as depth
        // grows towards the eye.
        i32 least = std::min({Vert(6, 6, 10, c, 8).depth, Vert(6, 6, 10, c, 9).depth, Vert(6, 6, 10, c + 1, 9).depth});
        // Adding 32768 makes a signed depth fit an unsigned key in the same order: -1000 becomes
        // 31768.
        EXPECT_EQ(tile.depthKey, (u16)(least + 32768)) << c;
        EXPECT_EQ(tile.lastDrawnFrame, 20) << c;
    }
    // The eye is south of the focus: rows farther north get smaller keys.
    EXPECT_LT(level.tiles[5 * SIDE + 8].depthKey, level.tiles[6 * SIDE + 8].depthKey);
    // Both triangles of every tile are queued, in ascending key order.
    std::vector<const RasterFaceType*> faces = Faces();
    EXPECT_EQ(faces.size(), 2u * 5 * 5);
    // Equal keys are allowed, since triangles of one row can be equally far.
    for (size_t i = 1; i < faces.size(); i++)
        ASSERT_LE(faces[i - 1]->depthKey, faces[i]->depthKey);
}

TEST_F(TilePassTest, TilesOnOrBehindTheEyePlaneKeepLastFramesStamps)
{
    // Marks of an earlier frame, different from the current frame 10, show whether the pass writes
    // to this tile.
    level.tiles[12 * SIDE + 8].depthKey = 77;
    level.tiles[12 * SIDE + 8].lastDrawnFrame = 3;
    // Low and close: the southern rows of the window lie behind the eye.
    LookAt(8192, 8192, 20, 5.0f, 0);
    Queue(2, 2, 14, 14);
    // Vertex row 13 is 5120 units south of the focus and the eye only 2000 away, so its depth must
    // be 0.
    EXPECT_EQ(Vert(2, 2, 14, 8, 13).depth, 0) << "the case must cut the tile";
    EXPECT_EQ(level.tiles[12 * SIDE + 8].depthKey, 77);
    EXPECT_EQ(level.tiles[12 * SIDE + 8].lastDrawnFrame, 3);
    int stamped = 0;
    for (i32 i = 0; i < SIDE * SIDE; i++)
        stamped += level.tiles[i].lastDrawnFrame == framecount;
    // Tiles in front of the eye must still be stamped, or a pass that draws nothing would succeed.
    EXPECT_GT(stamped, 0);
}

TEST_F(TilePassTest, TheWindowsBorderFadesIntoFlatFog)
{
    struct {
        const char* what;
        i32 x0, y0, x1, y1;
        i32 c, r;
        // Vertices on the window's border are fully fogged. A single tile has all four there and
        // turns flat, while the corner tile of three has F inside. Both of its triangles contain
        // F, so both stay textured.
        bool flat;
    } cases[] = {
        {"a window of one tile", 8, 8, 8, 8, 8, 8, true},
        {"the middle of three", 7, 7, 9, 9, 8, 8, false},
        {"a corner of three", 7, 7, 9, 9, 7, 7, false},
    };
    for (const auto& c : cases) {
        Queue(c.x0, c.y0, c.x1, c.y1);
        std::vector<const RasterFaceType*> faces = Faces();
        i32 flat = 0;
        for (const RasterFaceType* face : faces) {
            if (face->flags & RASTER_TEXTURED)
                continue;
            flat++;
            EXPECT_EQ(face->texture, nullptr);
            // An untextured face has no texture coordinates and carries its colour in v.
            EXPECT_EQ(face->vertices[0].v, fogColour);
        }
        std::vector<const RasterFaceType*> tile = TileFaces(c.x0, c.y0, c.x1, c.c, c.r);
        ASSERT_EQ(tile.size(), 2u) << c.what;
        for (const RasterFaceType* face : tile)
            EXPECT_EQ(!(face->flags & RASTER_TEXTURED), c.flat) << c.what;
        if (c.flat) {
            EXPECT_EQ(flat, (i32)faces.size()) << c.what;
        }
    }
}

TEST_F(TilePassTest, ATileWithoutItsTextureIsDrawnInFog)
{
    for (i32 device : {RENDER_DEVICE_SOFTWARE, RENDER_DEVICE_HARDWARE})
        for (u16 texture : {(u16)5, (u16)TILE_TEXTURE_SLOTS, (u16)65535}) {
            renderDevice = device;
            level.tiles[8 * SIDE + 8].texture = texture;
            Queue(7, 7, 9, 9);
            std::vector<const RasterFaceType*> faces = TileFaces(7, 7, 9, 8, 8);
            ASSERT_EQ(faces.size(), 2u) << texture;
            for (const RasterFaceType* face : faces) {
                EXPECT_FALSE(face->flags & RASTER_TEXTURED) << texture;
                EXPECT_EQ(face->vertices[0].v, fogColour) << texture;
            }
        }
}

TEST_F(TilePassTest, TheCornerTableTurnsTheTextureByTheTilesOrientation)
{
    // u, v of corners A, E and F (the first triangle), 1 for the largest.
    const u8 expected[16][3][2] = {
        {{0, 0}, {0, 1}, {1, 1}}, {{0, 1}, {1, 1}, {1, 0}}, {{1, 1}, {1, 0}, {0, 0}}, {{1, 0}, {0, 0}, {0, 1}},
        {{0, 1}, {0, 0}, {1, 0}}, {{1, 1}, {0, 1}, {0, 0}}, {{1, 0}, {1, 1}, {0, 1}}, {{0, 0}, {1, 0}, {1, 1}},
        {{1, 0}, {1, 1}, {0, 1}}, {{0, 0}, {1, 0}, {1, 1}}, {{0, 1}, {0, 0}, {1, 0}}, {{1, 1}, {0, 1}, {0, 0}},
        {{1, 1}, {1, 0}, {0, 0}}, {{1, 0}, {0, 0}, {0, 1}}, {{0, 0}, {0, 1}, {1, 1}}, {{0, 1}, {1, 1}, {1, 0}},
    };
    for (i32 device : {RENDER_DEVICE_SOFTWARE, RENDER_DEVICE_HARDWARE}) {
        renderDevice = device;
        // The software device draws from the 32-texel cache textures and the hardware device from
        // the texture's own extent. With orientation 2 and 31 as the largest, A gets (31, 31), E
        // (31, 0) and F (0, 0).
        u16 largest = device == RENDER_DEVICE_SOFTWARE ? 31 : (u16)(landTexExtent - 1);
        for (int orientation = 0; orientation < 16; orientation++) {
            // The orientation is read while the tile is queued, so each change needs a new Queue.
            level.tiles[8 * SIDE + 8].flags = (u8)orientation;
            Queue(7, 7, 9, 9);
            const RasterFaceType* first = nullptr;
            // Both triangles start at A. The first is the one whose second vertex is E, the vertex
            // below A.
            for (const RasterFaceType* face : TileFaces(7, 7, 9, 8, 8))
                if (face->vertices[1].x == Vert(7, 7, 9, 8, 9).x && face->vertices[1].y == Vert(7, 7, 9, 8, 9).y)
                    first = face;
            ASSERT_NE(first, nullptr) << orientation;
            for (int k = 0; k < 3; k++) {
                EXPECT_EQ(first->vertices[k].u, expected[orientation][k][0] * largest) << orientation << " " << k;
                EXPECT_EQ(first->vertices[k].v, expected[orientation][k][1] * largest) << orientation << " " << k;
            }
        }
    }
}

TEST_F(TilePassTest, TheCacheShadesATurnedTileByItsTextureCorners)
{
    // Orientation 2 puts texture corner (0, 0) on F, (0, M) on B, (M, M) on A
    // and (M, 0) on E.
    level.tiles[8 * SIDE + 8].flags = 2;
    // Dithering would mix neighbouring shades, and the texel at (0, 0) could not be predicted.
    dither = 0;
    const struct {
        i32 c, r;
        u8 shade;
    } corners[] = {{8, 8, 3}, {9, 8, 5}, {8, 9, 7}, {9, 9, 9}}; // A, B, E, F
    for (const auto& corner : corners)
        level.lighting[corner.r * (SIDE + 1) + corner.c] = corner.shade;
    LookAt(8192 + 512, 8192 + 512, 60, 90.0f, 0);
    Queue(7, 7, 9, 9);
    // Five bits for each corner's shade, in the order of the texture corners, then the texture
    // number from bit 20. Tile (8, 8) has texture 0, so the key is 9 + 160 + 3072 + 229376 =
    // 232617.
    u32 key = 9 | 5 << 5 | 3 << 10 | 7 << 15 | (u32)level.tiles[8 * SIDE + 8].texture << 20;
    std::vector<const RasterFaceType*> faces = TileFaces(7, 7, 9, 8, 8);
    ASSERT_EQ(faces.size(), 2u);
    const TextureType* texture = faces[0]->texture;
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(tileCacheKeys[texture - tileCacheTextures], key);
    // A cached texture holds finished 16-bit colours, while the source holds palette numbers that
    // go through the shade table.
    const u16* texels = (const u16*)texture->texels;
    const TextureType& source = tiles[level.tiles[8 * SIDE + 8].texture];
    EXPECT_EQ(texels[0], source.shadeTable[9 * 256 + source.texels[0]]) << "F's shade at (0, 0)";
    // A, E, F and B carry the shades of the texture corners in that order.
    const RasterFaceType* first = faces[0]->vertices[1].x == Vert(7, 7, 9, 8, 9).x ? faces[0] : faces[1];
    EXPECT_EQ(first->vertices[0].shade, 9);
    EXPECT_EQ(first->vertices[1].shade, 5);
    EXPECT_EQ(first->vertices[2].shade, 3);
}

TEST_F(TilePassTest, AHardwareDeviceDrawsTheTileTexturesThemselvesOverAFogBackground)
{
    renderDevice = RENDER_DEVICE_HARDWARE;
    // Four frames of an animated texture in consecutive records.
    TextureType frames[4];
    for (int i = 0; i < 4; i++)
        frames[i] = tiles[1];
    // The first record carries the number of frames, and the others are reached by their offset
    // from it.
    frames[0].frames = 4;
    tileTextures[1] = frames;
    // Far corners would be fogged by distance with the software device.
    LookAt(8192, 8192, 60, 12.0f, 0);
    framecount = 20; // a frame that refreshes the fog shade
    UpdateLevelDisplay();
    // The frame number modulo 4 picks the record: 21 gives 1, 22 gives 2 and 24 gives 0.
    for (i32 frame : {21, 22, 24}) {
        framecount = frame;
        Queue(2, 2, 14, 14);
        std::vector<const RasterFaceType*> faces = Faces();
        ASSERT_FALSE(faces.empty());
        // The background is one quad over the whole view. Key 0 sorts it before the ground, which
        // is then drawn over it.
        EXPECT_EQ(faces[0]->vertexCount, 4);
        EXPECT_EQ(faces[0]->depthKey, 0);
        EXPECT_EQ(faces[0]->vertices[0].v, fogColour);
        EXPECT_EQ(faces[0]->vertices[2].x, 486);
        EXPECT_EQ(faces[0]->vertices[2].y, 480);
        for (const RasterFaceType* face : faces)
            if (face->flags & RASTER_TEXTURED) {
                EXPECT_TRUE(face->texture == &tiles[0] || face->texture == &frames[frame % 4]) << frame;
                // Shade 31 comes from the window's border. Values in between would mean that fog
                // by distance was applied.
                for (int k = 0; k < 3; k++)
                    EXPECT_TRUE(face->vertices[k].shade == SHADE_UNSHADED || face->vertices[k].shade == 31);
            }
    }
    EXPECT_EQ(tileCacheStats.lookups + tileCacheStats.probes, 0) << "the cache is not used";
}

TEST_F(TilePassTest, EffectColoursRideOnTheVertices)
{
    // The point is exactly on vertex (8, 8), so it takes the full colour. The next vertices are
    // 1024 away, beyond the radius of 500.
    LightLandscapeArea(8 * 1024, 8 * 1024, 500, 90, 60, 30);
    Queue(6, 6, 10, 10);
    int coloured = 0;
    for (const RasterFaceType* face : Faces())
        for (int k = 0; k < 3; k++)
            if (face->vertices[k].x == Vert(6, 6, 10, 8, 8).x && face->vertices[k].y == Vert(6, 6, 10, 8, 8).y) {
                // The bytes are red, green and blue from the top: 90, 60 and 30 are 0x5A, 0x3C and
                // 0x1E.
                EXPECT_EQ(face->vertices[k].colourWord, 0x5A3C1Eu);
                coloured++;
            }
    // Four tiles meet at the vertex. It is A of one and F of another, the ends of the dividing
    // diagonal, giving two triangles each; as B and E it adds one each.
    EXPECT_EQ(coloured, 6) << "the six triangles round the vertex";
}

} // namespace
