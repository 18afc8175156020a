/*
 * Follows fragments through their whole life: which faces of a model become fragments, the motion
 * a burst gives them, their fall and removal, and the conditions under which they are drawn. The
 * models are built in memory with coordinates that tell which face a fragment came from. Tests
 * with several cases free and remake the fragment list before each one, so counts start at zero.
 * Drawing is judged by the number of faces that reach the raster queue.
 */
#include "weapons/effects_fixture.h"

#include "render/lscape.h"
#include "render/raster/pelvane.h"

#include <vector>

namespace {

// The model points into the two vectors and doesn't own their data. Calling Model again rebuilds
// them, so a model returned earlier must not be used after that.
struct FragmentsTest : EffectsTest {
    std::vector<QmtVertexType> vertices;
    std::vector<QmtPolyType> faces;
    QmtObjectType model = {};
    // A model of square faces, each of its own four corners.
    QmtObjectType* Model(i32 faceCount)
    {
        vertices.clear();
        faces.clear();
        for (i32 f = 0; f < faceCount; f++) {
            QmtPolyType face = {};
            face.red = 200, face.vertexCount = 4, face.flags = QMTPOLY_TWO_SIDED;
            static const i32 square[4][2] = {{0, 0}, {50, 0}, {50, 50}, {0, 50}};
            for (i32 c = 0; c < 4; c++) {
                // Each face is shifted by 10 in x and lies at y equal to its number, so a copied
                // corner gives away its source face.
                vertices.push_back(QmtVertexType{f * 10 + square[c][0], f, square[c][1]});
                face.vertices[c].index = (u16)(4 * f + c);
            }
            faces.push_back(face);
        }
        model = QmtObjectType{};
        model.vertexCount = (i32)vertices.size();
        model.vertices = vertices.data();
        model.polygonCount = faceCount;
        model.polygons = faces.data();
        return &model;
    }
    static std::vector<FragmentType*> Fragments()
    {
        // The list is circular with fragmentList as its sentinel, so the walk ends on coming back
        // to it and not at null.
        std::vector<FragmentType*> list;
        for (FragmentType* at = fragmentList->next; at != fragmentList; at = at->next)
            list.push_back(at);
        return list;
    }
};

TEST_F(FragmentsTest, EveryOtherFaceBelowThirtyTwoBecomesAFragment)
{
    struct {
        i32 faces, fragments;
    } cases[] = {{100, 16}, {32, 16}, {5, 3}, {1, 1}, {0, 0}};
    // Faces 0, 2, 4 and so on are taken, with numbers below 32 only: 5 faces give 3 fragments, and
    // 100 give the same 16 as 32 do.
    for (const auto& c : cases) {
        FreeFragments();
        ASSERT_EQ(InitFragments(), 1);
        SpawnObjectFragments(Model(c.faces), 5, 256, 3000, 3000, 2500, 0, 0, 0, 0, 4);
        ASSERT_EQ(CountFragments(), c.fragments) << c.faces << " faces";
        // The checks below read the third fragment, which exists only from five faces up.
        if (c.faces < 5)
            continue;
        std::vector<FragmentType*> list = Fragments();
        EXPECT_EQ(list[2]->corners[2].x, 4 * 10 + 50) << "face 4, corner 2";
        // Face 4 used vertices 16 to 19 in the model. The fragment carries its own four corners,
        // so its indexes run from 0 to 3.
        EXPECT_EQ(list[2]->face.vertices[3].index, 3) << "corners renumbered";
        EXPECT_EQ(list[2]->teamColour, 4);
    }
}

TEST_F(FragmentsTest, ABurstSharesOneVelocityAndSpin)
{
    // The tumble argument changes only the upward speed here, 141 against 11; the sideways speeds
    // and the spin are the same in both cases.
    struct {
        i32 tumble, vz;
    } cases[] = {{0, 141}, {1, 11}};
    for (const auto& c : cases) {
        FreeFragments();
        ASSERT_EQ(InitFragments(), 1);
        SpawnObjectFragments(Model(6), 10, 256, 3000, 3000, 2500, 0, 0, 0, c.tumble, 0);
        for (FragmentType* f : Fragments()) {
            EXPECT_EQ(f->vx, 11);
            EXPECT_EQ(f->vy, 11);
            EXPECT_EQ(f->vz, c.vz) << "tumble " << c.tumble;
            EXPECT_EQ(f->spinPitch, 11);
            EXPECT_EQ(f->spinHeading, 11);
        }
    }
    FreeFragments();
    ASSERT_EQ(InitFragments(), 1);
    // The velocity passed in is added to the burst's own 11 on each axis: 100 + 11, -50 + 11 and
    // 20 + 11.
    SpawnObjectFragments(Model(2), 10, 256, 3000, 3000, 2500, 100, -50, 20, 1, 0);
    EXPECT_EQ(Fragments()[0]->vx, 111);
    EXPECT_EQ(Fragments()[0]->vy, -39);
    EXPECT_EQ(Fragments()[0]->vz, 31);
}

TEST_F(FragmentsTest, ALandedFragmentGoesOnTheFifthFrameAfterLanding)
{
    // With zero strength the fragment starts at rest. A poll moves it by its old speed before
    // gravity takes 12, so its height above the ground goes 28, 28, 16, and then 16 - 24 = -8,
    // which is raised to the ground.
    SpawnObjectFragments(Model(1), 5, 0, 3000, 3000, FLAT_GROUND + 28, 0, 0, 0, 1, 0);
    FragmentType* f = Fragments()[0];
    PollFragments();
    EXPECT_EQ(f->z, FLAT_GROUND + 28);
    EXPECT_EQ(f->vz, -12) << "gravity";
    PollFragments();
    EXPECT_EQ(f->z, FLAT_GROUND + 16);
    PollFragments();
    EXPECT_EQ(f->z, GetGroundHeight(&level, 3000, 3000)) << "landed on the ground";
    EXPECT_EQ(f->landed, 1);
    // One poll fewer than the limit leaves the fragment in place and the next removes it. The
    // pointer f must not be read after that.
    for (i32 frame = 1; frame < FRAGMENT_LANDED_FRAMES; frame++)
        PollFragments();
    EXPECT_EQ(CountFragments(), 1);
    PollFragments();
    EXPECT_EQ(CountFragments(), 0);
}

TEST_F(FragmentsTest, AFragmentOffTheMapOrUnseenIsNotDrawn)
{
    LookAlongY(5000.0f);
    ASSERT_EQ(setupFaceQueue(100, RASTERLIB_16BIT, 0), 1);
    // The level spans 0 to 8 x 1024 - 1, so -1 and 8192 are the first coordinates outside. Ground
    // that is explored but not currently visible hides a fragment too.
    struct {
        i32 x, y;
        u8 fog;
        u32 queued;
    } cases[] = {
        {100, 100, FOG_VISIBLE, 1},      {-200, 100, FOG_VISIBLE, 0}, {100, -1, FOG_VISIBLE, 0},
        {8 * 1024, 100, FOG_VISIBLE, 0}, {100, 100, FOG_EXPLORED, 0},
    };
    for (const auto& c : cases) {
        FreeFragments();
        ASSERT_EQ(InitFragments(), 1);
        SeeEverything(c.fog);
        SpawnObjectFragments(Model(1), 5, 0, c.x, c.y, 0, 0, 0, 0, 1, 0);
        // The queue is emptied for each case, so the count belongs to this draw alone.
        resetFaceQueue(0, 0, 640, 480);
        DrawFragments();
        EXPECT_EQ(getFaceCount(), c.queued) << c.x << ", " << c.y;
    }
    shutdownRasterLib();
}

TEST_F(FragmentsTest, TeamTexturedFacesAreNotDrawn)
{
    LookAlongY(5000.0f);
    ASSERT_EQ(setupFaceQueue(100, RASTERLIB_16BIT, 0), 1);
    Model(2);
    // The texture field holds the small number 12 in place of an address, so it can be compared
    // but never followed.
    faces[0].texture = (TextureType*)(uintptr_t)12;
    faces[0].vertexCount = 3;
    SpawnObjectFragments(&model, 5, 0, 100, 100, 0, 0, 0, 0, 1, 0);
    resetFaceQueue(0, 0, 640, 480);
    DrawFragments();
    EXPECT_EQ(getFaceCount(), 0u);
    // Of the two faces only face 0 becomes a fragment. Its three corners show that it was spawned
    // as usual and left out only when drawing.
    EXPECT_EQ(Fragments()[0]->cornerCount, 3);
    shutdownRasterLib();
}

} // namespace
