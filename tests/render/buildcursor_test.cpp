/*
 * Checks which cursor texture lies under a building that is being placed, and where. The fixture
 * gives each cursor its own texture record, and the tests draw, then count the queued faces that
 * carry a given record. Whether a site is allowed comes from the level's boundary lists, harbour
 * snapping from its list of sites and the markers from the fog, so each test fills these before it
 * draws. The queue keeps earlier faces, so it has to be reset between drawings that are counted
 * separately.
 */
#include "unitscene.h"

#include "platform/ringlist.h"
#include "render/brackets.h"
#include "render/objload.h"
#include "world/boundary.h"
#include "unitinfo/unitinfo.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct BuildCursorTest : UnitSceneTest {
    std::vector<u16> texels = std::vector<u16>(64 * 64, 0x1234);
    // All cursors share the same texels. They are told apart by the address of their record, not
    // by their picture.
    TextureType cursors[BUILD_CURSORS] = {};
    void SetUp() override
    {
        UnitSceneTest::SetUp();
        LoadCubes({{"yard", 300}});
        Row(UTYPE_HARBOR, CATEGORY_BUILDING, "yard");
        Row(UTYPE_REPDEP, CATEGORY_BUILDING, "yard");
        // The widest view, to see a site and a cursor 2500 apart.
        LookAt(8192, 8192, 250, 45.0f, 0);
        QueueFrame();
        std::memset(fogState, FOG_VISIBLE, LevelVertexCount());
        for (int i = 0; i < BUILD_CURSORS; i++) {
            cursors[i] = {1, 6, 64, 0x1F, (u8*)texels.data(), nullptr};
            buildCursorTextures[i] = &cursors[i];
        }
        ResetQueue();
    }
    void TearDown() override
    {
        // The global table points at members of the fixture, which are about to go.
        for (TextureType*& cursor : buildCursorTextures)
            cursor = nullptr;
        UnitSceneTest::TearDown();
    }
    void AddHarbourSite(i32 x, i32 y, i32 heading)
    {
        // The site is allocated because it becomes a link in the level's own list; its two link
        // fields start null and are set by the linking.
        HarbourLocationType* site = (HarbourLocationType*)AllocMem(sizeof(HarbourLocationType), "test", "test", 0);
        *site = {x, y, heading, nullptr, nullptr};
        LinkAtTail(level.harbours, site);
    }
    // The faces draped with the texture, and the smallest x of their corners.
    static int FacesWith(const TextureType* texture, i32* minX = nullptr)
    {
        int count = 0;
        // Larger than any screen position, so it stays as the result when no face matches.
        i32 least = 1 << 30;
        for (const RasterFaceType& face : QueuedFaces()) {
            if (face.texture != texture)
                continue;
            count++;
            least = std::min(least, FaceMinX(face));
        }
        if (minX)
            *minX = least;
        return count;
    }
};

TEST_F(BuildCursorTest, ABuildingShowsItsFootprintAllowedOnlyOnOpenGround)
{
    // No boundary has been added yet, so the depot's class has no open ground and the site is
    // refused.
    DrawBuildCursor(8192, 8192, UTYPE_REPDEP, 0);
    EXPECT_EQ(FacesWith(&cursors[BUILD_CURSOR_ALLOWED]), 0);
    EXPECT_GT(FacesWith(&cursors[BUILD_CURSOR_REFUSED]), 0) << "no ground of its class";
    // The whole map open ground for the depot's class.
    BoundaryListType* open = AddBoundaryPolygon(level.boundaries[unitInfo[UTYPE_REPDEP].movementClass], 4);
    const float side = (float)level.width * 1024;
    const float corners[4][2] = {{0, 0}, {side, 0}, {side, side}, {0, side}};
    for (int i = 0; i < 4; i++)
        open->vertices[i].x = corners[i][0], open->vertices[i].y = corners[i][1];
    // The edges are worked out from the corners, so this must come after the corners are set.
    CalculateBoundaryEdges(open);
    ResetQueue();
    DrawBuildCursor(8192, 8192, UTYPE_REPDEP, 0);
    EXPECT_GT(FacesWith(&cursors[BUILD_CURSOR_ALLOWED]), 0);
    EXPECT_EQ(FacesWith(&cursors[BUILD_CURSOR_REFUSED]), 0);
    for (const RasterFaceType& face : QueuedFaces())
        EXPECT_EQ(face.depthKey, 60000);
}

TEST_F(BuildCursorTest, AHarbourSnapsOnlyToASiteWithin2000)
{
    const i32 siteAt = 8192 + 900;
    AddHarbourSite(siteAt, 8192, 0);
    // Snapped, the harbour stands on its point; elsewhere it may not.
    struct Case {
        const char* what;
        i32 x;
        // The site is at 9092, so the cursor stands at 7093 in the first case and at 6592 in the
        // second.
        int snapped;
    } cases[] = {{"1999 away: snapped", siteAt - 1999, 1}, {"2500 away: where the cursor is", siteAt - 2500, 0}};
    i32 siteX = 0;
    ResetQueue();
    // Drawn alone first to learn where the site's marker appears on screen, as the reference for
    // the footprints below.
    DrawHarbourMarkers();
    FacesWith(&cursors[BUILD_CURSOR_HARBOUR], &siteX);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetQueue();
        DrawBuildCursor(c.x, 8192, UTYPE_HARBOR, 0);
        i32 footprintX = 0;
        const TextureType* shown = &cursors[c.snapped ? BUILD_CURSOR_ALLOWED : BUILD_CURSOR_REFUSED];
        ASSERT_GT(FacesWith(shown, &footprintX), 0);
        EXPECT_GT(FacesWith(&cursors[BUILD_CURSOR_HARBOUR]), 0) << "the sites are marked";
        // This checks both ways: a snapped footprint starts within two pixels of the marker, and
        // one that did not snap must start elsewhere.
        EXPECT_EQ(std::abs(footprintX - siteX) <= 2, c.snapped == 1) << footprintX << " against " << siteX;
    }
}

TEST_F(BuildCursorTest, AHarbourWithoutSitesIsReportedAndNotShown)
{
    DrawBuildCursor(8192, 8192, UTYPE_HARBOR, 0);
    EXPECT_TRUE(QueuedFaces().empty());
    EXPECT_NE(capture.Joined().find("DrawBuildCursor: * ERROR : No Harbour positions *\n"), std::string::npos);
}

TEST_F(BuildCursorTest, OnlySeenHarbourSitesAreMarked)
{
    AddHarbourSite(8192, 8192, 360);
    std::memset(fogState, FOG_UNEXPLORED, LevelVertexCount());
    DrawHarbourMarkers();
    EXPECT_EQ(FacesWith(&cursors[BUILD_CURSOR_HARBOUR]), 0);
    // The site at 8192 lies on grid point 8, 8, since a cell is 1024 wide. This is the point in
    // row 8, column 9, one step beside it, and a single explored point there is enough.
    fogState[8 * (SIDE + 1) + 9] = FOG_EXPLORED;
    // The drawing before queued no marker, so the queue needs no reset here.
    DrawHarbourMarkers();
    EXPECT_GT(FacesWith(&cursors[BUILD_CURSOR_HARBOUR]), 0);
}

} // namespace
