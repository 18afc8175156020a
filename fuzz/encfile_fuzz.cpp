// The enciphered-file loader on any file: the plain bytes it gives are as
// many as the file holds, all of them readable.
#include "fuzz_input_file.h"
#include "fuzz_setup.h"
#include "platform/datafile.h"
#include "platform/encfile.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    QuietReports();
    return DefaultMaxLen(argc, argv, REAL_SIZE_MAX_LEN);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    discSearchCount = DISC_SEARCH_LIMIT;
    WriteFuzzFile("input.txt.enc", data, size);
    u32 length = 0;
    u8* plain = LoadEncryptedFile("input.txt", &length);
    if (!plain || length != size)
        __builtin_trap();
    volatile u8 sum = 0;
    for (u32 i = 0; i < length; i++)
        sum = sum + plain[i];
    FreeEncryptedFile(plain);
    return 0;
}
