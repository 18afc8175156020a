// Effect animations and their emitters.
#pragma once

#include "platform/types.h"

enum : int { MAX_ANIM_FX = 256 };
enum : u8 { ANIMFX_FREE = 255 };
// Effects with rules of their own.
enum : u8 {
    ANIMFX_SPANNER = 1,
    ANIMFX_EXPLOSION = 5,
    ANIMFX_DEMOLITION_PACK = 7,
    ANIMFX_SMALL_EXPLOSION = 15,
    ANIMFX_TINY_EXPLOSION = 16,
};
// Instance flags.
enum : u8 {
    ANIMFX_STANDING = 1,        // stands on its point instead of centred on it
    ANIMFX_BLENDED = 2,         // plain sprites half transparent
    ANIMFX_MIRRORED = 4,        // plain sprites mirrored
    ANIMFX_RANDOM_MIRROR = 8,   // both mirrors of a rotated sprite
    ANIMFX_RANDOM_MIRROR2 = 16, // drawn at random, read by nothing
    ANIMFX_FAR_BACK = 32,       // drawn 5000 further back
};

struct AnimFXType {
    i32 x, y, z;
    i32 vx, vy, vz;
    u8 effect;
    u8 loops;
    u8 frame;
    u8 tick;
    i8 frameRate;
    i8 widthGrowth, heightGrowth;
    u8 flags;
    u16 rotation;
    i32 width, height;
    AnimFXType* next;
    AnimFXType* prev;
};

struct AnimFXGeneratorType {
    i32 x, y, z;
    i32 vx, vy, vz;
    i32 emitVX, emitVY, emitVZ;
    u8 kind;
    u8 effect;
    u8 loops, frameRate, flags;
    i32 width, height;
    i16 count;
    u16 interval;
    u16 elapsed;
    u8 randomX, randomY, randomZ;
    u8 widthGrowth, heightGrowth;
    AnimFXGeneratorType* next;
    AnimFXGeneratorType* prev;
};

// The dummy head of the live effect animations, linked through next in
// creation order and ended by null; null while they are not set up.
extern AnimFXType* animFXListHead;
extern i32 animFXCount;
// The circular emitter list behind its dummy head; null while not set up.
extern AnimFXGeneratorType* animFXGeneratorHead;

// The pool, the emitter head and the table of the effect animations; 0
// when out of memory.
int InitAnimFX();
void FreeAnimFX();
void PollAnimFX();
// Null when all 256 are live or the pool is not set up. Game thread only:
// explosions draw from GameRandom.
AnimFXType* StartAnimFX(u8 effect, i32 x, i32 y, i32 z, i32 vx, i32 vy, i32 vz, i32 width, i32 height, i8 widthGrowth,
                        i8 heightGrowth, u8 loops, i8 frameRate, u8 flags);
void RemoveAnimFX(AnimFXType* instance);

// Effects that the window thread starts for what it draws (a trooper's
// death), kept apart from the game thread's pool so that the simulation
// never depends on what was drawn; they draw their random numbers from
// the display's generator. A ring: a new effect takes the next free place,
// or the next place when all are in use. They age as the game's do, by one
// step for every game frame the display has moved on.
enum : int { MAX_DISPLAY_OWN_FX = 32 };
extern AnimFXType displayOwnFX[MAX_DISPLAY_OWN_FX];
// The live ones.
extern i32 displayOwnFXCount;
// Empties the list; the count of game frames starts from the current one.
void ClearDisplayAnimFX();
AnimFXType* StartDisplayAnimFX(u8 effect, i32 x, i32 y, i32 z, i32 width, i32 height, u8 loops, i8 frameRate, u8 flags);
// The live effect at the place, or null.
AnimFXType* DisplayAnimFXAt(i32 index);
// Ages the list by the game frames since it was last aged; a count that
// went back (a new game) ages nothing.
void AgeDisplayAnimFX();
// Null when out of memory or without a list; count becomes count + 1.
AnimFXGeneratorType* AddAnimFXGenerator(u8 kind, i32 x, i32 y, i32 z, i32 vx, i32 vy, i32 vz, i32 emitVX, i32 emitVY,
                                        i32 emitVZ, i32 width, i32 height, u8 widthGrowth, u8 heightGrowth, u8 loops,
                                        u8 frameRate, u8 flags, i16 count, u16 interval, u8 randomX, u8 randomY,
                                        u8 randomZ);
void RemoveAnimFXGenerator(AnimFXGeneratorType* generator);

// Queues the effect animations of the display copy and of the window
// thread's own list that the local player sees, as camera-facing sprites,
// after ageing the own list.
void DrawAnimFX();

struct UnitType;
// Effects drawn over units by the unit drawer; each returns the next key
// or queues its faces at the key. The DEVASTATOR's discharge: its column
// and three red lightning strokes to its target while it discharges.
i32 DrawDevastatorArcs(UnitType* unit, i32 key);
// The spanner over a unit being repaired, and a building's demolition pack.
void DrawRepairSpanner(i32 x, i32 y, i32 z, i32 key, i32 frame);
void DrawDemoPack(i32 x, i32 y, i32 z, i32 key);

// The display's copy of the live animated effects (window thread only).
extern AnimFXType animFXDisplayCopy[MAX_ANIM_FX];
extern i32 animFXDisplayCount;
