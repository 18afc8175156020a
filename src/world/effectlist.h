// The global effects' list: timed processes bound to no unit's order (a
// hack's revealed spot, the berserker virus, reinforcements by transport,
// the campaign's scripted effects), their records and counts, and the
// display's copy. The orders fill and advance them (orders/globaleffects.h).
#pragma once

#include "platform/types.h"

enum : int { GLOBAL_EFFECT_WORDS = 82, MAX_GLOBAL_EFFECTS = 48 };

enum GlobalEffectKind : u32 {
    GLOBAL_EFFECT_PAIR = 0,
    GLOBAL_EFFECT_REVEAL = 1,
    GLOBAL_EFFECT_BERSERKER = 6,
    GLOBAL_EFFECT_TIMED_EVENT = 7,
    GLOBAL_EFFECT_REINFORCEMENTS = 8,
    GLOBAL_EFFECT_FLY_OFF = 9,
    GLOBAL_EFFECT_SPECIAL_DROP = 10,
    GLOBAL_EFFECT_FIRST_SCRIPTED = 11,
    GLOBAL_EFFECT_LAST_KIND = 30,
};

// data[0] is the first data word. A revealing effect keeps its vertex x
// and y in words 0 and 1 and its owner in word 3.
struct GlobalEffectType {
    u32 kind;
    i32 data[GLOBAL_EFFECT_WORDS];
    GlobalEffectType* next;
    GlobalEffectType* prev;
};

// The circular list of live global effects behind a dummy head, oldest
// first; null while the hacking system is not set up.
extern GlobalEffectType* globalEffectList;
extern i32 globalEffectCount;
// Live effects of kind 0 per (first player, second player).
extern u8 playerEffectCounts[5][5];

// Sets a new effect's data words from its arguments.
typedef void (*FillEffectFn)(GlobalEffectType* effect, const i32* arguments);
// What the list takes from the orders, which know the kinds: set by
// InitHacking, cleared by ShutdownHacking. While fill is null a new effect
// starts with its data words clear.
struct GlobalEffectHooksType {
    FillEffectFn fill;
};
extern GlobalEffectHooksType globalEffectHooks;

// Starts an effect of the kind with its arguments as the newest; null at
// MAX_GLOBAL_EFFECTS, out of memory or before the list exists.
GlobalEffectType* AddGlobalEffect(i32 kind, i32 a1 = 0, i32 a2 = 0, i32 a3 = 0, i32 a4 = 0, i32 a5 = 0);
void DeleteGlobalEffect(GlobalEffectType* effect);
// Nothing before the list exists.
void DeleteAllGlobalEffects();

// The display's copy of the live global effects (window thread only).
extern GlobalEffectType displayGlobalEffects[MAX_GLOBAL_EFFECTS];
extern i32 displayGlobalEffectCount;
