// The satellite pictures of the briefed demo missions, "<map>_sat.sbh"
// beside each briefing script: 370 x 370 16-bit pixels drawn from the
// map's description, ground by its tiles lit by its slopes, the water, and
// the bases as pale concrete with a dark rim.
#include "briscripts.h"
#include "mkdata.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

constexpr int SAT_SIDE = 370;
constexpr int VERTS = DEMO_MAP_SIZE + 1;

static u16 Pack565(int red, int green, int blue)
{
    red = std::clamp(red, 0, 255), green = std::clamp(green, 0, 255), blue = std::clamp(blue, 0, 255);
    return (u16)((red & 0xF8) << 8 | (green & 0xFC) << 3 | blue >> 3);
}

static const DemoBaseType* BaseAt(const DemoMapType& map, int tx, int ty)
{
    for (int i = 0; i < map.baseCount; i++)
        if (std::abs(tx - map.bases[i].x) <= DEMO_BASE_HALF_SIZE &&
            std::abs(ty - map.bases[i].y) <= DEMO_BASE_HALF_SIZE)
            return &map.bases[i];
    return nullptr;
}

// Brighter where the ground falls towards the top left, darker behind.
static int Light(const std::vector<u16>& heights, int tx, int ty)
{
    int here = heights[(std::size_t)ty * VERTS + tx];
    int behind =
        heights[(std::size_t)std::min<int>(ty + 1, DEMO_MAP_SIZE) * VERTS + std::min<int>(tx + 1, DEMO_MAP_SIZE)];
    return std::clamp((behind - here) / 24, -40, 40);
}

static u16 SatellitePixel(const DemoMapType& map, const std::vector<u16>& heights, int px, int py)
{
    int tx = px * DEMO_MAP_SIZE / SAT_SIDE, ty = py * DEMO_MAP_SIZE / SAT_SIDE;
    if (const DemoBaseType* base = BaseAt(map, tx, ty)) {
        bool rim = std::abs(tx - base->x) == DEMO_BASE_HALF_SIZE || std::abs(ty - base->y) == DEMO_BASE_HALF_SIZE;
        int tint = base->side ? 30 : 0;
        return rim ? Pack565(60, 60, 60) : Pack565(170 + tint, 170, 165 - tint);
    }
    const DemoTileType& tile = demoTiles[DemoMapTileKind(map, tx, ty)];
    int light = DemoMapIsWater(map, tx, ty) ? 0 : Light(heights, tx, ty);
    int speckle = (px * 7 + py * 13) % 9 - 4;
    return Pack565(tile.red + light + speckle, tile.green + light + speckle, tile.blue + light);
}

static std::string SatelliteName(const std::string& script)
{
    return script.substr(0, script.rfind('.')) + "_sat.sbh";
}

int WriteDemoSatellitePictures(const std::string& root)
{
    for (const DemoBriefingType& briefing : DemoBriefings()) {
        std::vector<u16> heights = DemoMapHeights(*briefing.map);
        std::vector<u16> pixels((std::size_t)SAT_SIDE * SAT_SIDE);
        for (int y = 0; y < SAT_SIDE; y++)
            for (int x = 0; x < SAT_SIDE; x++)
                pixels[(std::size_t)y * SAT_SIDE + x] = SatellitePixel(*briefing.map, heights, x, y);
        std::vector<u8> file = MakeSb16(SAT_SIDE, SAT_SIDE, pixels);
        if (!WriteDemoFile(root, SatelliteName(briefing.file), file.data(), file.size()))
            return 0;
    }
    return 1;
}
