/*
 * Decides whether a building or harbour may stand at a position, levels the ground under it, and
 * finds harbour, deck, exit and map edge points. CanPlaceBuilding picks the harbour or the ground
 * test, and useLive makes either one look at the live unit list or at the displayUnits array. The
 * two flatten functions change level.heights and level.baseHeights a step at a time, so a caller
 * repeats them with the same arguments until they return 1. World positions count 1024 to a grid
 * cell, hence the shifts by 10.
 */
#include "world/sites.h"

#include "session/campaign.h"
#include "platform/debug.h"
#include "platform/trig.h"
#include "unitinfo/model_type.h"
#include "unitinfo/unitinfo.h"
#include "world/boundquery.h"
#include "world/boxgeom.h"
#include "world/boxtests.h"
#include "world/buildbound.h"
#include "world/collide.h"
#include "world/heights.h"
#include "world/level.h"
#include "world/units.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>

#define RADIANS_PER_DEGREE 0.017453292f

enum : i32 {
    SITE_SLOPE_LIMIT = 1500,
    SITE_SAMPLE_STEP = 512,
    VERTEX_HEIGHT_LIMIT = 150,
    POINT_AHEAD = 3200,
    EDGE_INSET = 128,
    FLATTEN_START = 398623,
    EXIT_POINTS = 3,
};

// The near edges round down and the far edges round up, so the rectangle takes in the whole box: x
// 5000 with a box of -1500..1500 gives columns 3 to 7. It may reach off the grid, and a type
// without a model gets a single vertex.
void GetBuildingVertexRect(i32 x, i32 y, u8 type, i32* x0, i32* y0, i32* x1, i32* y1)
{
    const QmtObjectType* model = unitInfo[type].object;
    if (!model) {
        *x0 = *x1 = x >> 10;
        *y0 = *y1 = y >> 10;
        return;
    }
    *x0 = (x + model->minX) >> 10;
    *y0 = (y + model->minY) >> 10;
    *x1 = (x + model->maxX + 1023) >> 10;
    *y1 = (y + model->maxY + 1024) >> 10;
}

// The site's vertex rectangle within the grid; 0 when nothing of it is.
static int ClippedVertexRect(i32 x, i32 y, u8 type, i32* x0, i32* y0, i32* x1, i32* y1)
{
    GetBuildingVertexRect(x, y, type, x0, y0, x1, y1);
    if (!level.heights || !level.baseHeights)
        return 0;
    if (*x0 < 0)
        *x0 = 0;
    if (*y0 < 0)
        *y0 = 0;
    // There is one more vertex than cells along each axis, so level.width itself is a valid
    // column.
    if (*x1 > level.width)
        *x1 = level.width;
    if (*y1 > level.height)
        *y1 = level.height;
    return *x0 <= *x1 && *y0 <= *y1;
}

static int UnitVertexRectHolds(const UnitType* unit, i32 vx, i32 vy, i32 h)
{
    if (unitInfo[unit->type].category != CATEGORY_BUILDING)
        return 0;
    i32 x0, y0, x1, y1;
    GetBuildingVertexRect(unit->x, unit->y, unit->type, &x0, &y0, &x1, &y1);
    // A building objects only when its own ground differs from h by more than 150: one standing at
    // 1000 accepts an h of 1100 but not 1200.
    return vx >= x0 && vx <= x1 && vy >= y0 && vy <= y1 &&
           std::abs(h - GetTerrainHeight(&level, unit->x, unit->y)) > VERTEX_HEIGHT_LIMIT;
}

int CheckVertexAgainstBuildings(i32 vx, i32 vy, i32 h, i32 useLive)
{
    if (useLive) {
        for (UnitType* unit = unitListRoot->next; unit != unitListRoot; unit = unit->next)
            if (UnitVertexRectHolds(unit, vx, vy, h))
                return 0;
        return 1;
    }
    for (i32 i = 0; i < displayUnitCount; i++)
        if (UnitVertexRectHolds(&displayUnits[i], vx, vy, h))
            return 0;
    return 1;
}

