#include "world/freespots.h"

// Stand-in until the free-spot search is built: no spot is ever free.
int FindSpotNearPoint(i32 x, i32 y, u8 type, i32* spotX, i32* spotY, i32* spotZ, float start)
{
    (void)x, (void)y, (void)type, (void)spotX, (void)spotY, (void)spotZ, (void)start;
    return 0;
}
