// The busy view through RenderToDevice on the host's 3D device: every
// tile bilinear-filtered and blended, from the face queue into the back
// buffer, batches and all.
#include "session/globals.h"
#include "session/mode.h"
#include "platform/vbk/vbkdisplay.h"
#include "platform/vbk/vbksurface.h"
#include "render/devtex.h"
#include "render/renddevs.h"
#include "terrain_scene.h"

#include <benchmark/benchmark.h>

// The set-up fills the display globals and chooses the device, then the scene's textures are
// converted and its tiles queued once. Every iteration draws that same queue again, so whatever a
// draw uses up in the faces has to be restored before the next one, with the timer paused.
static const u32 FACE_ALPHA = 160;

// The 640 x 480 display with a 3D-capable flipping pair and the device chosen.
static bool SetUpHardwareDisplay()
{
    if (HostCreateDirectDraw(nullptr, &directDraw) != HDD_OK || HostSetDisplayMode(directDraw, 640, 480, 16) != HDD_OK)
        return false;
    HostSurfaceDescType desc = {};
    desc.size = sizeof(desc);
    desc.flags = HDDSD_CAPS | HDDSD_BACKBUFFERCOUNT;
    desc.caps = HDDSCAPS_PRIMARYSURFACE | HDDSCAPS_FLIP | HDDSCAPS_COMPLEX | HDDSCAPS_3DDEVICE;
    desc.backBufferCount = 1;
    // The back buffer is asked for only once the front buffer exists, since it comes attached to
    // it.
    if (HostCreateSurface(directDraw, &desc, &frontBuffer) != HDD_OK ||
        HostGetAttachedSurface(frontBuffer, HDDSCAPS_BACKBUFFER, &backBuffer) != HDD_OK)
        return false;
    initSurfaceList();
    hardware3D = 1;
    playAreaWidth = VIEW_WIDTH;
    screenHeight = VIEW_HEIGHT;
    InitRendDevs();
    return SelectRenderingDevice(RENDER_DEVICE_HARDWARE) == 1;
}

static void ShutDownHardwareDisplay()
{
    // Takes things down in reverse: the rendering devices and cached textures go before the
    // surfaces, and the surfaces before the DirectDraw object that made them.
    ShutdownRendDevs();
    ResetVRAMTextureCache();
    freeSurfaceList();
    HostReleaseSurface(frontBuffer);
    frontBuffer = backBuffer = nullptr;
    HostReleaseDirectDraw(directDraw);
    directDraw = nullptr;
}

static void BM_BusyViewThroughThe3DDevice(benchmark::State& state)
{
    if (!SetUpHardwareDisplay()) {
        state.SkipWithError("the 3D device could not be set up");
        return;
    }
    setupFaceQueue(4000, RASTERLIB_16BIT, 0);
    TerrainScene scene;
    // Sized once up front, so the address of each record stays the same while its texture is
    // converted and drawn.
    std::vector<RendDevTextureType> records(scene.textures.size());
    for (std::size_t i = 0; i < records.size(); i++)
        ConvertTextureToD3D(&scene.textures[i], &records[i]);
    scene.QueueTiles(RASTER_FILTERED | RASTER_TRANSLUCENT, FACE_ALPHA);
    state.counters["faces"] = getFaceCount();
    for (auto _ : state) {
        // Each frame's queue is new: the translucent faces get their alpha back.
        state.PauseTiming();
        RasterFaceType* face = getFirstFace();
        // The first vertex's colour word carries the alpha of the whole face. The walk is bounded
        // by the face count, not by a null link.
        for (u32 i = 0; i < getFaceCount(); i++, face = face->next)
            face->vertices[0].colourWord = FACE_ALPHA;
        framecount++;
        state.ResumeTiming();
        if (!RenderToDevice())
            state.SkipWithError("RenderToDevice failed");
        benchmark::ClobberMemory();
    }
    // The pixel count is multiplied by the iterations, divided by the time and then inverted,
    // which gives seconds per pixel: 10 iterations over P pixels in t seconds report t / (10 * P).
    state.counters["time_per_pixel"] = benchmark::Counter(VIEW_PIXELS, benchmark::Counter::kIsIterationInvariantRate |
                                                                           benchmark::Counter::kInvert);
    shutdownRasterLib();
    ShutDownHardwareDisplay();
}
BENCHMARK(BM_BusyViewThroughThe3DDevice)->Unit(benchmark::kMillisecond);
