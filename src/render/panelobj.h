// Single 3D objects drawn outside the level view (panels and menu icons):
// their own small camera, projection and face order.
#pragma once

#include "platform/types.h"

struct QmtObjectType;
struct TextureType;

enum : i32 {
    PANEL_CENTRE_X = 292,
    PANEL_CENTRE_Y = 240,
    PANEL_FOCAL_LENGTH = 1024,
    PANEL_FAR_LIMIT = -30000,
    PANEL_UNSCALED = 256,
};

// The screen point the camera looks through.
extern i32 panelCentreX, panelCentreY;

// Camera space: x right, y along the sight line (in front is negative), z
// up. Depth 0 for a point farther than the far limit.
void ProjectPanelPoint(float x, float y, float z, const float* matrix, i32* screenX, i32* screenY, i32* depth);

// Queues the object's faces at (x, y, z), angles in quarter degrees, scales
// in 256ths, in the stored order of its heading's quadrant, numbering them
// from firstFace; returns the next number. The extra matrix (4x4, or null)
// acts first, in object space. Team-textured faces are left out unless
// drawTeamFaces is set. The caller resets and renders the face queue.
i32 PlotObject(QmtObjectType* object, i32 x, i32 y, i32 z, i32 angle1, i32 angle2, i32 angle3, i32 firstFace,
               i32 ignored1, i32 ignored2, i32 scaleX, i32 scaleY, i32 scaleZ, const float* extraMatrix, i32 ignored3,
               i32 drawTeamFaces = 0);

// The same about another screen centre, team faces off.
i32 PlotObjectAt(QmtObjectType* object, i32 centreX, i32 centreY, i32 x, i32 y, i32 z, i32 angle1, i32 angle2,
                 i32 angle3, i32 firstFace, i32 ignored, i32 scaleX, i32 scaleY, i32 scaleZ, const float* extraMatrix);

// One screen-aligned textured rectangle (or a flat one for a null texture).
void PlotSprite(TextureType* texture, i32 x, i32 y, i32 halfWidth, i32 halfHeight, i32 depthKey, i32 mirrored);

// The face list an object shows at heading angle3 (quarter degrees).
i32 PanelSortList(i32 angle3);
