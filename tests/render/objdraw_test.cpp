/*
 * Checks how objects and sprites become entries in the face queue, without looking at any drawn
 * pixel. The fixture sets a plain view whose projection can be worked out by hand. A typical test
 * writes a cube to a library file, loads it back, draws it from a starting depth key, then walks
 * the queue and compares keys, colours, textures and shades. Queued faces stay until the queue is
 * reset, so a test that draws several visible cases resets it in between. View, level and texture
 * tables are globals: SetUp sets the view again, and the rest is put back by TearDown or by the
 * test itself.
 */
#include "session/globals.h"
#include "session/mode.h"
#include "objfixture.h"
#include "render/engine.h"
#include "render/lscape.h"
#include "render/objdraw.h"
#include "render/objload.h"
#include "render/renddevs.h"
#include "ui/camera.h"
#include "world/level.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

// A view straight along the world's y axis: x to the right, z up, the
// focus at the origin 2000 units in front of the eye.
struct ObjectDrawTest : ObjectStoreTest {
    // Backs the textures used here with nonzero bytes. The tests compare texture addresses and
    // coordinates, not what the texels hold.
    std::vector<u8> texels = std::vector<u8>(64 * 64 * 2, 1);
    void SetUp() override
    {
        ObjectStoreTest::SetUp();
        ASSERT_EQ(setupFaceQueue(4000, RASTERLIB_16BIT, 0), 1);
        // The twelve floats hold four per axis, so 0, 5 and 10 are the diagonal: no turn and no
        // shift.
        std::fill(viewMatrix, viewMatrix + 12, 0.0f);
        viewMatrix[0] = viewMatrix[5] = viewMatrix[10] = 1.0f;
        cameraDistance = 2000.0f;
        // With the focal scale equal to the eye's distance, one unit at the focus covers one
        // pixel. The sprite test relies on this for its left edge of 242 - 100.
        focalScale = 2000.0f;
        viewRect = screenWindow = {0, 0, 485, 479};
        viewCentreX = 242, viewCentreY = 239;
        cameraYaw = 0;
        renderDevice = RENDER_DEVICE_SOFTWARE;
        // The queue takes the window's size, 486 x 480, while viewRect holds its last column and
        // row, 485 and 479.
        resetFaceQueue(0, 0, 486, 480);
        wallTexture.texels = texels.data();
    }
    void TearDown() override
    {
        shutdownRasterLib();
        suppressTeamTextures = 0;
        unitFaceOverride = 0;
        // A test puts addresses of its own local textures in this table; left there, they would
        // dangle in the next test.
        for (auto& row : teamTextures)
            for (TextureType*& variant : row)
                variant = nullptr;
        // wallTexture is static and outlives the fixture, but the vector it points into is a
        // member and goes with it.
        wallTexture.texels = nullptr;
        ObjectStoreTest::TearDown();
    }
    static DemoModelType Cube(const std::string& name, const std::string& texture = "none")
    {
        return CubeModel(name, texture);
    }
    // Sends the model through a real JPL file and returns the stored object. A second call
    // overwrites the file but leaves the first object in the store, so a test can hold both.
    QmtObjectType* Load(const DemoModelType& model)
    {
        WriteFile("data/draw.jpl", MakeJpl({model}));
        EXPECT_NE(LoadJPL("data\\draw.jpl", Resolve), nullptr);
        return qmtFindObject(model.name.c_str());
    }
    struct QueuedType {
        u16 key;
        i32 face; // from the red of a flat face, -1 for a textured one
        u8 flags;
        u16 shade;
        TextureType* texture;
        i16 x0;
    };
    // Copies the faces in list order, stopping when the circular list is back at its head, which
    // is no face itself. Tests compare the copies by position and expect rising keys.
    static std::vector<QueuedType> Queued()
    {
        std::vector<QueuedType> faces;
        RasterFaceType* head = getFaceQueueBase();
        for (RasterFaceType* f = head->next; f != head; f = f->next) {
            // A flat face keeps its 16-bit colour in the first corner's v, with red in the top
            // five bits. Face 2 has red 24, stored as 3, and 3 - 1 gives 2 again.
            i32 red = f->vertices[0].v >> 11;
            faces.push_back(
                {f->depthKey, f->texture ? -1 : red - 1, f->flags, f->vertices[0].shade, f->texture, f->vertices[0].x});
        }
        return faces;
    }
    // Returns the next unused key: six faces from key 100 give 106, and an object that queues
    // nothing gives back the key passed in. A scale of 256 leaves an axis at its own size.
    static i32 Draw(QmtObjectType* object, i32 y, i32 heading, i32 key, i32* box = nullptr, i32 team = 0,
                    PolygonFrameCallback callback = nullptr)
    {
        return DrawObject(object, 0, y, 0, 0, 0, heading, key, box, team, 256, 256, 256, nullptr, 0, callback, nullptr,
                          0);
    }
};

