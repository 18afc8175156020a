/*
 * Eases a walker from its current animation frame into its stop pose by moving the object's
 * vertices in place. Vertices past the buffer's size keep the current frame's pose.
 */
#include "render/walker.h"

#include "render/anim.h"
#include "unitinfo/model_type.h"
#include "world/units.h"
#include "world/walker.h"

#include <algorithm>

static QmtVertexType walkerBlendBuffer[WALKER_BLEND_VERTICES];

void BlendWalkerFrames(QmtObjectType* object, UnitType* unit)
{
    i32 base, steps;
    GetWalkerStopBlend(unit->type, &base, &steps);
    i32 n = std::min(object->vertexCount, (i32)WALKER_BLEND_VERTICES);
    SetObjectAnimFrame(object, base);
    // The stop pose must be copied out before the object is posed again.
    std::copy(object->vertices, object->vertices + n, walkerBlendBuffer);
    SetObjectAnimFrame(object, unit->animFrame);
    // With 4 steps and k = 1, a coordinate of 100 whose stop value is 20 becomes 100 - 80 / 4 =
    // 80; k equal to steps reaches the stop pose.
    i32 k = unit->animCount - base;
    for (i32 i = 0; i < n; i++) {
        QmtVertexType& v = object->vertices[i];
        const QmtVertexType& stop = walkerBlendBuffer[i];
        v.x += (stop.x - v.x) * k / steps;
        v.y += (stop.y - v.y) * k / steps;
        v.z += (stop.z - v.z) * k / steps;
    }
}
