/*
 * Places the scenery of a demo map and builds the models for it. DemoMapScenery hands one Placer
 * to the farm, woods and crates steps in turn; they turn tile positions into world units, and the
 * Placer sets each item on the ground and collects it. Placement follows from the map's data and a
 * hash of its seed, with no random state kept between calls. AddSceneryModels works apart from
 * this and registers shapes by name; the windmill takes two models, a fixed tower and a rotor
 * whose frames turn the sails.
 */
#include "demomaps.h"
#include "demomodels.h"

#include <cmath>
#include <cstdlib>

namespace {

// Rows of the scenery type table that the demo maps use.
enum : u32 {
    ROW_ALPINE_TREE = 9,
    ROW_DESERT_TREE = 14,
    ROW_LOWLAND_TREE = 23,
    ROW_BARN = 39,
    ROW_FARMHOUSE = 44,
    ROW_COTTAGE = 45,
    ROW_CRATE = 52,
    ROW_FENCE = 108,
    ROW_WINDMILL = 201,
};

enum : i32 {
    TILE = 1024,
    UNIT_SCALE = 256,
    FARM_HALF_SIZE = 3, // tiles of clear land round the farm's centre
    BASE_CLEARANCE = DEMO_BASE_HALF_SIZE + 3,
    FENCE_SEGMENTS = 6,
    FENCE_SPACING = 600,
    WOOD_SPACING = 5,
    // The windmill: its rotor turns on the tower's top, hub forward of it.
    MILL_HUB_HEIGHT = 745 * 16 / 10, // where the unit type puts the rotor
    // The rotor's cap has its underside 40 below the hub point (centre at 40, half height 80), so
    // the tower must end there: 1192 - 40 = 1152. Change one and the other must follow.
    MILL_TOWER_TOP = MILL_HUB_HEIGHT - 40,
    // The sails hang down past the tower's gallery, which reaches 275 forward, so this plane must
    // stay beyond it: the spars, 8 thick to each side, begin at 302.
    MILL_SAIL_PLANE = 310,   // the sails' distance ahead of the hub point
    MILL_SAIL_REACH = 920,   // hub to sail tip
    MILL_SAIL_FRAMES = 36,   // the unit's sail counter runs through these
    MILL_SAIL_SYMMETRY = 90, // degrees after which four sails look the same
};

const u32 treeRows[3] = {ROW_ALPINE_TREE, ROW_LOWLAND_TREE, ROW_DESERT_TREE};

// A hash of seed and tile, relying on unsigned wrap-around. The same three inputs give the same
// value, which keeps a map's woods repeatable.
u32 Mix(u32 seed, i32 x, i32 y)
{
    u32 value = seed * 2654435761u ^ (u32)x * 40503u ^ (u32)y * 9973u;
    value ^= value >> 13;
    value *= 0x5BD1E995u;
    return value ^ value >> 15;
}

int NearBase(const DemoMapType& map, i32 tx, i32 ty, i32 clearance)
{
    for (i32 i = 0; i < map.baseCount; i++)
        if (std::abs(tx - map.bases[i].x) <= clearance && std::abs(ty - map.bases[i].y) <= clearance)
            return 1;
    return 0;
}

int IsOpenLand(const DemoMapType& map, i32 tx, i32 ty)
{
    // The outermost ring of tiles is refused before the tile kind is looked up, so callers may
    // probe squares that hang over the map's edge.
    if (tx < 1 || ty < 1 || tx >= DEMO_MAP_SIZE - 1 || ty >= DEMO_MAP_SIZE - 1)
        return 0;
    DemoTileKind kind = DemoMapTileKind(map, tx, ty);
    return (kind == DEMO_TILE_GRASS || kind == DEMO_TILE_ROUGH || kind == DEMO_TILE_SAND) &&
           !NearBase(map, tx, ty, BASE_CLEARANCE);
}

int IsClearSquare(const DemoMapType& map, i32 cx, i32 cy, i32 half)
{
    for (i32 ty = cy - half; ty <= cy + half; ty++)
        for (i32 tx = cx - half; tx <= cx + half; tx++)
            if (!IsOpenLand(map, tx, ty))
                return 0;
    return 1;
}

// Keeps a reference to the map, which must outlive it. The heights belong to tile corners, so a
// row holds DEMO_MAP_SIZE + 1 of them.
struct Placer {
    const DemoMapType& map;
    std::vector<u16> heights;
    std::vector<KrmScenicType> items;