TEST_F(ObjectDrawTest, ACubeIsQueuedWithConsecutiveKeysInTheSortListOfItsQuadrant)
{
    QmtObjectType* cube = Load(Cube("cube"));
    ASSERT_NE(cube, nullptr);
    // A full turn is 1440, and heading plus yaw picks the quadrant. Quarter n takes list (n + 2) %
    // 4: heading -1 is 1439, quarter 3, list 1, and 1439 with yaw 1 wraps to 0, list 2.
    struct {
        i32 heading, yaw, list;
    } cases[] = {{0, 0, 2}, {360, 0, 3}, {720, 0, 0}, {1080, 0, 1}, {-1, 0, 1}, {0, 360, 3}, {1439, 1, 2}};
    for (const auto& c : cases) {
        resetFaceQueue(0, 0, 486, 480);
        cameraYaw = c.yaw;
        EXPECT_EQ(Draw(cube, 0, c.heading, 100), 106) << c.heading;
        std::vector<QueuedType> faces = Queued();
        ASSERT_EQ(faces.size(), 6u) << c.heading;
        for (int i = 0; i < 6; i++) {
            EXPECT_EQ(faces[i].key, 100 + i) << c.heading;
            EXPECT_EQ(faces[i].face, (c.list + i) % 6) << c.heading << " list " << c.list;
        }
    }
}

TEST_F(ObjectDrawTest, WholeObjectsAreDroppedBehindTheNearLimitOffScreenOrTooLarge)
{
    QmtObjectType* cube = Load(Cube("cube"));
    ASSERT_NE(cube, nullptr);
    // At y -29950 the cube's corners lie at -30050 and -29850, on both sides of the limit.
    i32 box[4] = {};
    // One vertex past the near limit drops the whole object.
    EXPECT_EQ(Draw(cube, -29950, 0, 50, box), 50);
    EXPECT_EQ(getFaceCount(), 0u);
    // Wholly left of the window: nothing queued, the box still filled.
    EXPECT_EQ(DrawObject(cube, -5000, 0, 0, 0, 0, 0, 50, box, 0, 256, 256, 256, nullptr, 0, nullptr, nullptr, 0), 50);
    EXPECT_EQ(getFaceCount(), 0u);
    EXPECT_LT(box[2], 0);
    EXPECT_LT(box[0], box[2]);
    // Wider than 2000 pixels on screen, just in front of the eye.
    EXPECT_EQ(DrawObject(cube, 0, -1850, 0, 0, 0, 0, 50, box, 0, 256, 256, 256, nullptr, 0, nullptr, nullptr, 0), 50);
    // The near side was at y -1950, 50 units from the eye at -2000, so its 200 units spread over
    // 200 * 2000 / 50 = 8000 pixels.
    EXPECT_EQ(getFaceCount(), 0u);
    // Without a box the same object is drawn.
    EXPECT_GT(DrawObject(cube, 0, -1850, 0, 0, 0, 0, 50, nullptr, 0, 256, 256, 256, nullptr, 0, nullptr, nullptr, 0),
              50);
}

