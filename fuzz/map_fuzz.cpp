// The map list and the map header on any file as the first human mission:
// the title read stays inside its field and the file, and a header that
// loads gives a level of a size its grids were made for.
#include "fuzz_display.h"
#include "fuzz_input_file.h"
#include "fuzz_setup.h"
#include "session/maplist.h"
#include "world/level.h"
#include "world/units.h"

#include <cstring>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QuietReports();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const int ready = StartFuzzDisplay();
    if (!ready)
        return 0;
    WriteFuzzFile("maps/human/hmiss01.krm.fla", data, size);
    ScanMapFiles();
    if (strnlen(humanMapTitles[0], MAP_TITLE_SIZE) == MAP_TITLE_SIZE)
        __builtin_trap();
    InitUnitList();
    InitLevel(&level);
    if (LoadKRM("Maps\\Human\\hMiss01.krm")) {
        if (level.width < 1 || level.height < 1 || level.width > 128 || level.height > 128)
            __builtin_trap();
        level.heights[LevelVertexCount() - 1] = 1;
    }
    FreeLevel(&level);
    return 0;
}
