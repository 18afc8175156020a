// The sides of units and players.
#pragma once

#include "platform/types.h"

enum : u8 { SIDE_HUMAN = 0, SIDE_MACHINE = 1, SIDE_NEUTRAL = 2 };
