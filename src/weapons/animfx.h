// Effect animations.
#pragma once

#include "platform/types.h"

enum : int { MAX_ANIM_FX = 256 };

struct AnimFXType {
    i32 x, y, z;
    i32 vx, vy, vz;
    u8 kind;
    u8 frame;
    AnimFXType* next;
};

// The dummy head of the live effect animations, linked through next; null
// while they are not set up.
extern AnimFXType* animFXListHead;

void PollAnimFX();

// Per game: the effect animations and their pool.
void InitAnimFX();
void FreeAnimFX();
