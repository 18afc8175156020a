/*
 * Sets up the camera for a frame, projects the landscape's vertices to the screen and finds which
 * tiles may be visible. DrawLandscape chooses a window of tiles around the picked map point;
 * SetupLandscapeView then builds the matrix and scales, has landVerts and landVertMask filled, and
 * draws the tiles. Both arrays hold the current window row by row, so code reading them must use
 * the same window bounds. The projection functions use cameraDistance, focalScale and the view
 * centre, which must be set beforehand.
 */
#include "render/lscape.h"

#include "session/globals.h"
#include "session/mode.h"
#include "platform/debug.h"
#include "platform/matrix.h"
#include "platform/mem.h"
#include "render/engine.h"
#include "render/viewlayers.h"
#include "session/camera.h"
#include "ui/cursor.h"
#include "world/fog.h"
#include "world/heights.h"
#include "world/level.h"

#include <algorithm>
#include <climits>
#include <cmath>

MapPointType pickedMapPoint;
i32 landWindowSize;
LandVertType* landVerts;
u8* landVertMask;
i32 landTexExtent;
float cameraDistance, focalScale;
float viewMatrix[12];
i32 viewHalfWidth, viewHalfHeight;
i32 visibleTileLeft, visibleTileTop, visibleTileRight, visibleTileBottom;

int SetupLandscapeBuffers()
{
    mouseMapPoint = {-1, -1, 0};
    mousePickDepth = NO_PICK_DEPTH;
    pickedMapPoint = {};
    landTexExtent = LAND_TEXTURE_EXTENT;
    landVerts = (LandVertType*)AllocMem(LAND_VERT_COUNT * sizeof(LandVertType), "Landscape vert buffer", __FILE__,
                                        __LINE__);
    if (!landVerts) {
        DebugPrintf("SetupEngine: Out of memory for lverts\n");
        return 0;
    }
    landVertMask = (u8*)AllocMem(LAND_VERT_COUNT + LAND_MASK_SLACK, "Landscape vert mask buffer", __FILE__, __LINE__);
    if (!landVertMask) {
        DebugPrintf("SetupEngine: Out of memory for lvmask\n");
        return 0;
    }
    FillWaveTable();
    return 1;
}

void FreeLandscapeBuffers()
{
    FreeMem(landVertMask);
    landVertMask = nullptr;
    FreeMem(landVerts);
    landVerts = nullptr;
}

void UpdateLevelDisplay()
{
    UpdateVisibility();
    UpdateFogShade();
    if (viewLayers.levelShown)
        viewLayers.levelShown();
}

void DrawLandscape()
{
    // Frame 2 starts the camera halfway between the level's lowest and highest ground.
    if (framecount == 2)
        cameraZ = (level.minHeight + level.maxHeight) >> 1;
    ComputeEyePoint();
    // In a playback the point is not worked out from the camera here. A failed projection keeps
    // the previous point, so the window stays where it was.
    if (cameraMovedFrame && recordMode != RECORD_PLAYBACK) {
        MapPointType hit;
        if (ProjectMapPoint(&hit.x, &hit.y, &hit.height))
            pickedMapPoint = hit;
        else
            DebugPrintf("-*- ProjectMapPoint failed -*-\n");
    }
    // A tile is 1024 map units wide, so x = 5000 lies in tile 4.
    i32 fx = pickedMapPoint.x >> 10, fy = pickedMapPoint.y >> 10;
    landWindowSize = 2 * LAND_WINDOW_HALF;
    // The bounds are inclusive tile numbers cut off at the level's edges, so a window near an edge
    // is smaller rather than shifted.
    i32 x0 = std::max(fx - LAND_WINDOW_HALF, 0), x1 = std::min(fx + LAND_WINDOW_HALF, level.width - 1);
    i32 y0 = std::max(fy - LAND_WINDOW_HALF, 0), y1 = std::min(fy + LAND_WINDOW_HALF, level.height - 1);
    SetupLandscapeView(x0, y0, x1, y1);
}

