/*
 * Checks how panel objects and sprites become raster faces, by reading the face queue instead of
 * pixels. The fixture sets up the queue and a one-face object, Plot empties the queue and plots
 * that object, and Queued collects the result for the checks. PlotObject is given the order number
 * 3 and returns the next free one, so 4 means one face was queued and 3 means none. Projection and
 * the choice of sort list are also tested directly, without an object.
 */
#include "render/panelobj.h"

#include "session/mode.h"
#include "render/objload.h"
#include "render/qmt3d.h"
#include "render/raster/pelvane.h"
#include "render/renddevs.h"
#include "support/scratch.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// One object of a single square face, 200 units across, facing the camera,
// in every sort list; a fresh face queue over the whole screen.
struct PanelObjectTest : ::testing::Test {
    // The square lies in the plane y = 0: y is the viewing distance, x goes across and z goes up.
    QmtVertexType vertices[4] = {{-100, 0, -100}, {100, 0, -100}, {100, 0, 100}, {-100, 0, 100}};
    QmtPolyType face = {};
    // Points at the member face, so a test that edits face changes what all four sort lists draw.
    QmtPolyType* list[1] = {&face};
    QmtObjectType object = {};
    void SetUp() override
    {
        ASSERT_EQ(setupFaceQueue(4000, RASTERLIB_16BIT, 0), 1);
        resetFaceQueue(0, 0, 640, 480);
        face.red = 255;
        face.vertexCount = 4;
        face.flags = QMTPOLY_TWO_SIDED;
        face.shade = 12;
        // Index, u and v differ for each corner, so a mixed-up vertex shows: corner 1 has u = 10,
        // corner 3 has v = 60.
        for (u16 i = 0; i < 4; i++)
            face.vertices[i] = {i, (u16)(i * 10), (u16)(i * 20)};
        object.vertexCount = 4;
        object.vertices = vertices;
        for (int i = 0; i < 4; i++) {
            object.sortLists[i] = list;
            object.sortListCounts[i] = 1;
        }
        framecount = 0;
        renderDevice = RENDER_DEVICE_SOFTWARE;
    }
    void TearDown() override
    {
        shutdownRasterLib();
        framecount = 0;
        // A test stores the address of a local texture here, which is gone by now.
        teamTextures[5][0] = nullptr;
    }
    // The face count bounds the walk as well as the null check, so it ends even if the last link
    // is not null. The pointers lead into the queue, so read them before plotting again.
    std::vector<RasterFaceType*> Queued()
    {
        std::vector<RasterFaceType*> faces;
        for (RasterFaceType* f = getFirstFace(); f && faces.size() < getFaceCount(); f = f->next)
            faces.push_back(f);
        return faces;
    }
    // The object sits 4000 units away, and 256 is the scale that leaves its size unchanged.
    i32 Plot(i32 scale = 256, i32 heading = 0, i32 team = 0)
    {
        resetFaceQueue(0, 0, 640, 480);
        return PlotObject(&object, 0, -4000, 0, 0, 0, heading, 3, 0, 0, scale, scale, scale, nullptr, 0, team);
    }
    // Starts with an inverted range beyond the screen, so the first vertex sets both ends.
    static i32 Width(const RasterFaceType* f)
    {
        i32 left = 10000, right = -10000;
        for (int i = 0; i < f->vertexCount; i++) {
            left = std::min<i32>(left, f->vertices[i].x);
            right = std::max<i32>(right, f->vertices[i].x);
        }
        return right - left;
    }
};

