// The globe outline reader: any bytes, each set of outlines drawn into
// the back buffer through the face queue on the sphere, half unrolled and
// flat.
#include "frontend/globe.h"
#include "fuzz_display.h"
#include "fuzz_setup.h"
#include "render/raster/pelvane.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    QuietReports();
    if (!StartFuzzDisplay() || !setupFaceQueue(4000, RASTERLIB_16BIT, 0))
        std::abort();
    return DefaultMaxLen(argc, argv, REAL_SIZE_MAX_LEN);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ReadGlobe(data, (u32)size);
    for (i32 percent : {100, 50, 0})
        DrawGlobe(backBuffer, nullptr, percent);
    FreeGlobe();
    return 0;
}