// The largest and smallest terrain heights on a 512 grid over the box,
// each axis ending exactly on its far edge.
static i32 SiteSlope(i32 x0, i32 y0, i32 x1, i32 y1)
{
    // The loops test for the far edge after sampling, so even a box of one point sets both values.
    // A width of 1200 is sampled at 0, 512, 1024 and 1200.
    i32 low = INT32_MAX, high = INT32_MIN;
    for (i32 y = y0;; y = y + SITE_SAMPLE_STEP < y1 ? y + SITE_SAMPLE_STEP : y1) {
        for (i32 x = x0;; x = x + SITE_SAMPLE_STEP < x1 ? x + SITE_SAMPLE_STEP : x1) {
            i32 h = GetTerrainHeight(&level, x, y);
            low = h < low ? h : low;
            high = h > high ? h : high;
            if (x >= x1)
                break;
        }
        if (y >= y1)
            break;
    }
    return high - low;
}

static int UnitStandsInside(const UnitType* unit, const UnitType* ignored, i32 x0, i32 y0, i32 x1, i32 y1)
{
    return unit != ignored && unit->x >= x0 && unit->x <= x1 && unit->y >= y0 && unit->y <= y1;
}

static int UnitsOnSite(const UnitType* ignored, i32 useLive, i32 x0, i32 y0, i32 x1, i32 y1)
{
    if (useLive) {
        for (UnitType* unit = unitListRoot->next; unit != unitListRoot; unit = unit->next)
            if (UnitStandsInside(unit, ignored, x0, y0, x1, y1))
                return 1;
        // The loop above looks only at unit positions; this second test asks about the rectangle
        // widened by the pad, for units centred outside it.
        return FindUnitBlockingRect(x0 - BUILDING_BOX_PAD, y0 - BUILDING_BOX_PAD, x1 + BUILDING_BOX_PAD,
                                    y1 + BUILDING_BOX_PAD, ignored) != nullptr;
    }
    for (i32 i = 0; i < displayUnitCount; i++)
        if (UnitStandsInside(&displayUnits[i], ignored, x0, y0, x1, y1))
            return 1;
    return FindDisplayUnitBlockingRect(x0 - BUILDING_BOX_PAD, y0 - BUILDING_BOX_PAD, x1 + BUILDING_BOX_PAD,
                                       y1 + BUILDING_BOX_PAD, ignored) != nullptr;
}

int CanPlaceBuildingOnGround(i32 x, i32 y, u8 type, const UnitType* ignored, i32 useLive)
{
    const QmtObjectType* model = unitInfo[type].object;
    if (!model)
        return 0;
    // The sums are 64-bit so that they can't overflow, and the box must lie within the map before
    // it is cut to i32 and its heights are read.
    i64 bx0 = (i64)x + model->minX, by0 = (i64)y + model->minY;
    i64 bx1 = (i64)x + model->maxX, by1 = (i64)y + model->maxY;
    if (bx0 < 0 || by0 < 0 || bx1 > (i64)level.width * 1024 || by1 > (i64)level.height * 1024)
        return 0;
    i32 x0 = (i32)bx0, y0 = (i32)by0, x1 = (i32)bx1, y1 = (i32)by1;
    u8 movementClass = unitInfo[type].movementClass;
    int ground = movementClass == MOVEMENT_HEAVY_GROUND || movementClass == MOVEMENT_LIGHT_GROUND;
    if (ground && !IsValidRoutePoint(movementClass, x, y))
        return 0;
    if (SiteSlope(x0, y0, x1, y1) > SITE_SLOPE_LIMIT)
        return 0;
    i32 h = GetTerrainHeight(&level, x, y);
    // Vertices within 150 of the centre height pass without a look at the units. With the centre
    // at 2000, a vertex at 2100 passes; one at 2200 refuses the site if it belongs to a building
    // whose ground is more than 150 away from 2000.
    for (i32 vy = y0 >> 10; vy <= (y1 + 1023) >> 10; vy++)
        for (i32 vx = x0 >> 10; vx <= (x1 + 1023) >> 10; vx++)
            if (std::abs(GetTerrainHeight(&level, vx * 1024, vy * 1024) - h) > VERTEX_HEIGHT_LIMIT &&
                !CheckVertexAgainstBuildings(vx, vy, h, useLive))
                return 0;
    if (UnitsOnSite(ignored, useLive, x0, y0, x1, y1))
        return 0;
    return !(ground && RectCrossesBoundary(x0 - BUILDING_BOX_PAD, y0 - BUILDING_BOX_PAD, x1 + BUILDING_BOX_PAD,
                                           y1 + BUILDING_BOX_PAD, movementClass));
}

