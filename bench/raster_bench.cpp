// The software rasteriser filling the 486 x 480 view with textured
// terrain triangles, beside a plain copy of a buffer of the same size:
// both report the time per pixel, so the ratio to the memory-bandwidth
// limit can be read off one run.
#include "terrain_scene.h"

#include <benchmark/benchmark.h>
#include <cstring>

static void ReportTimePerPixel(benchmark::State& state)
{
    state.counters["time_per_pixel"] = benchmark::Counter(VIEW_PIXELS, benchmark::Counter::kIsIterationInvariantRate |
                                                                           benchmark::Counter::kInvert);
}

static void BM_TexturedTerrainView(benchmark::State& state)
{
    setupFaceQueue(4000, RASTERLIB_16BIT, 0);
    TerrainScene scene;
    scene.QueueTiles();
    state.counters["faces"] = getFaceCount();
    for (auto _ : state) {
        drawFaceQueue(scene.screen.data(), SCREEN_PITCH);
        benchmark::ClobberMemory();
    }
    ReportTimePerPixel(state);
    shutdownRasterLib();
}
BENCHMARK(BM_TexturedTerrainView)->Unit(benchmark::kMicrosecond);

static void BM_CopyOfTheViewBuffer(benchmark::State& state)
{
    std::vector<u16> from((std::size_t)VIEW_WIDTH * VIEW_HEIGHT, 0x1234), to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size() * sizeof(u16));
        benchmark::ClobberMemory();
    }
    ReportTimePerPixel(state);
}
BENCHMARK(BM_CopyOfTheViewBuffer)->Unit(benchmark::kMicrosecond);
