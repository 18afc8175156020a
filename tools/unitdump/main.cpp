// kestrune-unitdump: builds the unit-type table and lists it, a line per
// row, weapon system, component and set of targets with the same actions.
// Until the object libraries load, every object the initialisers ask for
// is made as a stand-in, so the listing shows the names they asked for.
#include "platform/mem.h"
#include "render/qmt3d.h"
#include "unitinfo/unitdump.h"
#include "unitinfo/unitinfo.h"

#include <cstdio>

int main()
{
    if (!InitMem(MEM_SOFTWARE_POOL) || !qmtInitObjects()) {
        std::fprintf(stderr, "kestrune-unitdump: out of memory\n");
        return 1;
    }
    SetUnitInfoNames();
    RunUnitInitialisers();
    qmtStockMissedObjects();
    SetUnitInfoNames();
    RunUnitInitialisers();
    DumpUnitInfo(stdout);
    return 0;
}
