// A unit's AI state stack (five entries in the unit record) and the
// distance helpers of the state machine.
#pragma once

#include "platform/types.h"

struct UnitType;
struct AIStateEntryType;

enum : i32 { CLAMPED_DISTANCE_LIMIT = 20481 };

// The top entry, or null for an empty stack.
AIStateEntryType* TopAIState(UnitType* unit);
// The top state, AISTATE_FREE for an empty stack.
i32 TopAIStateCode(const UnitType* unit);
// Drops the top; the entry below, if any, becomes fresh. An empty stack
// stays empty.
void PopAIState(UnitType* unit);
void DumpAIStateStack(const UnitType* unit);

// -1 when the points lie CLAMPED_DISTANCE_LIMIT or more apart on an axis,
// else the squared distance.
i32 ClampedDistanceSquared(i32 x1, i32 y1, i32 x2, i32 y2);
float DistanceSquared(float x1, float y1, float x2, float y2);
