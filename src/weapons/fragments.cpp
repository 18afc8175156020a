/*
 * Keeps model debris in a circular list around a dummy head, from spawning to removal.
 * SpawnObjectFragments copies single faces out of a model, PollFragments moves them until they
 * have lain on the ground long enough, and DrawFragments projects the visible ones and queues them
 * for the rasterizer. InitFragments has to run first; while the head is null, spawning, polling,
 * drawing and counting do nothing. Functions that walk or change the list hold the mutex, while
 * the static helpers Unlink, Append and MoveFragment expect their caller to hold it.
 */
#include "weapons/fragments.h"

#include "platform/debug.h"
#include "platform/matrix.h"
#include "platform/mem.h"
#include "render/anim.h"
#include "render/lscape.h"
#include "render/objdraw.h"
#include "render/raster/pelvane.h"
#include "world/fog.h"
#include "world/heights.h"
#include "world/level.h"

#include <algorithm>
#include <climits>
#include <mutex>

FragmentType* fragmentList;

static std::mutex fragmentMutex;

enum : i32 {
    FIXED_DRAW = 398623,
    FRAGMENT_GRAVITY = 12,
    SCREEN_MIN = -1000,
    SCREEN_MAX = 2000,
    FRAGMENT_FOG_LIMIT = -16024,
    FRAGMENT_FOG_START = -13000,
    FRAGMENT_FOG_RANGE = 2000,
    FRAGMENT_BASE_SHADE = 15,
    FRAGMENT_FULL_FOG = 31,
};

int InitFragments()
{
    fragmentList = (FragmentType*)AllocMem(sizeof(FragmentType), "Fragment list dummy head", __FILE__, __LINE__);
    if (!fragmentList) {
        DebugPrintf("InitFragments: Out of memory for fragment list dummy head\n");
        return 0;
    }
    *fragmentList = FragmentType{};
    // An empty list is a head linked to itself, so linking and unlinking need no null checks.
    fragmentList->next = fragmentList->prev = fragmentList;
    return 1;
}

// Frees the fragment as well, so a caller walking the list must read next beforehand. The mutex
// must already be held, and the head must not be passed, or the loops lose their end mark.
static void Unlink(FragmentType* fragment)
{
    fragment->prev->next = fragment->next;
    fragment->next->prev = fragment->prev;
    FreeMem(fragment);
}

void FreeFragments()
{
    if (!fragmentList)
        return;
    std::lock_guard<std::mutex> lock(fragmentMutex);
    while (fragmentList->next != fragmentList)
        Unlink(fragmentList->next);
    FreeMem(fragmentList);
    fragmentList = nullptr;
}

// For callers outside the lock. Code already holding the mutex has to use Unlink, because a
// std::mutex cannot be locked twice by one thread.
void RemoveFragment(FragmentType* fragment)
{
    std::lock_guard<std::mutex> lock(fragmentMutex);
    Unlink(fragment);
}

i32 CountFragments()
{
    if (!fragmentList)
        return 0;
    std::lock_guard<std::mutex> lock(fragmentMutex);
    i32 count = 0;
    for (FragmentType* at = fragmentList->next; at != fragmentList; at = at->next)
        count++;
    return count;
}

// The face's corners at frame 0; 0 for a face the object cannot give.
static int CopyFace(FragmentType* fragment, const QmtObjectType* object, const QmtPolyType* poly)
{
    i32 n = poly->vertexCount;
    // The corner arrays hold FRAGMENT_CORNERS entries, and fewer than three corners make no face.
    if (n < 3 || n > FRAGMENT_CORNERS)
        return 0;
    fragment->face = *poly;
    fragment->cornerCount = n;
    for (i32 i = 0; i < n; i++) {
        i32 index = poly->vertices[i].index;
        // A failure here leaves the fragment half filled; it is not in the list yet, and the
        // caller frees it.
        if (index >= object->vertexCount)
            return 0;
        fragment->corners[i] = RestVertex(object, index);
        // The copied face now points into the fragment's own corners, so it no longer depends on
        // the model's vertex numbering.
        fragment->face.vertices[i].index = (u16)i;
    }
    return 1;
}

