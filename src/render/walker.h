// The walker's legs blended into the stop pose when drawn.
#pragma once

#include "platform/types.h"

struct QmtObjectType;
struct UnitType;

// The most vertices the blend into the stop pose moves.
enum : int { WALKER_BLEND_VERTICES = 400 };

// Poses the walker's object between its key frame and the stop pose.
void BlendWalkerFrames(QmtObjectType* object, UnitType* unit);
