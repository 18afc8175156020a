// The LZSS decoder: the first two bytes give the output's capacity, the
// rest is the stream.
#include "platform/lzss.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    u32 capacity = data[0] | data[1] << 8;
    std::vector<u8> out(capacity);
    i32 produced = LzssDecode(data + 2, (u32)(size - 2), out.data(), capacity);
    if (produced > (i32)capacity)
        __builtin_trap();
    return 0;
}
