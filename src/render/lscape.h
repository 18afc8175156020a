// The landscape: the view matrix and projections, the window of terrain
// vertices around the view centre, the tile pass and picking.
#pragma once

#include "platform/types.h"

enum : int {
    LAND_VERTS_SIDE = 129,
    LAND_VERT_COUNT = LAND_VERTS_SIDE * LAND_VERTS_SIDE,
    LAND_MASK_SLACK = 2048,
    LAND_WINDOW_HALF = 14,
    LAND_TEXTURE_EXTENT = 32,
    // Depths beyond which objects are not drawn and the ground is in full fog.
    NEAR_OBJECT_LIMIT = -15000,
    DISTANCE_FOG_START = -13000,
    NO_PICK_DEPTH = -16777215,
};

// Clip-code bits of a projected vertex against viewRect.
enum : u8 { LANDCLIP_LEFT = 1, LANDCLIP_RIGHT = 2, LANDCLIP_ABOVE = 4, LANDCLIP_BELOW = 8 };

struct MapPointType {
    i32 x, y, height;
};

// Depth is the negated view-space y; 0 marks a point that cannot be drawn.
struct LandVertType {
    i32 x, y, depth;
};

// The ground point under the mouse; x is -1 when there is none.
extern MapPointType mouseMapPoint;
extern i32 mousePickDepth;
// The ground point on the line of sight through the view centre.
extern MapPointType pickedMapPoint;
extern i32 landWindowSize;

// The projected window, row after row, x1 - x0 + 2 vertices a row.
extern LandVertType* landVerts;
extern u8* landVertMask;
extern i32 landTexExtent;

extern float cameraDistance, focalScale;
// World to view, three rows of four.
extern float viewMatrix[12];
extern i32 viewHalfWidth, viewHalfHeight;

// The tile box grown by GetVisibleTileBounds.
extern i32 visibleTileLeft, visibleTileTop, visibleTileRight, visibleTileBottom;

// Allocates the vertex window and fills the wave table; 0 when out of memory.
int SetupLandscapeBuffers();
void FreeLandscapeBuffers();
// The level's bookkeeping before a view is drawn.
void UpdateLevelDisplay();
// Projects and queues the window of tiles around the view centre.
void DrawLandscape();
void SetupLandscapeView(i32 x0, i32 y0, i32 x1, i32 y1);
void TransformLandscapeVerts(i32 x0, i32 y0, i32 x1, i32 y1);
void TransformLandscapeVertsNoPick(i32 x0, i32 y0, i32 x1, i32 y1);

void ProjectPoint(float x, float y, float z, const float* matrix, i32* sx, i32* sy, i32* depth);
void ProjectLandscapePoint(float x, float y, float z, const float* matrix, i32* sx, i32* sy, i32* depth);
i32 PointDepth(float x, float y, float z, const float* matrix);
// A view-space extent in screen pixels at the depth.
void ProjectPointAtDepth(float w, float h, i32 depth, i32* sw, i32* sh);
void EmptyLandscapeHook();
void GetVisibleTileBounds(i32 x0, i32 y0, i32 x1, i32 y1);

// Queues two triangles for every visible tile of the projected window.
void DrawLandscapeTiles(i32 x0, i32 y0, i32 x1, i32 y1);
// The shade of a ground corner this far from the eye: full fog beyond the
// near limit, fading in over the span before it.
i32 DistanceFogShade(i32 shade, i32 depth);
// Fills the view window with the fog colour behind everything.
void QueueFogBackground();

// Forgets the last pick; the window is the one the vertex pass projects.
void ResetMousePick(i32 x0, i32 y0, i32 x1, i32 y1);
// The mouse pick of the tile whose lower-right corner is vertex (c, r),
// just projected into vert with its clip code in mask; stride is the
// window's row of vertices.
int PickInTile(u8* mask, const LandVertType* vert, i32 stride, i32 c, i32 r, i32 mouseX, i32 mouseY);
int PickInTriangle(i32 px, i32 py, const i32* sx, const i32* sy, const i32* wx, const i32* wy, const i32* wz);
void ComputeEyePoint();
// The eye of the current view, in world units.
void GetEyePoint(float eye[3]);
// The ground point on the line of sight through the view centre; 0 when
// the line leaves the map first.
int ProjectMapPoint(i32* x, i32* y, i32* height);