static HarbourLocationType* HarbourPointAt(i32 x, i32 y)
{
    if (!level.harbours)
        return nullptr;
    // The match is exact, so a harbour even one unit off its point is refused.
    for (HarbourLocationType* point = level.harbours->next; point != level.harbours; point = point->next)
        if (point->x == x && point->y == y)
            return point;
    return nullptr;
}

int CanPlaceHarbour(i32 x, i32 y, u8 type, const UnitType* ignored, i32 useLive)
{
    (void)ignored;
    HarbourLocationType* point = HarbourPointAt(x, y);
    if (!point || !unitInfo[type].object)
        return 0;
    if (!(useLive ? IsClearOfBuildings(x, y) : IsClearOfDisplayBuildings(x, y)))
        return 0;
    // A temporary unit, never linked into a list, gives the collision test something to compare.
    // Zeroing it first leaves no field undefined, and it takes the heading of the harbour point.
    UnitType trial;
    std::memset(&trial, 0, sizeof(trial));
    trial.type = type;
    trial.info = &unitInfo[type];
    trial.x = x, trial.y = y;
    trial.heading = point->heading;
    if (useLive)
        return FindCollidingUnit(&trial, nullptr, BUILDING_BOX_PAD) == nullptr;
    return FindCollidingDisplayUnit(&trial, nullptr, BUILDING_BOX_PAD) == nullptr;
}

int CanPlaceBuilding(i32 x, i32 y, u8 type, const UnitType* ignored, i32 useLive)
{
    if (type == UTYPE_HARBOR || type == UTYPE_DOCKS)
        return CanPlaceHarbour(x, y, type, ignored, useLive);
    return CanPlaceBuildingOnGround(x, y, type, ignored, useLive);
}

// Moves both heights of a vertex one step towards h, each stopping at h;
// 1 when the base height was within the step and both are now h.
static int StepVertex(u32 index, i32 h, i32 step)
{
    i32 base = level.baseHeights[index], height = level.heights[index];
    // The base height alone decides direction and arrival. With base 1000, height 900, h 1100 and
    // step 30, three calls give 1090 and 990; the fourth finds the base 10 away and sets both to
    // 1100. The step must be above 0 to make progress, and h must fit a u16.
    if (std::abs(base - h) <= step) {
        level.baseHeights[index] = level.heights[index] = (u16)h;
        return 1;
    }
    i32 move = base > h ? -step : step;
    base += move, height += move;
    if ((move < 0 && base < h) || (move > 0 && base > h))
        base = h;
    // The live height may be closer to h than the base, or already past it, and is then held at h.
    if ((move < 0 && height < h) || (move > 0 && height > h))
        height = h;
    level.baseHeights[index] = (u16)base;
    level.heights[index] = (u16)height;
    return 0;
}

static u32 VertexAt(i32 vx, i32 vy)
{
    // A row holds width + 1 vertices: with width 128, vertex (2, 3) is 3 * 129 + 2 = 389.
    return (u32)vy * (u32)(level.width + 1) + (u32)vx;
}

int FlattenBuildingSite(i32 x, i32 y, u8 type, i32 h, i32 step)
{
    i32 x0, y0, x1, y1;
    // A site with nothing on the grid counts as done, so a caller waiting for 1 doesn't wait for
    // ever.
    if (!ClippedVertexRect(x, y, type, &x0, &y0, &x1, &y1))
        return 1;
    int done = 1;
    for (i32 vy = y0; vy <= y1; vy++)
        for (i32 vx = x0; vx <= x1; vx++)
            done &= StepVertex(VertexAt(vx, vy), h, step);
    return done;
}

int FlattenBuildingSiteStep(i32 x, i32 y, u8 type, i32 h, i32 step)
{
    if (type == UTYPE_HARBOR || type == UTYPE_DOCKS)
        h = level.minHeight;
    i32 x0, y0, x1, y1;
    if (!ClippedVertexRect(x, y, type, &x0, &y0, &x1, &y1))
        return 1;
    i32 columns = x1 - x0 + 1, rows = y1 - y0 + 1;
    // The scan starts at a fixed vertex inside the site and wraps round, so it meets each vertex
    // once. A site of 5 columns and 4 rows starts at column 3, row 3.
    i32 vx = x0 + FLATTEN_START % columns, vy = y0 + FLATTEN_START % rows;
    for (i32 n = 0; n < columns * rows; n++) {
        u32 index = VertexAt(vx, vy);
        // One call moves one vertex. As the start is the same each time, that vertex is moved
        // again on later calls until its base reaches h, and only then the next one. The call that
        // finds nothing left returns 1.
        if (level.baseHeights[index] != h) {
            StepVertex(index, h, step);
            return 0;
        }
        if (++vx > x1) {
            vx = x0;
            if (++vy > y1)
                vy = y0;
        }
    }
    return 1;
}

