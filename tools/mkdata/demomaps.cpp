#include "demomaps.h"

#include "ai/teams.h"
#include "unitinfo/unittypes.h"
#include "world/conditions.h"
#include "world/mission.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>

// Each campaign map puts the player's base and the enemy's across water;
// the enemy's computer centre is named for the mission to use.
const DemoMapType demoMaps[] = {
    {"maps/human/hmiss01.krm.fla",
     "Landfall at Vesk",
     3,
     101,
     9000,
     1400,
     900,
     1,
     {{DEMO_RIVER, 0, 18, 64, 44, 4}},
     2,
     {{1, 0, 14, 50, nullptr}, {2, 1, 50, 12, "EnemyHQ"}},
     DEMO_CAMPAIGN,
     34,
     12},
    {"maps/human/hmiss02.krm.fla",
     "The Iron Causeway",
     2,
     202,
     8000,
     1200,
     800,
     1,
     {{DEMO_LAKE, 32, 32, 0, 0, 10}},
     2,
     {{1, 0, 12, 12, nullptr}, {2, 1, 52, 52, "EnemyHQ"}},
     DEMO_CAMPAIGN,
     52,
     12},
    {"maps/human/hmiss03.krm.fla",
     "Harbour of Ashes",
     4,
     303,
     7000,
     1000,
     1000,
     2,
     {{DEMO_RIVER, 30, 0, 34, 64, 5}, {DEMO_LAKE, 50, 50, 0, 0, 5}},
     2,
     {{1, 0, 12, 50, nullptr}, {2, 1, 52, 14, "EnemyHQ"}},
     DEMO_CAMPAIGN,
     44,
     40},
    {"maps/qorn/qmiss01.krm.fla",
     "First Awakening",
     1,
     404,
     9500,
     1600,
     900,
     1,
     {{DEMO_RIVER, 0, 30, 64, 34, 4}},
     2,
     {{1, 1, 16, 50, nullptr}, {2, 0, 48, 14, "EnemyHQ"}},
     DEMO_CAMPAIGN,
     32,
     22},
    {"maps/qorn/qmiss02.krm.fla",
     "Silent Foundry",
     0,
     505,
     12000,
     2400,
     1000,
     1,
     {{DEMO_LAKE, 40, 24, 0, 0, 8}},
     2,
     {{1, 1, 14, 48, nullptr}, {2, 0, 50, 50, "EnemyHQ"}},
     DEMO_CAMPAIGN,
     24,
     14},
    {"maps/network/n2r2m04.krm.fla",
     "Twin Rivers",
     3,
     606,
     8500,
     1200,
     800,
     2,
     {{DEMO_RIVER, 0, 10, 64, 16, 4}, {DEMO_RIVER, 0, 48, 64, 54, 4}},
     3,
     {{1, 0, 10, 32, "Centre1"}, {2, 1, 54, 32, "Centre2"}, {0, 2, 32, 32, nullptr}},
     DEMO_NETWORK,
     0,
     0},
    {"maps/network/n4r3m07.krm.fla",
     "Four Corners",
     0, // alpine: it snows
     707,
     8000,
     1300,
     800,
     1,
     {{DEMO_LAKE, 32, 32, 0, 0, 7}},
     4,
     {{1, 0, 12, 12, "Centre1"}, {2, 1, 52, 12, "Centre2"}, {3, 0, 12, 52, "Centre3"}, {4, 1, 52, 52, "Centre4"}},
     DEMO_NETWORK,
     0,
     0},
};
const int demoMapCount = sizeof(demoMaps) / sizeof(demoMaps[0]);

enum : i32 { SIDE_COUNT = 3, TEMPLATE_UNITS = 9, BLEND_RING = 3, NOISE_SPACING = 8, SHORE_REACH = 2 };
enum : u8 { NO_CARRIER = 0xFF, CENTRE_SLOT = 3 };

