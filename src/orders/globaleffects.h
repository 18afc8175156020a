// Global effects: timed processes bound to no unit's order (a hack's
// revealed spot, the berserker virus, reinforcements by transport, the
// campaign's scripted effects), advanced once a game frame.
#pragma once

#include "platform/types.h"

struct UnitType;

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
// The game frame at which the last reinforcement transport appeared.
extern i32 lastTransportFrame;
// The global effects' frame counter, cleared when a game begins.
extern i32 globalEffectFrame;

// Starts an effect of the kind with its arguments as the newest; null at
// MAX_GLOBAL_EFFECTS, out of memory or before the list exists.
GlobalEffectType* AddGlobalEffect(i32 kind, i32 a1 = 0, i32 a2 = 0, i32 a3 = 0, i32 a4 = 0, i32 a5 = 0);
void DeleteGlobalEffect(GlobalEffectType* effect);
// Nothing before the list exists.
void DeleteAllGlobalEffects();
// One game frame of every effect, oldest first, then the level's drifting
// heading.
void PollGlobalEffects();

// Transports flown by the effects. One step toward the point at the
// type's top speed, 2500 over the ground; 1 once it stands over the point.
int FlyTransportTo(UnitType* transport, i32 x, i32 y);
// One step of climbing, levelling out, to 2500 over the ground; 1 there.
int ClimbTransport(UnitType* transport);

// The display's copy of the live global effects (window thread only).
extern GlobalEffectType displayGlobalEffects[MAX_GLOBAL_EFFECTS];
extern i32 displayGlobalEffectCount;
