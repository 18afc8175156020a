/*
 * Colours, clears or darkens the landscape vertices round a point. VisitArea picks the vertices
 * and hands each one's index and offset to the caller's lambda; colour goes to effectMask, three
 * bytes a vertex, and darkening to level.lighting, one byte a vertex.
 */
#include "world/vertexlight.h"

#include "world/level.h"

#include <algorithm>
#include <cmath>

// Every vertex of the square of tiles around the point that lies on the map,
// with its offset from the point.
template <typename VisitType>
static void VisitArea(i32 x, i32 y, i32 radius, VisitType visit)
{
    i32 tx = x >> 10, ty = y >> 10, rt = radius >> 10;
    if (rt == 0)
        rt = 1;
    // A row of width tiles has width + 1 vertices, hence the inclusive bounds and the row stride.
    for (i32 vy = std::max(ty - rt, 0); vy <= std::min(ty + rt, level.height); vy++)
        for (i32 vx = std::max(tx - rt, 0); vx <= std::min(tx + rt, level.width); vx++)
            visit((u32)vy * (u32)(level.width + 1) + (u32)vx, (i64)vx * 1024 - x, (i64)vy * 1024 - y);
}

void LightLandscapeArea(i32 x, i32 y, i32 radius, i32 r, i32 g, i32 b)
{
    if (radius <= 0)
        return;
    double square = (double)radius * radius;
    VisitArea(x, y, radius, [&](u32 at, i64 ex, i64 ey) {
        double f = (square - (double)(ex * ex + ey * ey)) / square;
        if (f <= 0.0 || f > 1.0)
            return;
        u8* rgb = effectMask + at * 3;
        // Replaces the colour already there. With radius 2048, a vertex 1024 away has f = 0.75, so
        // 200 becomes 150.
        rgb[0] = (u8)std::floor(r * f), rgb[1] = (u8)std::floor(g * f), rgb[2] = (u8)std::floor(b * f);
    });
}

void ClearLandscapeColour(i32 x, i32 y, i32 radius)
{
    // No distance test here: the square's corners are cleared too.
    VisitArea(x, y, radius, [](u32 at, i64, i64) {
        u8* rgb = effectMask + at * 3;
        rgb[0] = rgb[1] = rgb[2] = 0;
    });
}

void DarkenLandscapeArea(i32 x, i32 y, i32 radius, i32 amount)
{
    if (radius <= 0)
        return;
    double square = (double)radius * radius;
    VisitArea(x, y, radius, [&](u32 at, i64 ex, i64 ey) {
        double f = (square - std::sqrt((double)(ex * ex + ey * ey))) / square;
        if (f < 0.0 || f > 1.0)
            return;
        i32 a = (i32)std::floor(amount * f + 0.5);
        u8& lighting = level.lighting[at];
        // Stops at 0 instead of wrapping round: 40 less 50 gives 0.
        lighting = a >= lighting ? 0 : (u8)(lighting - a);
    });
}
