/*
 * Builds map files as byte vectors, with numbers stored least significant byte first. The Krm
 * functions turn lists of structs into section bodies or build condition trees, and MakeKrm puts
 * the header in front of the finished sections. Some layouts depend on the version given to the
 * body's builder, so the same number has to go into that section's version field. WriteDemoMaps
 * packs the demo maps and writes them, with their boundaries, to the demo root.
 */
#include "demobounds.h"
#include "demomaps.h"
#include "mapfiles.h"
#include "mkdata.h"

#include "world/conditions.h"

#include <cstring>

// The title ends at byte 38, where the width begins, so KRM_TITLE_SIZE cannot grow.
enum : std::size_t { KRM_HEADER_SIZE = 128, KRM_TITLE_OFFSET = 6, KRM_TITLE_SIZE = 32, KRM_TEXTURE_NAME = 13 };
enum : std::size_t { MISSION_HEADER_SIZE = 64, UNIT_NAME_SIZE = 16 };

// Appends the low bytes of the value, lowest first: 300 in two bytes goes out as 44, 1.
static void Put(std::vector<u8>& out, u32 value, int bytes)
{
    for (int i = 0; i < bytes; i++)
        out.push_back((u8)(value >> (8 * i)));
}

// Overwrites bytes that must already exist; it does not grow the vector.
static void PutAt(std::vector<u8>& out, std::size_t at, u32 value, int bytes)
{
    for (int i = 0; i < bytes; i++)
        out[at + i] = (u8)(value >> (8 * i));
}

std::vector<u8> MakeKrm(const char* title, u16 width, u16 height, u16 terrain,
                        const std::vector<KrmSectionType>& sections, bool endMarker)
{
    std::vector<u8> map(KRM_HEADER_SIZE, 0);
    std::memcpy(map.data(), "KRM", 3);
    std::size_t length = std::strlen(title);
    std::memcpy(&map[KRM_TITLE_OFFSET], title, length < KRM_TITLE_SIZE ? length : KRM_TITLE_SIZE);
    PutAt(map, 38, width, 2);
    PutAt(map, 40, height, 2);
    PutAt(map, 44, terrain, 2);
    for (const KrmSectionType& section : sections) {
        // Eight bytes precede a body: id, length, version. The length counts the body alone.
        Put(map, section.id, 2);
        Put(map, (u32)section.body.size(), 4);
        Put(map, section.version, 2);
        map.insert(map.end(), section.body.begin(), section.body.end());
    }
    if (endMarker) {
        Put(map, KRM_END, 2);
        Put(map, 0, 4);
        Put(map, 0, 2);
    }
    return map;
}

std::vector<u8> KrmTileTextureList(const std::vector<KrmTileTextureType>& textures)
{
    std::vector<u8> body;
    Put(body, (u32)textures.size(), 4);
    for (const KrmTileTextureType& texture : textures) {
        // Zeroed first so that a short name is padded; each entry takes 13 + 2 + 1 = 16 bytes.
        u8 name[KRM_TEXTURE_NAME] = {};
        std::memcpy(name, texture.name.data(), texture.name.size() < sizeof(name) ? texture.name.size() : sizeof(name));
        body.insert(body.end(), name, name + sizeof(name));
        Put(body, texture.id, 2);
        body.push_back(0);
    }
    return body;
}

std::vector<u8> KrmTiles(const std::vector<KrmTileType>& tiles)
{
    std::vector<u8> body;
    for (const KrmTileType& tile : tiles) {
        Put(body, tile.textureId, 2);
        // The class goes before the flags, the reverse of their order in KrmTileType.
        body.push_back(tile.terrainClass);
        body.push_back(tile.flags);
    }
    return body;
}

std::vector<u8> KrmHeights(const std::vector<u16>& heights)
{
    std::vector<u8> body;
    for (u16 height : heights)
        Put(body, height, 2);
    return body;
}

std::vector<u8> KrmLighting(const std::vector<u8>& lighting)
{
    return lighting;
}

