// Cargo slots of containers and carriers.
#pragma once

#include "platform/types.h"

struct UnitType;

// The first of the six slots that is free, or -1.
i32 FindFirstEmptySlot(const UnitType* container);
