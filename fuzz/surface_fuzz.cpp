// The picture loaders that start-up, the menus and the briefing use, on any
// file: new surfaces from bitmaps and SB pictures (the briefing's satellite
// map among them), pictures drawn into 16- and 8-bit surfaces at a corner
// that clips them, and the 8-bit buffer loader. What they make is freed
// again and the pool keeps no block.
#include "fuzz_display.h"
#include "fuzz_input_file.h"
#include "frontend/briefsat.h"
#include "fuzz_setup.h"
#include "platform/qmt/qmtsurface.h"
#include "platform/utils_surface.h"
#include "platform/vbk/vbksurface.h"

static void Release(HostSurfaceType* surface)
{
    if (surface)
        releaseSurface(surface);
}

static void DrawInto(HostSurfaceType* surface)
{
    LoadBMPIntoSurface("input.bmp", surface, -3, 5);
    vbkLoadBMPIntoSurfaceLZW("input.bmp", surface, 40, -2);
    vbkLoadSBIntoSurfaceLZW("input.bmp", surface);
}

static void LoadBuffer()
{
    u16 palette16[256];
    u8 rgb[768];
    i32 width = 0, height = 0;
    u8* pixels = Load8bppBuffer("input.bmp", palette16, rgb, &width, &height);
    if (!pixels)
        return;
    volatile u8 sum = 0;
    for (u64 i = 0; i < (u64)width * height; i++)
        sum = sum + pixels[i];
    FreeMem(pixels);
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    QuietReports();
    return DefaultMaxLen(argc, argv, REAL_SIZE_MAX_LEN);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static HostSurfaceType* targets[2];
    static const int ready = StartFuzzDisplay() &&
                             MakeVanillaSurface(48, 32, &targets[0], "fuzz16", 0, 0, nullptr, 0) &&
                             MakeVanillaSurfaceBPP(48, 32, 8, &targets[1], "fuzz8", 0, 0, nullptr, 0);
    if (!ready)
        return 0;
    WriteFuzzFile("input.bmp", data, size);
    Release(qmtLoadSurface("input.bmp", 0, 0, nullptr, 0));
    Release(LoadSurface("input.bmp", 0, 0, nullptr, 0));
    Release(vbkLoadSurfaceSB("input.bmp", 0, 0, nullptr, 0));
    HostSurfaceType* satellite = nullptr;
    LoadSBSurface("input.bmp", &satellite, 0);
    Release(satellite);
    for (HostSurfaceType* target : targets)
        DrawInto(target);
    LoadBuffer();
    return 0;
}
