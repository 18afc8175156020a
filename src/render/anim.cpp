/*
 * Moves the animated parts of units, sets objects to their animation frames and chooses texture
 * frames for drawing. A component is created with its limits, advanced by UpdateAnimatedComponent
 * at most once per game frame and read through ReadComponentAngle. An object's pose is its rest
 * shape with the vertices recorded for the frame laid over it. The texture selectors derive their
 * frame from the running frame counters plus the unit's guid, so units with different guids need
 * not blink in step.
 */
#include "render/anim.h"

#include "session/gamemsg.h"
#include "session/gameframe.h"
#include "session/mode.h"
#include "platform/debug.h"
#include "platform/mem.h"
#include "platform/trig.h"
#include "render/objdraw.h"
#include "render/objlib.h"
#include "render/qmt3d.h"
#include "unitinfo/unitinfo.h"
#include "unitinfo/weapon_type.h"
#include "world/level.h"
#include "world/units.h"

#include <algorithm>
#include <atomic>

AnimatedComponentType* CreateAnimatedComponent(const char* partName, i32 x, i32 y, i32 z, i32 startAngle,
                                               i32 minDegrees, i32 maxDegrees, u8 mode, i8 rate)
{
    AnimatedComponentType* component = (AnimatedComponentType*)AllocMem(sizeof(AnimatedComponentType),
                                                                        "Animated component", "anim", __LINE__);
    if (!component)
        return nullptr;
    component->object = qmtFindObject(partName);
    component->offsetX = ModelToWorld(x);
    component->offsetY = ModelToWorld(y);
    component->offsetZ = ModelToWorld(z);
    component->angle = startAngle;
    component->swing = startAngle;
    // Limits come in degrees and are stored in quarter degrees, so 90 becomes 360. startAngle is
    // stored unscaled and must already be in quarter degrees.
    component->minSwing = (i16)(minDegrees * 4);
    component->maxSwing = (i16)(maxDegrees * 4);
    component->mode = mode;
    component->rate = rate;
    // Differs from any frame count from 0 up, so the first update is not skipped.
    component->lastFrame = -1;
    return component;
}

// Wraps at most once, so the rate must be smaller than a full turn.
static i32 SpinAngle(i32 angle, i32 rate)
{
    angle += rate;
    if (angle < 0)
        angle += FULL_TURN;
    else if (angle >= FULL_TURN)
        angle -= FULL_TURN;
    return angle;
}

// Moves the swing by the rate, turning back at either limit.
static i32 SwingAngle(AnimatedComponentType* component)
{
    component->swing += component->rate;
    // With a minimum of -40, a swing of -38 and a rate of -4, the swing reaches -42, is set to -40
    // and the rate becomes 4.
    if (component->swing <= component->minSwing) {
        component->swing = component->minSwing;
        component->rate = (i8)-component->rate;
    }
    if (component->swing >= component->maxSwing) {
        component->swing = component->maxSwing;
        component->rate = (i8)-component->rate;
    }
    // The swing stays signed for the limit tests, and only the returned angle is wrapped: -40
    // becomes FULL_TURN - 40.
    return component->swing < 0 ? component->swing + FULL_TURN : component->swing;
}

void UpdateAnimatedComponent(AnimatedComponentType* component)
{
    // Components belong to a unit type, so many units may share one. This test keeps the speed the
    // same however often it is updated in a frame.
    if (component->lastFrame == gframecount)
        return;
    component->lastFrame = gframecount;
    // Only the angle is accessed atomically, so another thread can read it whole. The swing, rate
    // and lastFrame are plain fields and need a single updating thread.
    std::atomic_ref<i32> angle(component->angle);
    switch (component->mode) {
    case COMPONENT_SPIN:
        angle.store(SpinAngle(angle.load(std::memory_order_relaxed), component->rate), std::memory_order_relaxed);
        break;
    case COMPONENT_SWING:
        angle.store(SwingAngle(component), std::memory_order_relaxed);
        break;
    case COMPONENT_WIND:
        angle.store(WindAngle(), std::memory_order_relaxed);
        break;
    // Other modes keep the angle they have, such as one set by SetComponentAngle.
    default:
        break;
    }
}

i32 WindAngle()
{
    // Scaled by 4 like the swing limits, with the fraction dropped: 90.5 gives 362.
    return (i32)(windDirection * 4.0);
}

void SetComponentAngle(AnimatedComponentType* component, i32 angle)
{
    std::atomic_ref<i32>(component->angle).store(angle, std::memory_order_relaxed);
}

i32 ReadComponentAngle(const AnimatedComponentType* component)
{
    // atomic_ref is made on a non-const object, hence the cast. The load changes nothing.
    return std::atomic_ref<i32>(const_cast<i32&>(component->angle)).load(std::memory_order_relaxed);
}

void FreeAnimatedComponents()
{
    for (UnitInfoType& info : unitInfo) {
        for (AnimatedComponentType*& component : info.components) {
            FreeMem(component);
            component = nullptr;
        }
    }
}

// Counts from 0 after the list head and gives -1 for an unlisted object. It serves only the error
// message below.
static i32 ObjectNumber(const QmtObjectType* object)
{
    QmtObjectType* head = qmtGetObjectList();
    i32 number = 0;
    for (QmtObjectType* at = head ? head->next : nullptr; at && at != head; at = at->next, number++)
        if (at == object)
            return number;
    return -1;
}

static i32 ClampedFrame(const QmtObjectType* object, i32 frame)
{
    if (frame >= 0 && frame < object->frameCount)
        return frame;
    DebugPrintf("ERROR: Invalid frame number on '%s' (%d of %d)\n", object->name, frame, object->frameCount);
    // A negative frame becomes the first and one too high the last, so frame 7 of 5 becomes 4.
    return frame < 0 ? 0 : object->frameCount - 1;
}

