#include "orders/aircraft.h"

#include "world/units.h"

i32 FindPadPosition(const UnitType* host, i32 slot, i32* x, i32* y, i32* z)
{
    (void)slot;
    *x = host->x, *y = host->y, *z = host->z;
    return 0;
}
