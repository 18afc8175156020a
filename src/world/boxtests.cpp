#include "world/boxtests.h"

#include "world/units.h"

// Stand-in until decks are built: no deck holds any point.
i32 GetDeckHeight(i32 x, i32 y, u32* deckGuid)
{
    (void)x, (void)y, (void)deckGuid;
    return -1;
}

// Stand-in until decks are built: no display copy's deck holds any point.
i32 GetDisplayDeckHeight(i32 x, i32 y)
{
    (void)x, (void)y;
    return -1;
}

void BridgeEndpoints(const UnitType* bridge, i32* x1, i32* y1, i32* x2, i32* y2)
{
    *x1 = *x2 = bridge->x;
    *y1 = *y2 = bridge->y;
}