namespace {

const i32 vertexRow = DEMO_MAP_SIZE + 1;

// One unit of a base: its type, its place in tiles from the base's centre,
// and for a carried unit the template unit that carries it and the slot.
struct BaseUnitType {
    u8 type;
    i8 dx, dy;
    u8 carrier;
    u8 slot;
};

// Per side a factory, an airfield with a parked aircraft, a tower, the
// computer centre, vehicles (one carrying two troops) and troops; the
// human side also a builder on foot.
const BaseUnitType baseTemplates[SIDE_COUNT][TEMPLATE_UNITS + 4] = {
    {{33, 0, 0, NO_CARRIER, 0},
     {35, 4, 0, NO_CARRIER, 0},
     {38, -4, 3, NO_CARRIER, 0},
     {43, 0, -4, NO_CARRIER, 0},
     {2, 3, 4, NO_CARRIER, 0},
     {0, 5, 4, NO_CARRIER, 0},
     {1, -2, 5, NO_CARRIER, 0},
     {25, -4, -2, NO_CARRIER, 0},
     {26, -5, -2, NO_CARRIER, 0},
     {20, 4, 0, 1, 2},
     {25, 5, 4, 5, 0},
     {30, 5, 4, 5, 1},
     {30, 2, -6, NO_CARRIER, 0}},
    {{78, 0, 0, NO_CARRIER, 0},
     {80, 4, 0, NO_CARRIER, 0},
     {83, -4, 3, NO_CARRIER, 0},
     {88, 0, -4, NO_CARRIER, 0},
     {49, 3, 4, NO_CARRIER, 0},
     {47, 5, 4, NO_CARRIER, 0},
     {48, -2, 5, NO_CARRIER, 0},
     {70, -4, -2, NO_CARRIER, 0},
     {71, -5, -2, NO_CARRIER, 0},
     {65, 4, 0, 1, 2},
     {70, 5, 4, 5, 0},
     {75, 5, 4, 5, 1}},
    {{92, 0, 0, NO_CARRIER, 0}},
};
const int templateSizes[SIDE_COUNT] = {TEMPLATE_UNITS + 4, TEMPLATE_UNITS + 3, 1};

u32 Hash(u32 seed, i32 x, i32 y)
{
    u32 h = seed * 0x9E3779B1u ^ (u32)x * 73856093u ^ (u32)y * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    return h ^ (h >> 15);
}

// Smooth noise 0..1023 over lattice points the spacing apart.
i32 ValueNoise(u32 seed, i32 vx, i32 vy, i32 spacing)
{
    i32 ix = vx / spacing, iy = vy / spacing, fx = vx % spacing, fy = vy % spacing;
    auto at = [&](i32 x, i32 y) { return (i32)(Hash(seed, x, y) & 1023); };
    i32 top = at(ix, iy) * (spacing - fx) + at(ix + 1, iy) * fx;
    i32 bottom = at(ix, iy + 1) * (spacing - fx) + at(ix + 1, iy + 1) * fx;
    return (top * (spacing - fy) + bottom * fy) / (spacing * spacing);
}

i64 SquaredDistanceToSegment(const DemoWaterType& w, i32 x, i32 y)
{
    i64 dx = w.x1 - w.x0, dy = w.y1 - w.y0, px = x - w.x0, py = y - w.y0;
    i64 length = dx * dx + dy * dy;
    if (w.kind == DEMO_LAKE || length == 0)
        return px * px + py * py;
    i64 along = px * dx + py * dy;
    along = along < 0 ? 0 : along > length ? length : along;
    // The squared distance to the nearest point, in whole-tile squares.
    i64 ex = px * length - along * dx, ey = py * length - along * dy;
    return (ex * ex + ey * ey) / (length * length);
}

// How far the vertex lies from the nearest base's square, in vertices;
// 0 inside one.
i32 BaseDistance(const DemoMapType& map, i32 vx, i32 vy)
{
    i32 best = DEMO_MAP_SIZE;
    for (int i = 0; i < map.baseCount; i++) {
        i32 dx = std::abs(vx - map.bases[i].x) - DEMO_BASE_HALF_SIZE;
        i32 dy = std::abs(vy - map.bases[i].y) - DEMO_BASE_HALF_SIZE;
        i32 d = dx > dy ? dx : dy;
        best = d < best ? d : best;
    }
    return best < 0 ? 0 : best;
}

i32 BedHeight(const DemoMapType& map)
{
    return map.landHeight - map.hillHeight - map.bedDepth;
}

i32 LandHeight(const DemoMapType& map, i32 vx, i32 vy)
{
    i32 noise = (3 * ValueNoise(map.seed, vx, vy, NOISE_SPACING) + ValueNoise(map.seed + 1, vx, vy, 3)) / 4;
    i32 hills = map.landHeight - map.hillHeight + noise * 2 * map.hillHeight / 1023;
    i32 ring = BaseDistance(map, vx, vy);
    if (ring >= BLEND_RING)
        return hills;
    return (map.landHeight * (BLEND_RING - ring) + hills * ring) / BLEND_RING;
}

// Chebyshev distance to the nearest water vertex, up to the reach.
i32 WaterDistance(const DemoMapType& map, i32 vx, i32 vy)
{
    for (i32 d = 0; d <= SHORE_REACH; d++)
        for (i32 y = vy - d; y <= vy + d; y++)
            for (i32 x = vx - d; x <= vx + d; x++)
                if (x >= 0 && y >= 0 && x <= DEMO_MAP_SIZE && y <= DEMO_MAP_SIZE && DemoMapIsWater(map, x, y))
                    return d;
    return SHORE_REACH + 1;
}

i32 WaterCorners(const DemoMapType& map, i32 tx, i32 ty)
{
    return DemoMapIsWater(map, tx, ty) + DemoMapIsWater(map, tx + 1, ty) + DemoMapIsWater(map, tx, ty + 1) +
           DemoMapIsWater(map, tx + 1, ty + 1);
}

i32 UnitCoordinate(i32 baseVertex, i32 offset)
{
    return (baseVertex + offset) * 1024 + 512;
}

} // namespace

int DemoMapIsWater(const DemoMapType& map, i32 vx, i32 vy)
{
    for (int i = 0; i < map.waterCount; i++) {
        const DemoWaterType& w = map.water[i];
        if (SquaredDistanceToSegment(w, vx, vy) <= (i64)w.halfWidth * w.halfWidth)
            return 1;
    }
    return 0;
}

