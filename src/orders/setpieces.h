// The campaign's scripted set pieces: the global effects of kinds 11 to 30
// (walkers, hostages, trains, blasts, gates, convoys, risings).
#pragma once

#include "orders/globaleffects.h"

// Sets a new effect's data words from its arguments.
typedef void (*FillEffectFn)(GlobalEffectType* effect, const i32* arguments);
// One game frame of an effect; it may delete itself.
typedef void (*StepEffectFn)(GlobalEffectType* effect);

struct SetPieceKindType {
    FillEffectFn fill;
    StepEffectFn step;
};

enum : int { SET_PIECE_KINDS = GLOBAL_EFFECT_LAST_KIND - GLOBAL_EFFECT_FIRST_SET_PIECE + 1 };

// Indexed by kind - GLOBAL_EFFECT_FIRST_SET_PIECE.
extern const SetPieceKindType setPieceKinds[SET_PIECE_KINDS];
