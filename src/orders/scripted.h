// The campaign's scripted effects: the global effects of kinds 11 to 30
// (walkers, hostages, trains, blasts, gates, convoys, risings).
#pragma once

#include "orders/globaleffects.h"

// One game frame of an effect; it may delete itself.
typedef void (*StepEffectFn)(GlobalEffectType* effect);

struct ScriptedKindType {
    FillEffectFn fill;
    StepEffectFn step;
};

enum : int { SCRIPTED_KINDS = GLOBAL_EFFECT_LAST_KIND - GLOBAL_EFFECT_FIRST_SCRIPTED + 1 };

// Indexed by kind - GLOBAL_EFFECT_FIRST_SCRIPTED.
extern const ScriptedKindType scriptedKinds[SCRIPTED_KINDS];
