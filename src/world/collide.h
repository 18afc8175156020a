// What a moving unit runs into: the other units' turned model boxes, with
// the mines it sets off and the fences it flattens on the way.
#pragma once

#include "platform/types.h"

struct UnitType;

enum : i32 { MINE_CHAIN_DELAY = 5, MINE_CHAIN_RADIUS = 1200 };

// Frees the unit's route; a pad-bound unit of types 22 and 67 keeps it
// unless it is on its pad.
void ClearUnitRoute(UnitType* unit);
// The first live unit in the way of the unit's box grown by the margin, or
// null; on the way mines go off and standing fences fall under ground
// vehicles. Null for a unit without a model.
UnitType* FindCollidingUnit(UnitType* unit, const UnitType* ignore, i32 margin);
// The same over the display copies, for the window thread; it changes
// nothing.
UnitType* FindCollidingDisplayUnit(const UnitType* unit, const UnitType* ignore, i32 margin);
// 1 when the unit stands on top of the deck's first sub-box.
int IsAboveDeck(const UnitType* unit, const UnitType* deck);
// Gives every waiting mine of the type within the radius the delay, and
// the mines round each of those the delay + 5, and so on.
void MarkMineChain(u8 type, i32 x, i32 y, i32 delay, i32 radius);
// 1 for a land or a sea mine.
int IsMineUnit(const UnitType* unit);
// A mine's chain delay: game frames until it goes off, 0 for none.
i32 GetMineDelay(const UnitType* mine);
void SetMineDelay(UnitType* mine, i32 delay);
// Sets the mine off: blast, effect, sound, destruction, the chain round it
// and the screen shake.
void DetonateMine(UnitType* mine);
