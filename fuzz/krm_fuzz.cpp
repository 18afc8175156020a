// The map reader on any file as a map beside the demo tile libraries and
// AI rules: a map it refuses is freed whole, one it takes gives a level of
// a size its grids were made for.
#include "fuzz_input_file.h"
#include "fuzz_setup.h"
#include "session/players.h"
#include "mkdata/airulefiles.h"
#include "mkdata/texlibfiles.h"
#include "platform/datafile.h"
#include "platform/mem.h"
#include "render/qmt3d.h"
#include "render/raster/rasterlib.h"
#include "world/heights.h"
#include "world/level.h"
#include "world/units.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    QuietReports();
    return DefaultMaxLen(argc, argv, REAL_SIZE_MAX_LEN);
}

static int SetUp()
{
    discSearchCount = DISC_SEARCH_LIMIT; // no disc to look for
    if (!InitMem(MEM_SOFTWARE_POOL) || !qmtInitObjects() || !WriteDemoTileLibraries(FuzzRoot()) ||
        !WriteDemoAIRules(FuzzRoot()))
        return 0;
    SetupComputerGamePlayers("Fuzz", "Fuzz", SIDE_HUMAN);
    FillWaveTable();
    return 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const int ready = SetUp();
    if (!ready)
        return 0;
    WriteFuzzFile("maps/input.krm", data, size);
    InitUnitList();
    InitLevel(&level);
    if (LoadKRM("input.krm")) {
        if (level.width < 1 || level.height < 1 || level.width > 128 || level.height > 128)
            __builtin_trap();
        level.heights[LevelVertexCount() - 1] = (u16)GetGroundHeight(&level, level.width << 10, level.height << 10);
        level.tiles[level.width * level.height - 1].lastDrawnFrame = 0;
    }
    FreeLevel(&level);
    // The rasteriser keeps a record of every shade table made until it
    // shuts down; dropping them here keeps each run's heap balanced.
    FreeShadeTables();
    return 0;
}
