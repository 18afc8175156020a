/*
 * Walks the circular scenery list and hands the items worth drawing to the object renderer. Each
 * item passes a cheap distance test first, then a fog lookup at its position, and last the
 * projection of its eight box corners against the screen window. Nothing is kept between calls, so
 * the view matrix, screen window and picked map point must be current before drawing starts.
 */
#include "render/scenerydraw.h"

#include "render/engine.h"
#include "render/lscape.h"
#include "render/objdraw.h"
#include "unitinfo/model_type.h"
#include "world/fog.h"
#include "world/level.h"

#include <cmath>
#include <cstdlib>

enum : i32 { SCENIC_DRAW_RANGE = 17001, SCENIC_SCREEN_MARGIN = 10, SCENIC_DEPTH_BIAS = 33792 };

int IsScenicOnScreen(const ScenicType* item)
{
    const QmtObjectType* object = item->object;
    // Scales are fixed point with 8 fraction bits: 256 keeps the size, 128 halves it.
    i32 xs[2] = {(object->minX * item->scaleX) >> 8, (object->maxX * item->scaleX) >> 8};
    i32 ys[2] = {(object->minY * item->scaleY) >> 8, (object->maxY * item->scaleY) >> 8};
    i32 zs[2] = {(object->minZ * item->scaleZ) >> 8, (object->maxZ * item->scaleZ) >> 8};
    // Headings count quarter degrees, so 360 is 90 degrees and gives cs about 0 and sn 4096, where
    // 4096 stands for 1.0.
    float angle = (float)item->heading / 4.0f * 0.017453292f;
    i32 cs = (i32)(std::cos(angle) * 4096.0f), sn = (i32)(std::sin(angle) * 4096.0f);
    static const u8 cornerX[4] = {0, 1, 1, 0}, cornerY[4] = {0, 0, 1, 1};
    i32 left = 0, right = 0, above = 0, below = 0;
    for (int corner = 0; corner < 8; corner++) {
        i32 lx = xs[cornerX[corner & 3]], ly = ys[cornerY[corner & 3]], lz = zs[corner >> 2];
        float wx = (float)(item->x + ((cs * lx + sn * ly) >> 12));
        float wy = (float)(item->y + ((cs * ly - sn * lx) >> 12));
        i32 sx, sy, depth;
        ProjectPoint(wx, wy, (float)(item->z + lz), viewMatrix, &sx, &sy, &depth);
        left += sx < screenWindow.left - SCENIC_SCREEN_MARGIN;
        right += sx > screenWindow.right + SCENIC_SCREEN_MARGIN;
        above += sy < screenWindow.top - SCENIC_SCREEN_MARGIN;
        below += sy > screenWindow.bottom + SCENIC_SCREEN_MARGIN;
    }
    // The box is rejected when all eight corners lie beyond the same side, so one that spans the
    // window with no corner inside still passes.
    return left < 8 && right < 8 && above < 8 && below < 8;
}

// The explored and visible bits of the item's tile corners; an item whose
// tile lies off the grid stands on unexplored ground.
static u8 CornerFog(i32 x, i32 y)
{
    i32 tx = x >> 10, ty = y >> 10;
    if (tx < 0 || ty < 0 || tx > level.width || ty > level.height)
        return 0;
    return TileFogState(x, y, FOG_EXPLORED | FOG_VISIBLE);
}

void DrawScenic(ScenicType* item)
{
    if (!item->object || item->removed || std::abs(item->x - pickedMapPoint.x) >= SCENIC_DRAW_RANGE ||
        std::abs(item->y - pickedMapPoint.y) >= SCENIC_DRAW_RANGE)
        return;
    u8 fog = CornerFog(item->x, item->y);
    if (!fog || !IsScenicOnScreen(item))
        return;
    i32 key = PointDepth((float)item->x, (float)item->y, (float)item->z, viewMatrix) + SCENIC_DEPTH_BIAS;
    DrawObject(item->object, item->x, item->y, item->z, 0, 0, item->heading, key, nullptr, 0, item->scaleX,
               item->scaleY, item->scaleZ, nullptr, fog == FOG_EXPLORED, nullptr, nullptr, 0);
}

void DrawAllScenery()
{
    if (!scenicListRoot)
        return;
    // The root is the list head and is not drawn; when it links to itself the loop body does not
    // run.
    for (ScenicType* item = scenicListRoot->next; item != scenicListRoot; item = item->next)
        DrawScenic(item);
}
