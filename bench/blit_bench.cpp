// Host blits of a 640 x 480 back buffer's worth of 16-bit pixels: a whole
// copy, a keyed one, and the menu's backdrop, one column wider than its
// picture. Argument 1 takes the fast 16-bit paths, 0 the per-pixel one.
#include "host/display.h"

#include <benchmark/benchmark.h>
#include <cstring>

namespace {

// Each benchmark hands its rectangles and flags to RunBlit, which builds a fresh BlitScene, picks
// the copy path from the benchmark's argument and times HostBlt from the picture to the back
// buffer. The path switch belongs to the host layer and not to the scene, so it would carry over
// into later runs if the scene's destructor did not set it back to 1.
constexpr i32 SCREEN_WIDTH = 640, SCREEN_HEIGHT = 480;
constexpr u16 KEY_COLOUR = 0xF81F;

struct BlitScene {
    HostDirectDrawType* object = nullptr;
    HostSurfaceType* picture = nullptr;
    HostSurfaceType* backBuffer = nullptr;
    BlitScene()
    {
        HostCreateDirectDraw(nullptr, &object);
        picture = Make();
        backBuffer = Make();
        // Every fourth pixel keyed away, the rest a spread of colours.
        u32 seed = 1;
        for (i32 y = 0; y < SCREEN_HEIGHT; y++)
            for (i32 x = 0; x < SCREEN_WIDTH; x++) {
                // The u32 product wraps, which the generator relies on, and the fixed seed gives
                // every run the same picture. The top 16 bits are taken because the low bits of
                // such a generator repeat quickly.
                seed = seed * 1103515245 + 12345;
                u16 value = x % 4 == 0 ? KEY_COLOUR : (u16)(seed >> 16);
                // The pitch counts bytes, not pixels: with a pitch of 1280, the pixel at x 3, y 2
                // lies at 2 * 1280 + 2 * 3 = 2566.
                std::memcpy(picture->pixels + (std::size_t)y * picture->pitch + 2 * (std::size_t)x, &value, 2);
            }
    }
    ~BlitScene()
    {
        HostReleaseSurface(picture);
        HostReleaseSurface(backBuffer);
        HostReleaseDirectDraw(object);
        HostSetPlainBlitCopies(1);
    }
    // A copy would release the same surfaces and object a second time.
    BlitScene(const BlitScene&) = delete;
    BlitScene& operator=(const BlitScene&) = delete;
    HostSurfaceType* Make()
    {
        HostSurfaceDescType desc = {};
        desc.size = sizeof(desc);
        desc.flags = HDDSD_CAPS | HDDSD_WIDTH | HDDSD_HEIGHT;
        desc.width = SCREEN_WIDTH;
        desc.height = SCREEN_HEIGHT;
        desc.caps = HDDSCAPS_OFFSCREENPLAIN | HDDSCAPS_SYSTEMMEMORY;
        HostSurfaceType* surface = nullptr;
        HostCreateSurface(object, &desc, &surface);
        return surface;
    }
};

void RunBlit(benchmark::State& state, const HostRectType& from, const HostRectType& to, u32 flags)
{
    BlitScene scene;
    if (!scene.picture || !scene.backBuffer) {
        state.SkipWithError("no surfaces");
        return;
    }
    HostSetPlainBlitCopies((int)state.range(0));
    HostBltFxType fx = {sizeof(fx), 0, {KEY_COLOUR, KEY_COLOUR}};
    for (auto _ : state) {
        if (HostBlt(scene.backBuffer, &to, scene.picture, &from, flags, &fx) != HDD_OK) {
            state.SkipWithError("blit refused");
            return;
        }
        benchmark::ClobberMemory();
    }
    // Counts destination bytes, two per pixel: 640 * 480 * 2 = 614400 for the whole screen, 492 *
    // 466 * 2 = 458544 for the backdrop.
    state.SetBytesProcessed(state.iterations() * (i64)(to.right - to.left) * (to.bottom - to.top) * 2);
}

const HostRectType WHOLE_SCREEN = {0, 0, SCREEN_WIDTH, SCREEN_HEIGHT};

} // namespace

static void BM_BackBufferBlit(benchmark::State& state)
{
    RunBlit(state, WHOLE_SCREEN, WHOLE_SCREEN, HDDBLT_WAIT);
}
BENCHMARK(BM_BackBufferBlit)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

static void BM_BackBufferBlitKeyed(benchmark::State& state)
{
    RunBlit(state, WHOLE_SCREEN, WHOLE_SCREEN, HDDBLT_WAIT | HDDBLT_KEYSRCOVERRIDE);
}
BENCHMARK(BM_BackBufferBlitKeyed)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

static void BM_MenuBackdropBlit(benchmark::State& state)
{
    // The source is 491 columns wide and the destination 633 - 141 = 492, both 466 rows high, so
    // this cannot be a plain row-by-row copy.
    RunBlit(state, HostRectType{0, 6, 491, 472}, HostRectType{141, 6, 633, 472}, HDDBLT_WAIT);
}
BENCHMARK(BM_MenuBackdropBlit)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