TEST(PanelSortListTest, TheHeadingQuadrantChoosesTheFaceList)
{
    const struct {
        // A full turn is 1440, and the quadrants of 360 pick lists 1, 0, 3, 2 in turn. Other
        // headings wrap: -1 counts as 1439 and gives 2, 2880 is two turns and gives 1.
        i32 heading, list;
    } cases[] = {{0, 1}, {359, 1}, {360, 0}, {720, 3}, {1080, 2}, {1439, 2}, {-720, 3}, {-1, 2}, {2880, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(PanelSortList(c.heading), c.list) << c.heading;
}

TEST_F(PanelObjectTest, AFlatFaceIsQueuedWithItsColourShadeAndNumber)
{
    EXPECT_EQ(Plot(), 4);
    std::vector<RasterFaceType*> faces = Queued();
    ASSERT_EQ(faces.size(), 1u);
    // The order number passed by Plot is what ends up as the depth key.
    EXPECT_EQ(faces[0]->depthKey, 3);
    // With no texture, v of the first vertex holds the packed colour instead of a texture
    // coordinate.
    EXPECT_EQ(faces[0]->vertices[0].v, PackColour(255, 0, 0));
    EXPECT_EQ(faces[0]->vertices[2].shade, 12);
    EXPECT_EQ(faces[0]->vertices[3].shade, 12);
    EXPECT_EQ(faces[0]->flags & RASTER_TEXTURED, 0);
    EXPECT_EQ(faces[0]->flags & RASTER_TWOSIDED, RASTER_TWOSIDED);
    // Centred on the projection centre, 200 units at 4000 are about 51 pixels.
    EXPECT_NEAR(Width(faces[0]), 200 * 1024 / 4000, 2);
}

TEST_F(PanelObjectTest, ScaleDoublesTheObjectAndUnscaledLeavesItAlone)
{
    Plot(256);
    // Kept as a number because the next Plot resets the queue that the face lives in.
    i32 natural = Width(Queued()[0]);
    // Within the perspective of the face's tilt.
    Plot(512);
    EXPECT_NEAR(Width(Queued()[0]), 2 * natural, 6);
    Plot(128);
    EXPECT_NEAR(Width(Queued()[0]), natural / 2, 3);
}

TEST_F(PanelObjectTest, AnAnimatedTextureShowsTheFrameOfTheDisplayFrame)
{
    std::vector<u8> texels(32 * 32);
    // Twelve frames cycle through the last four, 8 + display % 4, so display 13 shows 8 + 1 = 9.
    // The counts 5 and 1 use all their frames: 7 % 5 = 2.
    const struct {
        u8 frames;
        i32 display;
        i32 shown;
    } cases[] = {{12, 0, 8}, {12, 1, 9}, {12, 3, 11}, {12, 4, 8}, {12, 13, 9}, {5, 7, 2}, {5, 4, 4}, {1, 9, 0}};
    for (const auto& c : cases) {
        // The frames are adjacent in memory, so subtracting the first one's address from the
        // queued texture below gives the frame number.
        std::vector<TextureType> frames(c.frames, TextureType{c.frames, 5, 32, 0, texels.data(), nullptr});
        face.texture = frames.data();
        framecount = c.display;
        Plot();
        std::vector<RasterFaceType*> faces = Queued();
        ASSERT_EQ(faces.size(), 1u);
        EXPECT_EQ(faces[0]->texture - frames.data(), c.shown) << (int)c.frames << " at " << c.display;
        EXPECT_EQ(faces[0]->flags & RASTER_TEXTURED, RASTER_TEXTURED);
        EXPECT_EQ(faces[0]->vertices[1].u, 10);
        EXPECT_EQ(faces[0]->vertices[3].v, 60);
    }
}

TEST_F(PanelObjectTest, ATeamTexturedFaceIsDrawnOnlyWhenAsked)
{
    std::vector<u8> texels(32 * 32);
    TextureType team = {1, 5, 32, 0, texels.data(), nullptr};
    teamTextures[5][0] = &team;
    // Not an address but a small number stored in the pointer, which selects row 5 of
    // teamTextures.
    face.texture = (TextureType*)(uintptr_t)5;
    // Without the team argument the face is skipped and takes no order number, so the result stays
    // 3.
    EXPECT_EQ(Plot(256, 0, 0), 3);
    EXPECT_TRUE(Queued().empty());
    EXPECT_EQ(Plot(256, 0, 1), 4);
    ASSERT_EQ(Queued().size(), 1u);
    EXPECT_EQ(Queued()[0]->texture, &team);
    // A number beyond the table is left out rather than read.
    face.texture = (TextureType*)(uintptr_t)1600;
    EXPECT_EQ(Plot(256, 0, 1), 3);
}

TEST_F(PanelObjectTest, PlottingAboutAnotherCentreMovesTheObjectAndPutsTheCentreBack)
{
    Plot();
    i32 x = Queued()[0]->vertices[0].x;
    // PlotObjectAt is called directly here, so the queue must be emptied by hand.
    resetFaceQueue(0, 0, 640, 480);
    PlotObjectAt(&object, PANEL_CENTRE_X + 100, PANEL_CENTRE_Y, 0, -4000, 0, 0, 0, 0, 0, 0, 256, 256, 256, nullptr);
    EXPECT_EQ(Queued()[0]->vertices[0].x, x + 100);
    // The centre is shared state, and leaving it moved would shift whatever is plotted next.
    EXPECT_EQ(panelCentreX, PANEL_CENTRE_X);
}

TEST_F(PanelObjectTest, APointBeyondTheFarLimitHasNoDepth)
{
    float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    i32 x, y, depth;
    ProjectPanelPoint(0, -30001, 0, identity, &x, &y, &depth);
    EXPECT_EQ(depth, 0);
    // The distance is 1024, so x moves by 512 * 1024 / 1024 = 512; z points up while screen y
    // grows downwards, hence the minus for 256.
    ProjectPanelPoint(512, -1024, 256, identity, &x, &y, &depth);
    EXPECT_EQ(x, PANEL_CENTRE_X + 512);
    EXPECT_EQ(y, PANEL_CENTRE_Y - 256);
    EXPECT_EQ(depth, 1024);
}

TEST_F(PanelObjectTest, EachHeadingQuadrantPlotsItsOwnStoredOrder)
{
    QmtPolyType faces[4];
    QmtPolyType* lists[4][1];
    for (int i = 0; i < 4; i++) {
        faces[i] = face;
        // Green tells the lists apart: 40, 80, 120 and 160 for lists 0 to 3, so heading 720 must
        // show 160.
        faces[i].green = (u8)(40 * (i + 1));
        lists[i][0] = &faces[i];
        object.sortLists[i] = lists[i];
    }
    const struct {
        i32 heading, list;
    } cases[] = {{0, 1}, {360, 0}, {720, 3}, {1080, 2}};
    for (const auto& c : cases) {
        Plot(256, c.heading);
        std::vector<RasterFaceType*> queued = Queued();
        ASSERT_EQ(queued.size(), 1u) << c.heading;
        EXPECT_EQ(queued[0]->vertices[0].v, PackColour(255, 40 * (c.list + 1), 0)) << c.heading;
    }
}

TEST_F(PanelObjectTest, AnObjectOfTooManyVerticesDrawsNothing)
{
    std::vector<QmtVertexType> many(QMT_OBJECT_VERTEX_LIMIT + 1, QmtVertexType{0, 0, 0});
    // The square stays at the front, so the face itself is valid and the vertex count alone
    // decides.
    std::copy(vertices, vertices + 4, many.begin());
    object.vertices = many.data();
    object.vertexCount = QMT_OBJECT_VERTEX_LIMIT + 1;
    EXPECT_EQ(Plot(), 3);
    EXPECT_TRUE(Queued().empty());
    // The limit itself is still allowed.
    object.vertexCount = QMT_OBJECT_VERTEX_LIMIT;
    EXPECT_EQ(Plot(), 4);
}

TEST_F(PanelObjectTest, AFaceNamingAMissingVertexIsSkippedAndReportedOnce)
{
    ScratchFolder root;
    UseLoggedRoot(root);
    DebugCapture capture;
    QmtPolyType bad = face;
    bad.vertices[2].index = 4; // the object has vertices 0 to 3
    // The bad face comes first, which shows that plotting goes on to the next face after skipping
    // it.
    QmtPolyType* faces[2] = {&bad, &face};
    for (int i = 0; i < 4; i++) {
        object.sortLists[i] = faces;
        object.sortListCounts[i] = 2;
    }
    // Six bytes take in the terminating zero of "crate".
    std::memcpy(object.name, "crate", 6);
    for (int frame = 0; frame < 3; frame++) {
        EXPECT_EQ(Plot(), 4);
        EXPECT_EQ(Queued().size(), 1u);
    }
    std::string reports = capture.Joined();
    std::string line = "PlotObject: a face of 'crate' names vertex 4 of 4\n";
    ASSERT_NE(reports.find(line), std::string::npos) << reports;
    // Searches again just past the first hit: three plots must leave a single report.
    EXPECT_EQ(reports.find(line, reports.find(line) + 1), std::string::npos) << reports;
}

TEST_F(PanelObjectTest, APointInTheEyesPlaneIsNotDividedBy)
{
    float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Starting values that differ from the expected ones, so the checks fail if nothing is
    // written.
    i32 x = -1, y = -1, depth = -1;
    // At y = 0 the distance is zero; instead of dividing, the projection gives the panel centre
    // and a depth of 1, unlike the 0 of a point too far away.
    ProjectPanelPoint(300, 0, -200, identity, &x, &y, &depth);
    EXPECT_EQ(x, PANEL_CENTRE_X);
    EXPECT_EQ(y, PANEL_CENTRE_Y);
    EXPECT_EQ(depth, 1);
}

TEST_F(PanelObjectTest, AMirroredSpriteSwapsItsUCoordinates)
{
    std::vector<u8> texels(64 * 32);
    TextureType texture = {1, 6, 32, 0, texels.data(), nullptr};
    for (int mirrored = 0; mirrored < 2; mirrored++) {
        resetFaceQueue(0, 0, 640, 480);
        // The size is measured from the centre: 300 - 20 = 280 on the left and 200 + 10 = 210 at
        // the bottom.
        PlotSprite(&texture, 300, 200, 20, 10, 7, mirrored);
        std::vector<RasterFaceType*> faces = Queued();
        ASSERT_EQ(faces.size(), 1u);
        const RasterFaceType* f = faces[0];
        // Mirroring exchanges u between 0 and 63, the last column of the 64 wide texture; v and
        // the corners stay as they are.
        EXPECT_EQ(f->vertices[0].u, mirrored ? 63 : 0);
        EXPECT_EQ(f->vertices[2].u, mirrored ? 0 : 63);
        EXPECT_EQ(f->vertices[1].v, 31);
        EXPECT_EQ(f->vertices[0].x, 280);
        EXPECT_EQ(f->vertices[2].y, 210);
        EXPECT_EQ(f->depthKey, 7);
        // RASTER_INSIDE is masked out, so the check holds whether or not it is set.
        EXPECT_EQ(f->flags & ~RASTER_INSIDE, RASTER_TWOSIDED | RASTER_KEYED | RASTER_TEXTURED);
    }
}

} // namespace