TEST_F(ObjectDrawTest, AnObjectOfMoreVerticesThanTheScratchDrawsNothing)
{
    std::vector<QmtVertexType> vertices(QMT_OBJECT_VERTEX_LIMIT + 1);
    QmtPolyType poly = {};
    poly.vertexCount = 3;
    poly.vertices[1].index = 1;
    // This index is the last one the overlong array allows, so drawing the corner would need one
    // more transformed vertex than the scratch holds.
    poly.vertices[2].index = QMT_OBJECT_VERTEX_LIMIT;
    vertices[1] = {100, 0, 0};
    vertices[QMT_OBJECT_VERTEX_LIMIT] = {0, 0, 100};
    QmtPolyType* list[1] = {&poly};
    QmtObjectType object = {};
    object.vertexCount = QMT_OBJECT_VERTEX_LIMIT + 1;
    object.vertices = vertices.data();
    object.polygonCount = 1;
    object.polygons = &poly;
    for (int q = 0; q < 4; q++) {
        object.sortLists[q] = list;
        object.sortListCounts[q] = 1;
    }
    i32 before = objectsDrawn;
    EXPECT_EQ(Draw(&object, 0, 0, 7), 7);
    EXPECT_EQ(getFaceCount(), 0u);
    // The object still counts as drawn although it queued nothing.
    EXPECT_EQ(objectsDrawn, before + 1);
    // A count exactly at the limit is accepted. The third corner has to move as well, since its
    // old index is no longer among the object's vertices.
    object.vertexCount = QMT_OBJECT_VERTEX_LIMIT;
    poly.vertices[2].index = 2;
    vertices[2] = {0, 0, 100};
    EXPECT_EQ(Draw(&object, 0, 0, 7), 8);
}

TEST_F(ObjectDrawTest, TeamTexturesTakeTheTeamsVariantOnlyInRange)
{
    QmtObjectType* cube = Load(Cube("team", "team7"));
    ASSERT_NE(cube, nullptr);
    // The loaded faces hold the number 7 in their texture pointer. Drawing takes it as the row of
    // teamTextures and the team as the column.
    TextureType variants[4] = {};
    for (int i = 0; i < 4; i++) {
        variants[i] = {1, 5, 32, 0, texels.data(), nullptr};
        teamTextures[7][i] = &variants[i];
    }
    // A row has four colours, 0 to 3. 0x12 & 15 is 2, so it chooses as team 2 does, while 6 stays
    // past the last colour and its faces are queued without a texture.
    struct {
        i32 team;
        u8 suppress;
        TextureType* texture;
        size_t faces;
    } cases[] = {
        {2, 0, &variants[2], 6},
        {0x12, 0, &variants[2], 6}, // only the low four bits choose
        {6, 0, nullptr, 6},         // no such colour: drawn without its team texture
        {1, 1, nullptr, 0},         // suppressed: left out
    };
    for (const auto& c : cases) {
        resetFaceQueue(0, 0, 486, 480);
        suppressTeamTextures = c.suppress;
        Draw(cube, 0, 0, 10, nullptr, c.team);
        std::vector<QueuedType> faces = Queued();
        ASSERT_EQ(faces.size(), c.faces) << c.team;
        for (const QueuedType& face : faces)
            EXPECT_EQ(face.texture, c.texture) << c.team;
    }
    suppressTeamTextures = 0;
    // A missing variant shows nothing; a number past the table draws flat.
    resetFaceQueue(0, 0, 486, 480);
    teamTextures[7][3] = nullptr;
    Draw(cube, 0, 0, 10, nullptr, 3);
    EXPECT_EQ(getFaceCount(), 0u);
    // This value is neither a row of the table nor an address, so the faces have to fall back to
    // their colour.
    for (i32 i = 0; i < cube->polygonCount; i++)
        cube->polygons[i].texture = (TextureType*)(uintptr_t)(TEAM_TEXTURE_ROWS + 1);
    Draw(cube, 0, 0, 10, nullptr, 0);
    for (const QueuedType& face : Queued())
        EXPECT_EQ(face.texture, nullptr);
    EXPECT_EQ(getFaceCount(), 6u);
}

i32 FrameFive(i32, UnitType*)
{
    return 5;
}

