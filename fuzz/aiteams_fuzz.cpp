// The map's generation-point and team sections: the first byte picks the
// section (even: points, odd: teams) and its version, the rest is the body.
#include "ai/teams.h"
#include "fuzz_setup.h"
#include "platform/datafile.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QuietReports();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    std::vector<u8> body(data + 1, data + size);
    MemFileType view = MemFileOver(body.data(), (u32)body.size());
    u16 version = (u16)(data[0] >> 1);
    if (data[0] & 1) {
        LoadAITeams(&view, version);
        if (mapTeamCount < 0 || mapTeamCount > MAX_MAP_TEAMS)
            __builtin_trap();
        FreeMapTeams();
    } else {
        LoadGenPoints(&view, version);
        for (i32 i = 0; i < genPointCount; i++)
            if (genPoints[i].entryCount < 0 || genPoints[i].entryCount > GENPOINT_ENTRIES)
                __builtin_trap();
        FreeGenPoints();
    }
    return 0;
}
