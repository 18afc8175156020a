// A scratch root with the demo tile libraries, a campaign game on the
// human side, an empty level and unit list, and unit-type rows with the
// categories and health of the demo balance table.
#pragma once

#include "game/gameflow_fixture.h"

#include "frontend/menu.h"
#include "session/campaign.h"
#include "mkdata/airulefiles.h"
#include "mkdata/demomaps.h"
#include "mkdata/mapfiles.h"
#include "mkdata/mkdata.h"
#include "mkdata/texlibfiles.h"
#include "platform/datafile.h"
#include "platform/random.h"
#include "render/qmt3d.h"
#include "session/globals.h"
#include "unitinfo/unitinfo.h"
#include "world/heights.h"
#include "world/level.h"
#include "world/mapunits.h"
#include "world/units.h"

#include <cstring>
#include <string>
#include <vector>

struct MapTest : GameFlowTest {
    void SetUp() override
    {
        GameFlowTest::SetUp();
        ASSERT_EQ(qmtInitObjects(), 1);
        ASSERT_EQ(WriteDemoTileLibraries(root.path), 1);
        ASSERT_EQ(WriteDemoAIRules(root.path), 1);
        UseBalanceRows();
        SetupComputerGamePlayers("Ann", "Ann", SIDE_HUMAN);
        networkGame = 0;
        networkPlayerCount = mapRecommendedPlayers = 0;
        gameSave.currLevel = 1;
        missionIndex = 0;
        ResetGameRandom();
        FillWaveTable();
        StartLevel();
    }
    void TearDown() override
    {
        FreeLevel(&level);
        SetUnitInfoNames();
        qmtShutdownObjects();
        GameFlowTest::TearDown();
    }
    static void StartLevel()
    {
        ASSERT_EQ(InitUnitList(), 1);
        ASSERT_EQ(InitLevel(&level), 1);
    }
    // Category and maximum health of every row the balance table gives.
    static void UseBalanceRows()
    {
        SetUnitInfoNames();
        static const struct {
            const char* word;
            u8 category;
        } categories[] = {{"troop", CATEGORY_TROOP},
                          {"ground", CATEGORY_GROUND},
                          {"sea", CATEGORY_SEA},
                          {"air", CATEGORY_AIR},
                          {"building", CATEGORY_BUILDING}};
        for (int i = 0; i < unitBalanceCount; i++) {
            int type = i == 46 ? UTYPE_HUMDEL : i == 92 ? UTYPE_QORNDEL : i;
            for (const auto& c : categories)
                if (std::strcmp(unitBalance[i].category, c.word) == 0)
                    unitInfo[type].category = c.category;
            unitInfo[type].maxhealth = unitBalance[i].maxHealth;
        }
        unitInfo[UTYPE_COMCENT].category = CATEGORY_BUILDING;
        unitInfo[UTYPE_COMCENT].maxhealth = 5000;
    }
    void WriteMap(const std::string& relative, const std::vector<u8>& map) const
    {
        ASSERT_EQ(WriteDemoFile(root.path, relative, map.data(), map.size()), 1);
    }
    // Writes the demo map as "test\demo.krm", in a network game when it
    // has bases of more than two players; 1 when it loads.
    int LoadDemoMap(const DemoMapType& map) const
    {
        networkGame = 0;
        for (int b = 0; b < map.baseCount; b++)
            if (map.bases[b].player > 2)
                networkGame = map.bases[b].player;
        std::vector<u8> file = MakeDemoMap(map);
        return WriteDemoFile(root.path, "maps/test/demo.krm", file.data(), file.size()) && LoadKRM("test\\demo.krm");
    }
    // A map the reader accepts: two tile textures, flat heights rising along
    // x, lighting, a mission for two players, and the units given.
    static std::vector<KrmSectionType> PlainSections(u16 width, u16 height)
    {
        u32 vertices = (u32)(width + 1) * (height + 1);
        std::vector<KrmTileType> tiles(width * height, KrmTileType{20, 3});
        tiles[1].textureId = 77;
        std::vector<u16> heights(vertices);
        for (u32 i = 0; i < vertices; i++)
            heights[i] = (u16)(1000 + i % (width + 1) * 10);
        std::vector<u8> lighting(vertices, 54);
        lighting[0] = 0, lighting[1] = 4, lighting[2] = 10;
        std::vector<KrmMissionPlayerType> players(2, KrmMissionPlayerType{});
        return {
            {KRM_TILE_TEXTURES, 0, KrmTileTextureList({{"grass", 10}, {"sand", 20}})},
            {KRM_TILES, 0, KrmTiles(tiles)},
            {KRM_HEIGHTS, 0, KrmHeights(heights)},
            {KRM_LIGHTING, 0, KrmLighting(lighting)},
            {KRM_MISSION, 3, KrmMission(players)},
        };
    }
    static KrmUnitType Unit(u32 guid, u8 type, u8 player, const char* name = "", u16 health = 100)
    {
        KrmUnitType unit = {};
        unit.guid = guid, unit.type = type, unit.player = player, unit.name = name, unit.health = health;
        unit.x = 5000, unit.y = 6000, unit.z = 100, unit.heading = 360;
        unit.money = 12345;
        unit.formerOwner = (i8)player;
        return unit;
    }
    // The section as the map reader hands it to its reader.
    static int ReadUnitSection(u16 version, const std::vector<KrmUnitType>& units,
                               const std::vector<KrmUnitType>& contained = {})
    {
        std::vector<u8> body = KrmUnits(version, units, contained);
        MemFileType view = MemFileOver(body.data(), (u32)body.size());
        return LoadUnitSection(&view, version);
    }
    static std::vector<UnitType*> Units()
    {
        std::vector<UnitType*> units;
        for (UnitType* unit = unitListRoot->next; unit != unitListRoot; unit = unit->next)
            units.push_back(unit);
        return units;
    }
};
