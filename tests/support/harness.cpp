#include "support/harness.h"

#include "game/dispatch.h"
#include "game/gamethread.h"
#include "game/gametick.h"
#include "game/lockstep.h"
#include "game/players.h"
#include "mkdata/mkdata.h"
#include "platform/random.h"
#include "world/level.h"
#include "world/units.h"

#include <cstring>

int LoadHarnessLevel(const std::string& rootPath, u16 tiles, const std::vector<KrmUnitType>& units)
{
    u32 vertices = (u32)(tiles + 1) * (tiles + 1);
    std::vector<KrmTileType> tileList((size_t)tiles * tiles, KrmTileType{10, 0});
    std::vector<KrmMissionPlayerType> missionPlayers(2, KrmMissionPlayerType{});
    std::vector<KrmSectionType> sections = {
        {KRM_TILE_TEXTURES, 0, KrmTileTextureList({{"grass", 10}})},
        {KRM_TILES, 0, KrmTiles(tileList)},
        {KRM_HEIGHTS, 0, KrmHeights(std::vector<u16>(vertices, 1000))},
        {KRM_LIGHTING, 0, KrmLighting(std::vector<u8>(vertices, 54))},
        {KRM_UNITS, 3, KrmUnits(3, units, {})},
        {KRM_MISSION, 3, KrmMission(missionPlayers)},
    };
    std::vector<u8> file = MakeKrm("Harness", tiles, tiles, 0, sections);
    return WriteDemoFile(rootPath, "maps/test/harness.krm", file.data(), file.size()) && LoadKRM("test\\harness.krm");
}

KrmUnitType HarnessUnit(u32 guid, u8 type, u8 player, i32 x, i32 y)
{
    KrmUnitType unit = {};
    unit.guid = guid, unit.type = type, unit.player = player, unit.health = 100;
    unit.x = x, unit.y = y, unit.z = 1000;
    unit.formerOwner = (i8)player;
    return unit;
}

static void PostScripted(const HarnessScriptType& script)
{
    auto frame = script.find(gframecount.load());
    if (frame == script.end())
        return;
    for (const GameMessageType& message : frame->second)
        PostGameMessage(message.id, message.data[0], message.data[1], message.data[2], message.data[3]);
}

void RunHarnessFrame(const HarnessScriptType& script)
{
    PostScripted(script);
    DispatchFrameMessages(GatherFrameMessages());
    if (!paused) {
        GameTick();
        gframecount++;
    }
    paused = pauseRequest;
}

std::vector<u64> PlayHarness(const HarnessScriptType& script, i32 frames)
{
    std::vector<u64> hashes;
    for (i32 i = 0; i < frames; i++) {
        RunHarnessFrame(script);
        hashes.push_back(HashSimulation());
    }
    return hashes;
}

void FoldHashBytes(u64* hash, const void* bytes, size_t size)
{
    const u8* at = (const u8*)bytes;
    for (size_t i = 0; i < size; i++)
        *hash = (*hash ^ at[i]) * 1099511628211ull;
}

template <typename T>
static void Fold(u64* hash, const T& value)
{
    FoldHashBytes(hash, &value, sizeof(value));
}

// Every field that the simulation decides, none that is a pointer or
// belongs to the display.
static void FoldUnit(u64* hash, const UnitType* unit)
{
    Fold(hash, unit->guid), Fold(hash, unit->type), Fold(hash, unit->owner), Fold(hash, unit->inCarrier);
    Fold(hash, unit->flags), Fold(hash, unit->x), Fold(hash, unit->y), Fold(hash, unit->z);
    Fold(hash, unit->pitch), Fold(hash, unit->roll), Fold(hash, unit->heading), Fold(hash, unit->speed);
    Fold(hash, unit->cargo), Fold(hash, unit->hitPoints), Fold(hash, unit->animFrame), Fold(hash, unit->animCount);
    Fold(hash, unit->fuel), Fold(hash, unit->animSeq), Fold(hash, unit->animNext), Fold(hash, unit->animDelay);
    Fold(hash, unit->action), Fold(hash, unit->savedAction), Fold(hash, unit->formerOwner);
    Fold(hash, unit->padBits), Fold(hash, unit->padSlot), Fold(hash, unit->targetGuid), Fold(hash, unit->params);
    Fold(hash, unit->savedTargetGuid), Fold(hash, unit->savedParams), Fold(hash, unit->waypointCount);
    Fold(hash, unit->waypointIndex), Fold(hash, unit->routeGoalX), Fold(hash, unit->routeGoalY);
    Fold(hash, unit->routeTargetGuid), Fold(hash, unit->reload), Fold(hash, unit->typeState);
    Fold(hash, unit->cloak), Fold(hash, unit->rockX), Fold(hash, unit->rockY), Fold(hash, unit->turretHeading);
    Fold(hash, unit->special), Fold(hash, unit->deckGuid), Fold(hash, unit->aiStackTop);
    Fold(hash, unit->host ? unit->host->guid : 0u);
    for (i32 i = 0; i < unit->waypointCount && unit->waypoints; i++)
        Fold(hash, unit->waypoints[i].x), Fold(hash, unit->waypoints[i].y);
}

static void FoldUnits(u64* hash)
{
    if (!unitListRoot)
        return;
    for (const UnitType* unit = unitListRoot->next; unit != unitListRoot; unit = unit->next)
        FoldUnit(hash, unit);
    Fold(hash, unitCount);
}

static void FoldPlayers(u64* hash)
{
    for (const PlayerType& player : players) {
        Fold(hash, player.resources), Fold(hash, player.cashSpent), Fold(hash, player.unitsOrdered);
        Fold(hash, player.allies), Fold(hash, player.eliminated), Fold(hash, player.lost);
        Fold(hash, player.leaveFrame), Fold(hash, player.inGame), Fold(hash, player.finished);
        Fold(hash, player.failed);
    }
}

static void FoldRandom(u64* hash)
{
    Fold(hash, randomSeed);
    Fold(hash, gframecount.load());
}

std::vector<HashPartType> harnessHashParts = {FoldUnits, FoldPlayers, FoldRandom};

u64 HashSimulation()
{
    u64 hash = 14695981039346656037ull;
    for (HashPartType part : harnessHashParts)
        part(&hash);
    return hash;
}
