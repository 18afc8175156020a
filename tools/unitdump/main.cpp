// kestrune-unitdump [data-folder]: builds the unit-type table and lists it,
// a line per row, weapon system, component and set of targets with the
// same actions. With a data folder the table is completed as the game
// completes it, from that folder's game text and unit reference files;
// without one it is listed as the initialisers leave it. Until the object
// libraries load, every object the initialisers ask for is made as a
// stand-in, so the listing shows the names they asked for.
#include "game/cmdline.h"
#include "game/globals.h"
#include "platform/datafile.h"
#include "platform/gametext.h"
#include "platform/mem.h"
#include "platform/types.h"
#include "render/anim.h"
#include "render/qmt3d.h"
#include "unitinfo/unitdump.h"
#include "unitinfo/unitinfo.h"

#include <cstdio>
#include <cstring>

// Runs the initialisers once to learn the objects they ask for, then makes
// those objects and leaves the table empty again.
static void StockAskedObjects()
{
    SetUnitInfoNames();
    RunUnitInitialisers();
    qmtStockMissedObjects();
    FreeUnitInfo();
    FreeAnimatedComponents();
}

static int CompleteFromDataFolder(const char* folder)
{
    if (std::strlen(folder) >= sizeof(rootDirectory)) {
        std::fprintf(stderr, "kestrune-unitdump: data folder name too long\n");
        return 0;
    }
    SetRootDirectory(folder);
    AutoDetectLanguage();
    if (!LoadGameText()) {
        std::fprintf(stderr, "kestrune-unitdump: no game text in '%s'\n", folder);
        return 0;
    }
    SetUnitInfoNames();
    InitUnitInfo();
    return 1;
}

int main(int argc, char** argv)
{
    if (argc > 2) {
        std::fprintf(stderr, "usage: kestrune-unitdump [data-folder]\n");
        return 2;
    }
    if (!InitMem(MEM_SOFTWARE_POOL) || !qmtInitObjects()) {
        std::fprintf(stderr, "kestrune-unitdump: out of memory\n");
        return 1;
    }
    StockAskedObjects();
    if (argc == 2) {
        if (!CompleteFromDataFolder(argv[1]))
            return 1;
    } else {
        SetUnitInfoNames();
        RunUnitInitialisers();
    }
    DumpUnitInfo(stdout);
    return 0;
}
