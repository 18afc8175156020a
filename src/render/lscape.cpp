#include "render/lscape.h"

// Stand-in until the landscape lighting is built: the lighting stays as
// the map gives it.
void DarkenLandscapeArea(i32 x, i32 y, i32 radius, i32 amount)
{
    (void)x, (void)y, (void)radius, (void)amount;
}
