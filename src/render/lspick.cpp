/*
 * Finds ground points in two ways. For the mouse, ResetMousePick clears the result, then
 * PickInTile takes one projected vertex at a time and keeps the nearest hit, working in screen
 * space and interpolating world coordinates. For the view centre, ComputeEyePoint must run first:
 * ProjectMapPoint builds a ray from the eye left in static state and walks it over the height grid
 * in world space, 1024 units to a tile.
 */
#include "render/lscape.h"

#include "platform/matrix.h"
#include "session/camera.h"
#include "world/level.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

MapPointType mouseMapPoint = {-1, -1, 0};
i32 mousePickDepth = NO_PICK_DEPTH;

// RayPointAt, ClipRaySlice and WalkRay index x, y, z as an array starting at x, so the three must
// stay adjacent and in this order.
struct RayPointType {
    float x, y, z;
};

// The view-centre ray: from the eye along the line of sight to its end.
static RayPointType eyeOffset, rayDirection, eyePoint, rayEnd;
// The window the vertex pass projects, its last vertex included.
static i32 pickLeft, pickTop, pickRight, pickBottom;

// Takes inclusive tiles but stores vertices, one more than the tiles: tiles 10..12 give vertices
// 10..13.
void ResetMousePick(i32 x0, i32 y0, i32 x1, i32 y1)
{
    mouseMapPoint.x = -1;
    mousePickDepth = NO_PICK_DEPTH;
    pickLeft = x0, pickTop = y0, pickRight = x1 + 1, pickBottom = y1 + 1;
}

// One crossing of a scan line with a triangle edge: screen x, then the
// world point there.
struct CrossingType {
    i32 x, wx, wy, wz;
};

// Needs n above zero. The i64 t widens the product; the division drops the fraction, so Lerp(0,
// 1000, 1, 3) is 333.
static i32 Lerp(i32 from, i32 to, i64 t, i64 n)
{
    return (i32)(from + (to - from) * t / n);
}

// Cuts the triangle with the mouse's scan line, keeps the leftmost and rightmost crossings with
// their world points, and interpolates between them by px. Corners (0, 0), (0, 100), (100, 100)
// with py = 50 cross at x = 0 and x = 50, so px = 25 lies half way.
int PickInTriangle(i32 px, i32 py, const i32* sx, const i32* sy, const i32* wx, const i32* wy, const i32* wz)
{
    // These start the wrong way round, so when no edge meets the scan line the range test below
    // fails.
    CrossingType left = {16777215, 0, 0, 0}, right = {-1, 0, 0, 0};
    for (int i = 0; i < 3; i++) {
        int j = (i + 1) % 3;
        // A horizontal edge would make n zero in Lerp; its ends also belong to the other two
        // edges.
        if (sy[i] == sy[j])
            continue;
        int lo = sy[i] < sy[j] ? i : j, hi = lo == i ? j : i;
        if (py < sy[lo] || py > sy[hi])
            continue;
        i64 t = (i64)py - sy[lo], n = (i64)sy[hi] - sy[lo];
        CrossingType at = {Lerp(sx[lo], sx[hi], t, n), Lerp(wx[lo], wx[hi], t, n), Lerp(wy[lo], wy[hi], t, n),
                           Lerp(wz[lo], wz[hi], t, n)};
        if (at.x < left.x)
            left = at;
        if (at.x > right.x)
            right = at;
    }
    if (px < left.x || px > right.x)
        return 0;
    if (left.x == right.x) {
        mouseMapPoint = {left.wx, left.wy, left.wz};
        return 1;
    }
    i64 t = (i64)px - left.x, n = (i64)right.x - left.x;
    mouseMapPoint = {Lerp(left.wx, right.wx, t, n), Lerp(left.wy, right.wy, t, n), Lerp(left.wz, right.wz, t, n)};
    return 1;
}

// Tests the triangle of three corners (indices into the tile's A, B, E, F).
static int PickCorners(const LandVertType* const* verts, const i32* cx, const i32* cy, const i32* cz, const int* order,
                       i32 mouseX, i32 mouseY)
{
    i32 sx[3], sy[3], wx[3], wy[3], wz[3];
    for (int i = 0; i < 3; i++) {
        int k = order[i];
        sx[i] = verts[k]->x, sy[i] = verts[k]->y;
        wx[i] = cx[k], wy[i] = cy[k], wz[i] = cz[k];
    }
    return PickInTriangle(mouseX, mouseY, sx, sy, wx, wy, wz);
}

// A cheap rejection: true when the mouse is strictly beyond the same side of all four corners. A
// mouse that passes may still miss both triangles.
static int IsOutsideTile(const LandVertType* const* verts, i32 mouseX, i32 mouseY)
{
    int left = 1, right = 1, above = 1, below = 1;
    for (int k = 0; k < 4; k++) {
        left &= mouseX<verts[k]->x, right &= mouseX> verts[k]->x;
        above &= mouseY<verts[k]->y, below &= mouseY> verts[k]->y;
    }
    return left || right || above || below;
}

