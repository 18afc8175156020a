// What the set pieces share: the units they bring into play, the screen's
// shake, their sounds and the mission flags they raise.
#pragma once

#include "platform/types.h"

struct GlobalEffectType;
struct UnitType;

enum : i32 { SET_PIECE_MS_PER_FRAME = 50 };

// The fill of the set pieces of named units: their two GUIDs in words 0
// and 1.
void FillSetPieceUnits(GlobalEffectType* effect, const i32* arguments);
// The unit of the GUID while it is in play, else null.
UnitType* LiveSetPieceUnit(u32 guid);
// A unit of the type for the player on the ground at (x, y), with the
// unit flags added; null when it cannot be made.
UnitType* AddSetPieceUnit(u8 type, u8 owner, i32 x, i32 y, u32 flags);
// The unit joins the computer's units and takes up the state.
void HandUnitToComputer(UnitType* unit, i32 state);
// Raises the screen's shake to at least the amount.
void ShakeScreenAtLeast(i32 shake);
// Plays the sample once at full volume from the world point.
void PlaySetPieceSample(i32 sample, i32 x, i32 y);
// Sets the mission flag to 1.
void RaiseMissionFlag(i32 flag);
// 1 when the unit has walked its route to the end (or has none).
int HasNoRouteLeft(const UnitType* unit);