std::vector<u16> DemoMapHeights(const DemoMapType& map)
{
    std::vector<u16> heights((std::size_t)vertexRow * vertexRow);
    i32 bed = BedHeight(map);
    for (i32 vy = 0; vy < vertexRow; vy++)
        for (i32 vx = 0; vx < vertexRow; vx++) {
            i32 land = LandHeight(map, vx, vy);
            i32 shore = WaterDistance(map, vx, vy);
            i32 height = shore > SHORE_REACH ? land : bed + (land - bed) * shore / (SHORE_REACH + 1);
            heights[(std::size_t)(vy * vertexRow + vx)] = (u16)height;
        }
    return heights;
}

std::vector<u8> DemoMapLighting(const DemoMapType& map)
{
    std::vector<u16> heights = DemoMapHeights(map);
    auto at = [&](i32 x, i32 y) {
        x = x < 0 ? 0 : x > DEMO_MAP_SIZE ? DEMO_MAP_SIZE : x;
        y = y < 0 ? 0 : y > DEMO_MAP_SIZE ? DEMO_MAP_SIZE : y;
        return (i32)heights[(std::size_t)(y * vertexRow + x)];
    };
    std::vector<u8> lighting(heights.size());
    for (i32 vy = 0; vy < vertexRow; vy++)
        for (i32 vx = 0; vx < vertexRow; vx++) {
            i32 slope = (at(vx - 1, vy) - at(vx + 1, vy) + at(vx, vy - 1) - at(vx, vy + 1)) / 40;
            i32 value = 27 + slope;
            lighting[(std::size_t)(vy * vertexRow + vx)] = (u8)(value < 0 ? 0 : value > 63 ? 63 : value);
        }
    return lighting;
}

DemoTileKind DemoMapTileKind(const DemoMapType& map, i32 tx, i32 ty)
{
    i32 water = WaterCorners(map, tx, ty);
    if (water == 4) {
        for (i32 y = ty - 1; y <= ty + 1; y++)
            for (i32 x = tx - 1; x <= tx + 1; x++)
                if (x >= 0 && y >= 0 && x < DEMO_MAP_SIZE && y < DEMO_MAP_SIZE && WaterCorners(map, x, y) < 4)
                    return DEMO_TILE_SHALLOW;
        return DEMO_TILE_DEEP;
    }
    if (water > 0)
        return DEMO_TILE_SHORE;
    if (BaseDistance(map, tx, ty) == 0)
        return (tx % 4 == 0 || ty % 4 == 0) ? DEMO_TILE_ROAD : DEMO_TILE_ROUGH;
    if (WaterDistance(map, tx, ty) <= SHORE_REACH)
        return DEMO_TILE_SAND;
    if (LandHeight(map, tx, ty) > map.landHeight + map.hillHeight / 2)
        return DEMO_TILE_ROCK;
    return Hash(map.seed, tx, ty) % 5 == 0 ? DEMO_TILE_ROUGH : DEMO_TILE_GRASS;
}

DemoBridgeType DemoMapBridge(const DemoMapType& map)
{
    const DemoWaterType& w = map.water[0];
    if (w.kind == DEMO_LAKE)
        return {w.x0 - w.halfWidth, w.y0, 0};
    // Across the river at its middle: along y over a river that runs
    // along x, and the other way round.
    i32 heading = std::abs(w.x1 - w.x0) >= std::abs(w.y1 - w.y0) ? 360 : 0;
    return {(w.x0 + w.x1) / 2, (w.y0 + w.y1) / 2, heading};
}

int DemoMapIsBridge(const DemoMapType& map, i32 vx, i32 vy)
{
    DemoBridgeType bridge = DemoMapBridge(map);
    i32 along = bridge.heading == 0 ? vx - bridge.vx : vy - bridge.vy;
    i32 across = bridge.heading == 0 ? vy - bridge.vy : vx - bridge.vx;
    return std::abs(along) <= DEMO_BRIDGE_HALF_LENGTH && std::abs(across) <= DEMO_BRIDGE_HALF_WIDTH;
}

int DemoMapHarbourPoint(const DemoMapType& map, const DemoBaseType& base, i32* x, i32* y, i32* heading)
{
    static const struct {
        i32 dx, dy, heading;
    } facings[] = {{0, 1, 0}, {1, 0, 360}, {0, -1, 720}, {-1, 0, 1080}};
    i64 best = -1;
    for (i32 vy = 1; vy < DEMO_MAP_SIZE; vy++)
        for (i32 vx = 1; vx < DEMO_MAP_SIZE; vx++) {
            if (DemoMapIsWater(map, vx, vy))
                continue;
            for (const auto& facing : facings) {
                if (!DemoMapIsWater(map, vx + facing.dx, vy + facing.dy))
                    continue;
                i64 d = (i64)(vx - base.x) * (vx - base.x) + (i64)(vy - base.y) * (vy - base.y);
                if (best < 0 || d < best)
                    best = d, *x = vx * 1024, *y = vy * 1024, *heading = facing.heading;
                break;
            }
        }
    return best >= 0;
}

// 1 when the vertex lies clear of every water of the map.
static int IsDryFarFromWater(const DemoMapType& map, i32 vx, i32 vy)
{
    for (int w = 0; w < map.waterCount; w++) {
        i64 reach = map.water[w].halfWidth + 2;
        if (SquaredDistanceToSegment(map.water[w], vx, vy) <= reach * reach)
            return 0;
    }
    return 1;
}

