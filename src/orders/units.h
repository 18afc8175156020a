// The per-frame unit poll and the global effects of hacking.
#pragma once

#include "platform/types.h"

struct UnitType;

enum : int { GLOBAL_EFFECT_PARAMS = 328, MAX_GLOBAL_EFFECTS = 48 };

struct GlobalEffectType {
    u8 kind;
    u8 params[GLOBAL_EFFECT_PARAMS];
    GlobalEffectType* next;
    GlobalEffectType* prev;
};

// The circular list of live global effects behind a dummy head; null
// while the hacking system is not set up.
extern GlobalEffectType* globalEffectList;
extern i32 globalEffectCount;
// Live effects of kind 0 per (first player, second player).
extern u8 playerEffectCounts[5][5];

void PollUnits();
// 1 on the frame a human player's idle or patrolling unit looks for a
// target: every 16 frames, in the slot its GUID's last hex digit gives.
int IsAutoTargetDue(const UnitType* unit);
void PollGlobalEffects();
// The alert sample of the local player's side, heard from the unit's
// place; nothing for another player's unit.
void AlertLocalPlayer(const UnitType* unit, i32 humanSample, i32 machineSample);
// Fills the action-name table from the game text.
void InitActionNames();

// The global effects' frame counter, cleared when a game begins.
extern i32 globalEffectFrame;

void DeleteAllGlobalEffects();
// Starts a global effect of the kind with its arguments; kind 8 is the
// reinforcements, 9 to 30 the campaign's scripted effects.
GlobalEffectType* AddGlobalEffect(i32 kind, i32 a1 = 0, i32 a2 = 0, i32 a3 = 0, i32 a4 = 0, i32 a5 = 0);
