#include "weapons/animfx.h"

#include "platform/debug.h"
#include "platform/mem.h"
#include "platform/ringlist.h"

#include <algorithm>
#include <cstring>

AnimFXType* animFXListHead;
i32 animFXCount;
AnimFXGeneratorType* animFXGeneratorHead;

enum : u8 { EMITTER_EMBER = 1, SMOKE_TRAIL_EFFECT = 2, EMBER_EFFECT = 16 };

// Record 0 is the head, 1 to 256 the slots.
static AnimFXType* animFXPool;
static i32 animFXCursor;

int InitAnimFX()
{
    FreeAnimFX();
    animFXPool = (AnimFXType*)AllocMem((MAX_ANIM_FX + 1) * sizeof(AnimFXType), "AnimFX list", __FILE__, __LINE__);
    animFXGeneratorHead = NewRingRoot<AnimFXGeneratorType>("AnimFX generator list head");
    if (!animFXPool || !animFXGeneratorHead) {
        DebugPrintf("InitAnimFX: Out of memory\n");
        FreeAnimFX();
        return 0;
    }
    std::memset(animFXPool, 0, (MAX_ANIM_FX + 1) * sizeof(AnimFXType));
    for (i32 i = 1; i <= MAX_ANIM_FX; i++)
        animFXPool[i].effect = ANIMFX_FREE;
    animFXListHead = &animFXPool[0];
    animFXListHead->prev = animFXListHead;
    animFXCount = 0;
    animFXCursor = -1;
    return 1;
}

void FreeAnimFX()
{
    if (animFXGeneratorHead) {
        while (animFXGeneratorHead->next != animFXGeneratorHead)
            RemoveAnimFXGenerator(animFXGeneratorHead->next);
        FreeMem(animFXGeneratorHead);
        animFXGeneratorHead = nullptr;
    }
    if (animFXPool)
        FreeMem(animFXPool);
    animFXPool = nullptr;
    animFXListHead = nullptr;
    animFXCount = 0;
}

// Stand-in until the effects are built.
void PollAnimFX()
{
}

static AnimFXType* TakeFreeSlot()
{
    for (i32 tried = 0; tried < MAX_ANIM_FX; tried++) {
        animFXCursor = (animFXCursor + 1) % MAX_ANIM_FX;
        AnimFXType* slot = &animFXPool[1 + animFXCursor];
        if (slot->effect == ANIMFX_FREE)
            return slot;
    }
    return nullptr;
}

static void FillAnimFX(AnimFXType* instance, u8 effect, i32 x, i32 y, i32 z, i32 vx, i32 vy, i32 vz, i32 width,
                       i32 height, i8 widthGrowth, i8 heightGrowth, u8 loops, i8 frameRate, u8 flags)
{
    std::memset(instance, 0, sizeof(AnimFXType));
    instance->effect = effect;
    instance->x = x, instance->y = y, instance->z = z;
    instance->vx = vx, instance->vy = vy, instance->vz = vz;
    instance->width = width, instance->height = height;
    instance->widthGrowth = widthGrowth, instance->heightGrowth = heightGrowth;
    instance->loops = loops;
    instance->frameRate = frameRate;
    instance->flags = flags;
}

AnimFXType* StartAnimFX(u8 effect, i32 x, i32 y, i32 z, i32 vx, i32 vy, i32 vz, i32 width, i32 height, i8 widthGrowth,
                        i8 heightGrowth, u8 loops, i8 frameRate, u8 flags)
{
    if (!animFXPool || animFXCount >= MAX_ANIM_FX || effect == ANIMFX_FREE)
        return nullptr;
    AnimFXType* instance = TakeFreeSlot();
    if (!instance)
        return nullptr;
    FillAnimFX(instance, effect, x, y, z, vx, vy, vz, width, height, widthGrowth, heightGrowth, loops, frameRate,
               flags);
    instance->prev = animFXListHead->prev;
    animFXListHead->prev->next = instance;
    animFXListHead->prev = instance;
    animFXCount++;
    return instance;
}

AnimFXType displayOwnFX[MAX_DISPLAY_OWN_FX];
i32 displayOwnFXCount;
static i32 displayOwnFXNext;

AnimFXType* StartDisplayAnimFX(u8 effect, i32 x, i32 y, i32 z, i32 width, i32 height, u8 loops, i8 frameRate, u8 flags)
{
    if (effect == ANIMFX_FREE)
        return nullptr;
    AnimFXType* instance = &displayOwnFX[displayOwnFXNext];
    displayOwnFXNext = (displayOwnFXNext + 1) % MAX_DISPLAY_OWN_FX;
    displayOwnFXCount = std::min(displayOwnFXCount + 1, (i32)MAX_DISPLAY_OWN_FX);
    FillAnimFX(instance, effect, x, y, z, 0, 0, 0, width, height, 0, 0, loops, frameRate, flags);
    return instance;
}

void RemoveAnimFX(AnimFXType* instance)
{
    instance->prev->next = instance->next;
    if (instance->next)
        instance->next->prev = instance->prev;
    else
        animFXListHead->prev = instance->prev;
    instance->effect = ANIMFX_FREE;
    instance->next = instance->prev = nullptr;
    animFXCount--;
}

AnimFXGeneratorType* AddAnimFXGenerator(u8 kind, i32 x, i32 y, i32 z, i32 vx, i32 vy, i32 vz, i32 emitVX, i32 emitVY,
                                        i32 emitVZ, i32 width, i32 height, u8 widthGrowth, u8 heightGrowth, u8 loops,
                                        u8 frameRate, u8 flags, i16 count, u16 interval, u8 randomX, u8 randomY,
                                        u8 randomZ)
{
    if (!animFXGeneratorHead)
        return nullptr;
    AnimFXGeneratorType* generator = (AnimFXGeneratorType*)AllocMem(sizeof(AnimFXGeneratorType),
                                                                    "AnimFXGenerator record", __FILE__, __LINE__);
    if (!generator)
        return nullptr;
    std::memset(generator, 0, sizeof(AnimFXGeneratorType));
    generator->kind = kind;
    generator->effect = kind == EMITTER_EMBER ? EMBER_EFFECT : SMOKE_TRAIL_EFFECT;
    generator->x = x, generator->y = y, generator->z = z;
    generator->vx = vx, generator->vy = vy, generator->vz = vz;
    generator->emitVX = emitVX, generator->emitVY = emitVY, generator->emitVZ = emitVZ;
    generator->width = width, generator->height = height;
    generator->widthGrowth = widthGrowth, generator->heightGrowth = heightGrowth;
    generator->loops = loops, generator->frameRate = frameRate, generator->flags = flags;
    generator->count = (i16)(count + 1);
    generator->interval = interval;
    generator->elapsed = interval;
    generator->randomX = randomX, generator->randomY = randomY, generator->randomZ = randomZ;
    LinkAtTail(animFXGeneratorHead, generator);
    return generator;
}

void RemoveAnimFXGenerator(AnimFXGeneratorType* generator)
{
    UnlinkFromRing(generator);
    FreeMem(generator);
}

// Stand-in until the effect animations are drawn: none is drawn.
void DrawAnimFX()
{
}

i32 DrawDevastatorArcs(UnitType* unit, i32 key)
{
    (void)unit;
    return key;
}

void DrawRepairSpanner(i32 x, i32 y, i32 z, i32 key, i32 frame)
{
    (void)x, (void)y, (void)z, (void)key, (void)frame;
}

void DrawDemoPack(i32 x, i32 y, i32 z, i32 key)
{
    (void)x, (void)y, (void)z, (void)key;
}
