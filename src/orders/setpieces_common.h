// Helpers the campaign's set pieces share: their units, and handing new
// units to the computer.
#pragma once

#include "platform/types.h"

struct UnitType;

// The unit of the GUID unless it is gone or destroyed.
UnitType* FindLiveSetPieceUnit(u32 guid);
// The unit joins the computer's lists with a fresh state stack holding
// the state.
void HandUnitToAI(UnitType* unit, i32 state);
// A unit of the type for the player at a free spot near (x, y), handed
// to the computer with the state; null when there is no spot or no unit.
UnitType* ReleaseUnitNear(u8 type, u8 player, i32 x, i32 y, i32 state);
// Every unit (not destroyed) within the square of the half size round
// (x, y), but the excepted one, is passed to the function.
void ForUnitsOnSpot(i32 x, i32 y, i32 halfSize, const UnitType* except, void (*visit)(UnitType* unit));
