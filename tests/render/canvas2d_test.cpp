/*
 * Checks PlotCircle through one helper, Circle, which plots into a small padded pixel buffer and
 * hands back the set of coordinates it finds written. The tests then compare or measure that set,
 * so the helper's checks on the padding and on the guard word run with each of them.
 */
#include "render/canvas2d.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

namespace {

using Points = std::set<std::pair<int, int>>;

// The pixels a circle sets on a 16 x 12 buffer, as (x, y).
Points Circle(i32 cx, i32 cy, i32 radius)
{
    const i32 width = 16, height = 12, pitch = 20;
    // One extra element behind the last row holds a guard value, so a write just past the end
    // shows up without leaving the vector.
    std::vector<u16> pixels(pitch * height + 1, 0);
    pixels.back() = 0xBEEF;
    PlotCircle(pixels.data(), pitch, width, height, 7, cx, cy, radius);
    EXPECT_EQ(pixels.back(), 0xBEEF);
    Points set;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < pitch; x++)
            if (pixels[y * pitch + x]) {
                EXPECT_LT(x, width) << "written into the row's padding";
                set.insert({x, y});
            }
    return set;
}

TEST(PlotCircleTest, SmallRadiiPlotTheirFixedPatterns)
{
    EXPECT_EQ(Circle(5, 5, 0), (Points{{5, 5}, {6, 4}, {4, 4}, {4, 6}, {6, 6}}));
    EXPECT_EQ(Circle(5, 5, 1), (Points{{5, 6}, {6, 5}, {5, 4}, {4, 5}}));
}

TEST(PlotCircleTest, ALargerCircleIsSymmetricAndOnItsRadius)
{
    Points points = Circle(8, 6, 4);
    ASSERT_FALSE(points.empty());
    for (auto [x, y] : points) {
        int dx = x - 8, dy = y - 6, squared = dx * dx + dy * dy;
        EXPECT_GE(squared, 3 * 3) << x << "," << y;
        EXPECT_LE(squared, 5 * 5) << x << "," << y;
        EXPECT_TRUE(points.count({8 - dx, 6 + dy}) && points.count({8 + dx, 6 - dy}));
    }
    for (auto point : Points{{12, 6}, {4, 6}, {8, 2}, {8, 10}})
        EXPECT_TRUE(points.count(point));
}

TEST(PlotCircleTest, OnlyThePointsInsideTheBufferAreWritten)
{
    EXPECT_TRUE(Circle(-20, -20, 3).empty());
    Points edge = Circle(0, 0, 3);
    EXPECT_EQ(edge, (Points{{0, 3}, {3, 0}, {1, 3}, {3, 1}, {2, 2}}));
    // The farthest pixel, (0, 0), is about 18.6 from (15, 11), so the whole buffer lies inside the
    // radius of 40.
    EXPECT_FALSE(Circle(15, 11, 40).size());
}

} // namespace
