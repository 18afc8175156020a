// Global effects: their kinds' data words and their steps, advanced once
// a game frame; the list itself is world/effectlist.h.
#pragma once

#include "platform/types.h"
#include "world/effectlist.h"

struct UnitType;

// The game frame at which the last reinforcement transport appeared.
extern i32 lastTransportFrame;
// The global effects' frame counter, cleared when a game begins.
extern i32 globalEffectFrame;

// One game frame of every effect, oldest first, then the level's drifting
// heading.
void PollGlobalEffects();

// Transports flown by the effects. One step toward the point at the
// type's top speed, 2500 over the ground; 1 once it stands over the point.
int FlyTransportTo(UnitType* transport, i32 x, i32 y);
// One step of climbing, levelling out, to 2500 over the ground; 1 there.
int ClimbTransport(UnitType* transport);

// Sets the new effect's data words from its arguments as its kind wants
// them: the fill that InitHacking gives the list.
void FillGlobalEffect(GlobalEffectType* effect, const i32* arguments);