static void PutUnit(std::vector<u8>& body, u16 version, const KrmUnitType& unit)
{
    // Record sizes by version, with 3 and above sharing the last. Later fields are written only
    // where the size has room: money ends at 116 of version 1's 120 bytes, the former owner at 124
    // of version 2's 124.
    static const u32 sizes[] = {112, 120, 124, 128};
    std::size_t start = body.size();
    body.resize(start + sizes[version < 4 ? version : 3], 0);
    // Taken after the resize, which may move the storage; body must not grow while record is in
    // use.
    u8* record = &body[start];
    auto put = [&](std::size_t at, u32 value) {
        for (int i = 0; i < 4; i++)
            record[at + i] = (u8)(value >> (8 * i));
    };
    put(0, unit.guid);
    // At most 15 bytes are copied, so the sixteenth stays zero and ends the name.
    std::memcpy(record + 4, unit.name.data(),
                unit.name.size() < UNIT_NAME_SIZE ? unit.name.size() : UNIT_NAME_SIZE - 1);
    record[20] = unit.type;
    record[22] = unit.player;
    const i32 place[] = {unit.x, unit.y, unit.z, unit.pitch, unit.roll, unit.heading};
    for (int i = 0; i < 6; i++)
        put(24 + 4 * i, (u32)place[i]);
    record[52] = (u8)unit.health;
    record[53] = (u8)(unit.health >> 8);
    for (int i = 0; i < 6; i++)
        put(56 + 4 * i, unit.cargo[i]);
    if (version >= 1)
        put(112, (u32)unit.money);
    // Goes through u8 so that -1 is stored as 255 in one byte, with the next three left zero.
    if (version >= 2)
        put(120, (u32)(u8)unit.formerOwner);
}

std::vector<u8> KrmUnits(u16 version, const std::vector<KrmUnitType>& units, const std::vector<KrmUnitType>& contained)
{
    std::vector<u8> body;
    for (const std::vector<KrmUnitType>* list : {&units, &contained}) {
        Put(body, (u32)list->size(), 4);
        for (const KrmUnitType& unit : *list)
            PutUnit(body, version, unit);
    }
    return body;
}

// A leaf is 24 bytes: the kind, the method and four arguments, written even when they are zero.
KrmConditionType KrmLeaf(u32 method, i32 a1, i32 a2, i32 a3, i32 a4)
{
    KrmConditionType tree;
    Put(tree, CONDITION_LEAF, 4);
    Put(tree, method, 4);
    for (i32 arg : {a1, a2, a3, a4})
        Put(tree, (u32)arg, 4);
    return tree;
}

// An empty right side adds no bytes, which is how a NOT is made. No lengths are stored, so a
// reader has to tell from the kind how many trees follow.
KrmConditionType KrmNode(u32 kind, const KrmConditionType& left, const KrmConditionType& right)
{
    KrmConditionType tree;
    tree.reserve(4 + left.size() + right.size());
    Put(tree, kind, 4);
    tree.insert(tree.end(), left.begin(), left.end());
    tree.insert(tree.end(), right.begin(), right.end());
    return tree;
}

KrmConditionType KrmNotChain(int nots)
{
    KrmConditionType tree;
    for (int i = 0; i < nots; i++)
        Put(tree, CONDITION_NOT, 4);
    KrmConditionType leaf = KrmLeaf(CONDITION_TRUE);
    tree.insert(tree.end(), leaf.begin(), leaf.end());
    return tree;
}

// Depth must be 0 or more, or the recursion never reaches its end. Depth 2 gives three ANDs of 4
// bytes and four leaves of 24, 108 bytes in all, and each further level doubles the leaves.
KrmConditionType KrmFullTree(int depth)
{
    if (depth == 0)
        return KrmLeaf(CONDITION_TRUE);
    KrmConditionType half = KrmFullTree(depth - 1);
    return KrmNode(CONDITION_AND, half, half);
}

static void PutTree(std::vector<u8>& body, const KrmConditionType& tree)
{
    // Mission conditions carry no presence flag, so an empty one is written as a FALSE leaf. The
    // const reference keeps the temporary alive until the insert is done.
    const KrmConditionType& written = tree.empty() ? KrmLeaf(CONDITION_FALSE) : tree;
    body.insert(body.end(), written.begin(), written.end());
}

enum : std::size_t { EVENT_SKIPPED_BYTES = 256, OLD_EVENT_SKIPPED_BYTES = 40 };

