// One whole level view of the demo map at 486 x 480 on the software
// device, from the face queue's reset to the drawn back buffer, with the
// camera still and with it panning across the map. Aim: within 4 ms.
#include "game/mode.h"
#include "render/engine.h"
#include "support/demoview.h"
#include "ui/camera.h"
#include "world/level.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {

struct ViewScene {
    DemoViewType demo;
    int ready = 0;
    i32 startX = 0, startY = 0;

    ViewScene()
    {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        ready = demo.Start(0);
        startX = cameraX;
        startY = cameraY;
    }
    ~ViewScene()
    {
        if (ready)
            demo.Stop();
    }
};

ViewScene& Scene()
{
    static ViewScene scene;
    return scene;
}

void BM_LevelViewStill(benchmark::State& state)
{
    ViewScene& scene = Scene();
    if (!scene.ready) {
        state.SkipWithError("the demo mission did not start");
        return;
    }
    cameraX = scene.startX, cameraY = scene.startY;
    for (auto _ : state) {
        framecount++;
        PlotLevelView();
    }
}
BENCHMARK(BM_LevelViewStill)->Unit(benchmark::kMillisecond);

// The camera slides a tile every 16 frames along the map and back, turning
// as it goes, so the tile cache keeps meeting new ground.
void BM_LevelViewPanning(benchmark::State& state)
{
    ViewScene& scene = Scene();
    if (!scene.ready) {
        state.SkipWithError("the demo mission did not start");
        return;
    }
    i32 step = 0;
    for (auto _ : state) {
        i32 phase = step % 512, offset = (phase < 256 ? phase : 511 - phase) * 64;
        cameraX = std::clamp(scene.startX + offset - 8192, 2048, level.width * 1024 - 2048);
        cameraY = std::clamp(scene.startY + offset / 2 - 4096, 2048, level.height * 1024 - 2048);
        cameraYaw = (step * 2) % 1440;
        cameraMovedFrame = framecount;
        framecount++;
        step++;
        PlotLevelView();
    }
    cameraX = scene.startX, cameraY = scene.startY, cameraYaw = 0;
}
BENCHMARK(BM_LevelViewPanning)->Unit(benchmark::kMillisecond);

} // namespace
