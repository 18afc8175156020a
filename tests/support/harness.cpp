/*
 * Builds a small map file in memory, loads it through the game's reader and steps the game frame
 * by frame on the caller's thread. A frame posts its scripted messages before gathering, so they
 * are dispatched ahead of the tick. PlayHarness records a hash after each frame, so that two runs
 * can be compared to the frame where they part.
 */
#include "support/harness.h"

#include "game/dispatch.h"
#include "game/gamethread.h"
#include "game/gametick.h"
#include "game/lockstep.h"
#include "session/players.h"
#include "mkdata/mkdata.h"
#include "platform/random.h"
#include "world/level.h"
#include "world/units.h"

#include <cstring>

int LoadHarnessLevel(const std::string& rootPath, u16 tiles, const std::vector<KrmUnitType>& units)
{
    // Heights and lighting belong to tile corners, one more each way than tiles: 4 tiles a side
    // make 16 tiles and 25 vertices.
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
    // The counter stands still while paused, so this frame's entry is posted again on each paused
    // frame.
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
    // Taken over after the tick: a pause requested during this frame holds from the next one.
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
