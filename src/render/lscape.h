// The landscape's lighting.
#pragma once

#include "platform/types.h"

// Lowers the lighting of the vertices around (x, y) by up to amount.
void DarkenLandscapeArea(i32 x, i32 y, i32 radius, i32 amount);
