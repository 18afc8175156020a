/*
 * Reshapes the ground heights around a point and sets what stands there onto the result. Both
 * crater shapes pass their own height change to ReshapeGround, which works out the vertex square,
 * writes the heights and then calls ReseatSquare. As heights are written from level.baseHeights
 * and not from the current ones, repeated calls do not add up, and a later crater replaces an
 * earlier one where they overlap.
 */
#include "world/craters.h"

#include "platform/trig.h"
#include "unitinfo/unitinfo.h"
#include "world/heights.h"
#include "world/level.h"
#include "world/placement.h"
#include "world/scenery.h"
#include "world/units.h"

#include <algorithm>
#include <cmath>

namespace {

enum : i32 { HEIGHT_LIMIT = 65535 };

struct VertexSquareType {
    i32 x0, y0, x1, y1;
};

// Rounds the low edges down and the high edges up so that the circle fits inside: x 5000 with
// radius 1500 gives columns 3 to 7. The sums are 64-bit so that positions near the i32 limits
// cannot wrap before the clamp.
VertexSquareType SquareAround(i32 x, i32 y, i32 radius)
{
    auto clampTo = [](i64 vertex, i32 limit) { return (i32)std::clamp<i64>(vertex, 0, limit); };
    return VertexSquareType{
        clampTo(((i64)x - radius) >> 10, level.width), clampTo(((i64)y - radius) >> 10, level.height),
        clampTo(((i64)x + radius + 1023) >> 10, level.width), clampTo(((i64)y + radius + 1023) >> 10, level.height)};
}

int InSquare(const VertexSquareType& square, i32 x, i32 y)
{
    i32 tx = x >> 10, ty = y >> 10;
    return tx >= square.x0 && tx <= square.x1 && ty >= square.y0 && ty <= square.y1;
}

void ReseatUnit(UnitType* unit)
{
    UnitInfoType* info = unit->info;
    if (!info || info->category == CATEGORY_AIR || (info->flags & UNITFLAG_BRIDGE))
        return;
    if (info->category == CATEGORY_SEA) {
        // A ship gets a new height only while it has no waypoint and is neither sinking nor
        // submerged.
        if (unit->waypointIndex == -1 && !(unit->flags & (UNIT_SINKING | UNIT_SUBMERGED)))
            unit->z = GetGroundHeight(&level, unit->x, unit->y);
        return;
    }
    u32 deckGuid = 0;
    unit->z = GetSurfaceHeight(&level, unit->x, unit->y, &deckGuid);
    SetUnitGroundTilt(unit);
}

void ReseatSquare(const VertexSquareType& square)
{
    if (unitListRoot)
        for (UnitType* unit = unitListRoot->next; unit != unitListRoot; unit = unit->next)
            if (InSquare(square, unit->x, unit->y))
                ReseatUnit(unit);
    if (scenicListRoot)
        for (ScenicType* item = scenicListRoot->next; item != scenicListRoot; item = item->next)
            if (InSquare(square, item->x, item->y))
                item->z = GetTerrainHeight(&level, item->x, item->y);
}

// Each vertex of the square within the radius gets its base height plus
// the change at its distance; outside the radius only a restoring change
// (amplitude 0) reaches.
template <typename Change>
void ReshapeGround(i32 x, i32 y, i32 radius, i32 amplitude, Change change)
{
    // The radius test also protects the division by radius below.
    if (radius <= 0 || !level.heights || !level.baseHeights)
        return;
    VertexSquareType square = SquareAround(x, y, radius);
    i32 stride = level.width + 1;
    for (i32 j = square.y0; j <= square.y1; j++) {
        for (i32 i = square.x0; i <= square.x1; i++) {
            i64 dx = (i64)i * 1024 - x, dy = (i64)j * 1024 - y;
            i64 d = (i64)std::sqrt((double)(dx * dx + dy * dy));
            if (amplitude && d > radius)
                continue;
            i32 delta = amplitude ? change((double)d / radius) : 0;
            i64 index = (i64)j * stride + i;
            // Without the clamp a deep crater in low ground would wrap round to a peak in the u16.
            level.heights[index] = (u16)std::clamp<i64>((i64)level.baseHeights[index] + delta, 0, HEIGHT_LIMIT);
        }
    }
    // Has to follow the loop, because units and scenery take their new z from the level's changed
    // ground.
    ReseatSquare(square);
}

} // namespace

void MakeCrater(i32 x, i32 y, i32 radius, i32 depth)
{
    // With depth -400, a vertex at half the radius changes by -400 x (1 - 0.25) = -300.
    ReshapeGround(x, y, radius, depth, [depth](double t) { return (i32)(depth * (1.0 - t * t)); });
}

void MakeLargeCrater(i32 x, i32 y, i32 radius, i32 amplitude, i32 phase)
{
    ReshapeGround(x, y, radius, amplitude, [amplitude, phase](double t) {
        return (i32)(amplitude * std::fabs(TrigSine((t * 360.0 + phase) * TRIG_PI / 180.0)));
    });
}

void ReseatAround(i32 x, i32 y, i32 radius)
{
    ReseatSquare(SquareAround(x, y, radius));
}
