#include "mkdata.h"

#include <cstdint>
#include <cstring>
#include <vector>

enum : std::size_t { KRM_HEADER_SIZE = 128, KRM_TITLE_OFFSET = 6, KRM_TITLE_SIZE = 32 };
enum : std::uint16_t { KRM_SECTION_END = 8 };

static void PutLE(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; i++)
        out[at + i] = (std::uint8_t)(value >> (8 * i));
}

// The header of a map and its end marker; the title is cut to its field.
std::vector<std::uint8_t> DemoMapHeader(const char* title, std::uint16_t width)
{
    std::vector<std::uint8_t> map(KRM_HEADER_SIZE + 8, 0);
    std::memcpy(map.data(), "KRM", 3);
    std::size_t length = std::strlen(title);
    std::memcpy(&map[KRM_TITLE_OFFSET], title, length < KRM_TITLE_SIZE ? length : KRM_TITLE_SIZE);
    PutLE(map, 38, width, 2);
    PutLE(map, 40, width, 2);
    PutLE(map, KRM_HEADER_SIZE, KRM_SECTION_END, 2);
    return map;
}

int WriteDemoMaps(const std::string& root)
{
    static const struct {
        const char* file;
        const char* title;
    } maps[] = {
        {"maps/human/hmiss01.krm.fla", "Landfall at Vesk"},
        {"maps/human/hmiss02.krm.fla", "The Iron Causeway"},
        {"maps/human/hmiss03.krm.fla", "Harbour of Ashes"},
        {"maps/qorn/qmiss01.krm.fla", "First Awakening"},
        {"maps/qorn/qmiss02.krm.fla", "Silent Foundry"},
        {"maps/network/net01.krm.fla", "Twin Rivers"},
        {"maps/network/net02.krm.fla", "Four Corners"},
    };
    for (const auto& map : maps) {
        std::vector<std::uint8_t> data = DemoMapHeader(map.title, 32);
        if (!WriteDemoFile(root, map.file, data.data(), data.size()))
            return 0;
    }
    return 1;
}
