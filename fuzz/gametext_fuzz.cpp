// The game-text grammar: any deciphered bytes, into a table of the real size.
#include "platform/gametext.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<char> pool(size);
    std::vector<const char*> table(GAMETEXT_COUNT, nullptr);
    i32 count = ParseGameText(data, (u32)size, pool.data(), table.data(), GAMETEXT_COUNT);
    for (i32 i = 0; i < count && i < GAMETEXT_COUNT; i++)
        if (table[i] && (table[i] < pool.data() || table[i] >= pool.data() + size))
            __builtin_trap();
    return 0;
}
