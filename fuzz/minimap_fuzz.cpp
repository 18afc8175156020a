// The minimap's picture beside a map on any file: the set-up takes it or
// makes its stand-in, and a frame of the minimap is drawn from it.
#include "fuzz_display.h"
#include "fuzz_input_file.h"
#include "fuzz_setup.h"
#include "render/raster/pelvane.h"
#include "ui/minimap.h"
#include "world/level.h"

#include <cstring>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    QuietReports();
    return DefaultMaxLen(argc, argv, REAL_SIZE_MAX_LEN);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const int ready = StartFuzzDisplay() && setupFaceQueue(64, RASTERLIB_16BIT, 0);
    if (!ready)
        return 0;
    FuzzRoot();
    level.width = level.height = 64;
    std::strcpy(level.mapPath, "fuzz\\input.xxx");
    WriteFuzzFile("maps/fuzz/input.bms", data, size);
    if (SetupMiniMap()) {
        UpdateMiniMap();
        DrawMiniMap();
    }
    FreeMiniMap();
    return 0;
}
