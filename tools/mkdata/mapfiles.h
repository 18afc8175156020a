// Map files (".krm") built in memory, section by section (the tests use
// these too).
#pragma once

#include "platform/types.h"

#include <string>
#include <vector>

enum : u16 {
    KRM_TILE_TEXTURES = 0,
    KRM_TILES = 1,
    KRM_HEIGHTS = 2,
    KRM_SCENERY = 3,
    KRM_UNITS = 4,
    KRM_MISSION = 7,
    KRM_END = 8,
    KRM_LIGHTING = 9,
    KRM_GEN_POINTS = 11,
    KRM_AI_TEAMS = 12,
};

struct KrmSectionType {
    u16 id;
    u16 version;
    std::vector<u8> body;
};

// The 128-byte header, the sections in order and, when asked, the end
// marker; the title is cut to its 32 bytes.
std::vector<u8> MakeKrm(const char* title, u16 width, u16 height, u16 terrain,
                        const std::vector<KrmSectionType>& sections, bool endMarker = true);

struct KrmTileTextureType {
    std::string name; // at most 12 characters are read
    u16 id;
};
std::vector<u8> KrmTileTextureList(const std::vector<KrmTileTextureType>& textures);

struct KrmTileType {
    u16 textureId;
    u8 flags;
    u8 terrainClass = 0; // the route tester's colour, 0 to 9
};
// Row by row, width x height of them.
std::vector<u8> KrmTiles(const std::vector<KrmTileType>& tiles);
std::vector<u8> KrmHeights(const std::vector<u16>& heights);
std::vector<u8> KrmLighting(const std::vector<u8>& lighting);

struct KrmUnitType {
    u32 guid;
    std::string name; // at most 15 characters
    u8 type;
    u8 player;
    i32 x, y, z;
    i32 pitch, roll, heading;
    u16 health; // percent of the type's maximum
    u32 cargo[6];
    i32 money;      // versions 1 to 3
    i8 formerOwner; // versions 2 and 3
};
// The unit records and the contained units' records, in the version's size.
std::vector<u8> KrmUnits(u16 version, const std::vector<KrmUnitType>& units, const std::vector<KrmUnitType>& contained);

// A condition tree in its file form: pre-order, little-endian.
typedef std::vector<u8> KrmConditionType;
KrmConditionType KrmLeaf(u32 method, i32 a1 = 0, i32 a2 = 0, i32 a3 = 0, i32 a4 = 0);
// An AND, OR or XOR of the two trees, or a NOT of the first.
KrmConditionType KrmNode(u32 kind, const KrmConditionType& left, const KrmConditionType& right = {});

// Trees at and past the readers' limits: n NOTs over a TRUE leaf, and a
// full tree of ANDs over TRUE leaves, of the depth given.
KrmConditionType KrmNotChain(int nots);
KrmConditionType KrmFullTree(int depth);

struct KrmMissionPlayerType {
    i32 startX, startY, startYaw;
    u8 buildable[93];
    i32 resources;
    i32 side;     // versions 1 on
    u8 hacks[13]; // versions 2 on
    // FALSE where empty.
    KrmConditionType primary, secondary, fail;
};

struct KrmMissionEventType {
    KrmConditionType condition;
    u32 method; // versions 3 on, with the arguments
    i32 args[5];
};

std::vector<u8> KrmMission(const std::vector<KrmMissionPlayerType>& players,
                           const std::vector<KrmMissionEventType>& events = {}, u16 version = 3);
struct KrmScenicType {
    u32 type; // a row of the scenery type table
    i32 x, y, z;
    i32 heading;                // quarter degrees
    i32 scaleX, scaleY, scaleZ; // 256 = 1.0
};
// The item count, then the 38-byte records.
std::vector<u8> KrmScenery(const std::vector<KrmScenicType>& items);
// No scenery, generation points or AI teams.
std::vector<u8> KrmEmptyList();

struct KrmTeamType {
    i32 task; // -1: none
    u32 param;
    KrmConditionType condition; // empty: none
};
// The count, then the 76-byte records, each with its condition.
std::vector<u8> KrmTeams(const std::vector<KrmTeamType>& teams);

struct KrmGenPointEntryType {
    i32 unitType, count;
};
struct KrmGenPointType {
    i32 x, y, z;
    u32 task, param;
    i32 teams, interval;
    std::vector<KrmGenPointEntryType> entries;
    KrmConditionType condition; // empty: the point starts active
};
// Version 1: the count, then each point with its entries and condition.
std::vector<u8> KrmGenPoints(const std::vector<KrmGenPointType>& points);