static void BuildViewMatrix()
{
    float a[16], b[16], c[16];
    MatRotateX(a, -cameraPitch);
    MatRotateZ(b, (float)cameraYaw * -0.25f);
    MatMultiply(c, a, b);
    MatScale(a, 1.0f, -1.0f, 1.0f);
    MatMultiply(b, a, c);
    MatTranslate(a, (float)-cameraX, (float)-cameraY, (float)-cameraZ);
    MatMultiply(c, b, a);
    // Three rows of four are enough, as Row reads a rotation and an offset from each and no fourth
    // row is used.
    for (int i = 0; i < 12; i++)
        viewMatrix[i] = c[i];
}

void SetupLandscapeView(i32 x0, i32 y0, i32 x1, i32 y1)
{
    cameraDistance = (float)cameraZoom * 100.0f;
    BuildViewMatrix();
    // The scale follows the view's width: 486 gives 2048 and 243 gives 1024, so a smaller view
    // shows the same width of land.
    focalScale = ((float)viewWidth / 486.0f) * 2048.0f;
    viewHalfWidth = viewWidth >> 1;
    viewHalfHeight = viewHeight >> 1;
    TransformLandscapeVerts(x0, y0, x1, y1);
    DrawLandscapeTiles(x0, y0, x1, y1);
}

// Towards zero, held inside the i32 range for points far off screen.
static i32 Truncate(float value)
{
    // Written as a negated test so that NaN fails it too and becomes 0; converting NaN or an
    // out-of-range float to an integer is undefined in C++.
    if (!(value > (float)INT_MIN))
        return value != value ? 0 : INT_MIN;
    if (value >= 2147483648.0f)
        return INT_MAX;
    return (i32)value;
}

static float Row(const float* matrix, int row, float x, float y, float z)
{
    const float* m = matrix + 4 * row;
    return m[0] * x + m[1] * y + m[2] * z + m[3];
}

static i32 DepthOf(float vy)
{
    i32 depth = Truncate(-vy);
    // Depth 0 is what the projection functions return for a point that is refused, so a real depth
    // of 0 is moved to 1.
    return depth ? depth : 1;
}

// The centre moved by the offset, held inside the i32 range.
static i32 OffsetFromCentre(i32 centre, i64 offset)
{
    // Added in 64 bits, since an offset already at the i32 limit would overflow when the centre is
    // added.
    i64 value = centre + offset;
    return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : (i32)value;
}

static void ScreenPoint(float vx, float vy, float vz, i32* sx, i32* sy)
{
    // vy + cameraDistance is the distance in front of the eye. The vertical offset is negated
    // below because screen rows count downwards.
    float s = (1.0f / (vy + cameraDistance)) * focalScale;
    *sx = OffsetFromCentre(viewCentreX, Truncate(vx * s));
    *sy = OffsetFromCentre(viewCentreY, -(i64)Truncate(vz * s));
}

void ProjectPoint(float x, float y, float z, const float* matrix, i32* sx, i32* sy, i32* depth)
{
    float vx = Row(matrix, 0, x, y, z), vy = Row(matrix, 1, x, y, z), vz = Row(matrix, 2, x, y, z);
    ScreenPoint(vx, vy, vz, sx, sy);
    *depth = vy < (float)NEAR_OBJECT_LIMIT ? 0 : DepthOf(vy);
}

void ProjectLandscapePoint(float x, float y, float z, const float* matrix, i32* sx, i32* sy, i32* depth)
{
    float vy = Row(matrix, 1, x, y, z);
    // At or behind the eye the division would fail or mirror the point. The screen position is
    // left unwritten, so callers must test the depth or set it beforehand, as ProjectWindow does
    // by clearing the vertex.
    if (vy <= -cameraDistance) {
        *depth = 0;
        return;
    }
    ScreenPoint(Row(matrix, 0, x, y, z), vy, Row(matrix, 2, x, y, z), sx, sy);
    *depth = DepthOf(vy);
}

i32 PointDepth(float x, float y, float z, const float* matrix)
{
    float vy = Row(matrix, 1, x, y, z);
    return vy > 30000.0f || vy < -30000.0f ? 0 : DepthOf(vy);
}

