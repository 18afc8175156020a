#include "render/anim.h"

#include "game/gamethread.h"
#include "platform/mem.h"
#include "render/qmt3d.h"
#include "unitinfo/unitinfo.h"
#include "weapons/weapons.h"
#include "world/level.h"

#include <atomic>

AnimatedComponentType* CreateAnimatedComponent(const char* partName, i32 x, i32 y, i32 z, i32 startAngle,
                                               i32 minDegrees, i32 maxDegrees, u8 mode, i8 rate)
{
    AnimatedComponentType* component =
        (AnimatedComponentType*)AllocMem(sizeof(AnimatedComponentType), "Animated component", "anim", __LINE__);
    if (!component)
        return nullptr;
    component->object = qmtFindObject(partName);
    component->offsetX = ModelToWorld(x);
    component->offsetY = ModelToWorld(y);
    component->offsetZ = ModelToWorld(z);
    component->angle = startAngle;
    component->swing = startAngle;
    component->minSwing = (i16)(minDegrees * 4);
    component->maxSwing = (i16)(maxDegrees * 4);
    component->mode = mode;
    component->rate = rate;
    component->lastFrame = -1;
    return component;
}

enum : i32 { FULL_TURN = 1440 };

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
    if (component->swing <= component->minSwing) {
        component->swing = component->minSwing;
        component->rate = (i8)-component->rate;
    }
    if (component->swing >= component->maxSwing) {
        component->swing = component->maxSwing;
        component->rate = (i8)-component->rate;
    }
    return component->swing < 0 ? component->swing + FULL_TURN : component->swing;
}

void UpdateAnimatedComponent(AnimatedComponentType* component)
{
    if (component->lastFrame == gframecount)
        return;
    component->lastFrame = gframecount;
    std::atomic_ref<i32> angle(component->angle);
    switch (component->mode) {
    case COMPONENT_SPIN:
        angle.store(SpinAngle(angle.load(std::memory_order_relaxed), component->rate), std::memory_order_relaxed);
        break;
    case COMPONENT_SWING:
        angle.store(SwingAngle(component), std::memory_order_relaxed);
        break;
    case COMPONENT_WIND:
        angle.store((i32)(windDirection * 4.0), std::memory_order_relaxed);
        break;
    default:
        break;
    }
}

i32 ReadComponentAngle(const AnimatedComponentType* component)
{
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

void SelectCycledTextureFrame(UnitType*)
{
}

i32 CheckWeaponMountPoly(i32, UnitType*)
{
    return 0;
}

void InitWalkerAnim(UnitType*)
{
}
