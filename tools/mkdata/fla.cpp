// The packed ".fla" form: "FLA2", the unpacked size, an LZSS stream.
#include "mkdata.h"

#include "platform/lzss.h"

#include <vector>

namespace {

// Gathers items into groups of eight behind their flag byte.
struct LzssWriterType {
    std::vector<u8>& out;
    // An index rather than a pointer, because out may move its storage as it grows.
    std::size_t flagAt = 0;
    // Starting at 8, a full group, makes the first item open a new one.
    int items = 8;

    void Item(bool reference)
    {
        if (items == 8) {
            flagAt = out.size();
            out.push_back(0);
            items = 0;
        }
        // The first item of a group owns the top bit, and a clear bit marks a literal.
        if (reference)
            out[flagAt] |= (u8)(0x80 >> items);
        items++;
    }
};

// 65536 heads cover every two-byte value, so a chain holds only true two-byte matches. The depth
// limits the work on repetitive data.
enum : u32 { HASH_SIZE = 1 << 16, CHAIN_DEPTH = 512, NO_POSITION = 0xFFFFFFFF };

struct MatchType {
    u32 distance;
    u32 length;
};

// A reference whose b1 would be 0 reads as the end marker, so a reference
// with a distance below 256 (or of 4096) needs at least three bytes.
bool Encodable(const MatchType& match)
{
    return match.length >= 3 || ((match.distance >> 8) & 0x0F) != 0;
}

u32 HashAt(const u8* data)
{
    return data[0] | data[1] << 8;
}

// Walks the chain from the newest position back, so distances only grow and the first one too far
// ends the search. On equal lengths the nearest match wins. A match may run past at into its own
// output, as in a run of one byte at distance 1.
MatchType LongestMatch(const u8* data, std::size_t size, std::size_t at, const std::vector<u32>& previous, u32 head)
{
    MatchType best = {0, 0};
    u32 depth = 0;
    for (u32 candidate = head; candidate != NO_POSITION && depth < CHAIN_DEPTH; candidate = previous[candidate]) {
        u32 distance = (u32)(at - candidate);
        if (distance > LZSS_RING_SIZE)
            break;
        depth++;
        u32 length = 0;
        while (length < LZSS_MAX_LENGTH && at + length < size && data[candidate + length] == data[at + length])
            length++;
        MatchType match = {distance, length};
        if (length >= LZSS_MIN_LENGTH && length > best.length && Encodable(match))
            best = match;
    }
    return best;
}

} // namespace

std::vector<u8> PackLzss(const u8* data, std::size_t size)
{
    std::vector<u8> out;
    LzssWriterType writer{out};
    std::vector<u32> heads(HASH_SIZE, NO_POSITION), previous(size, NO_POSITION);
    auto remember = [&](std::size_t at) {
        // The last byte has no successor to hash, so it is never entered.
        if (at + 1 < size) {
            u32 hash = HashAt(data + at);
            previous[at] = heads[hash];
            heads[hash] = (u32)at;
        }
    };
    std::size_t at = 0;
    while (at < size) {
        MatchType match = at + 1 < size ? LongestMatch(data, size, at, previous, heads[HashAt(data + at)])
                                        : MatchType{0, 0};
        if (match.length >= LZSS_MIN_LENGTH) {
            writer.Item(true);
            u32 distance = match.distance & 0xFFF;
            // The high nibble holds the top distance bits and the low one the length above the
            // minimum: distance 300 with 3 extra bytes gives 0x13, 0x2C. A distance of 4096 is
            // stored as 0.
            out.push_back((u8)((distance >> 8) << 4 | (match.length - LZSS_MIN_LENGTH)));
            out.push_back((u8)distance);
        } else {
            writer.Item(false);
            out.push_back(data[at]);
            match.length = 1;
        }
        // Bytes inside a match are entered too, so later matches can start there.
        for (u32 i = 0; i < match.length; i++)
            remember(at + i);
        at += match.length;
    }
    // A reference with a zero first byte ends the stream. Empty input therefore packs to 0x80,
    // 0x00.
    writer.Item(true);
    out.push_back(0);
    return out;
}

std::vector<u8> PackFla(const std::vector<u8>& data)
{
    std::vector<u8> packed = {'F', 'L', 'A', '2'};
    // The unpacked size is stored low byte first.
    for (int shift = 0; shift < 32; shift += 8)
        packed.push_back((u8)(data.size() >> shift));
    std::vector<u8> stream = PackLzss(data.data(), data.size());
    packed.insert(packed.end(), stream.begin(), stream.end());
    return packed;
}
