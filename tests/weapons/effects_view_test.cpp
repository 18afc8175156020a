/*
 * Draws one demo level twice from the same camera, first plain and then with snow, particles and
 * fragments started around a ship, and compares the two pixel buffers. The suite repeats this for
 * both 16-bit pixel layouts, and the layout is chosen before the demo starts. The display state is
 * published before the ship is looked up, because the search reads the display copies of the units
 * and not the game's own list.
 */
#include "game/handover.h"
#include "session/globals.h"
#include "world/units.h"
#include "platform/random.h"
#include "platform/vbk/vbkdisplay.h"
#include "render/engine.h"
#include "support/demoview.h"
#include "ui/camera.h"
#include "unitinfo/unitinfo.h"
#include "weapons/fragments.h"
#include "weapons/particles.h"
#include "render/weather.h"
#include "world/heights.h"
#include "world/level.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

const UnitType* FirstOfType(u8 type)
{
    // Returns the first match in display order, or null when the type is absent, which the test
    // asserts against before using the ship's position.
    for (i32 i = 0; i < displayUnitCount; i++)
        if (displayUnits[i].type == type)
            return &displayUnits[i];
    return nullptr;
}

// A wake behind the ship, smoke above it, a flame jet and two bursts of a
// tank's faces beside it.
void StartEffectsAround(const UnitType* ship)
{
    // The modulo terms scatter the particles instead of stacking them, and keep the last argument
    // within 0 to 127: the wake's runs from 127 down to 28.
    for (i32 i = 0; i < 300; i++) {
        AddParticle(PARTICLE_SHIPWAKE, ship->x - 20 * i, ship->y - 8 * i + (i % 7) * 30, ship->z, 0, 0, 0,
                    127 - (i % 100));
        AddParticle(PARTICLE_TRAIL, ship->x + (i % 20) * 40, ship->y + 1500, ship->z + 400 + i * 6, 0, 0, 0, i % 128);
        AddParticle(PARTICLE_FLAME, ship->x - 1500 + i * 5, ship->y - 1200, ship->z + 200 + (i % 9) * 20, 0, 0, 0,
                    i % 128);
    }
    // Burst 0 lies 1200 to the +x side and burst 1 at 1200 - 2400 = -1200. The index is also the
    // tumble argument, so both kinds of burst appear.
    for (i32 burst = 0; burst < 2; burst++)
        SpawnObjectFragments(unitInfo[UTYPE_METANKB].object, 10, 256, ship->x + 1200 - 2400 * burst, ship->y + 600,
                             ship->z + 500, 0, 0, 0, burst, 0);
    // The polls spread the fragments out from where they were spawned.
    for (i32 frame = 0; frame < 3; frame++)
        PollFragments();
}

i32 CountColour(const std::vector<u16>& view, u16 colour)
{
    return (i32)std::count(view.begin(), view.end(), colour);
}

struct EffectsViewTest : ::testing::TestWithParam<int> {
    bool Is555() const { return GetParam() == 1; }
};

// The demo mission's ship under snow, with its wake, smoke, flames and
// fragments: every effect lands in the view, in either pixel layout.
TEST_P(EffectsViewTest, SnowParticlesAndFragmentsAreDrawnIntoTheView)
{
    HostSetPixelFormat555(Is555());
    DemoViewType demo;
    ASSERT_EQ(demo.Start(0), 1);
    fogOfWar = 0;
    SnapshotDisplayState();
    PublishDisplayState();
    const UnitType* ship = FirstOfType(UTYPE_DESTYRB);
    ASSERT_NE(ship, nullptr) << "the demo mission has a ship on its river";
    cameraX = ship->x, cameraY = ship->y, cameraZ = ship->z;
    cameraZoom = 400, cameraPitch = 30.0f, cameraYaw = 200;
    framecount = 40;
    cameraMovedFrame = framecount;
    PlotLevelView();
    std::vector<u16> plain = DemoViewPixels();
    // White has every colour bit set: 15 bits in the 555 layout, 16 in 565.
    u16 white = Is555() ? 0x7FFF : 0xFFFF;
    // The plain view may already hold white pixels, so the snow is measured as an increase over
    // this count.
    i32 whiteBefore = CountColour(plain, white);
    ASSERT_EQ(StartWeather(WEATHER_SNOW, 200, 100, 0), 1);
    StartEffectsAround(ship);
    framecount++;
    PlotLevelView();
    std::vector<u16> busy = DemoViewPixels();
    EXPECT_GT(CountColour(busy, white), whiteBefore + 100) << "snow flakes";
    i32 changed = 0;
    for (size_t i = 0; i < busy.size(); i++)
        changed += busy[i] != plain[i];
    EXPECT_GT(changed, 2000);
    DumpDemoView(busy, Is555() ? "effects-555" : "effects-565");
    demo.Stop();
}

INSTANTIATE_TEST_SUITE_P(PixelLayouts, EffectsViewTest, ::testing::Values(0, 1));

} // namespace
