// Cargo slots of containers and carriers.
#pragma once

#include "platform/types.h"

struct UnitType;

// The container's first free slot for the unit within its capacity, or
// -1; landing craft and hovercraft transports also weigh their load.
i32 FindFreeCargoSlot(const UnitType* container, const UnitType* unit);
// The first of the six slots that is free, or -1.
i32 FindFirstEmptySlot(const UnitType* container);
