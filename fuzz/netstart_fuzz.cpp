// The older network page's start message as a joiner receives it: any
// bytes, read into a map name buffer and checked against the own maps.
#include "frontend/netstart.h"
#include "session/maplist.h"
#include "fuzz_setup.h"

#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FileListType ownMap = {"n2r2m04.krm.fla", nullptr};
    static bool ready = (QuietReports(), networkMapFiles = &ownMap, true);
    (void)ready;
    size = size > NET_START_MESSAGE_SIZE ? NET_START_MESSAGE_SIZE : size;
    std::vector<uint8_t> message(data, data + size);
    for (uint32_t mapSize : {1u, 16u, 260u}) {
        std::vector<char> map(mapSize, 'x');
        i32 limit = -7;
        if (ReadNetStartMessage(message.data(), (u32)message.size(), &limit, map.data(), mapSize)) {
            if (limit < 0 || limit > NET_UNIT_LIMIT_MAX || std::memchr(map.data(), 0, mapSize) == nullptr)
                __builtin_trap();
            IsOwnNetworkMap(map.data());
        }
    }
    return 0;
}
