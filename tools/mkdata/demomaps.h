// The demo maps: one description of each (land, water, bases) from which
// the map files, and the boundary files and scenery that follow the
// water and the bases, are made.
#pragma once

#include "demotiles.h"
#include "mapfiles.h"

enum DemoWaterKind : u8 { DEMO_RIVER, DEMO_LAKE };

// A river between two vertices, or a lake round the first; sizes in tiles.
struct DemoWaterType {
    DemoWaterKind kind;
    i32 x0, y0, x1, y1;
    i32 halfWidth; // the river's half width or the lake's radius
};

// A small base of one side, centred on a vertex; the computer centre of
// the base carries the name when there is one.
struct DemoBaseType {
    u8 player;
    u8 side; // 0 human, 1 machine
    i32 x, y;
    const char* centreName;
};

enum : int { DEMO_MAP_WATERS = 2, DEMO_MAP_BASES = 4, DEMO_MAP_SIZE = 64, DEMO_BASE_HALF_SIZE = 7 };

// A campaign mission: player 1 destroys the enemy's "EnemyHQ" before its
// time runs out, and may reach a marked square; a network game: the last
// player standing wins.
enum DemoMissionKind : u8 { DEMO_CAMPAIGN, DEMO_NETWORK };

enum : i32 {
    DEMO_TIME_LIMIT = 12000, // frames: ten minutes
    DEMO_MARK_HALF_SIZE = 3, // tiles
    DEMO_MAIL = 1,           // the mail sent at the start
    DEMO_MARK_FLAG = 0,      // set once player 1 reaches the mark
};

struct DemoMapType {
    const char* file; // below the root
    const char* title;
    u16 terrain;
    u32 seed;
    u16 landHeight; // the middle of the land
    u16 hillHeight; // how far hills rise above and sink below it
    u16 bedDepth;   // how far the water's bed lies below the lowest land
    i32 waterCount;
    DemoWaterType water[DEMO_MAP_WATERS];
    i32 baseCount;
    DemoBaseType bases[DEMO_MAP_BASES];
    DemoMissionKind mission;
    i32 markX, markY; // the centre of the campaign's marked square, in tiles
};

extern const DemoMapType demoMaps[];
extern const int demoMapCount;

// Vertex grids, (64 + 1) x (64 + 1) row by row.
std::vector<u16> DemoMapHeights(const DemoMapType& map);
std::vector<u8> DemoMapLighting(const DemoMapType& map);
// 1 when the vertex lies under water.
int DemoMapIsWater(const DemoMapType& map, i32 vx, i32 vy);
// The ground of a tile, a place in the demo tile table.
DemoTileKind DemoMapTileKind(const DemoMapType& map, i32 tx, i32 ty);
// Every unit of the bases: the units and the units they carry.
void DemoMapUnits(const DemoMapType& map, std::vector<KrmUnitType>& units, std::vector<KrmUnitType>& contained);
// The GUID of the first unit of that name, or 0.
u32 DemoMapNamedGuid(const DemoMapType& map, const char* name);
// The mission section's players and events.
std::vector<KrmMissionPlayerType> DemoMissionPlayers(const DemoMapType& map);
std::vector<KrmMissionEventType> DemoMissionEvents(const DemoMapType& map);
// The scenery: woods on open land, a farm with its fence line and
// windmill, crates beside each base.
std::vector<KrmScenicType> DemoMapScenery(const DemoMapType& map);
// The models of the scenery rows that DemoMapScenery uses.
int AddSceneryModels();
// The deck over each map's first water: a bridge across a river, a pier
// into a lake. Neutral, of a bridge type; its first sub-box spans the
// deck, and the land classes' boundaries take its vertices as ground.
enum : i32 {
    DEMO_BRIDGE_TYPE = 169,
    DEMO_BRIDGE_HALF_LENGTH = 7, // tiles along the deck
    DEMO_BRIDGE_HALF_WIDTH = 1,  // vertices either side of its middle
    DEMO_DECK_TOP = 200,         // world units above the bridge's own height
};
struct DemoBridgeType {
    i32 vx, vy;  // the middle vertex
    i32 heading; // 0: along x; 360: along y
};
DemoBridgeType DemoMapBridge(const DemoMapType& map);
// 1 when the vertex lies under the deck.
int DemoMapIsBridge(const DemoMapType& map, i32 vx, i32 vy);
// The harbour point of a base: the land vertex beside the water nearest
// its centre, facing the water; 0 when the map has no shore.
int DemoMapHarbourPoint(const DemoMapType& map, const DemoBaseType& base, i32* x, i32* y, i32* heading);
// A row of neutral land mines beside player 1's base.
enum : i32 { DEMO_MINE_COUNT = 3 };
// Neutral buildings standing in the way between the two sides of a
// campaign mission, on dry land off the water, so that moves go round them.
enum : i32 { DEMO_OBSTACLE_COUNT = 4 };
enum : u8 { DEMO_OBSTACLE_TYPE = 97 };
// The deck, the harbour, the mines and the obstacles take GUIDs from this one up.
enum : u32 { DEMO_FIXTURE_GUID = 0x8000 };
// The demo mission's ships and jet under way take GUIDs from this one up.
enum : u32 { DEMO_TRAFFIC_GUID = 0x8100 };
// The demo mission's skirmish, two patrols within gun range of each other
// on dry land between the bases, takes GUIDs from this one up.
enum : u32 { DEMO_SKIRMISH_GUID = 0x8200 };
// A campaign mission's battle: player 1's strike group stands before the
// enemy's base, where a few of the enemy's units meet it.
enum : u32 { DEMO_STRIKE_GUID = 0x8400, DEMO_DEFENDER_GUID = 0x8500 };
enum : i32 { DEMO_STRIKE_DISTANCE = 9 }; // tiles from the enemy base toward player 1's
// The enemy's headquarters in a campaign mission stands damaged by earlier
// fighting, in percent of its full health.
enum : u16 { DEMO_HEADQUARTERS_HEALTH = 40 };
// The computer's forces of a campaign mission: guards at the corners of
// its base, and raiders that stand within reach of player 1's base.
enum : u32 { DEMO_GUARD_GUID = 0x8600, DEMO_RAIDER_GUID = 0x8700 };
enum : i32 {
    DEMO_GUARD_OFFSET = 6,    // tiles from the enemy base's centre on both axes
    DEMO_RAIDER_OFFSET_X = 8, // tiles from player 1's base centre
    DEMO_RAIDER_OFFSET_Y = 2,
};
// The demo mission's vehicle pads, hacker and parked aircraft take GUIDs from this one up.
enum : u32 { DEMO_PRODUCTION_GUID = 0x8800 };
// The demo mission's armoury battle, a unit of every weapon family on both
// sides in the south-east corner (vertices 48 to 62, 38 to 60), far from
// both bases and the mark, takes GUIDs from this one up.
enum : u32 { DEMO_ARMOURY_GUID = 0x8A00 };

// The whole map file, unpacked.
std::vector<u8> MakeDemoMap(const DemoMapType& map);