// Buildings across the straight way between the two bases, in pairs side
// by side, where it is dry and outside the bases.
static void AddDemoObstacles(const DemoMapType& map, const std::vector<u16>& heights, std::vector<KrmUnitType>& units)
{
    const DemoBaseType &home = map.bases[0], &enemy = map.bases[1];
    i32 sideX = enemy.y > home.y ? 2 : -2, sideY = enemy.x > home.x ? -2 : 2;
    u32 guid = DEMO_FIXTURE_GUID + 2 + DEMO_MINE_COUNT;
    int placed = 0;
    for (i32 tenth = 1; tenth < 10 && placed < DEMO_OBSTACLE_COUNT; tenth++) {
        for (i32 side : {0, 1}) {
            i32 vx = home.x + (enemy.x - home.x) * tenth / 10 + side * sideX;
            i32 vy = home.y + (enemy.y - home.y) * tenth / 10 + side * sideY;
            if (placed == DEMO_OBSTACLE_COUNT || !IsDryFarFromWater(map, vx, vy) || BaseDistance(map, vx, vy) < 2)
                continue;
            KrmUnitType unit = {};
            unit.health = 100;
            unit.guid = guid++;
            unit.type = DEMO_OBSTACLE_TYPE;
            unit.x = UnitCoordinate(vx, 0);
            unit.y = UnitCoordinate(vy, 0);
            unit.z = heights[(std::size_t)(vy * vertexRow + vx)];
            units.push_back(unit);
            placed++;
        }
    }
}

// The deck, a harbour of player 1 a little inland of its harbour point
// (the map loader snaps it on), the row of mines and, in a campaign
// mission, the obstacles between the sides.
static void AddDemoFixtures(const DemoMapType& map, const std::vector<u16>& heights, std::vector<KrmUnitType>& units)
{
    KrmUnitType unit = {};
    unit.health = 100;
    DemoBridgeType bridge = DemoMapBridge(map);
    unit.guid = DEMO_FIXTURE_GUID;
    unit.type = DEMO_BRIDGE_TYPE;
    unit.x = bridge.vx * 1024, unit.y = bridge.vy * 1024;
    unit.z = map.landHeight - DEMO_DECK_TOP;
    unit.heading = bridge.heading;
    units.push_back(unit);
    const DemoBaseType& home = map.bases[0];
    i32 hx, hy, facing;
    if (DemoMapHarbourPoint(map, home, &hx, &hy, &facing)) {
        unit.guid = DEMO_FIXTURE_GUID + 1;
        unit.type = home.side == 0 ? 36 : 81;
        unit.player = home.player;
        unit.formerOwner = (i8)home.player;
        i32 inland = 300;
        unit.x = hx - (facing == 360 ? inland : facing == 1080 ? -inland : 0);
        unit.y = hy - (facing == 0 ? inland : facing == 720 ? -inland : 0);
        unit.z = heights[(std::size_t)((hy / 1024) * vertexRow + hx / 1024)];
        unit.heading = 0;
        units.push_back(unit);
    }
    for (i32 k = 0; k < DEMO_MINE_COUNT; k++) {
        unit = {};
        unit.health = 100;
        unit.guid = DEMO_FIXTURE_GUID + 2 + (u32)k;
        unit.type = UTYPE_LANDMINE;
        unit.player = 0;
        unit.x = UnitCoordinate(home.x, 6);
        unit.y = UnitCoordinate(home.y, k - 6);
        unit.z = heights[(std::size_t)((home.y + k - 6) * vertexRow + home.x + 6)];
        units.push_back(unit);
    }
    if (map.mission == DEMO_CAMPAIGN)
        AddDemoObstacles(map, heights, units);
}

// A unit placed on a vertex of the demo mission, at a height above the ground.
struct PlacedUnitType {
    u8 type, player;
    i32 vx, vy, heading, above;
};

// A unit of the player at full health.
static KrmUnitType DemoUnit(u32 guid, u8 type, u8 player, i32 x, i32 y, i32 z, i32 heading)
{
    KrmUnitType unit = {};
    unit.guid = guid;
    unit.type = type;
    unit.player = player;
    unit.formerOwner = (i8)player;
    unit.health = 100;
    unit.x = x, unit.y = y, unit.z = z;
    unit.heading = heading;
    return unit;
}

static void PlaceDemoUnits(const DemoMapType& map, const std::vector<u16>& heights, const PlacedUnitType* placed,
                           std::size_t count, u32 guid, std::vector<KrmUnitType>& units)
{
    if (std::strcmp(map.file, demoMaps[0].file) != 0)
        return;
    for (std::size_t i = 0; i < count; i++) {
        const PlacedUnitType& t = placed[i];
        units.push_back(DemoUnit(guid++, t.type, t.player, t.vx * 1024, t.vy * 1024,
                                 heights[(std::size_t)(t.vy * vertexRow + t.vx)] + t.above, t.heading));
    }
}

// On the demo mission's river, a ship of each side under way mid-stream
// and a jet of player 1 over the far bank, away from the bases.
static const PlacedUnitType demoTraffic[] = {
    {15, 1, 28, 29, 272, 0}, {60, 2, 36, 33, 992, 0}, {22, 1, 40, 40, 272, 3000}};