std::vector<u8> KrmMission(const std::vector<KrmMissionPlayerType>& players,
                           const std::vector<KrmMissionEventType>& events, u16 version)
{
    std::vector<u8> body(MISSION_HEADER_SIZE, 0);
    Put(body, (u32)players.size(), 4);
    for (const KrmMissionPlayerType& player : players) {
        Put(body, (u32)player.startX, 4);
        Put(body, (u32)player.startY, 4);
        Put(body, (u32)player.startYaw, 4);
        body.insert(body.end(), player.buildable, player.buildable + sizeof(player.buildable));
        Put(body, (u32)player.resources, 4);
        // Before the conditions a player takes 109 bytes in version 0, 113 in version 1 and 126
        // from version 2 on.
        if (version >= 1)
            Put(body, (u32)player.side, 4);
        if (version >= 2)
            body.insert(body.end(), player.hacks, player.hacks + sizeof(player.hacks));
        for (const KrmConditionType* tree : {&player.primary, &player.secondary, &player.fail})
            PutTree(body, *tree);
    }
    Put(body, (u32)events.size(), 4);
    for (const KrmMissionEventType& event : events) {
        PutTree(body, event.condition);
        // Older events hold only the condition and zero filler; their method and arguments are
        // dropped.
        if (version < 3) {
            body.insert(body.end(), OLD_EVENT_SKIPPED_BYTES, 0);
            continue;
        }
        Put(body, event.method, 4);
        for (i32 arg : event.args)
            Put(body, (u32)arg, 4);
        body.insert(body.end(), EVENT_SKIPPED_BYTES, 0);
    }
    return body;
}

std::vector<u8> KrmScenery(const std::vector<KrmScenicType>& items)
{
    std::vector<u8> body;
    Put(body, (u32)items.size(), 4);
    for (const KrmScenicType& item : items) {
        Put(body, 0, 4);
        Put(body, item.type, 4);
        for (i32 value : {item.x, item.y, item.z, item.heading})
            Put(body, (u32)value, 4);
        Put(body, 0, 2);
        for (i32 value : {item.scaleX, item.scaleY, item.scaleZ})
            Put(body, (u32)value, 4);
    }
    return body;
}

std::vector<u8> KrmEmptyList()
{
    std::vector<u8> body;
    Put(body, 0, 4);
    return body;
}

static void PutCondition(std::vector<u8>& body, const KrmConditionType& condition)
{
    body.insert(body.end(), 64, 0);
    body.insert(body.end(), condition.begin(), condition.end());
}

std::vector<u8> KrmTeams(const std::vector<KrmTeamType>& teams)
{
    std::vector<u8> body;
    Put(body, (u32)teams.size(), 4);
    for (const KrmTeamType& team : teams) {
        Put(body, (u32)team.task, 4);
        Put(body, team.param, 4);
        body.insert(body.end(), 64, 0);
        // Unlike in a mission, an absent condition is marked by 0 and writes nothing more.
        Put(body, team.condition.empty() ? 0 : 1, 4);
        if (!team.condition.empty())
            PutCondition(body, team.condition);
    }
    return body;
}

std::vector<u8> KrmGenPoints(const std::vector<KrmGenPointType>& points)
{
    std::vector<u8> body;
    Put(body, (u32)points.size(), 4);
    for (const KrmGenPointType& point : points) {
        // The fixed part is 24 + 64 + 12 = 100 bytes; with two entries of 8, the 4-byte flag and
        // no condition, a point takes 120.
        for (i32 value : {0, point.x, point.y, point.z, (i32)point.task, (i32)point.param})
            Put(body, (u32)value, 4);
        body.insert(body.end(), 64, 0);
        for (i32 value : {point.teams, point.interval, (i32)point.entries.size()})
            Put(body, (u32)value, 4);
        for (const KrmGenPointEntryType& entry : point.entries) {
            Put(body, (u32)entry.unitType, 4);
            Put(body, (u32)entry.count, 4);
        }
        Put(body, point.condition.empty() ? 0 : 1, 4);
        if (!point.condition.empty())
            PutCondition(body, point.condition);
    }
    return body;
}

int WriteDemoMaps(const std::string& root)
{
    for (int i = 0; i < demoMapCount; i++) {
        // The first failure ends the loop, and maps written before it stay in the folder.
        std::vector<u8> packed = PackFla(MakeDemoMap(demoMaps[i]));
        if (!WriteDemoFile(root, demoMaps[i].file, packed.data(), packed.size()) ||
            !WriteDemoBoundaries(root, demoMaps[i]))
            return 0;
    }
    return 1;
}
