/*
 * Places one cube-shaped item in a landscape and checks when it is drawn: by the fog at its tile's
 * corners, by its distance from the view centre, and by its own removed flag and object. Draw
 * empties the face queue, draws the item and returns what was queued, so an empty result means the
 * item was rejected. The last test asks the screen check directly instead.
 */
#include "unitscene.h"

#include "render/lscape.h"
#include "render/scenerydraw.h"
#include "world/level.h"
#include "world/scenery.h"

namespace {

struct SceneryDrawTest : UnitSceneTest {
    ScenicType item = {};
    void SetUp() override
    {
        UnitSceneTest::SetUp();
        LoadCubes({{"crate", 60}});
        item.object = qmtFindObject("crate");
        // A null object would make each draw come back empty, and the cases that expect nothing
        // would then pass for the wrong reason.
        ASSERT_NE(item.object, nullptr);
        item.scaleX = item.scaleY = item.scaleZ = 256;
        Stand(SIDE * 512, SIDE * 512);
    }
    void Stand(i32 x, i32 y) { item.x = x, item.y = y, item.z = GROUND; }
    // Fog is kept per vertex, SIDE + 1 to a row, because a row of tiles has one more corner than
    // it has tiles.
    static void SetFog(i32 vx, i32 vy, u8 state) { fogState[vy * (SIDE + 1) + vx] = state; }
    // The faces the item queues.
    std::vector<RasterFaceType> Draw()
    {
        ResetQueue();
        DrawScenic(&item);
        return QueuedFaces();
    }
};

TEST_F(SceneryDrawTest, TheFogOfTheItemsTileDecidesWhetherAndHowItIsDrawn)
{
    struct {
        const char* what;
        u8 state;
        bool drawn;
    } cases[] = {{"seen", FOG_VISIBLE, true}, {"explored", FOG_EXPLORED, true}, {"unexplored", FOG_UNEXPLORED, false}};
    for (const auto& c : cases) {
        std::memset(fogState, FOG_UNEXPLORED, LevelVertexCount());
        SetFog(8, 8, c.state); // one corner is enough
        EXPECT_EQ(!Draw().empty(), c.drawn) << c.what;
    }
}

TEST_F(SceneryDrawTest, OnTheGridsEdgeOnlyTheCornersInsideCountAndOffItNothingShows)
{
    // A point past SIDE * 1024 lies in tile column SIDE, whose west corners are the grid's last
    // vertices and whose east corners fall outside. Vertex SIDE - 1 belongs to the tile before, so
    // seeing it does not help. An item at -100 touches the grid's edge with its tile, yet must not
    // show.
    struct {
        const char* what;
        i32 x, y;
        i32 seenX, seenY;
        bool drawn;
    } cases[] = {
        {"last column, its own corner seen", SIDE * 1024 + 100, 8 * 1024, SIDE, 8, true},
        {"last column, the corner west of it seen", SIDE * 1024 + 100, 8 * 1024, SIDE - 1, 8, false},
        {"last row, the corner below it seen", 8 * 1024, SIDE * 1024 + 100, 8, SIDE, true},
        {"west of the grid, the edge seen", -100, 8 * 1024, 0, 8, false},
        {"north of the grid, the edge seen", 8 * 1024, -100, 8, 0, false},
    };
    for (const auto& c : cases) {
        std::memset(fogState, FOG_UNEXPLORED, LevelVertexCount());
        SetFog(c.seenX, c.seenY, FOG_VISIBLE);
        Stand(c.x, c.y);
        pickedMapPoint = {c.x, c.y, GROUND};
        LookAt(c.x, c.y, 60, 45.0f, 0);
        QueueFrame();
        // Set again after the frame, so that Draw meets this one lit corner whatever QueueFrame
        // left in the fog.
        std::memset(fogState, FOG_UNEXPLORED, LevelVertexCount());
        SetFog(c.seenX, c.seenY, FOG_VISIBLE);
        EXPECT_EQ(!Draw().empty(), c.drawn) << c.what;
    }
}

TEST_F(SceneryDrawTest, OnlyItemsWithinTheSquareRoundTheViewCentreAreDrawn)
{
    // dx and dy are the item's offset from the view centre; the centre moves and the item stays.
    // 17000 on either axis still counts as inside, 17001 does not.
    struct {
        i32 dx, dy;
        bool drawn;
    } cases[] = {{17000, 0, true}, {17001, 0, false}, {0, -17000, true}, {0, -17001, false}, {-17001, 0, false}};
    for (const auto& c : cases) {
        pickedMapPoint = {item.x - c.dx, item.y - c.dy, GROUND};
        EXPECT_EQ(!Draw().empty(), c.drawn) << c.dx << "," << c.dy;
    }
    // Centred again, so distance cannot be what keeps the item from being drawn.
    pickedMapPoint = {item.x, item.y, GROUND};
    item.removed = 1; // blown out of the scene, its object kept
    EXPECT_TRUE(Draw().empty());
    item.removed = 0;
    item.object = nullptr;
    EXPECT_TRUE(Draw().empty());
}

TEST_F(SceneryDrawTest, AnItemIsOffScreenOnlyWhenItsWholeBoxLiesBeyondOneSide)
{
    EXPECT_EQ(IsScenicOnScreen(&item), 1);
    Stand(SIDE * 512 + 30000, SIDE * 512); // far to the right of the view
    EXPECT_EQ(IsScenicOnScreen(&item), 0);
    // 600 times the width given in SetUp. The item's position is still off screen, so a check of
    // the position alone would fail here.
    item.scaleX = 256 * 600; // stretched back across the view
    EXPECT_EQ(IsScenicOnScreen(&item), 1);
}

} // namespace
