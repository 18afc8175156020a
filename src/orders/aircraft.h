// Aircraft and their landing pads.
#pragma once

#include "platform/types.h"

struct UnitType;

// The world position of a landing-pad slot of the host; returns the pad's
// height offset. Stand-in: every slot lies at the host's own position at
// offset 0.
i32 FindPadPosition(const UnitType* host, i32 slot, i32* x, i32* y, i32* z);
