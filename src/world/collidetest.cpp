/*
 * Runs an interactive collision test in which the arrow keys steer a unit of its own among the
 * live units. Each pass draws the result for the current position and then reads the keys, so a
 * move shows on the next pass. The loop owns the screen and the modal flag until Escape is
 * pressed.
 */
#include "world/collidetest.h"

#include "session/globals.h"
#include "host/clock.h"
#include "host/display.h"
#include "host/messages.h"
#include "platform/movie.h"
#include "platform/trig.h"
#include "platform/vbk/vbkdisplay.h"
#include "platform/vbk/vbksurface.h"
#include "world/collide.h"

#include <cstring>

enum : i32 { TEST_PLAY_WIDTH = 486, TEST_PLAY_HEIGHT = 480 };

static int KeyHeld(u32 virtualKey)
{
    // The sign bit of the key state means that the key is down at this moment.
    return HostGetAsyncKeyState(virtualKey) < 0;
}

void BeginCollisionTest(CollisionTestType* test)
{
    // The zeroed owner matters: units of owner 0 do not trigger mines, so steering over them sets
    // nothing off.
    std::memset(&test->unit, 0, sizeof(test->unit));
    test->unit.type = COLLISION_TEST_TYPE;
    test->unit.x = COLLISION_TEST_X;
    test->unit.y = COLLISION_TEST_Y;
    test->unit.heading = 0;
}

static u32 SquareColour(int blocked)
{
    if (blocked)
        return rgb555 ? 0x7C00 : 0xF800;
    return rgb555 ? 0x03E0 : 0x07E0;
}

static void DrawCollisionTest(CollisionTestType* test)
{
    vbkFillSurface(backBuffer, 0, 0, 0, TEST_PLAY_WIDTH, TEST_PLAY_HEIGHT);
    // This is the live search. Its margin of 0 leaves ordinary buildings out, so the square stays
    // green over them.
    int blocked = FindCollidingUnit(&test->unit, nullptr, 0) != nullptr;
    vbkFillSurface(backBuffer, SquareColour(blocked), 0, 0, COLLISION_SQUARE_SIZE, COLLISION_SQUARE_SIZE);
    HostFlip(frontBuffer, HDDFLIP_WAIT);
}

// Left turns by +4, right by -4 quarter degrees; up and down move along
// the bearing 360 - heading quarter degrees.
static void SteerTestUnit(UnitType* unit)
{
    if (KeyHeld(VKEY_LEFT))
        unit->heading = (unit->heading + COLLISION_TURN_STEP) % FULL_TURN;
    // Adding a full turn before the remainder keeps the heading from going negative when it is
    // below the step.
    if (KeyHeld(VKEY_RIGHT))
        unit->heading = (unit->heading - COLLISION_TURN_STEP + FULL_TURN) % FULL_TURN;
    i32 step = (KeyHeld(VKEY_UP) ? COLLISION_MOVE_STEP : 0) - (KeyHeld(VKEY_DOWN) ? COLLISION_MOVE_STEP : 0);
    if (!step)
        return;
    // Heading 0 gives half of pi, so up adds 32 to y; heading 180 gives a quarter of pi and adds
    // 22 to both x and y, the fractions being cut off.
    double bearing = (360 - unit->heading) * (TRIG_PI / 720.0);
    unit->x += (i32)(step * TrigCosine(bearing));
    unit->y += (i32)(step * TrigSine(bearing));
}

int StepCollisionTest(CollisionTestType* test)
{
    DrawCollisionTest(test);
    if (KeyHeld(VKEY_ESCAPE))
        return 0;
    SteerTestUnit(&test->unit);
    return 1;
}

void RunCollisionTest()
{
    // An Escape still held from before would end the test on its first pass.
    while (KeyHeld(VKEY_ESCAPE))
        HostSleep(KEY_RELEASE_POLL_MS);
    u8 heldBefore = modalPanel;
    modalPanel = 1;
    CollisionTestType test;
    BeginCollisionTest(&test);
    while (StepCollisionTest(&test)) {
    }
    modalPanel = heldBefore;
}
