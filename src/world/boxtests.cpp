#include "world/boxtests.h"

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
