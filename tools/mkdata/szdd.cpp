// The LZ-compressed form of the Windows compression tool ("SZDD").
#include "mkdata.h"

#include "host/lz.h"

#include <algorithm>

namespace {

struct SzddMatchType {
    u32 from; // position in the data
    u32 length;
};

// The longest earlier run equal to the data at the position, within the
// ring's reach; references may overlap the bytes they produce.
SzddMatchType FindSzddMatch(const std::vector<u8>& data, u32 at)
{
    SzddMatchType best = {0, 0};
    const u8* bytes = data.data();
    u32 reach = (u32)std::min<std::size_t>(SZDD_MAX_LENGTH, data.size() - at);
    u32 earliest = at > SZDD_RING_SIZE - 1 ? at - (SZDD_RING_SIZE - 1) : 0;
    for (u32 from = earliest; from < at; from++) {
        if (bytes[from] != bytes[at])
            continue;
        u32 length = 1;
        while (length < reach && bytes[from + length] == bytes[at + length])
            length++;
        if (length > best.length)
            best = {from, length};
    }
    return best;
}

} // namespace

std::vector<u8> PackSzdd(const std::vector<u8>& data, char lastLetter)
{
    std::vector<u8> out(szddMagic, szddMagic + sizeof(szddMagic));
    out.push_back('A');
    out.push_back((u8)lastLetter);
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back((u8)(data.size() >> shift));
    std::size_t flagAt = 0;
    int items = 8;
    for (u32 at = 0; at < data.size();) {
        if (items == 8) {
            flagAt = out.size();
            out.push_back(0);
            items = 0;
        }
        SzddMatchType match = FindSzddMatch(data, at);
        if (match.length >= SZDD_MIN_LENGTH) {
            u32 ringPos = (SZDD_RING_START + match.from) % SZDD_RING_SIZE;
            out.push_back((u8)ringPos);
            out.push_back((u8)((ringPos >> 4 & 0xF0) | (match.length - SZDD_MIN_LENGTH)));
            at += match.length;
        } else {
            out[flagAt] |= (u8)(1 << items);
            out.push_back(data[at]);
            at++;
        }
        items++;
    }
    return out;
}
