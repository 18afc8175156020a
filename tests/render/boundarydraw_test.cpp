// The boundary overlay: which polygons it queues for the developer
// switch, where their corners go on screen and which edges it leaves out.
#include "render/lsfixture.h"
#include "queued.h"

#include "world/boundary.h"
#include "render/boundarydraw.h"
#include "world/buildbound.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// A line by its two screen ends. The comparison covers all four numbers in order, so the same line
// drawn from its other end counts as different.
struct ScreenLineType {
    i32 x0, y0, x1, y1;
    bool operator==(const ScreenLineType&) const = default;
};

// Gives each test an empty ring of building boundaries and helpers that fill the lists, work out
// the expected screen lines and read back the queued ones. The ring's root, the building and its
// corners are members of the fixture, so the global root may point at them only while a test runs.
struct BoundaryOverlayTest : LandscapeTest {
    BuildingBoundaryType root{}, building{};
    BoundaryVertexType buildingCorners[4] = {};

    void SetUp() override
    {
        LandscapeTest::SetUp();
        level.minHeight = 700; // below the ground: the lines lie at the lowest height, not on the ground
        // A ring whose root points at itself is empty, so a walk round it ends at once.
        root.next = root.prev = &root;
        buildingBoundaryRoot = &root;
        boundaryDisplayClass = 0;
        QueueFrame();
    }
    void TearDown() override
    {
        // The root dies with the fixture, so the global must let go of it here.
        buildingBoundaryRoot = nullptr;
        boundaryDisplayClass = 0;
        LandscapeTest::TearDown();
    }
    // A square of the given half side round (x, y) in the list of the class.
    static void AddSquare(int movementClass, i32 x, i32 y, i32 half)
    {
        BoundaryListType* polygon = AddBoundaryPolygon(level.boundaries[movementClass], 4);
        ASSERT_NE(polygon, nullptr);
        // The corners go round the square, and SquareLines lists them in the same order. Both must
        // change together, since the tests compare the lines in order.
        const i32 corners[4][2] = {{-half, -half}, {half, -half}, {half, half}, {-half, half}};
        for (int i = 0; i < 4; i++)
            polygon->vertices[i] = {(float)(x + corners[i][0]), (float)(y + corners[i][1]), 0, 0, 0};
    }
    // There is one building record, so a second call moves the building instead of adding another.
    void AddBuilding(i32 x, i32 y)
    {
        const i32 corners[4][2] = {{-300, -300}, {300, -300}, {300, 300}, {-300, 300}};
        for (int i = 0; i < 4; i++)
            buildingCorners[i] = {(float)(x + corners[i][0]), (float)(y + corners[i][1]), 0, 0, 0};
        building.polygon.vertexCount = 4;
        building.polygon.vertices = buildingCorners;
        building.next = building.prev = &root;
        root.next = root.prev = &building;
    }
    // Projects both ends with the current view at the level's lowest height, where the overlay
    // lays its lines. The depth is dropped, so this is only meant for ends in front of the viewer.
    static ScreenLineType Expected(const std::vector<std::pair<i32, i32>>& ends)
    {
        i32 d;
        ScreenLineType line;
        ProjectPoint((float)ends[0].first, (float)ends[0].second, (float)level.minHeight, viewMatrix, &line.x0,
                     &line.y0, &d);
        ProjectPoint((float)ends[1].first, (float)ends[1].second, (float)level.minHeight, viewMatrix, &line.x1,
                     &line.y1, &d);
        return line;
    }
    // The square's four edges, corner i to corner i + 1.
    static std::vector<ScreenLineType> SquareLines(i32 x, i32 y, i32 half)
    {
        // The first corner is repeated as the fifth, so the last edge can read entry i + 1 = 4 and
        // close the square.
        const i32 corners[5][2] = {{-half, -half}, {half, -half}, {half, half}, {-half, half}, {-half, -half}};
        std::vector<ScreenLineType> lines;
        for (int i = 0; i < 4; i++)
            lines.push_back(
                Expected({{x + corners[i][0], y + corners[i][1]}, {x + corners[i + 1][0], y + corners[i + 1][1]}}));
        return lines;
    }
    // The queued lines, after checking that each is a white two-corner face.
    static std::vector<ScreenLineType> Drawn()
    {
        // Empties the queue first, so a test can call this repeatedly and see only the lines of
        // the newest drawing.
        resetFaceQueue(0, 0, 486, 480);
        DrawBoundaries();
        std::vector<ScreenLineType> lines;
        for (const RasterFaceType& face : QueuedFaces()) {
            EXPECT_EQ(face.vertexCount, 2);
            EXPECT_EQ(face.flags, 0u);
            EXPECT_EQ(face.vertices[0].v, 0xFFFF);
            lines.push_back({face.vertices[0].x, face.vertices[0].y, face.vertices[1].x, face.vertices[1].y});
        }
        return lines;
    }
};

