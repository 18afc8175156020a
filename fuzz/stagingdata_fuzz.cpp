// The staging data file as start-up reads it: whatever it holds, the
// counts stay within the tables and every name ends within its field.
#include "fuzz_input_file.h"
#include "fuzz_setup.h"
#include "staging/roster.h"
#include "staging/stagingdata.h"

#include <cstring>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    QuietReports();
    return DefaultMaxLen(argc, argv, 16 * 1024);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WriteFuzzFile("saves/staging.dat", data, size);
    InitStagingData();
    LoadStagingArea();
    if (rosterCount < 0 || rosterCount > ROSTER_SIZE || tcpipCount < 1 || tcpipCount > TCPIP_BOOK_SIZE)
        __builtin_trap();
    for (const RosterEntryType& entry : roster) {
        if (strnlen(entry.name, STAGING_NAME_SIZE) == STAGING_NAME_SIZE)
            __builtin_trap();
        if (RosterRank(entry.gamesWon) > RANK_COUNT)
            __builtin_trap();
        RosterWonPercent(entry.gamesWon, entry.gamesPlayed);
    }
    for (const TcpipEntryType& entry : tcpipBook)
        if (strnlen(entry.address, STAGING_NAME_SIZE) == STAGING_NAME_SIZE ||
            strnlen(entry.name, STAGING_NAME_SIZE) == STAGING_NAME_SIZE)
            __builtin_trap();
    return 0;
}