// On the demo mission's near bank, two JEEPs and two riflemen of player 1
// meet two tracer machines and a laser walker of player 2, two tiles apart.
static const PlacedUnitType demoSkirmish[] = {
    {1, 1, 27, 43, 360, 0},   {1, 1, 27, 45, 360, 0},   {25, 1, 26, 43, 360, 0}, {25, 1, 26, 45, 360, 0},
    {48, 2, 29, 43, 1080, 0}, {70, 2, 29, 45, 1080, 0}, {56, 2, 30, 44, 1080, 0}};

// In the demo mission's south-east corner, player 1's shell and rocket
// artillery, missile and SAM launchers, grenadier, laser, gunship, bomber
// and anti-missile turret face player 2's rocket and shell walkers, laser
// and flame androids and SAM turret; on the river each side's minesweeper
// and submarine, with player 1's sub-hunting helicopter over them. The
// androids stand out of their short reach at the start.
static const PlacedUnitType demoArmoury[] = {
    {2, 1, 52, 57, 0, 0},     {3, 1, 54, 57, 0, 0},    {5, 1, 56, 58, 0, 0},    {6, 1, 50, 58, 0, 0},
    {27, 1, 53, 56, 0, 0},    {10, 1, 55, 56, 0, 0},   {40, 1, 49, 60, 0, 0},   {20, 1, 51, 56, 0, 3000},
    {24, 1, 49, 57, 0, 3000}, {17, 1, 55, 40, 272, 0}, {18, 1, 57, 41, 272, 0}, {19, 1, 56, 46, 0, 2000},
    {52, 2, 52, 53, 720, 0},  {49, 2, 54, 53, 720, 0}, {73, 2, 58, 52, 720, 0}, {72, 2, 55, 52, 720, 0},
    {53, 2, 57, 53, 720, 0},  {85, 2, 60, 51, 720, 0}, {62, 2, 59, 42, 992, 0}, {63, 2, 61, 43, 992, 0},
};

// The fighters of each side: a JEEP, laser cars and a rifleman, or the
// tracer androids and the laser droids.
struct DemoFighterType {
    u8 type;
    i8 dx, dy;
};
static const DemoFighterType strikeGroups[2][6] = {
    {{1, 0, 0}, {10, 1, 0}, {10, 0, 1}, {10, -1, 0}, {10, 0, -1}, {25, -1, -1}},
    {{70, 0, 0}, {70, 1, 0}, {70, 0, 1}, {72, -1, 0}, {72, 0, -1}, {70, -1, -1}},
};
static const DemoFighterType defenders[2][3] = {
    {{1, 0, 0}, {25, 1, 0}, {25, 0, 1}},
    {{70, 0, 0}, {70, 1, 0}, {72, 0, 1}},
};

// The computer's guards at the corners of its base, and its raiders.
static const DemoFighterType guards[2][4] = {
    {{1, -DEMO_GUARD_OFFSET, -DEMO_GUARD_OFFSET},
     {25, DEMO_GUARD_OFFSET, -DEMO_GUARD_OFFSET},
     {25, -DEMO_GUARD_OFFSET, DEMO_GUARD_OFFSET},
     {1, DEMO_GUARD_OFFSET, DEMO_GUARD_OFFSET}},
    {{70, -DEMO_GUARD_OFFSET, -DEMO_GUARD_OFFSET},
     {72, DEMO_GUARD_OFFSET, -DEMO_GUARD_OFFSET},
     {72, -DEMO_GUARD_OFFSET, DEMO_GUARD_OFFSET},
     {70, DEMO_GUARD_OFFSET, DEMO_GUARD_OFFSET}},
};
static const DemoFighterType raiders[2][4] = {
    {{1, 0, 0}, {1, 1, 0}, {25, 0, 1}, {25, 1, 1}},
    {{70, 0, 0}, {70, 1, 0}, {72, 0, 1}, {48, 1, 1}},
};

// The group round the vertex, each fighter that stands on dry land of the map.
template <size_t N>
static void PlaceFighters(const DemoMapType& map, const DemoFighterType (&group)[N], u8 player, i32 vx, i32 vy,
                          u32 guid, const std::vector<u16>& heights, std::vector<KrmUnitType>& units)
{
    for (const DemoFighterType& f : group) {
        i32 x = vx + f.dx, y = vy + f.dy;
        if (x < 1 || y < 1 || x >= DEMO_MAP_SIZE || y >= DEMO_MAP_SIZE || DemoMapIsWater(map, x, y))
            continue;
        units.push_back(DemoUnit(guid++, f.type, player, UnitCoordinate(vx, f.dx), UnitCoordinate(vy, f.dy),
                                 heights[(std::size_t)(y * vertexRow + x)], 0));
    }
}

// The vertex the distance in tiles from one base toward the other.
static void PointToward(const DemoBaseType& from, const DemoBaseType& to, double tiles, i32* vx, i32* vy)
{
    double dx = to.x - from.x, dy = to.y - from.y, length = std::sqrt(dx * dx + dy * dy);
    *vx = from.x + (i32)(dx * tiles / length);
    *vy = from.y + (i32)(dy * tiles / length);
}

