/*
 * Checks that polling the units turns the spinning components of each unit type in play by one
 * step a frame, however many units of that type there are.
 */
#include "world_fixture.h"

#include "game/gamethread.h"
#include "orders/units.h"
#include "render/anim.h"

namespace {

using PollTest = WorldTest;

TEST_F(PollTest, EachTypeInPlayTurnsItsComponentsOnceAFrame)
{
    AnimatedComponentType dish = {nullptr, 0, 0, 0, 0, 0, 0, 0, COMPONENT_SPIN, 10, -1};
    AnimatedComponentType flag = {nullptr, 0, 0, 0, 100, 0, 0, 0, COMPONENT_SPIN, 5, -1};
    AnimatedComponentType idle = {nullptr, 0, 0, 0, 0, 0, 0, 0, COMPONENT_SPIN, 7, -1};
    unitInfo[TANK].components[0] = &dish;
    unitInfo[TANK].components[1] = &flag;
    unitInfo[HARBOUR].components[0] = &idle; // no harbour in play
    Add(1, TANK);
    Add(2, TANK);
    Add(3, TANK);
    gframecount = 40;
    PollUnits();
    gframecount = 41;
    PollUnits();
    // Three tanks share the dish, yet two frames turn it by 2 * 10 and not by 60.
    EXPECT_EQ(ReadComponentAngle(&dish), 20);
    EXPECT_EQ(ReadComponentAngle(&flag), 110);
    EXPECT_EQ(ReadComponentAngle(&idle), 0);
    // The components are locals, so the shared table must not keep their addresses.
    unitInfo[TANK].components[0] = unitInfo[TANK].components[1] = nullptr;
    unitInfo[HARBOUR].components[0] = nullptr;
}

} // namespace