// A frame past the texture's own is taken round its frames, never read
// past them.
TEST_F(ObjectDrawTest, ACallbacksFrameIsTakenRoundTheTexturesFrames)
{
    QmtObjectType* cube = Load(Cube("wall", "wall"));
    ASSERT_NE(cube, nullptr);
    // The three frames are alike in content, so only their addresses tell which one was chosen.
    TextureType frames[3] = {};
    for (TextureType& frame : frames)
        frame = {3, 5, 32, 0, texels.data(), nullptr};
    for (i32 i = 0; i < cube->polygonCount; i++)
        cube->polygons[i].texture = frames;
    // 5 % 3 is 2, hence frames[2] below.
    Draw(cube, 0, 0, 10, nullptr, 0, FrameFive);
    std::vector<QueuedType> faces = Queued();
    ASSERT_EQ(faces.size(), 6u);
    for (const QueuedType& face : faces)
        EXPECT_EQ(face.texture, &frames[2]);
    resetFaceQueue(0, 0, 486, 480);
    // Without a callback this global gives the frame, and it wraps too: 7 % 3 is 1.
    objectTextureFrame = 7;
    Draw(cube, 0, 0, 10);
    for (const QueuedType& face : Queued())
        EXPECT_EQ(face.texture, &frames[1]);
    // TearDown does not reset this global, so a value left here would carry over into later tests.
    objectTextureFrame = 0;
}

// A negative frame leaves the polygon out; 0 shows its first frame.
i32 HideFaceTwo(i32 polygon, UnitType*)
{
    return polygon == 2 ? -1 : 0;
}

TEST_F(ObjectDrawTest, ACallbackLeavesOnlyItsPolygonOutAndTheKeysStayConsecutive)
{
    QmtObjectType* cube = Load(Cube("wall", "wall"));
    ASSERT_NE(cube, nullptr);
    // Heading 720 takes sort list 0, which names faces 0 to 5 in order. The hidden one uses up no
    // key, so five faces take 20 to 24 and 25 comes back.
    EXPECT_EQ(Draw(cube, 0, 720, 20, nullptr, 0, HideFaceTwo), 25);
    std::vector<QueuedType> faces = Queued();
    ASSERT_EQ(faces.size(), 5u);
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(faces[i].key, 20 + i);
}

TEST_F(ObjectDrawTest, DistantTexturedFacesFogFromThePolygonShadeAndFlatOnesNever)
{
    QmtObjectType* wall = Load(Cube("wall", "wall"));
    QmtObjectType* flat = Load(Cube("flat"));
    ASSERT_NE(wall, nullptr);
    ASSERT_NE(flat, nullptr);
    // The far side of the cube at y = 13900 lies 14000 beyond the focus.
    Draw(wall, 13900, 0, 10);
    // In integers (31 - 10) / 2 is 10, so the far side is queued at shade 20, about half way from
    // the polygon's 10 to 31. Nearer faces may differ, so one match is enough.
    bool farFace = false;
    for (const QueuedType& face : Queued()) {
        EXPECT_TRUE(face.flags & RASTER_SHADED);
        farFace |= face.shade == 10 + (31 - 10) / 2;
    }
    EXPECT_TRUE(farFace);
    resetFaceQueue(0, 0, 486, 480);
    Draw(wall, 0, 0, 10);
    for (const QueuedType& face : Queued()) {
        EXPECT_FALSE(face.flags & RASTER_SHADED);
        EXPECT_EQ(face.shade, 17);
    }
    resetFaceQueue(0, 0, 486, 480);
    // The flat cube is as far away as the wall was, yet keeps its polygon's shade of 10.
    DrawObject(flat, 0, 13900, 0, 0, 0, 0, 10, nullptr, 0, 256, 256, 256, nullptr, 1, nullptr, nullptr, 0);
    for (const QueuedType& face : Queued()) {
        EXPECT_FALSE(face.flags & RASTER_SHADED);
        EXPECT_EQ(face.shade, 10);
    }
}

TEST_F(ObjectDrawTest, FacesSpanningTheWholeScreenHeightAreLeftOut)
{
    QmtObjectType* cube = Load(Cube("cube"));
    ASSERT_NE(cube, nullptr);
    // Scaled tall enough to cross both the top and the bottom row.
    DrawObject(cube, 0, 0, 0, 0, 0, 0, 10, nullptr, 0, 256, 256, 256 * 4, nullptr, 0, nullptr, nullptr, 0);
    // The half height is now 400. Even the far side, at depth 2100, reaches 381 rows above and
    // below row 239, so all four sides cross the screen. Top and bottom lie wholly beyond one
    // edge; the loop allows them without demanding them.
    for (const QueuedType& face : Queued())
        EXPECT_TRUE(face.face == 0 || face.face == 1) << face.face; // only the top and the bottom
}

