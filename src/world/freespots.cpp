/*
 * Decides whether ground is free for a unit and searches for ground that is. The overlap test of a
 * unit's turned box against a rectangle carries the rest: the searches walk outward along evenly
 * spread bearings and put each candidate through it, together with the boundary checks. Unsticking
 * a unit reuses the search round a point and then settles the unit's height and bridge state. All
 * of it reads the global unit list, a ring whose root is only a sentinel, so loops start at
 * root->next and stop at the root.
 */
#include "world/freespots.h"

#include "platform/debug.h"
#include "platform/trig.h"
#include "unitinfo/model_type.h"
#include "session/consoletext.h"
#include "unitinfo/unitinfo.h"
#include "world/boundquery.h"
#include "world/boxgeom.h"
#include "world/buildbound.h"
#include "world/heights.h"
#include "world/level.h"
#include "world/placement.h"
#include "world/sites.h"
#include "world/units.h"

#include <cmath>
#include <cstdlib>

#define RADIANS_PER_DEGREE 0.017453292f
#define DEGREES_PER_RADIAN 57.29577951

enum : i32 {
    MAP_MARGIN = 512,
    NEAR_UNIT_BEARINGS = 18,
    NEAR_POINT_BEARINGS = 9,
    TOWARDS_BEARINGS = 9,
    SPOT_STEP = 512,
    NEAR_UNIT_CLEARANCE = 32 + 350,
    NEAR_POINT_CLEARANCE = 32,
    DEFAULT_HALF_NEAR_UNIT = 100,
    DEFAULT_HALF_NEAR_POINT = 200,
    TOWARDS_CLEARANCE = 350,
    NO_BEST_DISTANCE = 9999999,
    UNSTICK_PUSH_PERCENT = 15,
    SUBMARINE_DEPTH = 630,
    SEARCH_OFF_MAP_X = -5000,
};

// A tile is 1024 units wide, so the margin is half a tile and its edge still counts as on the map:
// with a width of 64, x may run from 512 to 65024.
static int OffMap(i32 x, i32 y)
{
    return x < MAP_MARGIN || y < MAP_MARGIN || x > level.width * 1024 - MAP_MARGIN ||
           y > level.height * 1024 - MAP_MARGIN;
}

// A cheap test per axis ahead of the costly box test. The difference is taken in 64 bits so that
// coordinates far apart cannot overflow.
static int InWindow(const UnitType* unit, i32 x, i32 y)
{
    return std::abs((i64)unit->x - x) <= UNIT_WINDOW && std::abs((i64)unit->y - y) <= UNIT_WINDOW;
}

// Two convex shapes are apart when an edge of either one separates them, so the box is tried
// against the rectangle's sides first and the rectangle against the box's edges after. A unit
// without a model overlaps nothing.
int UnitBoxOverlapsRect(const UnitType* unit, i32 x1, i32 y1, i32 x2, i32 y2)
{
    const QmtObjectType* model = UnitModel(unit);
    if (!model)
        return 0;
    // Everything below is relative to the rectangle's centre, which keeps the floats small and
    // precise. Corners at x 3000 and 1000 give a centre of 2000 and a range of -1000 to 1000,
    // whichever comes first.
    i32 cx = (i32)(((i64)x1 + x2) >> 1), cy = (i32)(((i64)y1 + y2) >> 1);
    if (!InWindow(unit, cx, cy))
        return 0;
    float minX = (float)((x1 < x2 ? x1 : x2) - cx), maxX = (float)((x1 < x2 ? x2 : x1) - cx);
    float minY = (float)((y1 < y2 ? y1 : y2) - cy), maxY = (float)((y1 < y2 ? y2 : y1) - cy);
    BoxPointType box[4], rect[4];
    ModelCorners(model, 0.0f, box);
    BoxTurnType turn = HeadingTurn(unit->heading);
    float dx = (float)(cx - unit->x), dy = (float)(cy - unit->y);
    for (BoxPointType& corner : box) {
        BoxPointType turned = TurnPoint(turn, corner.x, corner.y);
        // dx and dy run from the unit to the rectangle's centre, so subtracting them moves the
        // turned corner into the rectangle's frame.
        corner = {turned.x - dx, turned.y - dy};
    }
    if (PointsOutsideRect(box, minX, minY, maxX, maxY))
        return 0;
    RectCorners(minX, minY, maxX, maxY, rect);
    return !BoxEdgeSeparates(box, rect);
}