TEST_F(BoundaryOverlayTest, TheSwitchChoosesTheListOfClassOneBelowIt)
{
    // A map cell is 1024 units wide, so SIDE * 512 is the middle of the map.
    i32 mid = SIDE * 512;
    // Class c's square is 100 × (c + 1) units from the middle on a side.
    for (int c = 0; c < MOVEMENT_CLASS_COUNT; c++)
        AddSquare(c, mid, mid, 100 * (c + 1));
    // The squares differ in size, so a wrong list shows as wrong corners: switch 3 must show class
    // 2, whose half side is 300.
    for (int shown = 1; shown <= MOVEMENT_CLASS_COUNT; shown++) {
        SCOPED_TRACE(shown);
        boundaryDisplayClass = (i8)shown;
        EXPECT_EQ(Drawn(), SquareLines(mid, mid, 100 * shown));
    }
}

TEST_F(BoundaryOverlayTest, TheBuildingBoundariesFollowTheChosenListAndStandAloneForAValueOutOfRange)
{
    i32 mid = SIDE * 512;
    AddSquare(2, mid, mid, 800);
    AddBuilding(mid + 1000, mid);
    std::vector<ScreenLineType> classLines = SquareLines(mid, mid, 800);
    std::vector<ScreenLineType> buildingLines = SquareLines(mid + 1000, mid, 300);
    boundaryDisplayClass = 3;
    // The order is part of the check: the chosen class comes first, then the buildings.
    std::vector<ScreenLineType> both = classLines;
    both.insert(both.end(), buildingLines.begin(), buildingLines.end());
    EXPECT_EQ(Drawn(), both);
    for (i8 outside : {(i8)8, (i8)-1, (i8)127}) {
        boundaryDisplayClass = outside;
        EXPECT_EQ(Drawn(), buildingLines) << (int)outside;
    }
    // Switch 1 picks class 0, to which nothing was added, and the building is still drawn.
    boundaryDisplayClass = 1;
    EXPECT_EQ(Drawn(), buildingLines) << "an empty list";
}

TEST_F(BoundaryOverlayTest, AnEdgeWithAnEndBehindTheViewerIsLeftOut)
{
    i32 mid = SIDE * 512;
    // Of four far points round the camera, one lies behind it.
    i32 behindX = 0, behindY = 0;
    const i32 far = 400000;
    for (auto [dx, dy] : {std::pair{0, -far}, std::pair{0, far}, std::pair{-far, 0}, std::pair{far, 0}}) {
        i32 sx, sy, depth;
        ProjectPoint((float)(mid + dx), (float)(mid + dy), (float)level.minHeight, viewMatrix, &sx, &sy, &depth);
        // ProjectPoint gives a depth of 0 for a point behind the viewer. Trying all four
        // directions keeps the test free of the way the camera happens to look.
        if (!depth)
            behindX = mid + dx, behindY = mid + dy;
    }
    // The coordinate still being 0 would mean that none of the four points lay behind the camera.
    ASSERT_NE(behindY, 0);
    BoundaryListType* polygon = AddBoundaryPolygon(level.boundaries[0], 3);
    ASSERT_NE(polygon, nullptr);
    polygon->vertices[0] = {(float)(mid - 500), (float)mid, 0, 0, 0};
    polygon->vertices[1] = {(float)(mid + 500), (float)mid, 0, 0, 0};
    // Two of the triangle's three edges meet this corner. They are dropped whole and not cut at
    // the viewer, so only the edge from corner 0 to corner 1 is left.
    polygon->vertices[2] = {(float)behindX, (float)behindY, 0, 0, 0};
    boundaryDisplayClass = 1;
    EXPECT_EQ(Drawn(), std::vector<ScreenLineType>{Expected({{mid - 500, mid}, {mid + 500, mid}})});
}

} // namespace