static int IsDryAround(const DemoMapType& map, i32 vx, i32 vy)
{
    for (i32 y = -1; y <= 1; y++)
        for (i32 x = -1; x <= 1; x++)
            if (DemoMapIsWater(map, vx + x, vy + y))
                return 0;
    return 1;
}

// Where the two sides meet in a campaign mission: the point on land the
// strike distance from the enemy's base toward player 1's, the defenders
// two tiles nearer the base; 0 when either stands by water.
static int BattlePoints(const DemoMapType& map, i32* sx, i32* sy, i32* gx, i32* gy)
{
    const DemoBaseType &own = map.bases[0], &enemy = map.bases[1];
    PointToward(enemy, own, DEMO_STRIKE_DISTANCE, sx, sy);
    PointToward(enemy, own, DEMO_STRIKE_DISTANCE - 2, gx, gy);
    return IsDryAround(map, *sx, *sy) && IsDryAround(map, *gx, *gy);
}

static void AddDemoBattle(const DemoMapType& map, const std::vector<u16>& heights, std::vector<KrmUnitType>& units)
{
    const DemoBaseType &own = map.bases[0], &enemy = map.bases[1];
    i32 sx, sy, gx, gy;
    if (!BattlePoints(map, &sx, &sy, &gx, &gy))
        return;
    PlaceFighters(map, strikeGroups[own.side], own.player, sx, sy, DEMO_STRIKE_GUID, heights, units);
    PlaceFighters(map, defenders[enemy.side], enemy.player, gx, gy, DEMO_DEFENDER_GUID, heights, units);
}

// The computer's own forces in a campaign mission: guards round its base
// and raiders beside player 1's base.
static void AddDemoComputerForces(const DemoMapType& map, const std::vector<u16>& heights,
                                  std::vector<KrmUnitType>& units)
{
    const DemoBaseType &own = map.bases[0], &enemy = map.bases[1];
    PlaceFighters(map, guards[enemy.side], enemy.player, enemy.x, enemy.y, DEMO_GUARD_GUID, heights, units);
    i32 rx = own.x + DEMO_RAIDER_OFFSET_X, ry = own.y + DEMO_RAIDER_OFFSET_Y;
    if (IsDryAround(map, rx, ry))
        PlaceFighters(map, raiders[enemy.side], enemy.player, rx, ry, DEMO_RAIDER_GUID, heights, units);
}

// The demo mission's production and air: a vehicle pad of each side, a jet
// parked beside player 1's helicopter and a submarine hunter beside the
// enemy's, which takes off now and then, and a hacker of player 1 beside
// the enemy's troop factory.
struct ProducerType {
    u8 type, base;
    i8 dx, dy;
};
static const ProducerType demoProducers[] = {{34, 0, 4, -4}, {79, 1, 4, -4}, {32, 1, -3, 1}};
struct ParkedType {
    u8 type, base;
};
static const ParkedType demoParked[] = {{22, 0}, {64, 1}};
enum : u8 { AIRFIELD_TEMPLATE = 1, FREE_PAD = 0 };

static void AddDemoProduction(const DemoMapType& map, const std::vector<u16>& heights, std::vector<KrmUnitType>& units,
                              std::vector<KrmUnitType>& contained)
{
    if (std::strcmp(map.file, demoMaps[0].file) != 0)
        return;
    u32 guid = DEMO_PRODUCTION_GUID;
    for (const ProducerType& p : demoProducers) {
        const DemoBaseType& base = map.bases[p.base];
        u8 player = p.type == UTYPE_HACKER ? map.bases[0].player : base.player;
        units.push_back(DemoUnit(guid++, p.type, player, UnitCoordinate(base.x, p.dx), UnitCoordinate(base.y, p.dy),
                                 heights[(std::size_t)((base.y + p.dy) * vertexRow + base.x + p.dx)], 0));
    }
    for (const ParkedType& p : demoParked) {
        u32 airfield = 0x1000u * (u32)(p.base + 1) + AIRFIELD_TEMPLATE;
        for (KrmUnitType& unit : units)
            if (unit.guid == airfield)
                unit.cargo[FREE_PAD] = guid;
        contained.push_back(DemoUnit(guid++, p.type, map.bases[p.base].player, 0, 0, 0, 0));
    }
}

