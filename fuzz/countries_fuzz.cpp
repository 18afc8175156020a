// The country database reader: any text.
#include "frontend/countries.h"
#include "fuzz_setup.h"
#include "platform/mem.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

// Makes the memory pool once, then hands each input to the reader as a null-terminated copy,
// because the reader gets no length, and frees the database after every run.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    QuietReports();
    if (!InitMem(MEM_SOFTWARE_POOL))
        std::abort();
    return DefaultMaxLen(argc, argv, 65536);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<char> text(data, data + size);
    text.push_back(0);
    ReadCountryDatabase(text.data());
    FreeCountryDatabase();
    return 0;
}
