// Troop sprites: which animation and which frame of it a trooper shows
// this frame, walking, working, dying or in a story character's guise.
#pragma once

#include "platform/types.h"

struct TextureType;
struct UnitType;

struct TroopSpriteType {
    TextureType* frame; // the frame record to draw
    int mirror;
};

// 0 when the unit shows nothing this frame (no animation, a frame outside
// it, a team colour without a variant). A dying unit's hit points in its
// display copy are set to -99 once its death animation has ended; the
// death of a machine trooper starts its effect and sample once.
int SelectTroopSprite(UnitType* unit, TroopSpriteType* sprite);
// Forgets the named animations found and the deaths already shown; called
// when the object library goes.
void ForgetTroopAnimations();