void ProjectPointAtDepth(float w, float h, i32 depth, i32* sw, i32* sh)
{
    // Depth is -vy, so this is the same scale as in ScreenPoint, applied to a size instead of a
    // position.
    float s = (1.0f / (cameraDistance - (float)depth)) * focalScale;
    *sw = Truncate(std::floor(w * s));
    *sh = Truncate(std::floor(h * s));
}

static u8 ClipCode(const LandVertType* vert)
{
    return (u8)((vert->x < viewRect.left ? LANDCLIP_LEFT : 0) | (vert->x > viewRect.right ? LANDCLIP_RIGHT : 0) |
                (vert->y < viewRect.top ? LANDCLIP_ABOVE : 0) | (vert->y > viewRect.bottom ? LANDCLIP_BELOW : 0));
}

// The vertex height with the water wave of this frame.
static float WavedHeight(i32 c, i32 r)
{
    // The heights are stored per tile corner, so a row has one more entry than the level has
    // tiles.
    u32 index = (u32)r * (u32)(level.width + 1) + (u32)c;
    i32 h = level.heights[index];
    // The phase shifts with position and moves on by 4 a frame, repeating every 64 frames. Column
    // 1, row 2 at frame 10 gives 32 + 128 + 40 = 200.
    u32 k = ((u32)c * 32 + (u32)r * 64 + (u32)framecount * 4) & 255;
    u8 water = level.lighting[index] & 0xC0;
    if (water == LIGHTING_WATER_EDGE)
        h += waveTable[k] >> 1;
    else if (water == LIGHTING_OPEN_WATER)
        h += waveTable[k];
    return (float)h;
}

static void ProjectWindow(i32 x0, i32 y0, i32 x1, i32 y1, int pick)
{
    // Tiles x0 to x1 need one more corner than there are tiles: 3 to 5 is three tiles and 5 - 3 +
    // 2 = 4 corners.
    i32 stride = x1 - x0 + 2;
    LandVertType* vert = landVerts;
    u8* mask = landVertMask;
    for (i32 r = y0; r <= y1 + 1; r++)
        for (i32 c = x0; c <= x1 + 1; c++, vert++, mask++) {
            *vert = {};
            ProjectLandscapePoint((float)(c * 1024), (float)(r * 1024), WavedHeight(c, r), viewMatrix, &vert->x,
                                  &vert->y, &vert->depth);
            *mask = ClipCode(vert);
            if (pick)
                PickInTile(mask, vert, stride, c, r, mouse.x, mouse.y);
        }
}

void TransformLandscapeVerts(i32 x0, i32 y0, i32 x1, i32 y1)
{
    ResetMousePick(x0, y0, x1, y1);
    // The pick is reset first, and tested only while the mouse is left of the play area's right
    // edge.
    ProjectWindow(x0, y0, x1, y1, mouse.x < playAreaWidth);
}

void TransformLandscapeVertsNoPick(i32 x0, i32 y0, i32 x1, i32 y1)
{
    ProjectWindow(x0, y0, x1, y1, 0);
}

void EmptyLandscapeHook()
{
}

void GetVisibleTileBounds(i32 x0, i32 y0, i32 x1, i32 y1)
{
    // Must match the stride ProjectWindow used, so the bounds passed have to be those of the last
    // projection.
    i32 stride = x1 - x0 + 2;
    for (i32 r = y0; r <= y1; r++)
        for (i32 c = x0; c <= x1; c++) {
            const u8* a = landVertMask + (r - y0) * stride + (c - x0);
            // A bit left after the AND means that all four corners lie beyond the same side, so
            // the tile cannot show. Corners off to the left and to the right share no bit, and the
            // tile is kept.
            if (a[0] & a[1] & a[stride] & a[stride + 1])
                continue;
            // The bounds are only widened, so they must be reset before the first call of a new
            // search.
            visibleTileLeft = c < visibleTileLeft ? c : visibleTileLeft;
            visibleTileTop = r < visibleTileTop ? r : visibleTileTop;
            visibleTileRight = c > visibleTileRight ? c : visibleTileRight;
            visibleTileBottom = r > visibleTileBottom ? r : visibleTileBottom;
        }
}