// h is half the side of the square. Pass the unit being placed as the exception, or its own box
// may take the spot.
static int SquareTaken(i32 x, i32 y, i32 h, const UnitType* except)
{
    for (UnitType* unit = unitListRoot->next; unit != unitListRoot; unit = unit->next)
        if (unit != except && InWindow(unit, x, y) && UnitBoxOverlapsRect(unit, x - h, y - h, x + h, y + h))
            return 1;
    return 0;
}

int IsSpotFree(i32 x, i32 y, i32 halfSize, const UnitType* except)
{
    return !SquareTaken(x, y, halfSize, except);
}

int IsSpotClearForType(u8 type, i32 x, i32 y)
{
    const QmtObjectType* model = unitInfo[type].object;
    if (!model || !IsPointOpen(unitInfo[type].movementClass, x, y))
        return 0;
    // No unit is excepted here, so one of the type already standing on the point makes it taken.
    return !SquareTaken(x, y, model->planRadius, nullptr);
}

static int IsCargoUnit(const UnitType* unit)
{
    return unit->type == UTYPE_HUMDEL || unit->type == UTYPE_QORNDEL;
}

// The candidate test of the searches round a unit or a point.
static int IsCandidateFree(u8 type, i32 x, i32 y, i32 h)
{
    if (!IsPointOpen(unitInfo[type].movementClass, x, y))
        return 0;
    for (UnitType* unit = unitListRoot->next; unit != unitListRoot; unit = unit->next) {
        if (!InWindow(unit, x, y))
            continue;
        // A cargo unit on exactly this point blocks it even when the box test below would pass it
        // over, for autocontrol or for want of a model.
        if (IsCargoUnit(unit) && unit->x == x && unit->y == y)
            return 0;
        if (!(unit->flags & UNIT_AUTOCONTROL) && UnitBoxOverlapsRect(unit, x - h, y - h, x + h, y + h))
            return 0;
    }
    return 1;
}

// The cosine and sine of a bearing, which is counted in degrees from +x toward +y, unlike a unit's
// heading.
struct BearingType {
    float c, s;
};

static BearingType Bearing(i32 degrees)
{
    float radians = (float)degrees * RADIANS_PER_DEGREE;
    return {(float)TrigCosine(radians), (float)TrigSine(radians)};
}

// The offset is truncated toward zero. The searches and their final results both go through this
// pair, so the spot returned is exactly the one that was tested.
static i32 BearingX(i32 x, const BearingType& b, float distance)
{
    return x + (i32)(b.c * distance);
}

static i32 BearingY(i32 y, const BearingType& b, float distance)
{
    return y + (i32)(b.s * distance);
}

// The first free distance along the bearing, or `none` when the search
// leaves the map first.
static float FreeDistance(i32 x, i32 y, const BearingType& b, u8 type, i32 h, float start, float none)
{
    // There is no limit on the distance: the growing d ends the loop by leaving the map. The first
    // point off the map ends the bearing, even when it is the first one tried.
    for (float d = start;; d += (float)SPOT_STEP) {
        i32 px = BearingX(x, b, d), py = BearingY(y, b, d);
        if (OffMap(px, py))
            return none;
        if (IsCandidateFree(type, px, py, h))
            return d;
    }
}

// The bearings times the step make a full circle. The value for no result must be one that no real
// distance of that search equals.
struct SpotSearchType {
    i32 bearings;
    i32 bearingStep; // degrees
    float none;      // the distance of a bearing without a result
};

// The nearest free spot over the bearings; 0 when none has one.
static int NearestSpot(i32 x, i32 y, u8 type, i32 h, float start, const SpotSearchType& search, i32* spotX, i32* spotY,
                       i32* spotZ)
{
    i32 best = -1;
    float bestDistance = 0.0f;
    for (i32 b = 0; b < search.bearings; b++) {
        float d = FreeDistance(x, y, Bearing(b * search.bearingStep), type, h, start, search.none);
        // Only a strictly shorter distance replaces the best, so on a tie the lower bearing stays.
        if (d == search.none || (best != -1 && d >= bestDistance))
            continue;
        best = b;
        bestDistance = d;
    }
    if (best == -1)
        return 0;
    BearingType b = Bearing(best * search.bearingStep);
    *spotX = BearingX(x, b, bestDistance);
    *spotY = BearingY(y, b, bestDistance);
    *spotZ = GetGroundHeight(&level, *spotX, *spotY);
    return 1;
}

// Half the side of the square to keep free; the fallback serves types that have no model.
static i32 HalfSize(u8 type, i32 fallback)
{
    const QmtObjectType* model = unitInfo[type].object;
    return model ? model->planRadius : fallback;
}

