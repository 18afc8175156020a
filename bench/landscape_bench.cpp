// The landscape of one frame on a 128 x 128 map in the widest view
// (486 x 480, a window of 29 x 29 tiles): the vertex pass, the tile pass
// with its texture cache, and the software drawing of the queued faces.
// A still view finds its shaded tiles cached (and is timed once without
// the drawing); a panning one shades the tiles it brings in; a flushed
// cache shades every tile of every frame.
#include "session/globals.h"
#include "session/mode.h"
#include "platform/mem.h"
#include "render/engine.h"
#include "render/lscape.h"
#include "render/raster/pelvane.h"
#include "render/renddevs.h"
#include "render/texcache.h"
#include "ui/camera.h"
#include "ui/cursor.h"
#include "world/level.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <vector>

namespace {

enum : i32 { MAP_SIDE = 128, TILE_KINDS = 8, SCREEN_PITCH = 640 * 2 };

struct LandscapeScene {
    std::vector<u8> texels[TILE_KINDS];
    TextureType textures[TILE_KINDS] = {};
    std::vector<u16> screen;
    u16* shades = nullptr;

    LandscapeScene()
    {
        InitMem(0x1400000);
        setupFaceQueue(4000, RASTERLIB_16BIT, 0);
        SetupLandscapeBuffers();
        InitLevel(&level);
        level.width = level.height = MAP_SIDE;
        level.widthShift = 7;
        AllocLevelGrids(&level);
        SetupLevel(&level);
        MakeGround();
        MakeTextures();
        InitTileTextureCache();
        viewRect = screenWindow = {0, 0, 485, 479};
        viewWidth = 486, viewHeight = 480, viewCentreX = 242, viewCentreY = 239;
        playAreaWidth = 486;
        renderDevice = RENDER_DEVICE_SOFTWARE;
        mouse.x = 240, mouse.y = 300;
        cameraZoom = 800, cameraPitch = 40.0f, cameraYaw = 200;
        screen.assign((size_t)SCREEN_PITCH / 2 * 480, 0);
    }
    ~LandscapeScene()
    {
        FreeTileTextureCache();
        FreeLevel(&level);
        freeShadeTable(shades);
        FreeLandscapeBuffers();
        shutdownRasterLib();
        ShutdownMem();
    }
    // Rolling hills with their lighting, a lake, and tiles of every kind
    // in every orientation.
    static void MakeGround()
    {
        level.minHeight = 65535, level.maxHeight = 0;
        for (i32 r = 0; r <= MAP_SIDE; r++)
            for (i32 c = 0; c <= MAP_SIDE; c++) {
                i32 at = r * (MAP_SIDE + 1) + c;
                double hill = std::sin(c * 0.21) * std::cos(r * 0.17);
                level.heights[at] = (u16)(3000 + 1500 * hill);
                level.lighting[at] = (u8)((8 + (i32)(6 * (hill + 1))) | ((c + r) % 23 == 0 ? LIGHTING_OPEN_WATER : 0));
                level.minHeight = std::min<u16>(level.minHeight, level.heights[at]);
                level.maxHeight = std::max<u16>(level.maxHeight, level.heights[at]);
            }
        for (i32 i = 0; i < MAP_SIDE * MAP_SIDE; i++) {
            level.tiles[i].texture = (u16)((i * 7 + i / MAP_SIDE) % TILE_KINDS);
            level.tiles[i].flags = (u8)(i * 5 % 16);
        }
    }
    void MakeTextures()
    {
        std::vector<u8> palette(768);
        for (int i = 0; i < 768; i++)
            palette[i] = (u8)(i * 37 % 256);
        shades = createShadeTable(palette.data());
        for (int t = 0; t < TILE_KINDS; t++) {
            texels[t].resize(TILE_TEXELS);
            for (int i = 0; i < TILE_TEXELS; i++)
                texels[t][i] = (u8)((i * 13 + t * 29 + (i >> 5) * 7) % 256);
            textures[t] = {1, (u8)getTextureSizeCode(TILE_SIDE, 0), TILE_SIDE, 0, texels[t].data(), shades};
            tileTextures[t] = &textures[t];
        }
        fogColour = shades[31 * 256];
    }
    void Queue()
    {
        framecount++;
        resetFaceQueue(0, 0, 486, 480);
        UpdateLevelDisplay();
        DrawLandscape();
    }
    void Frame()
    {
        Queue();
        drawFaceQueue(screen.data(), SCREEN_PITCH);
    }
};

void LookAtMiddle()
{
    cameraX = cameraY = 64 * 1024;
    cameraZ = 3000;
    pickedMapPoint = {cameraX, cameraY, cameraZ};
    cameraMovedFrame = 0;
}

void Report(benchmark::State& state)
{
    state.counters["faces"] = (double)getFaceCount();
    state.counters["misses"] = (double)tileCacheStats.frameMisses;
}

void BM_LandscapeStillView(benchmark::State& state)
{
    LandscapeScene scene;
    LookAtMiddle();
    scene.Frame();
    for (auto _ : state)
        scene.Frame();
    Report(state);
}
BENCHMARK(BM_LandscapeStillView)->Unit(benchmark::kMicrosecond);

// The share of the passes and the cache in a still frame, without the drawing.
void BM_LandscapeStillViewQueued(benchmark::State& state)
{
    LandscapeScene scene;
    LookAtMiddle();
    scene.Queue();
    for (auto _ : state)
        scene.Queue();
    Report(state);
}
BENCHMARK(BM_LandscapeStillViewQueued)->Unit(benchmark::kMicrosecond);

void BM_LandscapePanningView(benchmark::State& state)
{
    LandscapeScene scene;
    LookAtMiddle();
    cameraMovedFrame = 1;
    i32 step = 0;
    for (auto _ : state) {
        // Across the map and back, 300 units a frame.
        i32 offset = (step++ % 160) * 300;
        cameraX = 40 * 1024 + (offset < 24000 ? offset : 48000 - offset);
        scene.Frame();
    }
    Report(state);
}
BENCHMARK(BM_LandscapePanningView)->Unit(benchmark::kMicrosecond);

void BM_LandscapeFlushedCache(benchmark::State& state)
{
    LandscapeScene scene;
    LookAtMiddle();
    for (auto _ : state) {
        FlushTileTextureCache();
        scene.Frame();
    }
    Report(state);
}
BENCHMARK(BM_LandscapeFlushedCache)->Unit(benchmark::kMicrosecond);

} // namespace