// Adds at the tail, just before the head. The caller holds the mutex.
static void Append(FragmentType* fragment)
{
    fragment->prev = fragmentList->prev;
    fragment->next = fragmentList;
    fragmentList->prev->next = fragment;
    fragmentList->prev = fragment;
}

void SpawnObjectFragments(const QmtObjectType* object, i32 frameCount, i32 spread, i32 x, i32 y, i32 z, i32 vx, i32 vy,
                          i32 vz, i32 tumble, u8 teamColour)
{
    (void)frameCount;
    if (!object || !object->polygons || !fragmentList)
        return;
    // A negative spread counts as 0, which keeps both divisors below at 1 or more.
    i32 s = std::max(spread, 0);
    // Spread 100 gives 398623 % 26 - 12 = 5 for side and 398623 % 51 + 50 = 57 for rise; when
    // tumbling, rise is 5 too.
    i32 side = FIXED_DRAW % (s / 4 + 1) - s / 8;
    i32 rise = tumble ? side : FIXED_DRAW % (s / 2 + 1) + s / 2;
    i32 faces = std::min<i32>(object->polygonCount, FRAGMENT_FACE_LIMIT);
    std::lock_guard<std::mutex> lock(fragmentMutex);
    // A model of 40 faces is cut to 32 and gives at most 16 fragments. A failed allocation or an
    // unusable face costs only that one piece.
    for (i32 face = 0; face < faces; face += 2) {
        FragmentType* fragment = (FragmentType*)AllocMem(sizeof(FragmentType), "Object Fragment", __FILE__, __LINE__);
        if (!fragment)
            continue;
        *fragment = FragmentType{};
        if (!CopyFace(fragment, object, &object->polygons[face])) {
            FreeMem(fragment);
            continue;
        }
        fragment->x = x, fragment->y = y, fragment->z = z;
        fragment->vx = vx + side, fragment->vy = vy + side, fragment->vz = vz + rise;
        fragment->spinPitch = fragment->spinRoll = fragment->spinHeading = (i8)side;
        fragment->teamColour = teamColour;
        Append(fragment);
    }
}

static void MoveFragment(FragmentType* fragment)
{
    // The count is 1 in the frame of landing and goes up by one each poll, so the fragment is
    // removed on the fifth poll after it. It must not be touched once Unlink has run.
    if (fragment->landed) {
        fragment->landed++;
        if (fragment->landed > FRAGMENT_LANDED_FRAMES)
            Unlink(fragment);
        return;
    }
    fragment->x += fragment->vx, fragment->y += fragment->vy, fragment->z += fragment->vz;
    fragment->pitch += fragment->spinPitch;
    fragment->roll += fragment->spinRoll;
    fragment->heading += fragment->spinHeading;
    i32 ground = GetGroundHeight(&level, fragment->x, fragment->y);
    // Only a fragment below the ground lands; it is put back on the surface so that it lies there
    // visibly.
    if (fragment->z < ground) {
        fragment->z = ground;
        fragment->landed = 1;
    } else {
        fragment->vz -= FRAGMENT_GRAVITY;
    }
}

void PollFragments()
{
    if (!fragmentList)
        return;
    std::lock_guard<std::mutex> lock(fragmentMutex);
    for (FragmentType *at = fragmentList->next, *next; at != fragmentList; at = next) {
        // Read before the move, which may free the fragment.
        next = at->next;
        MoveFragment(at);
    }
}

// A tile off the map is never seen and its fog is not looked up.
static int IsOnSeenTile(i32 x, i32 y)
{
    // Tiles are 1024 units wide, so x 2500 lies in tile 2. Negative coordinates need their own
    // test, since shifted they would still be below the map size.
    if (x < 0 || y < 0 || (x >> 10) >= level.width || (y >> 10) >= level.height)
        return 0;
    return TileFogState(x, y, FOG_VISIBLE) != 0;
}

