// The route tester's collision-test loop: a test unit steered with the
// arrow keys over the live units, and a square at the top left of the
// play area that shows green while nothing is in its way and red when
// something is.
#pragma once

#include "platform/types.h"
#include "world/units.h"

enum : i32 {
    COLLISION_TEST_TYPE = 2,
    COLLISION_TEST_X = 14000,
    COLLISION_TEST_Y = 10000,
    COLLISION_TURN_STEP = 4, // quarter degrees
    COLLISION_MOVE_STEP = 32,
    COLLISION_SQUARE_SIZE = 16,
};

struct CollisionTestType {
    UnitType unit;
};

// The test unit at its starting point, facing heading 0.
void BeginCollisionTest(CollisionTestType* test);
// One pass: the play area cleared, the square drawn in the colour of the
// test, the pages flipped, then the arrow keys read. 0 once Escape is down.
int StepCollisionTest(CollisionTestType* test);
// The whole loop, from Escape's release to its next press. The game
// thread is held while it runs, since the test walks the live units.
void RunCollisionTest();
