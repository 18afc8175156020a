// Box tests on units: decks and bridges under a point.
#pragma once

#include "platform/types.h"

// The height of the deck top under the point, with its unit's GUID; -1
// when no deck holds the point.
i32 GetDeckHeight(i32 x, i32 y, u32* deckGuid);
// The same among the display copies, for the window thread; -1 when no
// deck holds the point.
i32 GetDisplayDeckHeight(i32 x, i32 y);

struct UnitType;
// The two ends of a bridge.
void BridgeEndpoints(const UnitType* bridge, i32* x1, i32* y1, i32* x2, i32* y2);