int FindSpotNearUnit(const UnitType* unit, u8 type, i32* spotX, i32* spotY, i32* spotZ, float extra)
{
    // A harbour hands out the point ahead of it without any test for being free, at the terrain's
    // height without waves.
    if (unit->type == UTYPE_HARBOR) {
        GetPointAheadOfUnit(unit, spotX, spotY);
        *spotZ = GetTerrainHeight(&level, *spotX, *spotY);
        return 1;
    }
    const QmtObjectType* own = UnitModel(unit);
    if (!own)
        return 0;
    // The search starts outside the unit's own footprint: a plan radius of 200 and no extra give
    // 582, then 1094, 1606 and so on.
    float start = (float)own->planRadius + extra + (float)NEAR_UNIT_CLEARANCE;
    static const SpotSearchType search = {NEAR_UNIT_BEARINGS, 20, 0.0f};
    return NearestSpot(unit->x, unit->y, type, HalfSize(type, DEFAULT_HALF_NEAR_UNIT), start, search, spotX, spotY,
                       spotZ);
}

int FindSpotNearPoint(i32 x, i32 y, u8 type, i32* spotX, i32* spotY, i32* spotZ, float start)
{
    static const SpotSearchType search = {NEAR_POINT_BEARINGS, 40, -1.0f};
    return NearestSpot(x, y, type, HalfSize(type, DEFAULT_HALF_NEAR_POINT), start + (float)NEAR_POINT_CLEARANCE, search,
                       spotX, spotY, spotZ);
}

// The nearest of the nine bearings, 40 degrees apart: 130 degrees gives (130 + 19) / 40 = 3, which
// is 120 degrees. A negative quotient wraps round, -1 becoming 8.
static i32 PreferredBearing(const UnitType* unit, i32 tx, i32 ty)
{
    i32 degrees = (i32)(TrigAtan2((double)ty - unit->y, (double)tx - unit->x) * DEGREES_PER_RADIAN);
    i32 b = (degrees + 19) / 40;
    if (b < 0)
        b += TOWARDS_BEARINGS;
    if (b >= TOWARDS_BEARINGS)
        b -= TOWARDS_BEARINGS;
    return b;
}

static i32 BearingIndex(i32 i)
{
    // The remainder of a negative number is negative in C++, hence the second step: -2 becomes 7.
    return ((i % TOWARDS_BEARINGS) + TOWARDS_BEARINGS) % TOWARDS_BEARINGS;
}

// A unit other than a building whose box overlaps the square, or null.
static UnitType* MovingBlocker(i32 x, i32 y, i32 h)
{
    // Buildings are left out because the caller tests them separately with IsClearOfBuildings.
    for (UnitType* unit = unitListRoot->next; unit != unitListRoot; unit = unit->next)
        if (InWindow(unit, x, y) && unitInfo[unit->type].category != CATEGORY_BUILDING &&
            UnitBoxOverlapsRect(unit, x - h, y - h, x + h, y + h))
            return unit;
    return nullptr;
}

// The first reachable distance along the bearing, 0 for none.
static i32 ReachableDistance(const UnitType* unit, const BearingType& b, u8 type, i32 h, float maxDistance, i32 start,
                             i32 step)
{
    // The last blocker is tried first at the next distance, since it often still overlaps there;
    // the whole list is walked again only once the square has left it. The step must be positive,
    // which FindSpotTowards checks, or the loop might not end.
    const UnitType* blocker = nullptr;
    for (i32 d = start;; d += step) {
        if ((float)d > maxDistance)
            return 0;
        i32 px = BearingX(unit->x, b, (float)d), py = BearingY(unit->y, b, (float)d);
        if (OffMap(px, py))
            return 0;
        if (blocker && UnitBoxOverlapsRect(blocker, px - h, py - h, px + h, py + h))
            continue;
        blocker = MovingBlocker(px, py, h);
        if (blocker || !IsClearOfBuildings(px, py))
            continue;
        if (IsValidRoutePoint(unitInfo[type].movementClass, px, py))
            return d;
    }
}