// Near the eye and far to the left, the cube projects to screen columns
// beyond the 16-bit range; at each place on the way across that limit no
// queued corner comes back onto or right of the screen.
TEST_F(ObjectDrawTest, FacesFarOffTheScreenStayOffIt)
{
    QmtObjectType* cube = Load(Cube("cube"));
    ASSERT_NE(cube, nullptr);
    // Corner depths are 900 and 1100. At x -14000 the leftmost corner is near column -31091, still
    // within 16 bits; at -19000 even the rightmost is near -34122, past -32768. A plain cast would
    // turn -32769 into 32767.
    for (i32 x = -14000; x >= -19000; x -= 50) {
        resetFaceQueue(0, 0, 486, 480);
        DrawObject(cube, x, -1000, 0, 0, 0, 0, 10, nullptr, 0, 256, 256, 256, nullptr, 0, nullptr, nullptr, 0);
        RasterFaceType* head = getFaceQueueBase();
        for (RasterFaceType* f = head->next; f != head; f = f->next)
            for (i32 i = 0; i < f->vertexCount; i++)
                EXPECT_LT(f->vertices[i].x, 0) << "cube at x " << x << ", corner " << i;
    }
}

TEST_F(ObjectDrawTest, TheSpriteKeyRule)
{
    level.width = level.height = 2;
    LevelTileType tiles[4] = {};
    // Tile 3 is column 1, row 1 of the 2 x 2 map. The point (1500, 1500) falls in it, (100, 100)
    // in tile 0.
    tiles[3].depthKey = 40000;
    level.tiles = tiles;
    // For a key of 0 the larger candidate wins: 40000 + 0x401 = 41025 beats -9000 + 0x8000 =
    // 23768, which beats tile 0's 0x401. A negative key adds its size to the result, 23778 for
    // -10; a positive one is returned unchanged.
    struct {
        i32 key, depth, x, y, result;
    } cases[] = {
        {0, -9000, 1500, 1500, 40000 + 0x401},                                  // the tile's key wins
        {0, -9000, 100, 100, -9000 + 0x8000},                                   // the depth's key wins
        {-10, -9000, 100, 100, -9000 + 0x8000 + 10}, {5, -9000, 1500, 1500, 5}, // a caller's key stands
        {0, -100, 9000, 100, -100 + 0x8000},                                    // off the map
    };
    for (const auto& c : cases)
        EXPECT_EQ(SpriteDepthKey(c.key, c.depth, c.x, c.y), c.result) << c.key << " " << c.x;
    // The tiles are a local array, so the global level must let go of them before the test
    // returns.
    level.tiles = nullptr;
    level.width = level.height = 0;
}

TEST_F(ObjectDrawTest, SpritesFaceTheCameraAndStandOnTheirPoint)
{
    TextureType texture = {1, 5, 24, 0, texels.data(), nullptr};
    i32 box[4];
    // The width counts from the middle to one edge, so 100 puts the left edge 100 pixels from
    // column 242.
    i32 key = DrawSprite3D(&texture, 100, 50, 0, 0, 0, box, 300, 1, 255, 1);
    EXPECT_EQ(key, 300);
    ASSERT_EQ(getFaceCount(), 1u);
    RasterFaceType* face = getFaceQueueBase()->next;
    // RASTER_INSIDE is masked out, so the check holds whether or not it is set.
    EXPECT_EQ(face->flags & ~RASTER_INSIDE, RASTER_TWOSIDED | RASTER_KEYED | RASTER_TEXTURED);
    EXPECT_EQ(face->vertices[0].u, 31); // mirrored
    EXPECT_EQ(face->vertices[1].v, 23);
    EXPECT_EQ(box[0], 242 - 100);
    EXPECT_EQ(box[3], 239); // standing: the bottom edge on the point
    EXPECT_EQ(DrawSprite3D(&texture, 10, 10, 0, -16000, 0, box, 300, 0, 255, 0), 0); // behind the eye
    // Negative sizes are pixels. At depth 11000 a width of 8 units would shrink to 8 * 2000 /
    // 11000, under two pixels each way, but the box stays 16 wide.
    EXPECT_EQ(DrawSprite3D(&texture, -8, -4, 0, 9000, 0, box, 300, 0, 255, 0), 300);
    EXPECT_EQ(box[2] - box[0], 16); // a size in pixels at any distance
}

} // namespace