static float SquaredDistanceTo(const HarbourLocationType* point, i32 x, i32 y)
{
    // Squares of map distances can exceed an i32, so they are taken in float.
    float dx = (float)(point->x - x), dy = (float)(point->y - y);
    return dx * dx + dy * dy;
}

HarbourLocationType* FindNearestHarbourPoint(i32 x, i32 y, float* distance)
{
    if (!level.harbours)
        return nullptr;
    HarbourLocationType* best = nullptr;
    float bestSquared = FLT_MAX;
    for (HarbourLocationType* point = level.harbours->next; point != level.harbours; point = point->next) {
        float squared = SquaredDistanceTo(point, x, y);
        if (squared < bestSquared) {
            bestSquared = squared;
            best = point;
        }
    }
    // The root is taken once, for the winner, since squares sort the same way as distances. With
    // no point found, distance is left unset.
    if (best)
        *distance = std::sqrt(bestSquared);
    return best;
}

void SnapHarbours()
{
    for (UnitType* unit = unitListRoot->next; unit != unitListRoot; unit = unit->next) {
        if (unit->type != UTYPE_HARBOR && unit->type != UTYPE_DOCKS)
            continue;
        float distance;
        // There is no limit on the distance: the nearest point is used however far away it is.
        HarbourLocationType* point = FindNearestHarbourPoint(unit->x, unit->y, &distance);
        if (!point) {
            DebugPrintf("SnapHarbours: ** Could not find harbour point for placed harbour! **\n");
            continue;
        }
        DebugPrintf("SnapHarbours: Snapping harbour to harbour point...\n");
        unit->x = point->x;
        unit->y = point->y;
        unit->heading = -point->heading;
    }
}

static float Radians(float degrees)
{
    return degrees * RADIANS_PER_DEGREE;
}

void GetPointAheadOfUnit(const UnitType* unit, i32* x, i32* y)
{
    // Headings count from +y towards +x, while the angle for cosine and sine counts from +x.
    // Heading 0 becomes 90 degrees and gives a point about 3200 along y; heading 360 gives one
    // along x.
    float a = Radians(90.0f - (float)unit->heading * 0.25f);
    *x = unit->x + (i32)((float)TrigCosine(a) * (float)POINT_AHEAD);
    *y = unit->y + (i32)((float)TrigSine(a) * (float)POINT_AHEAD);
}

int PickPointOnDeck(const UnitType* deck, const float eye[3], i32* x, i32* y, u32 moverGuid)
{
    const float* box = FirstSubBox(UnitModel(deck));
    if (!box || *x < 0 || *y < 0 || *x >= level.width * 1024 || *y >= level.height * 1024)
        return 0;
    float top = (float)deck->z + box[3];
    float g = (float)GetGroundHeight(&level, *x, *y);
    // Where the ground is as high as the deck top or higher, the deck can't be what was picked.
    if (g >= top) {
        DebugPrintf("Failed surf %.2f vs ht %.2f\n", top, g);
        return 0;
    }
    // t is how far along the line from the ground point to the eye the deck height is reached.
    // Ground 0, top 500 and eye 2000 give 0.25, so the point moves a quarter of the way to the
    // eye.
    float t = (top - g) / (eye[2] - g);
    float px = (float)*x + (eye[0] - (float)*x) * t, py = (float)*y + (eye[1] - (float)*y) * t;
    // Turning by the negative heading brings the point into the deck's own frame, where the box
    // limits apply.
    BoxPointType local = TurnPoint(HeadingTurn(-deck->heading), px - (float)deck->x, py - (float)deck->y);
    if (local.x < box[0] || local.x > box[1] || local.y < box[4] || local.y > box[5])
        return 0;
    const UnitType* mover = FindDisplayUnit(moverGuid);
    if (!mover)
        return 0;
    if (IsValidRoutePoint(unitInfo[mover->type].movementClass, (i32)px, (i32)py)) {
        *x = (i32)px, *y = (i32)py;
        return 1;
    }
    // When the mover can't use the exact spot, local.y is dropped and the point slides onto the
    // deck's own x axis through its centre.
    BoxTurnType turn = HeadingTurn(deck->heading);
    *x = deck->x + (i32)(turn.c * local.x);
    *y = deck->y - (i32)(turn.s * local.x);
    return 1;
}