// Vertex (c, r) completes the tile up and to the left, so the row above and the vertex before it
// must already be projected.
int PickInTile(u8* mask, const LandVertType* vert, i32 stride, i32 c, i32 r, i32 mouseX, i32 mouseY)
{
    // The first column and row complete no tile, and vert - stride - 1 would leave the row there.
    if (c == pickLeft || r == pickTop)
        return 0;
    const LandVertType* verts[4] = {vert - stride - 1, vert - stride, vert - 1, vert}; // A, B, E, F
    for (const LandVertType* corner : verts)
        if (corner->depth == 0) {
            if (!(c >= pickRight && r >= pickBottom))
                *mask |= LANDCLIP_LEFT;
            return 0;
        }
    if (IsOutsideTile(verts, mouseX, mouseY))
        return 0;
    u32 row = (u32)(level.width + 1);
    i32 cx[4] = {(c - 1) * 1024, c * 1024, (c - 1) * 1024, c * 1024};
    i32 cy[4] = {(r - 1) * 1024, (r - 1) * 1024, r * 1024, r * 1024};
    i32 cz[4] = {level.heights[(r - 1) * row + c - 1], level.heights[(r - 1) * row + c], level.heights[r * row + c - 1],
                 level.heights[r * row + c]};
    static const int first[3] = {0, 2, 3}, second[3] = {0, 3, 1}; // A, E, F and A, F, B
    // Depth is negated distance, so the minimum is the farthest corner. The depth test must come
    // before PickCorners, because a hit there overwrites mouseMapPoint and would lose a nearer
    // pick. At equal depth the later tile wins.
    i32 d1 = std::min(std::min(verts[0]->depth, verts[2]->depth), verts[3]->depth);
    if (d1 >= mousePickDepth && PickCorners(verts, cx, cy, cz, first, mouseX, mouseY)) {
        mousePickDepth = d1;
        return 1;
    }
    // Ranked by the farthest of all four corners, as QueueTileFaces ranks its second face.
    i32 d2 = std::min(d1, verts[1]->depth);
    if (d2 < mousePickDepth || !PickCorners(verts, cx, cy, cz, second, mouseX, mouseY))
        return 0;
    mousePickDepth = d2;
    return 1;
}

// Scales the second column of the yaw and pitch matrix by the zoom distance: a zoom of 30 gives
// 3000 units. The offset's y is added where x and z are subtracted, and ProjectMapPoint negates y
// to match, so the ray runs from the eye back to the camera point.
void ComputeEyePoint()
{
    float d = (float)cameraZoom * 100.0f, z[16], x[16], m[16];
    MatRotateZ(z, (float)cameraYaw * -0.25f);
    MatRotateX(x, -cameraPitch);
    MatMultiply(m, z, x);
    eyeOffset = {m[1] * d + m[3], m[5] * d + m[7], m[9] * d + m[11]};
    eyePoint = {(float)cameraX - eyeOffset.x, (float)cameraY + eyeOffset.y, (float)cameraZ - eyeOffset.z};
}

void GetEyePoint(float eye[3])
{
    eye[0] = eyePoint.x, eye[1] = eyePoint.y, eye[2] = eyePoint.z;
}

// The point of the ray where one coordinate (0 x, 1 y) takes the value.
static RayPointType RayPointAt(int axis, float value)
{
    const float* from = &eyePoint.x;
    const float* to = &rayEnd.x;
    // The ends must differ on this axis; WalkRay passes the one the ray moves most in.
    float t = (value - from[axis]) / (to[axis] - from[axis]);
    return {eyePoint.x + (rayEnd.x - eyePoint.x) * t, eyePoint.y + (rayEnd.y - eyePoint.y) * t,
            eyePoint.z + (rayEnd.z - eyePoint.z) * t};
}

// The part of the ray in base <= coordinate <= base + 1024, in order of
// increasing coordinate.
static void ClipRaySlice(int axis, float base, RayPointType* segment, int direction)
{
    // Orders the ends by coordinate whichever way the ray runs. A ray from 1500 to 5000, cut at
    // base 2048, gives 2048 to 3072.
    const RayPointType& nearEnd = direction > 0 ? eyePoint : rayEnd;
    const RayPointType& farEnd = direction > 0 ? rayEnd : eyePoint;
    float lowest = (&nearEnd.x)[axis], highest = (&farEnd.x)[axis];
    segment[0] = lowest < base ? RayPointAt(axis, base) : nearEnd;
    segment[1] = base + 1024.0f < highest ? RayPointAt(axis, base + 1024.0f) : farEnd;
}

