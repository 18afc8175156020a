/*
 * Keeps two separate stores of effect animations and steps them by game frames. The game's store
 * is a fixed pool whose live records are linked in creation order; PollAnimFX ages them, then lets
 * the emitters that are due move and start new ones through StartAnimFX. The display's store is a
 * small ring with live flags, which catches up with gframecount when AgeDisplayAnimFX is called.
 * Both share the filling, the start rules and the ageing, but each passes its own random
 * generator. InitAnimFX must have succeeded before the pool or the emitters accept anything.
 */
#include "weapons/animfx.h"

#include "session/gameframe.h"
#include "session/globals.h"
#include "platform/debug.h"
#include "platform/mem.h"
#include "platform/random.h"
#include "platform/ringlist.h"
#include "weapons/poollist.h"
#include "weapons/weaponfx.h"
#include "world/heights.h"
#include "world/level.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

AnimFXType animFXDisplayCopy[MAX_ANIM_FX];
i32 animFXDisplayCount;

AnimFXType* animFXListHead;
i32 animFXCount;
AnimFXGeneratorType* animFXGeneratorHead;

// Three sorts of number share this list: emitter kinds, effect numbers and a loop count.
// EMBER_EFFECT is the same number as ANIMFX_TINY_EXPLOSION, so embers also get the explosions'
// scatter.
enum : u8 {
    EMITTER_COUNTED = 0,
    EMITTER_EMBER = 1,
    SMOKE_TRAIL_EFFECT = 2,
    EMBER_EFFECT = 16,
    DEMOLITION_PACK_EFFECT = 7,
    ENDLESS_LOOPS = 255,
};
enum : i32 { EMBER_FALL = 16, EMBER_DRIFT = 30 };

// Record 0 is the head, 1 to 256 the slots.
static AnimFXType* animFXPool;
static i32 animFXCursor;

int InitAnimFX()
{
    // Makes a repeated call start afresh: the old pool and emitters are released before new ones
    // are made.
    FreeAnimFX();
    animFXPool = (AnimFXType*)AllocMem((MAX_ANIM_FX + 1) * sizeof(AnimFXType), "AnimFX list", __FILE__, __LINE__);
    if (!animFXPool) {
        DebugPrintf("InitAnimFX: Out of memory for AnimFX list\n");
        return 0;
    }
    animFXGeneratorHead = NewRingRoot<AnimFXGeneratorType>("AnimFX generator list head");
    if (!animFXGeneratorHead) {
        DebugPrintf("InitAnimFX: Out of memory for AnimFX generator list dummy head\n");
        FreeAnimFX();
        return 0;
    }
    std::memset(animFXPool, 0, (MAX_ANIM_FX + 1) * sizeof(AnimFXType));
    // The clearing leaves effect 0, which is a real effect number, so without this mark
    // TakeFreeSlot would find every slot in use.
    for (i32 i = 1; i <= MAX_ANIM_FX; i++)
        animFXPool[i].effect = ANIMFX_FREE;
    animFXListHead = &animFXPool[0];
    animFXListHead->prev = animFXListHead;
    animFXCount = 0;
    // The cursor is advanced before it is used, so -1 makes the first slot taken record 1.
    animFXCursor = -1;
    SetEffectTextureDirs();
    LoadAnimFXAnims();
    return 1;
}

// Also serves a half-finished InitAnimFX and a second call, since each part is tested before it is
// released and nulled after. The emitters go before their head, because unlinking them works
// through their neighbours.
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
    ClearDisplayAnimFX();
}

// Searches round the pool from the slot after the last one taken, so a slot just freed is not
// reused until the cursor comes round to it. From cursor 255 the next try is (255 + 1) % 256 = 0,
// which is record 1.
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
    // Sets frame, tick and rotation to 0 and also wipes the links, so a record must be filled
    // before it is put in a list.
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

static int IsExplosion(u8 effect)
{
    return effect == ANIMFX_EXPLOSION || effect == ANIMFX_SMALL_EXPLOSION || effect == ANIMFX_TINY_EXPLOSION;
}