struct ExitPointType {
    i32 x, y;
};

// One campaign mission's exits; an x of -1 marks an unused place.
struct ExitRowType {
    i32 side, mission;
    ExitPointType points[EXIT_POINTS];
};

static const ExitRowType mapExitPoints[] = {
    {SIDE_HUMAN, 8, {{130048, 66560}, {38912, 130048}, {512, 101376}}},
    {SIDE_HUMAN, 9, {{65536, 130048}, {512, 52224}, {130048, 38912}}},
    {SIDE_HUMAN, 13, {{512, 61440}, {130048, 10240}, {130048, 29696}}},
    {SIDE_HUMAN, 14, {{130048, 41984}, {36864, 130048}, {512, 107520}}},
    {SIDE_MACHINE, 8, {{512, 76800}, {130048, 57344}, {-1, -1}}},
    {SIDE_MACHINE, 10, {{25600, 512}, {130048, 31744}, {-1, -1}}},
    {SIDE_MACHINE, 12, {{96256, 512}, {130048, 68608}, {512, 64512}}},
    {SIDE_MACHINE, 15, {{90112, 512}, {84992, 130048}, {130048, 101376}}},
};

void FindNearestMapExitPoint(const UnitType* unit, i32* x, i32* y)
{
    *x = unit->x, *y = unit->y;
    i32 side, mission;
    // Outside a campaign, or for a mission without a row, the result stays the unit's own
    // position.
    if (!GetCampaignMission(&side, &mission))
        return;
    i64 best = INT64_MAX;
    for (const ExitRowType& row : mapExitPoints) {
        if (row.side != side || row.mission != mission)
            continue;
        for (const ExitPointType& point : row.points) {
            if (point.x == -1)
                continue;
            // Distances are compared in whole cells, and on a tie the earlier point of the table
            // wins.
            i64 dx = (unit->x >> 10) - (point.x >> 10), dy = (unit->y >> 10) - (point.y >> 10);
            if (dx * dx + dy * dy < best) {
                best = dx * dx + dy * dy;
                *x = point.x, *y = point.y;
            }
        }
    }
}

// Which of the four cases of the edge tests the point falls in: 1 low x,
// 0 low y, 3 high x, 2 high y.
static i32 NearestEdge(i32 x, i32 y)
{
    // The diagonals through (c, c) split a square map into four triangles. With c 65536, the point
    // (10000, 60000) gives 10000 < 65536 - 5536, so case 1. Points on a diagonal, and the centre,
    // fall through to 2.
    i64 c = (i64)level.width * 512;
    if (x < c && x < c - std::abs(y - c))
        return 1;
    if (y < c && y < c - std::abs(x - c))
        return 0;
    if (x > c && x > c + std::abs(y - c))
        return 3;
    return 2;
}

static i32 EdgePoint(i32 edge, i32 x, i32 y, i32* outX, i32* outY)
{
    *outX = x, *outY = y;
    if (edge == 1)
        *outX = EDGE_INSET;
    else if (edge == 0)
        *outY = EDGE_INSET;
    else if (edge == 3)
        *outX = level.width * 1024 - EDGE_INSET;
    else
        *outY = level.height * 1024 - EDGE_INSET;
    return edge;
}

i32 GetNearestMapEdgePoint(i32 x, i32 y, i32* outX, i32* outY)
{
    return EdgePoint(NearestEdge(x, y), x, y, outX, outY);
}

i32 GetOppositeMapEdgePoint(i32 x, i32 y, i32* outX, i32* outY)
{
    // Adding 2 modulo 4 swaps 1 with 3 and 0 with 2, which are the facing edges.
    return EdgePoint((NearestEdge(x, y) + 2) % 4, x, y, outX, outY);
}

void SetFenceFallDirection(UnitType* fence, const UnitType* other)
{
    float h = Radians((float)fence->heading / 4.0f);
    // v is the other unit's offset measured along the fence's heading, positive when it stands on
    // the side the fence faces. With heading 0 it is simply other->y - fence->y. An offset of 0
    // counts as behind and gives a pitch of 1.
    i32 v = (i32)((float)TrigCosine(h) * (float)(other->y - fence->y) +
                  (float)TrigSine(h) * (float)(other->x - fence->x));
    fence->pitch = v > 0 ? -1 : 1;
}