void DemoMapUnits(const DemoMapType& map, std::vector<KrmUnitType>& units, std::vector<KrmUnitType>& contained)
{
    std::vector<u16> heights = DemoMapHeights(map);
    for (int b = 0; b < map.baseCount; b++) {
        const DemoBaseType& base = map.bases[b];
        const BaseUnitType* unitTemplate = baseTemplates[base.side];
        std::size_t firstUnit = units.size();
        for (int i = 0; i < templateSizes[base.side]; i++) {
            const BaseUnitType& t = unitTemplate[i];
            KrmUnitType unit = {};
            unit.guid = 0x1000u * (u32)(b + 1) + (u32)i;
            unit.type = t.type;
            unit.player = base.player;
            unit.x = UnitCoordinate(base.x, t.dx);
            unit.y = UnitCoordinate(base.y, t.dy);
            unit.z = heights[(std::size_t)((base.y + t.dy) * vertexRow + base.x + t.dx)];
            unit.health = 100;
            unit.money = 20000;
            unit.formerOwner = (i8)base.player;
            if ((i == CENTRE_SLOT || base.side == 2) && base.centreName)
                unit.name = base.centreName;
            if (i == CENTRE_SLOT && b == 1 && map.mission == DEMO_CAMPAIGN)
                unit.health = DEMO_HEADQUARTERS_HEALTH;
            if (t.carrier == NO_CARRIER) {
                units.push_back(unit);
                continue;
            }
            units[firstUnit + t.carrier].cargo[t.slot] = unit.guid;
            contained.push_back(unit);
        }
    }
    AddDemoFixtures(map, heights, units);
    PlaceDemoUnits(map, heights, demoTraffic, std::size(demoTraffic), DEMO_TRAFFIC_GUID, units);
    PlaceDemoUnits(map, heights, demoSkirmish, std::size(demoSkirmish), DEMO_SKIRMISH_GUID, units);
    PlaceDemoUnits(map, heights, demoArmoury, std::size(demoArmoury), DEMO_ARMOURY_GUID, units);
    if (map.mission == DEMO_CAMPAIGN && map.baseCount >= 2) {
        AddDemoBattle(map, heights, units);
        AddDemoComputerForces(map, heights, units);
    }
    AddDemoProduction(map, heights, units, contained);
}

u32 DemoMapNamedGuid(const DemoMapType& map, const char* name)
{
    std::vector<KrmUnitType> units, contained;
    DemoMapUnits(map, units, contained);
    units.insert(units.end(), contained.begin(), contained.end());
    for (const KrmUnitType& unit : units)
        if (unit.name == name)
            return unit.guid;
    return 0;
}

// Every other player eliminated and this one not.
static KrmConditionType LastStanding(i32 player)
{
    KrmConditionType tree;
    for (i32 p = 4; p >= 1; p--) {
        KrmConditionType leaf = KrmLeaf(CONDITION_ELIMINATED, p);
        if (p == player)
            leaf = KrmNode(CONDITION_NOT, leaf);
        tree = tree.empty() ? leaf : KrmNode(CONDITION_AND, leaf, tree);
    }
    return tree;
}

static KrmConditionType PlayerOneAtMark(const DemoMapType& map)
{
    return KrmLeaf(CONDITION_PRESENT, (i32)(SELECT_ANY_OF_PLAYER | 1), UnitCoordinate(map.markX, 0),
                   UnitCoordinate(map.markY, 0), DEMO_MARK_HALF_SIZE * 1024);
}

// Player 1's first view is over the strike group, which is what can win
// the mission, rather than over the base far behind it.
static void StartOverStrikeGroup(const DemoMapType& map, KrmMissionPlayerType& player)
{
    i32 sx, sy, gx, gy;
    if (!BattlePoints(map, &sx, &sy, &gx, &gy))
        return;
    player.startX = UnitCoordinate(sx, 0);
    player.startY = UnitCoordinate(sy, 0);
}

static void SetCampaignObjectives(const DemoMapType& map, KrmMissionPlayerType& player)
{
    StartOverStrikeGroup(map, player);
    player.primary = KrmLeaf(CONDITION_DESTROYED, (i32)DemoMapNamedGuid(map, "EnemyHQ"), 2);
    player.secondary = PlayerOneAtMark(map);
    player.fail = KrmNode(CONDITION_OR, KrmLeaf(CONDITION_ELIMINATED, 1), KrmLeaf(CONDITION_EXPIREDTIMER, 0));
}

std::vector<KrmMissionPlayerType> DemoMissionPlayers(const DemoMapType& map)
{
    std::vector<KrmMissionPlayerType> players;
    for (int b = 0; b < map.baseCount; b++) {
        const DemoBaseType& base = map.bases[b];
        if (base.player == 0)
            continue;
        if (players.size() < base.player)
            players.resize(base.player);
        KrmMissionPlayerType& player = players[base.player - 1];
        player = {};
        player.startX = UnitCoordinate(base.x, 0);
        player.startY = UnitCoordinate(base.y, 0);
        for (int type = 0; type < 93; type++)
            player.buildable[type] = base.side == 0 ? type <= UTYPE_REPDEP
                                                    : type >= UTYPE_HEASTR && type <= UTYPE_CRMISI;
        player.resources = 30000;
        player.side = base.side;
        for (u8& hack : player.hacks)
            hack = 1;
        if (map.mission == DEMO_NETWORK)
            player.primary = LastStanding(base.player);
        else if (base.player == 1)
            SetCampaignObjectives(map, player);
    }
    return players;
}

// The computer's teams in a campaign mission: its raiders attack the most
// important building at once; its guards come out hunting once player 1
// reaches the mark. A generation point at its base gathers two more teams.
enum : u8 { RAIDER_TEAM = 0, GUARD_TEAM = 1, NO_DEMO_TEAM = 255 };
enum : i32 { DEMO_TEAM_GROUP = 4, DEMO_POINT_TEAMS = 2, DEMO_POINT_INTERVAL = 1200 };

static int HasDemoTeams(const DemoMapType& map)
{
    return map.mission == DEMO_CAMPAIGN && map.baseCount >= 2;
}