int FindSpotTowards(const UnitType* unit, i32 tx, i32 ty, u8 type, i32* spotX, i32* spotY, float maxDistance, i32 start,
                    i32 step)
{
    const QmtObjectType* own = UnitModel(unit);
    const QmtObjectType* model = unitInfo[type].object;
    if (!own || !model || step <= 0)
        return 0;
    // Half the shorter side of the model plus the clearance: a model of 600 by 400 starts at 200 +
    // 350 = 550.
    if (start == -1) {
        i32 w = own->maxX - own->minX, d = own->maxY - own->minY;
        start = ((w < d ? w : d) >> 1) + TOWARDS_CLEARANCE;
    }
    i32 b0 = PreferredBearing(unit, tx, ty);
    // Each 40 degrees away from the preferred bearing costs four steps of distance. Four bearings
    // on either side and the preferred one, at no cost, make up all nine.
    i32 penalty[TOWARDS_BEARINGS] = {};
    for (i32 k = 1; k <= 4; k++)
        penalty[BearingIndex(b0 + k)] = penalty[BearingIndex(b0 - k)] = k * step * 4;
    i32 best = -1, bestDistance = NO_BEST_DISTANCE;
    for (i32 b = 0; b < TOWARDS_BEARINGS; b++) {
        i32 found = ReachableDistance(unit, Bearing(b * 40), type, model->planRadius, maxDistance, start, step);
        // bestDistance holds the plain distance, so its penalty is added again to compare like
        // with like. With a step of 100, a neighbour free at 700 counts as 1100 and loses to the
        // preferred bearing at 1000.
        i32 limit = best == -1 ? bestDistance : bestDistance + penalty[best];
        if (found != 0 && found + penalty[b] < limit) {
            best = b;
            bestDistance = found;
        }
    }
    if (best == -1)
        return 0;
    BearingType b = Bearing(best * 40);
    *spotX = BearingX(unit->x, b, (float)bestDistance);
    *spotY = BearingY(unit->y, b, (float)bestDistance);
    return 1;
}

// 1 when the segment crosses some polygon of the class an odd number of
// times.
static int CrossesBoundary(i32 x0, i32 y0, i32 x1, i32 y1, i32 movementClass)
{
    ClearCrossingTable();
    // An odd count means that the two ends lie on different sides of the polygon; an even one
    // leaves them on the same side.
    for (BoundaryListType* polygon = FirstPolygon(ClassBoundaries(movementClass)); polygon;
         polygon = NextPolygon(polygon))
        if (RecordPolygonCrossings((float)x0, (float)y0, (float)x1, (float)y1, polygon) & 1)
            return 1;
    return 0;
}

int FindClearPointOnLine(i32 x0, i32 y0, i32 x1, i32 y1, i32* outX, i32* outY, i32 stepLength, u8 type)
{
    if (stepLength <= 0)
        return 0;
    i64 dx = (i64)x1 - x0, dy = (i64)y1 - y0;
    // The longer axis sets the number of steps. From (0, 0) to (3000, 1000) with a length of 1000
    // there are 3 of (1000, 333).
    i64 n = (std::abs(dx) > std::abs(dy) ? std::abs(dx) : std::abs(dy)) / stepLength;
    if (n == 0)
        n = 1;
    i64 sx = dx / n, sy = dy / n;
    // Walks back from the goal, so the first hit is the nearest to it; in the example (2000, 667)
    // and then (1000, 334). Neither end is tried, and a line of a single step finds nothing.
    for (i64 k = 1; k < n; k++) {
        i32 cx = (i32)(x1 - k * sx), cy = (i32)(y1 - k * sy);
        if (!CrossesBoundary(x0, y0, cx, cy, unitInfo[type].movementClass)) {
            *outX = cx, *outY = cy;
            return 1;
        }
    }
    return 0;
}

// Puts the unit on the deck's long axis at its distance along it; 0 when
// the deck is gone.
static int CentreOnDeck(UnitType* unit)
{
    // The height is not wanted here, only the GUID of the deck under the unit.
    u32 guid = 0;
    GetSurfaceHeight(&level, unit->x, unit->y, &guid);
    UnitType* deck = guid ? FindUnitByGuid(guid) : nullptr;
    if (!deck)
        return 0;
    BoxTurnType turn = HeadingTurn(deck->heading);
    float dx = (float)(unit->x - deck->x), dy = (float)(unit->y - deck->y);
    // cos(-t) = c and sin(-t) = -s.
    i32 along = (i32)(dx * turn.c - dy * turn.s);
    // Only the part along the axis is turned back into map directions; the part across it is
    // dropped, which puts the unit on the centre line. Its height stays as it was.
    unit->x = deck->x + (i32)((float)along * turn.c);
    unit->y = deck->y + (i32)(-(float)along * turn.s);
    DebugPrintf("Unit centred OK\n");
    return 1;
}

