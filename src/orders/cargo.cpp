/*
 * Finds the lowest free slot by looking for a zero guid.
 */
#include "orders/cargo.h"

#include "world/units.h"

i32 FindFirstEmptySlot(const UnitType* container)
{
    for (i32 slot = 0; slot < UNIT_CARGO_SLOTS; slot++)
        if (container->cargo[slot] == 0)
            return slot;
    return -1;
}