static RayPointType Minus(const RayPointType& a, const RayPointType& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

static float Dot(const RayPointType& a, const RayPointType& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// 0 no hit; 1 a hit where the offset in x is not less than that in y; 2 the other side.
static int RayISectTri(const RayPointType* tri, const RayPointType& start, i32* x, i32* y, i32* height)
{
    RayPointType e1 = Minus(tri[1], tri[0]), e2 = Minus(tri[2], tri[1]);
    RayPointType n = {e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x};
    float length = std::sqrt(Dot(n, n));
    n = {n.x / length, n.y / length, n.z / length};
    float k = Dot(n, rayDirection);
    if (k == 0.0f)
        return 0;
    float t = -(Dot(n, start) - Dot(n, tri[0])) / k;
    RayPointType hit = {start.x + rayDirection.x * t, start.y + rayDirection.y * t, start.z + rayDirection.z * t};
    // The first corner is the tile's low corner for both triangles, so this tests the whole tile,
    // with 16 units of slack at its borders.
    if (hit.x < tri[0].x - 16 || hit.x > tri[0].x + 1024 + 16 || hit.y < tri[0].y - 16 || hit.y > tri[0].y + 1024 + 16)
        return 0;
    *x = (i32)hit.x, *y = (i32)hit.y, *height = (i32)hit.z;
    // Tells the sides of the diagonal apart: an offset of (600, 200) gives 1, (200, 600) gives 2.
    // The outputs are written for either side, so they count only once RayISectTile reports a hit.
    return (i32)(hit.x - tri[0].x - 16) < (i32)(hit.y - tri[0].y - 16) ? 2 : 1;
}

static int RayISectTile(i32 tx, i32 ty, const RayPointType* segment, i32* x, i32* y, i32* height)
{
    u32 row = (u32)(level.width + 1);
    float h00 = level.heights[ty * row + tx], h10 = level.heights[ty * row + tx + 1];
    float h01 = level.heights[(ty + 1) * row + tx], h11 = level.heights[(ty + 1) * row + tx + 1];
    i32 highest = (i32)std::max(std::max(h00, h10), std::max(h01, h11));
    i32 lowest = (i32)std::min(std::min(h00, h10), std::min(h01, h11));
    i32 z0 = (i32)segment[0].z, z1 = (i32)segment[1].z;
    if ((z0 > highest && z1 > highest) || (z0 < lowest && z1 < lowest))
        return 0;
    float x0 = (float)(tx * 1024), y0 = (float)(ty * 1024);
    RayPointType first[3] = {{x0, y0, h00}, {x0 + 1024, y0, h10}, {x0 + 1024, y0 + 1024, h11}};
    if (RayISectTri(first, segment[0], x, y, height) == 1)
        return 1;
    RayPointType second[3] = {{x0, y0, h00}, {x0 + 1024, y0 + 1024, h11}, {x0, y0 + 1024, h01}};
    return RayISectTri(second, segment[0], x, y, height) == 2;
}

static int InRange(i32 value, i32 size)
{
    return value >= 0 && value < size;
}

// Walks the ray one slab of tiles at a time along the axis it moves most in.
static int WalkRay(int axis, i32* x, i32* y, i32* height)
{
    int other = 1 - axis;
    float from = (&eyePoint.x)[axis], to = (&rayEnd.x)[axis];
    i32 slabs = std::abs((i32)(to - from) >> 10);
    i32 step = to > from ? 1 : -1;
    i32 t = (i32)from >> 10;
    i32 size = axis == 0 ? level.width : level.height, across = axis == 0 ? level.height : level.width;
    for (i32 i = 0; i <= slabs; i++, t += step) {
        // Slabs off the map are passed over without ending the walk, since the eye may stand
        // outside and the ray enter later.
        if (!InRange(t, size))
            continue;
        RayPointType segment[2];
        ClipRaySlice(axis, (float)t * 1024.0f, segment, step);
        if (segment[0].z < segment[1].z)
            std::swap(segment[0], segment[1]);
        // The ray moves no farther across than along, so the tiles at the two ends cover its path
        // through the slab. The higher end is tried first.
        i32 s0 = (i32)(&segment[0].x)[other] >> 10, s1 = (i32)(&segment[1].x)[other] >> 10;
        i32 tx0 = axis == 0 ? t : s0, ty0 = axis == 0 ? s0 : t;
        if (InRange(s0, across) && RayISectTile(tx0, ty0, segment, x, y, height))
            return 1;
        i32 tx1 = axis == 0 ? t : s1, ty1 = axis == 0 ? s1 : t;
        if (s1 != s0 && InRange(s1, across) && RayISectTile(tx1, ty1, segment, x, y, height))
            return 1;
    }
    return 0;
}

int ProjectMapPoint(i32* x, i32* y, i32* height)
{
    float length = std::sqrt(Dot(eyeOffset, eyeOffset));
    if (length == 0.0f)
        return 0;
    rayDirection = {eyeOffset.x / length, eyeOffset.y / -length, eyeOffset.z / length};
    // The ray runs on past the camera point by 20000 units; ground beyond that is not found.
    float reach = (float)cameraZoom * 100.0f + 20000.0f;
    rayEnd = {eyePoint.x + rayDirection.x * reach, eyePoint.y + rayDirection.y * reach,
              eyePoint.z + rayDirection.z * reach};
    int axis = std::fabs(rayDirection.y) <= std::fabs(rayDirection.x) ? 0 : 1;
    return WalkRay(axis, x, y, height);
}
