// The network map walk as the lobby's map list reads a map's starting
// cash: whatever the bytes, the walk stays within them and ends.
#include "fuzz_setup.h"
#include "platform/datafile.h"
#include "staging/multimaps.h"

#include <vector>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    QuietReports();
    return DefaultMaxLen(argc, argv, 4096);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<u8> bytes(data, data + size);
    MemFileType file = MemFileOver(bytes.data(), (u32)bytes.size());
    ReadMultiMapCash(&file);
    return 0;
}