static void SetVertex(QmtVertexType* vertices, const JplFrameRecordType& record)
{
    vertices[record.index] = QmtVertexType{record.x, record.y, record.z};
}

// SetObjectAnimFrame overwrites the vertices of an animated object, so its rest shape is read from
// the frame 0 records. An object with a single frame still has it in its vertices.
QmtVertexType RestVertex(const QmtObjectType* object, i32 index)
{
    if (object->frameCount <= 1)
        return object->vertices[index];
    JplFrameRecordType record = JplFrameRecord(object, 0, index);
    return QmtVertexType{record.x, record.y, record.z};
}

// The target array must have room for vertexCount vertices.
void PoseObjectCopy(const QmtObjectType* object, i32 frame, QmtVertexType* vertices)
{
    i32 n = object->vertexCount;
    if (object->frameCount <= 1) {
        // SetObjectAnimFrame passes the object's own array, which needs no copy onto itself.
        if (vertices != object->vertices)
            std::copy(object->vertices, object->vertices + n, vertices);
        return;
    }
    frame = ClampedFrame(object, frame);
    // A frame may record only some vertices. Starting from the rest shape keeps the others from
    // staying as an earlier frame left them.
    for (i32 i = 0; i < n; i++)
        vertices[i] = RestVertex(object, i);
    if (frame == 0)
        return;
    i32 count = JplFrameEntry(object, frame).count;
    if (count > n) {
        DebugPrintf("ERROR: Too many anim verts obj %d, frame %d of %d (%d of %d verts)\n", ObjectNumber(object), frame,
                    object->frameCount, count, n);
        count = n;
    }
    for (i32 i = 0; i < count; i++)
        SetVertex(vertices, JplFrameRecord(object, frame, i));
}

void SetObjectAnimFrame(QmtObjectType* object, i32 frame)
{
    PoseObjectCopy(object, frame, object->vertices);
}

// Gives 0 to 3: frame 10 with guid 7 is 17 & 3 = 1.
static u32 TextureCycle(i32 frame, u32 guid)
{
    return ((u32)frame + guid) & 3;
}

static int IsWorking(const UnitType* unit)
{
    return unit->action == KRMSG_ORDER || unit->savedAction == KRMSG_ORDER;
}

void SelectCycledTextureFrame(UnitType* unit)
{
    // Landed units cycle through frames 0 to 7 and the others through 8 to 11, each on its own
    // counter.
    if (unit->flags & UNIT_LANDED)
        objectTextureFrame = (i32)(((u32)framecount + unit->guid) & 7);
    else
        objectTextureFrame = (i32)TextureCycle(gframecount, unit->guid) + 8;
}

static i32 WorkingFrame(const UnitType* unit)
{
    // Frame 0 means idle. A working unit runs through 1 to 4, changing every fourth game frame.
    return IsWorking(unit) ? (i32)TextureCycle(gframecount >> 2, unit->guid) + 1 : 0;
}

static i32 LightFrame(const UnitType* unit)
{
    return (i32)TextureCycle(framecount >> 1, unit->guid) + 1;
}

void SelectWorkingTextureFrame(UnitType* unit)
{
    objectTextureFrame = WorkingFrame(unit);
}

enum : i32 { FIRST_LIGHT_POLYGON = 54, LAST_LIGHT_POLYGON = 71, PAD_LIGHT_POLYGONS = 3 };

i32 SelectLightPolyFrame(i32 polygon, UnitType* unit)
{
    static const u8 slotBits[] = {0x20, 4, 0x10, 2, 8, 1};
    if (polygon < FIRST_LIGHT_POLYGON || polygon > LAST_LIGHT_POLYGON)
        return 0;
    // The 18 light polygons form six groups of three, one for each bit: polygon 60 gives (60 - 54)
    // / 3 = 2, which is bit 0x10.
    u8 bit = slotBits[(polygon - FIRST_LIGHT_POLYGON) / PAD_LIGHT_POLYGONS];
    return unit->padBits & bit ? LightFrame(unit) : 0;
}

i32 SelectLightOrWorkFrame(i32 polygon, UnitType* unit)
{
    // The first three polygons light up when any pad bit is set, and the rest show whether the
    // unit is working.
    if (polygon < PAD_LIGHT_POLYGONS)
        return unit->padBits ? LightFrame(unit) : 0;
    return WorkingFrame(unit);
}

enum : i32 { FIRST_MOUNT_POLYGON = 72, LAST_MOUNT_POLYGON = 83, HIDDEN_POLYGON = -1 };

i32 CheckWeaponMountPoly(i32 polygon, UnitType* unit)
{
    // The weapon system whose ammunition each pair of polygons from 72 on shows.
    static const u8 systemOfPair[] = {4, 2, 0, 1, 3, 5};
    if (polygon < FIRST_MOUNT_POLYGON || polygon > LAST_MOUNT_POLYGON)
        return 0;
    // Polygon 77 gives (77 - 72) / 2 = 2, which is weapon system 0.
    i32 system = systemOfPair[(polygon - FIRST_MOUNT_POLYGON) / 2];
    const WeaponSystemType* weapon = unitInfo[unit->type].weaponSystems[system];
    if (!weapon)
        return 0;
    i32 reload = unit->reload[system];
    i32 sum = weapon->reloadTime + weapon->aimDelay;
    // The ammunition shows only in part of the reload. With a reload time of 40 and an aim delay
    // of 10, it is visible from 20 to 50 and hidden outside that range.
    return reload > sum || reload < sum - 3 * (weapon->reloadTime >> 2) ? HIDDEN_POLYGON : 0;
}
