// Landing pads: where the pad slots of an airfield or another host lie in
// the world.
#pragma once

#include "platform/types.h"

struct UnitType;

// The world position of a landing-pad slot of the host; returns the pad's
// height offset.
i32 FindPadPosition(const UnitType* host, i32 slot, i32* x, i32* y, i32* z);