    void Add(u32 row, i32 x, i32 y, i32 heading, i32 scale = UNIT_SCALE)
    {
        // Rounds to the nearest tile corner and takes its height without blending: x = 1500 uses
        // corner 1, x = 1600 corner 2.
        i32 vx = (x + TILE / 2) / TILE, vy = (y + TILE / 2) / TILE;
        i32 z = heights[(std::size_t)vy * (DEMO_MAP_SIZE + 1) + vx];
        items.push_back({row, x, y, z, heading, scale, scale, scale});
    }
};

// The first clear square on a walk from the map's middle outwards.
int FindFarm(const DemoMapType& map, i32* cx, i32* cy)
{
    for (i32 ring = 0; ring < DEMO_MAP_SIZE / 2; ring++)
        for (i32 dy = -ring; dy <= ring; dy++)
            for (i32 dx = -ring; dx <= ring; dx++) {
                // Tiles inside the ring were tried on earlier passes; only its outline is new.
                if (std::abs(dx) != ring && std::abs(dy) != ring)
                    continue;
                *cx = DEMO_MAP_SIZE / 2 + dx, *cy = DEMO_MAP_SIZE / 2 + dy;
                if (IsClearSquare(map, *cx, *cy, FARM_HALF_SIZE))
                    return 1;
            }
    return 0;
}

void AddFarm(Placer& placer)
{
    i32 cx, cy;
    if (!FindFarm(placer.map, &cx, &cy))
        return;
    i32 x = cx * TILE, y = cy * TILE;
    placer.Add(ROW_FARMHOUSE, x - TILE, y - TILE, 0);
    placer.Add(ROW_BARN, x + TILE, y - TILE, 360);
    placer.Add(ROW_COTTAGE, x - TILE, y + TILE, 180);
    placer.Add(ROW_WINDMILL, x + 2 * TILE, y + 2 * TILE, 0);
    // The row runs from x - 2048 to x + 952 at y + 3072, still on the square that FindFarm
    // checked. More segments or a wider spacing must stay within FARM_HALF_SIZE.
    for (i32 i = 0; i < FENCE_SEGMENTS; i++)
        placer.Add(ROW_FENCE, x - 2 * TILE + i * FENCE_SPACING, y + 3 * TILE, 360);
}

void AddWoods(Placer& placer)
{
    const DemoMapType& map = placer.map;
    u32 row = treeRows[map.seed % 3];
    // WOOD_SPACING / 2 is 2 in integer division, so every second tile is tried in both directions,
    // and the roll keeps about a third of those.
    for (i32 ty = 2; ty < DEMO_MAP_SIZE - 2; ty += WOOD_SPACING / 2)
        for (i32 tx = 2; tx < DEMO_MAP_SIZE - 2; tx += WOOD_SPACING / 2) {
            u32 roll = Mix(map.seed, tx, ty);
            if (roll % 3 != 0 || !IsOpenLand(map, tx, ty))
                continue;
            // The shift of 0 to 511 is less than half a tile, so the tree stays on the tile just
            // tested. The scale runs from 192 to 319, about 3/4 to 5/4 of full size.
            i32 x = tx * TILE + (i32)(roll >> 8 & 511), y = ty * TILE + (i32)(roll >> 17 & 511);
            placer.Add(row, x, y, (i32)((roll >> 4) % 1440), UNIT_SCALE - 64 + (i32)(roll >> 24 & 127));
        }
}

void AddCrates(Placer& placer)
{
    const DemoMapType& map = placer.map;
    for (i32 i = 0; i < map.baseCount; i++) {
        i32 x = (map.bases[i].x + DEMO_BASE_HALF_SIZE) * TILE + TILE / 2, y = map.bases[i].y * TILE;
        // Crates go in the middle of the tile column on the base's high-x edge; if that is the
        // map's last column or beyond, they move to the column just outside the opposite edge.
        if (x >= (DEMO_MAP_SIZE - 1) * TILE)
            x = (map.bases[i].x - DEMO_BASE_HALF_SIZE) * TILE - TILE / 2;
        placer.Add(ROW_CRATE, x, y, 0);
        placer.Add(ROW_CRATE, x, y + 300, 90);
    }
}

// A part centred at (x, y, z).
DemoPartType At(DemoShapeKind shape, i32 x, i32 y, i32 z, i32 sx, i32 sy, i32 sz, const char* texture, u8 red, u8 green,
                u8 blue)
{
    return {shape, x, y, z, sx, sy, sz, texture, red, green, blue};
}

// A part on the model's upright axis.
DemoPartType Block(DemoShapeKind shape, i32 z, i32 sx, i32 sy, i32 sz, const char* texture, u8 red, u8 green, u8 blue)
{
    return At(shape, 0, 0, z, sx, sy, sz, texture, red, green, blue);
}

// The crown is centred at the given height, so the tree ends up half as tall again: for 420 the
// trunk spans 0 to 280 and the crown 210 to 630, overlapping so that no gap shows.
std::vector<DemoPartType> Tree(i32 height, i32 crown, u8 green)
{
    return {Block(DEMO_SHAPE_PRISM, height / 3, 18, 18, height / 3, "none", 110, 80, 50),
            Block(DEMO_SHAPE_SPIRE, height, crown, crown, height / 2, "none", 40, green, 40)};
}

// All three arguments are half sizes. With height 110 the walls stand 220 high, and the roof adds
// 100 more and overhangs them by 10 on each side.
std::vector<DemoPartType> House(i32 width, i32 depth, i32 height)
{
    return {Block(DEMO_SHAPE_BOX, height, width, depth, height, "wall", 200, 190, 170),
            Block(DEMO_SHAPE_ROOF, 2 * height + 50, width + 10, depth + 10, 50, "roof", 150, 60, 50)};
}

// A round tower narrowing in steps, with a door.
std::vector<DemoPartType> WindmillTower()
{
    // Lower and upper split the tower's 1152 into 640 and 512; as parts are placed by centre and
    // half size, the second prism starts just where the first ends.
    const i32 lower = MILL_TOWER_TOP * 5 / 9, upper = MILL_TOWER_TOP - lower;
    return {At(DEMO_SHAPE_PRISM, 0, 0, lower / 2, 250, 250, lower / 2, "wall", 215, 205, 185),
            At(DEMO_SHAPE_PRISM, 0, 0, lower + upper / 2, 195, 195, upper / 2, "wall", 215, 205, 185),
            At(DEMO_SHAPE_BOX, 0, 0, lower + 12, 275, 275, 12, "none", 110, 80, 50),
            At(DEMO_SHAPE_BOX, 0, 245, 90, 55, 8, 90, "none", 90, 60, 35)};
}

// The sails as four arms, each a spar with its cloth on the trailing side,
// about the hub point on the y axis.
std::vector<DemoPartType> WindmillSails()
{
    // Measured outwards from the hub, each spar spans 20 to 940 and its cloth 106 to 934.
    const i32 reach = MILL_SAIL_REACH, along = reach / 2 + 20, cloth = reach * 9 / 20;
    std::vector<DemoPartType> parts = {
        At(DEMO_SHAPE_BOX, 0, MILL_SAIL_PLANE - 10, 0, 40, 16, 40, "metal", 160, 160, 160)};
    // (sine, cosine) of the arms' angles about the axle.
    const i32 turns[4][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
    for (const auto& t : turns) {
        // Turns a distance along the arm and one to its side into x and z. For the arm {1, 0},
        // place(520, 85) gives x = 520, z = -85.
        auto place = [&](i32 a, i32 b) { return std::array<i32, 2>{a * t[0] + b * t[1], a * t[1] - b * t[0]}; };
        // Boxes lie along the axes, so an arm is turned by swapping its half sizes; this holds
        // only for quarter turns.
        bool upright = t[0] == 0;
        std::array<i32, 2> spar = place(along, 0), sail = place(along + 40, 85);
        parts.push_back(At(DEMO_SHAPE_BOX, spar[0], MILL_SAIL_PLANE, spar[1], upright ? 14 : reach / 2, 8,
                           upright ? reach / 2 : 14, "none", 100, 70, 40));
        parts.push_back(At(DEMO_SHAPE_BOX, sail[0], MILL_SAIL_PLANE + 6, sail[1], upright ? 70 : cloth, 3,
                           upright ? cloth : 70, "none", 235, 225, 200));
    }
    return parts;
}

// The rotor: the cap that turns to the wind, the axle and the sails; its
// frames turn the sails about the axle.
void AddWindmillRotor(const std::string& name)
{
    std::vector<DemoPartType> parts = {
        At(DEMO_SHAPE_ROOF, 0, -20, 40, 200, 235, 80, "roof", 150, 60, 50),
        At(DEMO_SHAPE_BARREL, 0, 180, 0, 22, 60, 22, "metal", 120, 120, 120),
    };
    // Building the cap and axle alone tells where the sails' vertices begin. The sails must
    // therefore stay last in the list.
    std::size_t firstSailVertex = MakeDemoModel(name, parts).vertices.size();
    for (const DemoPartType& part : WindmillSails())
        parts.push_back(part);
    DemoModelType posed = MakeDemoModel(name, parts);
    std::vector<std::vector<DemoFrameRecordType>> frames = {RestFrame(posed)};
    for (int f = 1; f < MILL_SAIL_FRAMES; f++) {
        // Steps of 90 / 36 = 2.5 degrees. The last frame stands at 87.5, since 90 would look like
        // frame 0 and make the loop stall for a frame.
        double turn = 3.14159265358979 / 180 * (double)MILL_SAIL_SYMMETRY * f / (double)MILL_SAIL_FRAMES;
        double c = std::cos(turn), s = std::sin(turn);
        std::vector<DemoFrameRecordType> frame;
        // Turns each sail vertex from the rest pose, not from the frame before, so rounding errors
        // don't add up. The axle lies along y, so y stays; cap and axle vertices are left out.
        for (std::size_t i = firstSailVertex; i < posed.vertices.size(); i++) {
            const DemoPointType& v = posed.vertices[i];
            frame.push_back(
                {(i16)i, (i16)std::lround(v.x * c - v.z * s), (i16)v.y, (i16)std::lround(v.x * s + v.z * c)});
        }
        frames.push_back(frame);
    }
    AddDemoModel(name, parts, {}, frames);
}

} // namespace

std::vector<KrmScenicType> DemoMapScenery(const DemoMapType& map)
{
    Placer placer = {map, DemoMapHeights(map), {}};
    AddFarm(placer);
    AddWoods(placer);
    AddCrates(placer);
    return placer.items;
}

int AddSceneryModels()
{
    AddDemoModel("ALTREE1", Tree(420, 110, 120));
    AddDemoModel("LWTREE1", Tree(360, 150, 150));
    AddDemoModel("DETREE1", Tree(300, 90, 110));
    AddDemoModel("FARMHSE", House(260, 180, 110));
    AddDemoModel("BARN", House(300, 220, 150));
    AddDemoModel("COTTAGE", House(170, 140, 90));
    AddDemoModel("CRATE01", {Block(DEMO_SHAPE_BOX, 60, 60, 60, 60, "none", 150, 120, 70)});
    AddDemoModel("winmillb", WindmillTower());
    AddWindmillRotor("winmillt");
    return 1;
}