// Explosions turn at random, mirror at random and blend; the numbers come
// from the generator of the thread that starts them.
static void ScatterExplosion(AnimFXType* instance, u32 (*random)(u32))
{
    if (random(10) < 5)
        instance->flags |= ANIMFX_RANDOM_MIRROR;
    // Although the flag is not read, the draw takes a number from the generator; leaving it out
    // would shift the numbers that follow.
    if (random(10) < 5)
        instance->flags |= ANIMFX_RANDOM_MIRROR2;
    instance->rotation = (u16)random(359);
    // Matters when the rotation drawn is 0: the drawer then takes its plain path, where this flag
    // decides the alpha. The rotated path fades by frame instead.
    instance->flags |= ANIMFX_BLENDED;
}

// What every new instance gets besides its values: a mirror on odd game
// frames and an explosion's scatter.
static void ApplyStartRules(AnimFXType* instance, u32 (*random)(u32))
{
    if ((gframecount & 1) && instance->effect != DEMOLITION_PACK_EFFECT)
        instance->flags |= ANIMFX_MIRRORED;
    if (IsExplosion(instance->effect))
        ScatterExplosion(instance, random);
}

AnimFXType* StartAnimFX(u8 effect, i32 x, i32 y, i32 z, i32 vx, i32 vy, i32 vz, i32 width, i32 height, i8 widthGrowth,
                        i8 heightGrowth, u8 loops, i8 frameRate, u8 flags)
{
    // ANIMFX_FREE is refused because a linked record with that effect would look free to
    // TakeFreeSlot and be handed out again.
    if (!animFXPool || animFXCount >= MAX_ANIM_FX || effect == ANIMFX_FREE)
        return nullptr;
    AnimFXType* instance = TakeFreeSlot();
    if (!instance)
        return nullptr;
    FillAnimFX(instance, effect, x, y, z, vx, vy, vz, width, height, widthGrowth, heightGrowth, loops, frameRate,
               flags);
    AppendToPoolList(animFXListHead, instance);
    animFXCount++;
    ApplyStartRules(instance, GameRandom);
    return instance;
}

// The instance must be a live one of the pool: neither the list nor the count is checked here.
// Setting the effect is what gives the slot back, so pointers kept to it may later show another
// animation.
void RemoveAnimFX(AnimFXType* instance)
{
    UnlinkFromPoolList(animFXListHead, instance);
    instance->effect = ANIMFX_FREE;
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
    // MoveGenerator counts down before it tests. A count of 3 is stored as 4, emits at 3, 2 and 1,
    // and the emitter is removed at 0; a count of 0 emits nothing.
    generator->count = (i16)(count + 1);
    generator->interval = interval;
    // Starting at the full interval makes the emitter due on the first poll. After that, an
    // interval of 5 emits on every fifth poll.
    generator->elapsed = interval;
    generator->randomX = randomX, generator->randomY = randomY, generator->randomZ = randomZ;
    LinkAtTail(animFXGeneratorHead, generator);
    return generator;
}

// Frees the record, so a walk over the ring has to read next before anything that may call this.
void RemoveAnimFXGenerator(AnimFXGeneratorType* generator)
{
    UnlinkFromRing(generator);
    FreeMem(generator);
}

// An animation that did not load ages as one frame.
static i32 AnimFrameCount(u8 effect)
{
    i32 count = effect < ANIM_FX_EFFECTS ? animFXAnims[effect].frameCount : 0;
    return count ? count : 1;
}

static i32 AnimFrameTicks(u8 effect)
{
    return effect < ANIM_FX_EFFECTS ? animFXAnims[effect].frameTicks : 1;
}

