// Helpers the campaign's scripted effects share: their units, handing new units
// to the computer, their sounds, times and mission flags.
#pragma once

#include "platform/types.h"

struct GlobalEffectType;
struct UnitType;

enum : i32 { SCRIPTED_MS_PER_FRAME = 50 };

// The unit joins the computer's lists with a fresh state stack holding
// the state.
void HandUnitToAI(UnitType* unit, i32 state);
// A unit of the type for the player at a free spot near (x, y), handed
// to the computer with the state; null when there is no spot or no unit.
UnitType* ReleaseUnitNear(u8 type, u8 player, i32 x, i32 y, i32 state);
// Every unit (not destroyed) within the square of the half size round
// (x, y), but the excepted one, is passed to the function.
void ForUnitsOnSpot(i32 x, i32 y, i32 halfSize, const UnitType* except, void (*visit)(UnitType* unit));
// The fill of the scripted effects of named units: their two GUIDs in words 0
// and 1.
void FillScriptedUnits(GlobalEffectType* effect, const i32* arguments);
// A unit of the type for the player on the ground at (x, y), with the
// unit flags added; null when it cannot be made.
UnitType* AddScriptedUnit(u8 type, u8 owner, i32 x, i32 y, u32 flags);
// Plays the sample once at full volume from the world point.
void PlayScriptedSample(i32 sample, i32 x, i32 y);
// Sets the mission flag to 1.
void RaiseMissionFlag(i32 flag);
// 1 when the unit has walked its route to the end (or has none).
int HasNoRouteLeft(const UnitType* unit);
