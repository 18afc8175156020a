// The map reader on any file, with the demo tile libraries beside it: a
// map it refuses leaves nothing behind, one it takes keeps its grids in
// bounds.
#include "fuzz_input_file.h"
#include "game/players.h"
#include "mkdata/texlibfiles.h"
#include "platform/mem.h"
#include "render/qmt3d.h"
#include "world/heights.h"
#include "world/level.h"
#include "world/units.h"

#include <filesystem>

static void RemoveTileLibraries()
{
    std::error_code error;
    std::filesystem::remove_all(fuzzRoot + "/data", error);
}

static int SetUp()
{
    WriteFuzzInputFile(nullptr, 0);
    if (!InitMem(0x1000000) || !qmtInitObjects() || !WriteDemoTileLibraries(fuzzRoot))
        return 0;
    std::atexit(RemoveTileLibraries);
    SetupComputerGamePlayers("Fuzz", "Fuzz", SIDE_HUMAN);
    FillWaveTable();
    return 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int ready = SetUp();
    if (!ready)
        return 0;
    const char* name = WriteFuzzInputFile(data, size);
    InitUnitList();
    InitLevel(&level);
    if (LoadKRM(name) && GetTerrainHeight(&level, level.width << 10, level.height << 10) < 0)
        __builtin_trap();
    FreeLevel(&level);
    return 0;
}
