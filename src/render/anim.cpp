#include "render/anim.h"

#include "platform/mem.h"
#include "render/qmt3d.h"
#include "unitinfo/unitinfo.h"
#include "weapons/weapons.h"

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