// Combines the fragment's rotation, its place in the world and the view into one matrix for
// projecting model corners. Angles are divided by 4 to give degrees.
static void BuildFragmentMatrix(const FragmentType* fragment, float* matrix)
{
    float a[16], b[16], m[16];
    MatTranslate(a, (float)fragment->x, (float)fragment->y, (float)fragment->z);
    MatFromAngles(b, (float)-fragment->pitch / 4.0f, (float)fragment->roll / 4.0f, (float)-fragment->heading / 4.0f);
    MatMultiply(m, a, b);
    // The view matrix has only 12 values, so the last row 0 0 0 1 is added to make it fit the 4 by
    // 4 multiplication.
    std::copy(viewMatrix, viewMatrix + 12, a);
    a[12] = a[13] = a[14] = 0.0f;
    a[15] = 1.0f;
    MatMultiply(b, a, m);
    std::copy(b, b + 12, matrix);
}

static u8 FragmentFaceFlags(const QmtPolyType* face)
{
    return (u8)((face->flags & QMTPOLY_TWO_SIDED ? RASTER_TWOSIDED : 0) |
                (face->flags & QMTPOLY_TRANSPARENT ? RASTER_KEYED : 0));
}

static void DrawFragment(const FragmentType* fragment)
{
    const QmtPolyType* face = &fragment->face;
    // Faces with a team texture are not drawn as debris.
    if (IsTeamTexture(face->texture))
        return;
    float matrix[12];
    BuildFragmentMatrix(fragment, matrix);
    i32 n = fragment->cornerCount, sx[FRAGMENT_CORNERS], sy[FRAGMENT_CORNERS], nearest = INT_MIN;
    for (i32 i = 0; i < n; i++) {
        // Corners are taken in reverse order; the texture coordinates further down use the same
        // reversal and must stay matched to it.
        const QmtVertexType& c = fragment->corners[n - 1 - i];
        i32 depth;
        ProjectPointMatrix((float)c.x, (float)c.y, (float)c.z, matrix, &sx[i], &sy[i], &depth);
        // One corner with depth 0 or far outside the screen drops the whole face, as nothing is
        // clipped here.
        if (!depth || sx[i] < SCREEN_MIN || sx[i] > SCREEN_MAX || sy[i] < SCREEN_MIN || sy[i] > SCREEN_MAX)
            return;
        // Depths in view are negative, so the largest is the nearest corner.
        nearest = std::max(nearest, depth);
    }
    if (nearest < FRAGMENT_FOG_LIMIT)
        return;
    // Taken only after the rejections above, so that no face is claimed and then left unfilled.
    RasterFaceType* out = getNextFace();
    if (!out)
        return;
    i32 shade = FRAGMENT_BASE_SHADE;
    out->flags = FragmentFaceFlags(face);
    if (nearest < FRAGMENT_FOG_START) {
        // At depth -14000 the shade is 15 + 1000 * 16 / 2000 = 23. It reaches its cap of 31 at
        // -15000, before the face disappears beyond -16024.
        shade = std::min<i32>(FRAGMENT_FULL_FOG, shade + (-nearest + FRAGMENT_FOG_START) * 16 / FRAGMENT_FOG_RANGE);
        out->flags |= RASTER_SHADED;
    }
    out->vertexCount = (u8)n;
    out->texture = face->texture;
    for (i32 i = 0; i < n; i++) {
        const QmtPolyVertexType& corner = face->vertices[n - 1 - i];
        out->vertices[i] = RasterVertexType{
            RasterScreenCoordinate(sx[i]), RasterScreenCoordinate(sy[i]), corner.u, corner.v, (u16)shade, 0, 0};
    }
    if (face->texture)
        out->flags |= RASTER_TEXTURED;
    else
        out->vertices[0].v = PackColour(face->red, face->green, face->blue);
    out->depthKey = (u16)PointDepth((float)fragment->x, (float)fragment->y, (float)fragment->z, viewMatrix);
    queueFace(out, FACEQUEUE_SORTED);
}

void DrawFragments()
{
    if (!fragmentList)
        return;
    // Held for the whole walk, so that polling cannot free a fragment while it is being drawn.
    std::lock_guard<std::mutex> lock(fragmentMutex);
    for (FragmentType* at = fragmentList->next; at != fragmentList; at = at->next)
        if (IsOnSeenTile(at->x, at->y))
            DrawFragment(at);
}