// One game frame of an instance; 0 when its last loop has ended.
static int AgeAnimFX(AnimFXType* instance)
{
    // Movement and growth apply on every call, whether or not the picture changes.
    instance->x += instance->vx, instance->y += instance->vy, instance->z += instance->vz;
    instance->width += instance->widthGrowth;
    instance->height += instance->heightGrowth;
    instance->tick++;
    // The rate has two meanings. Above 0 it is the number of frames to advance each time the
    // animation's own ticks have passed; otherwise its negative is the ticks per single frame.
    // With 3 frameTicks, rate 2 moves two frames every third call, while rate -4 moves one frame
    // every fourth.
    i32 rate = instance->frameRate;
    i32 ticks = rate > 0 ? AnimFrameTicks(instance->effect) : -rate;
    if (instance->tick < ticks)
        return 1;
    instance->tick = 0;
    i32 frame = instance->frame + std::max(rate, 1);
    if (frame < AnimFrameCount(instance->effect)) {
        instance->frame = (u8)frame;
        return 1;
    }
    // An overshoot is dropped, not carried over: with 10 frames and rate 3 the frames run 0, 3, 6,
    // 9 and then 0 again. A loops value of 1 therefore plays once and ends here.
    instance->frame = 0;
    if (instance->loops != ENDLESS_LOOPS)
        instance->loops--;
    return instance->loops != 0;
}

static int IsOffMap(i32 x, i32 y)
{
    // The upper edges are outside: at a level width of 64, x 65535 is on the map and 65536 is off.
    return x < 0 || y < 0 || x >= level.width * 1024 || y >= level.height * 1024;
}

// The emitter's step before it emits; 0 when it is done and removed.
static int MoveGenerator(AnimFXGeneratorType* generator)
{
    // Runs only on polls where the emitter is due, so its velocity is a step per emission, not per
    // game frame.
    generator->x += generator->vx, generator->y += generator->vy, generator->z += generator->vz;
    generator->flags |= ANIMFX_BLENDED;
    if (generator->kind == EMITTER_COUNTED) {
        if (--generator->count == 0) {
            RemoveAnimFXGenerator(generator);
            return 0;
        }
        return 1;
    }
    // Embers ignore count. They fall faster with each step and drift at random until they leave
    // the map or sink below the ground.
    generator->vz -= EMBER_FALL;
    generator->vx += (i32)GameRandom(2 * EMBER_DRIFT) - EMBER_DRIFT;
    generator->vy += (i32)GameRandom(2 * EMBER_DRIFT) - EMBER_DRIFT;
    // The map test comes first so that the ground height is asked only for points on the map.
    if (IsOffMap(generator->x, generator->y) || generator->z < GetGroundHeight(&level, generator->x, generator->y)) {
        RemoveAnimFXGenerator(generator);
        return 0;
    }
    return 1;
}

static i32 EmittedSpeed(i32 speed, u8 random)
{
    if (!random)
        return speed;
    // A nonzero random byte only switches the scatter on; its size does not count. The sign of the
    // speed is lost too: 40 and -40 both give GameRandom(80) - 40.
    u32 half = (u32)std::abs(speed);
    return (i32)GameRandom(2 * half) - (i32)half;
}

static void EmitAnimFX(AnimFXGeneratorType* generator)
{
    // Separate statements fix the order of the draws as z, y, x. Written as call arguments they
    // would have no defined order, and the same seed could give other speeds.
    i32 vz = EmittedSpeed(generator->emitVZ, generator->randomZ);
    i32 vy = EmittedSpeed(generator->emitVY, generator->randomY);
    i32 vx = EmittedSpeed(generator->emitVX, generator->randomX);
    StartAnimFX(generator->effect, generator->x, generator->y, generator->z, vx, vy, vz, generator->width,
                generator->height, (i8)generator->widthGrowth, (i8)generator->heightGrowth, generator->loops,
                (i8)generator->frameRate, generator->flags);
    // Restarts the wait even when the pool was full and nothing was started, so a lost emission is
    // not made up.
    generator->elapsed = 0;
}

