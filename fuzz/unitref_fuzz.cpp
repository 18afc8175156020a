// The unit reference reader: any text, into the table as the initialisers
// build it, with every row free to be read again each time.
#include "platform/mem.h"
#include "render/qmt3d.h"
#include "unitinfo/unitinfo.h"
#include "unitinfo/unitref.h"

#include <cstdint>
#include <vector>

static int BuildTable()
{
    if (!InitMem(MEM_SOFTWARE_POOL) || !qmtInitObjects())
        return 0;
    SetUnitInfoNames();
    RunUnitInitialisers();
    return 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const int built = BuildTable();
    if (!built)
        return 0;
    for (UnitInfoType& info : unitInfo)
        info.maxhealth = 0;
    std::vector<char> text(data, data + size);
    text.push_back(0);
    ParseUnitRefText(text.data(), (int)size);
    return 0;
}
