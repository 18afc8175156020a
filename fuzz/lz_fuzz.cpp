// The LZ expander on any file: reads never give more than asked, and the
// whole expansion ends within its stated size.
#include "fuzz_input_file.h"
#include "host/lz.h"

#include <vector>

enum : i32 { READ_CHUNK = 4096, EXPANSION_LIMIT = 1 << 20 };

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    HostOpenFileType info = {sizeof(HostOpenFileType), 0, {}};
    i32 handle = HostLZOpenFile(WriteFuzzInputFile(data, size), &info, LZ_OF_READ);
    if (handle < 0)
        return 0;
    HostLZInit(handle);
    i32 stated = HostLZGetSize(handle);
    std::vector<u8> chunk(READ_CHUNK);
    i64 total = 0;
    for (;;) {
        i32 got = HostLZRead(handle, chunk.data(), READ_CHUNK);
        if (got > READ_CHUNK)
            __builtin_trap();
        if (got <= 0 || total >= EXPANSION_LIMIT)
            break;
        total += got;
    }
    if (total > (i64)(u32)stated)
        __builtin_trap();
    HostLZClose(handle);
    return 0;
}