void PollAnimFX()
{
    if (animFXListHead) {
        for (AnimFXType *instance = animFXListHead->next, *next; instance; instance = next) {
            // Read before ageing, because RemoveAnimFX takes the instance out of the list.
            next = instance->next;
            if (!AgeAnimFX(instance))
                RemoveAnimFX(instance);
        }
    }
    if (!animFXGeneratorHead)
        return;
    for (AnimFXGeneratorType *generator = animFXGeneratorHead->next, *next; generator != animFXGeneratorHead;
         generator = next) {
        next = generator->next;
        // An emitter that is not due only counts up. When MoveGenerator returns 0 the record is
        // already freed, and the && keeps EmitAnimFX from touching it. What is emitted here joins
        // the list after the ageing pass, so its first ageing comes with the next poll.
        if (++generator->elapsed >= generator->interval && MoveGenerator(generator))
            EmitAnimFX(generator);
    }
}

AnimFXType displayOwnFX[MAX_DISPLAY_OWN_FX];
i32 displayOwnFXCount;
// Whether a place is in use is told by this flag alone; an ended effect's record keeps its old
// values.
static u8 displayOwnFXLive[MAX_DISPLAY_OWN_FX];
static i32 displayOwnFXNext;
// The game frame that the list was last aged to.
static i32 displayOwnFXFrame;

void ClearDisplayAnimFX()
{
    std::memset(displayOwnFXLive, 0, sizeof(displayOwnFXLive));
    displayOwnFXCount = 0;
    displayOwnFXNext = 0;
    displayOwnFXFrame = gframecount;
}

// A free place from the cursor on; when all are in use, the cursor's.
static i32 TakeDisplayPlace()
{
    i32 at = displayOwnFXNext;
    for (i32 tried = 0; tried < MAX_DISPLAY_OWN_FX; tried++) {
        i32 place = (displayOwnFXNext + tried) % MAX_DISPLAY_OWN_FX;
        if (!displayOwnFXLive[place]) {
            at = place;
            break;
        }
    }
    // Replacing a live effect leaves the count as it is, so it cannot pass MAX_DISPLAY_OWN_FX.
    if (!displayOwnFXLive[at])
        displayOwnFXCount++;
    displayOwnFXLive[at] = 1;
    // With the cursor at 30, places 30 and 31 live and 0 free, place 0 is taken and the cursor
    // moves to 1.
    displayOwnFXNext = (at + 1) % MAX_DISPLAY_OWN_FX;
    return at;
}

AnimFXType* StartDisplayAnimFX(u8 effect, i32 x, i32 y, i32 z, i32 width, i32 height, u8 loops, i8 frameRate, u8 flags)
{
    if (effect == ANIMFX_FREE)
        return nullptr;
    // The place may have belonged to a live effect, so a pointer returned earlier can come to show
    // a newer one.
    AnimFXType* instance = &displayOwnFX[TakeDisplayPlace()];
    FillAnimFX(instance, effect, x, y, z, 0, 0, 0, width, height, 0, 0, loops, frameRate, flags);
    ApplyStartRules(instance, VisualRandom);
    return instance;
}

AnimFXType* DisplayAnimFXAt(i32 index)
{
    return index >= 0 && index < MAX_DISPLAY_OWN_FX && displayOwnFXLive[index] ? &displayOwnFX[index] : nullptr;
}

static void AgeDisplayAnimFXOnce()
{
    for (i32 i = 0; i < MAX_DISPLAY_OWN_FX; i++) {
        if (displayOwnFXLive[i] && !AgeAnimFX(&displayOwnFX[i])) {
            displayOwnFXLive[i] = 0;
            displayOwnFXCount--;
        }
    }
}

void AgeDisplayAnimFX()
{
    // Read once, so that the steps and the new starting frame agree. Going from frame 100 to 103
    // ages the list three times.
    i32 now = gframecount;
    i32 steps = now - displayOwnFXFrame;
    displayOwnFXFrame = now;
    // Stops as soon as the list is empty, so a long gap costs no idle passes.
    for (i32 step = 0; step < steps && displayOwnFXCount > 0; step++)
        AgeDisplayAnimFXOnce();
}