// Brings height, deck and tilt into line with the new position. The deck GUID and the bridge flag
// must change together.
static void SettleMovedUnit(UnitType* unit)
{
    if (unit->type == UTYPE_SUBMAR || unit->type == UTYPE_HUNTER) {
        // A submarine above its depth sinks by just 10 in this call and counts as submerged; one
        // already deep enough is left alone.
        if (unit->z > (i32)level.minHeight - SUBMARINE_DEPTH) {
            unit->z -= 10;
            unit->flags |= UNIT_SUBMERGED;
        }
        return;
    }
    u32 guid = 0;
    unit->z = GetSurfaceHeight(&level, unit->x, unit->y, &guid);
    unit->deckGuid = guid;
    if (guid)
        unit->flags |= UNIT_ONBRIDGE;
    else
        unit->flags &= ~UNIT_ONBRIDGE;
    if (unitInfo[unit->type].category != CATEGORY_SEA)
        SetUnitGroundTilt(unit);
}

// Returns 0 for a unit that cannot move, one that is not stuck, and one for which no spot was
// found.
int UnstickUnit(UnitType* unit)
{
    const UnitInfoType* info = &unitInfo[unit->type];
    if (info->maxspeed == 0 || info->category == CATEGORY_BUILDING)
        return 0;
    if (IsValidRoutePoint(info->movementClass, unit->x, unit->y) && IsClearOfBuildings(unit->x, unit->y))
        return 0;
    DebugPrintf("Unit #0x%x (%s) is stuck in boundaries, moving...\n", unit->guid, GetUnitName(unit));
    ConsolePrintf("Unit #0x%x (%s) is stuck in boundaries, moving...\n", unit->guid, GetUnitName(unit));
    // A unit on a bridge is only shifted to the deck's centre line; the search below is for the
    // case where the deck is gone.
    if ((unit->flags & UNIT_ONBRIDGE) && CentreOnDeck(unit))
        return 1;
    i32 oldX = unit->x, oldY = unit->y, x, y, z;
    // The search has no exception for a unit, so the unit is taken out of its own way first;
    // otherwise its box would block the nearest candidates. A failed search has to put x back.
    unit->x = SEARCH_OFF_MAP_X;
    if (!FindSpotNearPoint(oldX, oldY, unit->type, &x, &y, &z, 0.0f)) {
        unit->x = oldX;
        DebugPrintf("** ERROR: Could not find spot to move stuck unit to **\n");
        ConsolePrintf("** ERROR: Could not find spot to move stuck unit to **\n");
        return 0;
    }
    // Goes 15 percent beyond the spot found: from 10000 to a spot at 10544 adds 81 and gives
    // 10625. The z found belongs to the nearer spot and is not used; SettleMovedUnit works out the
    // height.
    unit->x = x + (x - oldX) * UNSTICK_PUSH_PERCENT / 100;
    unit->y = y + (y - oldY) * UNSTICK_PUSH_PERCENT / 100;
    SettleMovedUnit(unit);
    DebugPrintf("Unit moved OK\n");
    return 1;
}

// Unit types that RemoveTrappedUnits leaves alone even when they stand inside a boundary.
static int StaysWhereMapPutIt(u8 type)
{
    static const u8 types[] = {100, 102, 109, 117, 129, 146, 147, 156, 190, 194, 195, 203, 206, 207};
    for (u8 t : types)
        if (t == type)
            return 1;
    return 0;
}

// Nothing keeps a pointer to the unit once it goes.
static void ForgetHost(const UnitType* host)
{
    for (UnitType* unit = unitListRoot->next; unit != unitListRoot; unit = unit->next)
        if (unit->host == host)
            unit->host = nullptr;
}

void RemoveTrappedUnits()
{
    UnitType* unit = unitListRoot->next;
    while (unit != unitListRoot) {
        // Taken before the removal, after which the unit's own links can no longer be relied on.
        UnitType* next = unit->next;
        const UnitInfoType* info = &unitInfo[unit->type];
        if (!unit->inCarrier && !(info->flags & UNITFLAG_BRIDGE) && !(unit->flags & UNIT_DESTROYED) &&
            !StaysWhereMapPutIt(unit->type) && !IsValidRoutePoint(info->movementClass, unit->x, unit->y)) {
            DebugPrintf("-*- ERROR -*-: Unit '%s' (0x%x) (%d,%d) is trapped inside a boundary and has been removed\n",
                        GetUnitName(unit), unit->guid, unit->x, unit->y);
            // Must come before the removal, while the pointer still identifies the unit.
            ForgetHost(unit);
            RemoveUnit(unit);
        }
        unit = next;
    }
}