static u8 DemoTeamOf(const KrmUnitType& unit)
{
    if (unit.guid >= DEMO_RAIDER_GUID && unit.guid < DEMO_RAIDER_GUID + (u32)DEMO_TEAM_GROUP)
        return RAIDER_TEAM;
    if (unit.guid >= DEMO_GUARD_GUID && unit.guid < DEMO_GUARD_GUID + (u32)DEMO_TEAM_GROUP)
        return GUARD_TEAM;
    return NO_DEMO_TEAM;
}

static void NumberDemoTeams(const DemoMapType& map, std::vector<KrmUnitType>& units)
{
    if (!HasDemoTeams(map))
        return;
    for (KrmUnitType& unit : units)
        unit.formerOwner = (i8)DemoTeamOf(unit);
}

static std::vector<u8> DemoMapTeams(const DemoMapType& map)
{
    if (!HasDemoTeams(map))
        return KrmEmptyList();
    return KrmTeams({{TEAMTASK_ATTACKIMPORTANT, 0, {}}, {TEAMTASK_HUNT, 0, KrmLeaf(CONDITION_FLAG, DEMO_MARK_FLAG)}});
}

static std::vector<u8> DemoMapGenPoints(const DemoMapType& map)
{
    if (!HasDemoTeams(map))
        return KrmGenPoints({});
    const DemoBaseType& enemy = map.bases[1];
    const DemoFighterType& first = raiders[enemy.side][0];
    return KrmGenPoints({{UnitCoordinate(enemy.x, 2),
                          UnitCoordinate(enemy.y, 2),
                          0,
                          TEAMTASK_ATTACKISOLATED,
                          0,
                          DEMO_POINT_TEAMS,
                          DEMO_POINT_INTERVAL,
                          {{first.type, 2}},
                          {}}});
}

// The first mission flies two of player 1's fighters in beside its base.
static void AddDemoReinforcements(const DemoMapType& map, std::vector<KrmMissionEventType>& events)
{
    if (std::strcmp(map.file, demoMaps[0].file) != 0 || !HasDemoTeams(map))
        return;
    const DemoBaseType& own = map.bases[0];
    events.push_back(
        {KrmLeaf(CONDITION_TRUE),
         EVENT_SEND_FORCES,
         {own.player, strikeGroups[own.side][1].type, 2, UnitCoordinate(own.x, -3), UnitCoordinate(own.y, 3)}});
}

// The timer first: until it is set, EXPIREDTIMER 0 already holds.
std::vector<KrmMissionEventType> DemoMissionEvents(const DemoMapType& map)
{
    if (map.mission == DEMO_NETWORK)
        return {};
    std::vector<KrmMissionEventType> events = {
        {KrmLeaf(CONDITION_TRUE), EVENT_SET_TIMER, {0, DEMO_TIME_LIMIT}},
        {KrmLeaf(CONDITION_TRUE), EVENT_SEND_MAIL, {1, DEMO_MAIL}},
        {KrmLeaf(CONDITION_TRUE), EVENT_PLAY_MESSAGE, {1, 0}},
        {PlayerOneAtMark(map), EVENT_SET_FLAG, {DEMO_MARK_FLAG}},
    };
    AddDemoReinforcements(map, events);
    return events;
}

// The route tester's terrain class of each kind of demo tile.
static const u8 demoTerrainClasses[DEMO_TILE_COUNT] = {3, 2, 5, 6, 6, 7, 1, 0};

std::vector<u8> MakeDemoMap(const DemoMapType& map)
{
    std::vector<KrmTileTextureType> textures;
    for (int kind = 0; kind < DEMO_TILE_COUNT; kind++)
        textures.push_back({demoTiles[kind].name, (u16)(10 + kind)});
    std::vector<KrmTileType> tiles;
    for (i32 ty = 0; ty < DEMO_MAP_SIZE; ty++)
        for (i32 tx = 0; tx < DEMO_MAP_SIZE; tx++) {
            DemoTileKind kind = DemoMapTileKind(map, tx, ty);
            u8 turn = kind == DEMO_TILE_ROAD || kind == DEMO_TILE_SHORE ? 0 : (u8)(Hash(map.seed, tx, ty) >> 4 & 15);
            tiles.push_back({(u16)(10 + kind), turn, demoTerrainClasses[kind]});
        }
    std::vector<KrmUnitType> units, contained;
    DemoMapUnits(map, units, contained);
    NumberDemoTeams(map, units);
    std::vector<KrmSectionType> sections = {
        {KRM_TILE_TEXTURES, 0, KrmTileTextureList(textures)},
        {KRM_TILES, 0, KrmTiles(tiles)},
        {KRM_HEIGHTS, 0, KrmHeights(DemoMapHeights(map))},
        {KRM_LIGHTING, 0, KrmLighting(DemoMapLighting(map))},
        {KRM_SCENERY, 0, KrmScenery(DemoMapScenery(map))},
        {KRM_UNITS, 3, KrmUnits(3, units, contained)},
        {KRM_MISSION, 3, KrmMission(DemoMissionPlayers(map), DemoMissionEvents(map))},
        {KRM_GEN_POINTS, 1, DemoMapGenPoints(map)},
        {KRM_AI_TEAMS, 0, DemoMapTeams(map)},
    };
    return MakeKrm(map.title, DEMO_MAP_SIZE, DEMO_MAP_SIZE, map.terrain, sections);
}
