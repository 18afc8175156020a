// The credits reader: any text, walked entry by entry as the main page
// does, must keep every entry inside the text and inside its buffers.
#include "frontend/mainpage.h"

#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<char> text(data, data + size);
    text.push_back(0);
    const char* end = text.data() + std::strlen(text.data());
    const char* cursor = text.data();
    CreditsEntryType entry;
    while (ReadCreditsEntry(cursor, &entry) && !IsCreditsEnd(&entry)) {
        if (entry.next <= cursor || entry.next > end || entry.headingLength >= CREDITS_HEADING_SIZE ||
            entry.namesLength >= CREDITS_NAMES_SIZE || entry.heading[entry.headingLength] ||
            entry.names[entry.namesLength])
            __builtin_trap();
        cursor = entry.next;
    }
    return 0;
}
