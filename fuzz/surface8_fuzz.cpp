// The utilities' bitmap loader on an 8-bit screen, on any file: 8-bit
// bitmaps become surfaces that keep their colours as a palette. What it
// makes is freed again.
#include "fuzz_display.h"
#include "fuzz_input_file.h"
#include "fuzz_setup.h"
#include "platform/utils_surface.h"
#include "platform/vbk/vbksurface.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    QuietReports();
    return DefaultMaxLen(argc, argv, REAL_SIZE_MAX_LEN);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const int ready = StartFuzzDisplay(8);
    if (!ready)
        return 0;
    WriteFuzzFile("input.bmp", data, size);
    HostSurfaceType* surface = LoadSurface("input.bmp", 0, 0, nullptr, 0);
    if (surface)
        releaseSurface(surface);
    return 0;
}
