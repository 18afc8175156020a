#include "game/handover.h"
#include "session/globals.h"
#include "world/units.h"
#include "host/display.h"
#include "platform/random.h"
#include "platform/utils.h"
#include "platform/vbk/vbkdisplay.h"
#include "render/engine.h"
#include "support/demoview.h"
#include "ui/camera.h"
#include "world/level.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// A look at the first display copy of a type in the demo mission, from as
// near as the player can zoom.
struct UnitShotType {
    const char* name;
    u8 type;
    i32 zoom;
    float pitch;
    i32 yaw;
    u32 crc565, crc555;
};

// A vehicle with a turret and a machine vehicle in its team's colours, their
// shadows draped on the ground; a walker, a troop sprite, a building, an
// aircraft parked on its pad, the harbour on the shore and the bridge over
// the river.
const UnitShotType unitShots[] = {
    {"tank", 2, 150, 35.0f, 160, 0xcb8b641c, 0xcd7a32f6},
    {"walker", 49, 150, 35.0f, 160, 0x94708c35, 0xa9ef4fbb},
    {"troop", 25, 150, 35.0f, 160, 0xf18523c4, 0x369c94c1},
    {"factory", 33, 150, 40.0f, 1300, 0x173d0448, 0xc5052fe5},
    {"airfield", 35, 150, 50.0f, 100, 0x566e72a9, 0x3417d91c},
    {"machine-tank", 47, 150, 35.0f, 600, 0x12c312a3, 0x644752d0},
    {"harbour", 36, 150, 35.0f, 900, 0x99148b9, 0xb4546d01},
    {"bridge", 169, 250, 55.0f, 200, 0xe6c41b47, 0x7b568490},
};

const UnitType* FirstOfType(u8 type)
{
    for (i32 i = 0; i < displayUnitCount; i++)
        if (displayUnits[i].type == type)
            return &displayUnits[i];
    return nullptr;
}

struct UnitGoldenTest : ::testing::TestWithParam<int> {
    bool Is555() const { return GetParam() == 1; }
};

// Each unit of the demo mission, seen close from its own angle, draws the
// same frame as the one reviewed by eye, in either pixel layout.
TEST_P(UnitGoldenTest, EachKindOfUnitDrawsTheReviewedFrame)
{
    HostSetPixelFormat555(Is555());
    DemoViewType demo;
    ASSERT_EQ(demo.Start(0), 1);
    ASSERT_EQ(rgb555, Is555() ? 1 : 0);
    // Every unit in sight, whatever the mission's start has explored.
    fogOfWar = 0;
    SnapshotDisplayState();
    PublishDisplayState();
    for (const UnitShotType& shot : unitShots) {
        SCOPED_TRACE(shot.name);
        const UnitType* unit = FirstOfType(shot.type);
        ASSERT_NE(unit, nullptr) << "the demo mission places one";
        cameraX = unit->x, cameraY = unit->y, cameraZ = unit->z;
        cameraZoom = shot.zoom, cameraPitch = shot.pitch, cameraYaw = shot.yaw;
        framecount = 40;
        cameraMovedFrame = framecount;
        visualRandomSeed = RANDOM_START_SEED;
        PlotLevelView();
        // Drawn, round the middle of the view.
        const i32* box = unit->screenBox;
        EXPECT_LT(box[0], viewCentreX);
        EXPECT_GT(box[2], viewCentreX);
        EXPECT_LT(box[1], viewCentreY + 60);
        EXPECT_GT(box[3], viewCentreY - 60);
        std::vector<u16> view = DemoViewPixels();
        ASSERT_EQ(view.size(), (size_t)VIEW_MAX_WIDTH * VIEW_MAX_HEIGHT);
        u32 crc = CrcOfView(view), expected = Is555() ? shot.crc555 : shot.crc565;
        EXPECT_EQ(crc, expected) << std::hex << " 0x" << crc;
        if (crc != expected) {
            // A picture of the frame to look at.
            std::string path = ::testing::TempDir() + "unit-" + shot.name + (Is555() ? "-555" : "-565") + ".ppm";
            WriteViewPicture(view, path);
            std::printf("frame written to %s\n", path.c_str());
        }
    }
    demo.Stop();
}

INSTANTIATE_TEST_SUITE_P(Layouts, UnitGoldenTest, ::testing::Values(0, 1));

} // namespace
