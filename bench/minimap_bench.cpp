// The minimap's display frame on a 128 x 128 map with 900 units: the
// picture rebuilt with the fog and the dots, and the window drawn with
// its turned map square, radar pulses and range rings; and the jammed
// window of white noise. Aim: under 0.5 ms a frame.
#include "session/globals.h"
#include "world/units.h"
#include "session/handover.h"
#include "session/mode.h"
#include "session/players.h"
#include "platform/mem.h"
#include "platform/vbk/vbkdisplay.h"
#include "platform/vbk/vbksurface.h"
#include "render/raster/pelvane.h"
#include "ui/camera.h"
#include "ui/minimap.h"
#include "ui/sidebar.h"
#include "unitinfo/unittypes.h"
#include "world/fog.h"
#include "world/level.h"

#include <benchmark/benchmark.h>
#include <cstring>

namespace {

// Builds a minimap scene with surfaces, fog and units, and times two ways of drawing it. The scene
// lives in the program's global state, so each benchmark makes its own and its destructor tears it
// down before the next one starts. The memory pool is opened first and closed last, around
// everything else. Both loops rebuild the picture and differ in what is drawn afterwards, the
// window or the noise.
constexpr i32 MAP_SIDE = 128;
constexpr i32 UNITS = 900;
constexpr i32 RADARS = 8;

struct MiniMapScene {
    MiniMapScene()
    {
        InitMem(0x1000000);
        vbkInit();
        vbkCreateDDDevice(1);
        vbkSetDDMode(nullptr, 640, 480, 16);
        CreatePrimarySurfaces(1, 0, 1, nullptr, 0, 0);
        setupFaceQueue(64, RASTERLIB_16BIT, 0);
        InitLevel(&level);
        level.width = level.height = MAP_SIDE;
        // The shift has to match the width: 1 << 7 is 128, so it changes together with MAP_SIDE.
        level.widthShift = 7;
        SetupLevel(&level);
        MakeFog();
        std::strcpy(level.mapPath, "bench\\none.xxx");
        playAreaWidth = 486;
        localPlayer = 1;
        players[1].colour = 0x07E0, players[2].colour = 0xF800;
        cameraX = cameraY = 40 * 1024, cameraYaw = 300, minimapScale = 160;
        SetupMiniMap();
        PlaceUnits();
    }
    ~MiniMapScene()
    {
        FreeMiniMap();
        FreeLevel(&level);
        shutdownRasterLib();
        vbkShutdown();
        ShutdownMem();
    }
    // Half the map explored, a quarter of it in sight.
    static void MakeFog()
    {
        u32 count = LevelVertexCount();
        for (u32 i = 0; i < count; i++) {
            // Fog is kept per vertex, and a row of 128 tiles has 129 of them, so index 130 is
            // column 1 of the second row.
            u32 column = i % (MAP_SIDE + 1);
            fogState[i] = column < 32 ? FOG_VISIBLE : column < 64 ? FOG_EXPLORED : FOG_UNEXPLORED;
            fogShade[i] = column < 64 ? 0 : 31;
        }
    }
    static void PlaceUnits()
    {
        displayUnitCount = 0;
        for (i32 i = 0; i < UNITS; i++) {
            UnitType& unit = displayUnits[displayUnitCount++];
            // The array outlives the scene, so each entry is cleared of what an earlier scene left
            // in it.
            unit = UnitType{};
            unit.guid = 0x1000 + (u32)i;
            unit.type = (u8)(i % 3 == 0 ? 49 : 2);
            unit.owner = (u8)(i % 3 == 0 ? 2 : 1);
            unit.hitPoints = 100;
            unit.x = (i * 7919) % (MAP_SIDE * 1024);
            unit.y = (i * 104729) % (MAP_SIDE * 1024);
        }
        radarUnitCount = 0;
        for (i32 i = 0; i < RADARS; i++) {
            // Indexes 1, 4 and so on up to 22 are never multiples of 3, so each radar replaces a
            // type 2 unit of the local player.
            UnitType& radar = displayUnits[i * 3 + 1];
            radar.type = UTYPE_MOBRAD;
            radarUnits[radarUnitCount++] = &radar;
        }
    }
};

void BM_MiniMapFrame(benchmark::State& state)
{
    MiniMapScene scene;
    for (auto _ : state) {
        UpdateMiniMap();
        DrawMiniMap();
        framecount++;
    }
    // Back to 0, so that the frames counted here do not carry over into a later benchmark.
    framecount = 0;
}
BENCHMARK(BM_MiniMapFrame)->Unit(benchmark::kMicrosecond);

void BM_MiniMapJammed(benchmark::State& state)
{
    MiniMapScene scene;
    for (auto _ : state) {
        UpdateMiniMap();
        ShowWhiteNoise();
    }
}
BENCHMARK(BM_MiniMapJammed)->Unit(benchmark::kMicrosecond);

} // namespace
