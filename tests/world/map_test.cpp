/*
 * Builds map files in memory, writes them under the scratch root and loads them with LoadKRM, then
 * checks the global level, the unit list and the logged lines. The damaged maps are plain maps
 * with a single fault, so that the expected line points at one check in the reader. Game settings
 * such as missionIndex, networkGame and the current mission are globals that steer the load and
 * have to be set before it. A test that loads more than once calls FreeLevel and StartLevel in
 * between, because each load expects an empty level and unit list.
 */
#include "world/map_fixture.h"

#include "render/raster/pelvane.h"
#include "mkdata/demobounds.h"
#include "mkdata/soundfiles.h"
#include "ui/camera.h"
#include "world/boundquery.h"
#include "world/mapunits.h"
#include "world/sites.h"

#include <cstdio>
#include <functional>

namespace {

// The grids are sized from the same width and height as the header, so a map with an illegal width
// still has sections that fit it.
std::vector<u8> PlainMap(u16 width = 32, u16 height = 32, u16 terrain = TERRAIN_LOWLANDS)
{
    return MakeKrm("Plain", width, height, terrain, MapTest::PlainSections(width, height));
}

// The plain sections with one replaced, removed (empty body) or added.
std::vector<u8> MapWith(u16 id, std::vector<u8> body, bool remove = false)
{
    std::vector<KrmSectionType> sections = MapTest::PlainSections(32, 32);
    std::vector<KrmSectionType> kept;
    bool replaced = false;
    for (KrmSectionType& section : sections) {
        if (section.id != id) {
            kept.push_back(section);
            continue;
        }
        // A replaced section keeps its place and its version number, so only its body differs from
        // the plain map. The order matters, since tiles before the texture list fail the load.
        if (!remove)
            kept.push_back({id, section.version, body});
        replaced = true;
    }
    // An id that the plain map lacks goes to the end with version 0. With remove set, nothing is
    // added.
    if (!replaced && !remove)
        kept.push_back({id, 0, body});
    return MakeKrm("Changed", 32, 32, TERRAIN_LOWLANDS, kept);
}

// Every entry names the same existing tile under its own id, counted from 0, so that only the
// length of the list can be at fault.
std::vector<KrmTileTextureType> ManyTextures(int count)
{
    std::vector<KrmTileTextureType> textures;
    for (int i = 0; i < count; i++)
        textures.push_back({"grass", (u16)i});
    return textures;
}

TEST_F(MapTest, DamagedMapsFailTheLoadWithTheirLine)
{
    struct Case {
        const char* what;
        // A function instead of the bytes themselves, so that each map is built only when its case
        // runs.
        std::function<std::vector<u8>()> make;
        const char* line;
    } cases[] = {
        {"no tag",
         [] {
             std::vector<u8> m = PlainMap();
             m[0] = 'X';
             return m;
         },
         "LoadKRM: File is not a valid KRM format\n"},
        {"cut header",
         [] {
             std::vector<u8> m = PlainMap();
             // Thirty bytes end inside the header, since the first section starts at byte 128.
             m.resize(30);
             return m;
         },
         "LoadKRM: File is not a valid KRM format\n"},
        {"width 48", [] { return PlainMap(48, 32); }, "LoadKRM: Illegal level width\n"},
        {"height 0", [] { return MakeKrm("H", 32, 0, 3, {}); }, "LoadKRM: Illegal level height 0\n"},
        {"height 129", [] { return MakeKrm("H", 32, 129, 3, {}); }, "LoadKRM: Illegal level height 129\n"},
        {"terrain 6", [] { return PlainMap(32, 32, 6); }, "LoadKRM: Illegal terrain type 6\n"},
        {"section past the end",
         [] {
             std::vector<u8> m = PlainMap();
             // These two bytes belong to the size of the first section, just behind the 128-byte
             // header. Both at 0xFF make the size 65535, far more than the file holds.
             m[128 + 2] = 0xFF;
             m[128 + 3] = 0xFF;
             return m;
         },
         "LoadKRM: Section 0 (65535 bytes) runs past the end of the file\n"},
        {"empty tile list", [] { return MapWith(KRM_TILE_TEXTURES, KrmTileTextureList({})); },
         "LoadKRM: Bad tile texture list (0 entries)\n"},
        {"1025 tile textures", [] { return MapWith(KRM_TILE_TEXTURES, KrmTileTextureList(ManyTextures(1025))); },
         "LoadKRM: Bad tile texture list (1025 entries)\n"},
        {"tile list cut",
         [] {
             std::vector<u8> b = KrmTileTextureList(ManyTextures(3));
             // One byte less cuts into the third entry while the count at the front still says 3.
             b.resize(b.size() - 1);
             return MapWith(KRM_TILE_TEXTURES, b);
         },
         "LoadKRM: Bad tile texture list (3 entries)\n"},
        {"entry 0 not in the library",
         [] {
             // Only the first entry is unknown to the library. It must be found, because it stands
             // in for later entries that cannot be used.
             return MapWith(KRM_TILE_TEXTURES, KrmTileTextureList({{"lava", 1}, {"grass", 2}}));
         },
         "LoadKRM: First tile texture 'lava' is not in the tile library\n"},
        {"no tile list", [] { return MapWith(KRM_TILE_TEXTURES, {}, true); },
         "LoadKRM: Tile section before the tile texture list\n"},
        {"no tiles", [] { return MapWith(KRM_TILES, {}, true); }, "LoadKRM: Missing tile section in map file\n"},
        {"tiles cut", [] { return MapWith(KRM_TILES, std::vector<u8>(100)); },
         "LoadKRM: Tile section too short (100 bytes)\n"},
        {"heights cut", [] { return MapWith(KRM_HEIGHTS, std::vector<u8>(10)); },
         "LoadKRM: Height section too short (10 bytes)\n"},
        {"lighting cut", [] { return MapWith(KRM_LIGHTING, std::vector<u8>(10)); },
         "LoadKRM: Lighting section too short (10 bytes)\n"},
        {"no mission", [] { return MapWith(KRM_MISSION, {}, true); }, "LoadKRM: Missing mission section in map file\n"},
        {"unit section version 4",
         [] {
             std::vector<KrmSectionType> s = MapTest::PlainSections(32, 32);
             // The body is written in the version 3 layout and only the section's version number
             // says 4, so the refusal rests on the number alone.
             s.push_back({KRM_UNITS, 4, KrmUnits(3, {}, {})});
             return MakeKrm("U", 32, 32, 3, s);
         },
         "LoadUnitSection: Unknown unit section version 4\n"},
        {"unit record cut",
         [] {
             std::vector<KrmSectionType> s = MapTest::PlainSections(32, 32);
             std::vector<u8> body = KrmUnits(3, {MapTest::Unit(1, 2, 1)}, {});
             // The list still announces one unit, but 60 bytes end before its record does.
             body.resize(60);
             s.push_back({KRM_UNITS, 3, body});
             return MakeKrm("U", 32, 32, 3, s);
         },
         "LoadUnitSection: Unit section ends inside a record\n"},
    };
    for (const Case& c : cases) {
        WriteMap("maps/test/bad.krm", c.make());
        // Without this, a line logged by an earlier case could satisfy a later one: the first two
        // cases expect the same text.
        debugger.reports.clear();
        EXPECT_EQ(LoadKRM("test\\bad.krm"), 0) << c.what;
        EXPECT_TRUE(Logged(c.line)) << c.what << "\n" << debugger.Joined();
        // A failed load needs the same clean-up as a good one, since it may stop after part of the
        // level has been filled.
        FreeLevel(&level);
        StartLevel();
    }
}

TEST_F(MapTest, ASecondTileListAndAMissingLibraryFailTheLoad)
{
    std::vector<KrmSectionType> sections = PlainSections(32, 32);
    // The copy goes right behind the original and before the tiles, so the reader meets a second
    // list while the first is already in place.
    sections.insert(sections.begin() + 1, sections[0]);
    WriteMap("maps/test/twice.krm", MakeKrm("T", 32, 32, 3, sections));
    EXPECT_EQ(LoadKRM("test\\twice.krm"), 0);
    EXPECT_TRUE(Logged("LoadKRM: Second tile texture list in map file\n"));
    FreeLevel(&level);
    StartLevel();
    // SetUp wrote this library; without the file, the urban map fails when its tiles are to be
    // loaded.
    std::remove((root.path + "/data/urban.tex").c_str());
    WriteMap("maps/test/urban.krm", PlainMap(32, 32, TERRAIN_URBAN));
    EXPECT_EQ(LoadKRM("test\\urban.krm"), 0);
    EXPECT_TRUE(Logged("LoadKRM: qmtLoadTextureLib failure\n"));
    FreeLevel(&level);
    StartLevel();
    // A library of 16-bit texels has no palette to shade the tiles from.
    DemoTextureLibType sixteen = {16, {}, {{"grass", 0, {{2, 2, std::vector<u8>(8, 0x80)}}}}};
    std::vector<u8> file = MakeTextureLib(sixteen);
    ASSERT_EQ(WriteDemoFile(root.path, "data/pacific.tex", file.data(), file.size()), 1);
    WriteMap("maps/test/pacific.krm", PlainMap(32, 32, TERRAIN_PACIFIC));
    EXPECT_EQ(LoadKRM("test\\pacific.krm"), 0);
    EXPECT_TRUE(Logged("LoadKRM: Tile library 'data\\pacific.tex' has no palette\n")) << debugger.Joined();
}

TEST_F(MapTest, APlainMapFillsTheLevel)
{
    // Width and height differ so that a mix-up of the two would show in the checks below.
    WriteMap("maps/test/plain.krm", PlainMap(64, 32));
    ASSERT_EQ(LoadKRM("test\\plain.krm"), 1) << debugger.Joined();
    EXPECT_EQ(level.width, 64);
    EXPECT_EQ(level.height, 32);
    // The shift is the power of two that gives the width: 1 << 6 is 64.
    EXPECT_EQ(level.widthShift, 6);
    EXPECT_STREQ(level.name, "plain");
    // The path keeps the folder and the name, with the extension replaced by "xxx".
    EXPECT_STREQ(level.mapPath, "test\\plain.xxx");
    // Texture id 20 is list entry 1; an id not in the list takes entry 0.
    EXPECT_EQ(level.tiles[0].texture, 1);
    EXPECT_EQ(level.tiles[1].texture, 0);
    EXPECT_EQ(level.tiles[0].flags, 3);
    // The last tile starts with frame -1, meaning it has not been drawn yet.
    EXPECT_EQ(level.tiles[64 * 32 - 1].lastDrawnFrame, -1);
    EXPECT_NE(tileTextures[0], nullptr);
    EXPECT_EQ(tileTextures[0]->wrapMask, 0);
    EXPECT_EQ(tileTextures[0]->shadeTable, tileShadeTable);
    // A row of heights has one vertex more than the map has tiles, here 65, so this is column 3 of
    // the second row: 1000 + 3 * 10.
    EXPECT_EQ(level.heights[65 + 3], 1030);
    EXPECT_EQ(std::memcmp(level.heights, level.baseHeights, LevelVertexCount() * 2), 0);
    EXPECT_EQ(level.minHeight, 1000);
    // The last vertex of a row is column 64, which gives 1000 + 64 * 10.
    EXPECT_EQ(level.maxHeight, 1640);
    // The plain lighting bytes 0, 4, 10 and 54 become shades 1, 2, 4 and 17. The mask is needed
    // because the same values also carry flags such as LIGHTING_OPEN_WATER.
    const u8 shades[] = {1, 2, 4, 17};
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(level.lighting[i] & LIGHTING_SHADE_MASK, shades[i]) << i;
    // Vertex 100 lies past the three special bytes and holds the common 54.
    EXPECT_EQ(level.lighting[100] & LIGHTING_SHADE_MASK, 17);
    EXPECT_NE(fogShade, nullptr);
    EXPECT_NE(effectMask, nullptr);
    EXPECT_EQ(cameraPitch, 25.0f);
    EXPECT_EQ(fogColour, tileShadeTable[31 * 256 + 255]);
    // One of eight is 12.5 per cent, which the log cuts to 12.
    for (const char* line :
         {"Found map 'Plain' (64x32)\n", "Loading tile library\n", "Level uses 1 of 8 tile textures (12%)\n",
          "Loading lighting values...\n", "LoadKRM: level height domain: 1000 -> 1640\n",
          "mappath = 'test\\plain.xxx'\n", "Filling wave bits...\n"})
        EXPECT_TRUE(Logged(line)) << line << debugger.Joined();
}

TEST_F(MapTest, AMapWithoutItsEndMarkerStopsAtTheEndOfItsData)
{
    // The last argument leaves out the end marker. Its absence is logged, but the load still
    // succeeds because every needed section was read.
    WriteMap("maps/test/open.krm", MakeKrm("Open", 32, 32, 3, PlainSections(32, 32), false));
    EXPECT_EQ(LoadKRM("test\\open.krm"), 1);
    EXPECT_TRUE(Logged("LoadKRM: Map file ends without an end marker\n"));
}

TEST_F(MapTest, NamesAreTakenWholeWithoutAFolderAndCutToTheirFields)
{
    WriteMap("short.krm", PlainMap());
    ASSERT_EQ(LoadKRM("short.krm"), 1);
    EXPECT_STREQ(level.name, "short");
    EXPECT_STREQ(level.mapPath, "short.xxx");
    FreeLevel(&level);
    StartLevel();
    // With "andmore" added, the file name is too long for both fields, so each cut can be seen.
    std::string longName = "averyveryverylongmapname";
    WriteMap("maps/campaign/deeper/" + longName + "andmore.krm", PlainMap());
    ASSERT_EQ(LoadKRM(("campaign\\deeper\\" + longName + "andmore.krm").c_str()), 1);
    // The name field keeps 11 characters.
    EXPECT_STREQ(level.name, "averyveryve");
    // Of the two folders only the last stays in the path. "deeper\\" takes 7 characters and
    // longName 24, so the 31 that fit end right there, and "andmore.xxx" is lost.
    EXPECT_EQ(std::string(level.mapPath), ("deeper\\" + longName + "andmore.xxx").substr(0, 31));
}

TEST_F(MapTest, TheFogColourComesFromTheMissionRowOrTheNetworkMap)
{
    WriteMap("maps/test/plain.krm", PlainMap());
    // Each row gives the mission index, the network setting, the colour expected from them and the
    // warning, or null where none is looked for. An index outside the table, on either side, gives
    // 25, 25, 26 and does not fail the load.
    struct {
        i32 missionIndex;
        i32 network;
        i32 expected[3];
        const char* line;
    } cases[] = {
        {3, 0, {26, 23, 14}, nullptr},
        {30, 0, {28, 30, 30}, nullptr},
        {33, 0, {25, 25, 26}, "LoadKRM: Mission colour index 33 is outside the fog colour table\n"},
        {-1, 0, {25, 25, 26}, "LoadKRM: Mission colour index -1 is outside the fog colour table\n"},
        {3, 2, {9, 10, 11}, nullptr},
    };
    // Set once for all cases, yet expected only in the last row, where a network game makes the
    // load ignore the otherwise valid index 3.
    networkMapFog[0] = 9, networkMapFog[1] = 10, networkMapFog[2] = 11;
    for (const auto& c : cases) {
        missionIndex = c.missionIndex;
        networkGame = c.network;
        debugger.reports.clear();
        ASSERT_EQ(LoadKRM("test\\plain.krm"), 1);
        for (int i = 0; i < 3; i++)
            EXPECT_EQ(fogColourRGB[i], c.expected[i]) << c.missionIndex << " " << i;
        if (c.line) {
            EXPECT_TRUE(Logged(c.line)) << debugger.Joined();
        }
        FreeLevel(&level);
        StartLevel();
    }
}

TEST_F(MapTest, EveryUnitSectionVersionLoads)
{
    for (u16 version = 0; version <= 3; version++) {
        KrmUnitType centre = Unit(7, 43, 1, "Home");
        // The former owner differs from the owner, player 1, so a reader that merely copied the
        // owner would be caught.
        centre.formerOwner = 3;
        std::vector<KrmSectionType> sections = PlainSections(32, 32);
        sections.push_back({KRM_UNITS, version, KrmUnits(version, {Unit(5, 2, 1), centre}, {})});
        WriteMap("maps/test/units.krm", MakeKrm("U", 32, 32, 3, sections));
        ASSERT_EQ(LoadKRM("test\\units.krm"), 1) << version;
        UnitType* home = FindUnitByGuid(7);
        ASSERT_NE(home, nullptr);
        // The former owner is in the file from version 2 on; older sections give -1.
        EXPECT_EQ(home->formerOwner, version >= 2 ? 3 : -1) << version;
        EXPECT_EQ(home->special[0], version >= 1 ? 12345 : 50000) << version; // version 0 holds no money
        // The unit is stored as "Home", and the search ignores case.
        EXPECT_EQ(FindNamedUnitGuid("home"), 7u);
        EXPECT_EQ(unitCount, 2);
        FreeLevel(&level);
        StartLevel();
    }
}

TEST_F(MapTest, EveryDemoMapLoadsWithItsUnitsAndNames)
{
    for (int m = 0; m < demoMapCount; m++) {
        const DemoMapType& map = demoMaps[m];
        ASSERT_EQ(LoadDemoMap(map), 1) << map.title << "\n" << debugger.Joined();
        EXPECT_EQ(level.width, 64);
        for (int b = 0; b < map.baseCount; b++) {
            const DemoBaseType& base = map.bases[b];
            int owned = 0, parked = 0, carried = 0;
            // A unit counts for a base when the base's player owns it and it stands within 8 tiles
            // on both axes, a tile being 1024 units wide.
            for (UnitType* unit : Units()) {
                if (unit->guid >= DEMO_FIXTURE_GUID)
                    continue; // the deck, the harbour and the mines
                if (unit->owner != base.player || std::abs(unit->x - base.x * 1024) > 8 * 1024 ||
                    std::abs(unit->y - base.y * 1024) > 8 * 1024)
                    continue;
                owned++;
                // The parked aircraft must be landed, know its host and stand on pad 2.
                parked += (unit->flags & UNIT_LANDED) && unit->host && unit->padSlot == 2;
                carried += unit->inCarrier;
            }
            // The human side's base also has a builder on foot.
            EXPECT_EQ(owned, base.side == 2 ? 1 : base.side == 0 ? 13 : 12) << map.title << " base " << b;
            if (base.side != 2) {
                EXPECT_EQ(parked, 1) << map.title << " base " << b;
                EXPECT_EQ(carried, 2) << map.title << " base " << b;
            }
            if (base.centreName) {
                EXPECT_NE(FindUnitByGuid(FindNamedUnitGuid(base.centreName)), nullptr) << base.centreName;
            }
        }
        // The water's bed is the lowest ground, and its open water waves.
        u32 water = 0;
        for (u32 i = 0; i < LevelVertexCount(); i++)
            water += (level.lighting[i] & LIGHTING_OPEN_WATER) != 0;
        EXPECT_GT(water, 20u) << map.title;
        FreeLevel(&level);
        StartLevel();
    }
}

TEST_F(MapTest, EveryDemoMapHasADeckOverItsWaterAHarbourOnItsPointAndAMineRow)
{
    for (int m = 0; m < demoMapCount; m++) {
        const DemoMapType& map = demoMaps[m];
        // Set directly to 1 or 0, because this test writes its own files and does not go through
        // LoadDemoMap.
        networkGame = map.mission == DEMO_NETWORK;
        WriteMap("maps/test/demo.krm", MakeDemoMap(map));
        std::vector<u8> bounds = MakeDemoBoundaries(map);
        // The boundary file bears the map's name and is in place before the load, which has to put
        // the harbour on its point.
        root.Write("maps/test/demo.bnd", std::string(bounds.begin(), bounds.end()));
        ASSERT_EQ(LoadKRM("test\\demo.krm"), 1) << map.title << "\n" << debugger.Joined();
        std::vector<const UnitType*> decks, harbours, mines;
        for (UnitType* unit : Units()) {
            if (unit->type == DEMO_BRIDGE_TYPE)
                decks.push_back(unit);
            if (unit->type == UTYPE_HARBOR || unit->type == UTYPE_DOCKS)
                harbours.push_back(unit);
            if (unit->type == UTYPE_LANDMINE)
                mines.push_back(unit);
        }
        ASSERT_EQ(decks.size(), 1u) << map.title;
        // The land classes may cross on it, where the water would stop them.
        DemoBridgeType bridge = DemoMapBridge(map);
        // First make sure that there is water under the deck; otherwise the route check below
        // would prove nothing about the deck.
        EXPECT_EQ(DemoMapIsWater(map, bridge.vx, bridge.vy), 1) << map.title;
        EXPECT_EQ(IsValidRoutePoint(MOVEMENT_HEAVY_GROUND, decks[0]->x, decks[0]->y), 1) << map.title;
        ASSERT_EQ(harbours.size(), 1u) << map.title;
        // Starting from -1 shows that the 0 expected below was really written by the search.
        float distance = -1;
        const HarbourLocationType* point = FindNearestHarbourPoint(harbours[0]->x, harbours[0]->y, &distance);
        ASSERT_NE(point, nullptr) << map.title;
        EXPECT_EQ(distance, 0.0f) << map.title << ": snapped onto its point";
        // The unit's heading is the point's heading with its sign reversed.
        EXPECT_EQ(harbours[0]->heading, -point->heading) << map.title;
        EXPECT_EQ(harbours[0]->owner, 1) << map.title;
        EXPECT_EQ(mines.size(), (size_t)DEMO_MINE_COUNT) << map.title;
        FreeLevel(&level);
        StartLevel();
    }
    // The last map may have left the network setting on.
    networkGame = 0;
}

TEST_F(MapTest, TwoLoadsAfterTheReseedGiveTheSameUnitsAndMoney)
{
    WriteMap("maps/test/demo.krm", MakeDemoMap(demoMaps[0]));
    std::vector<std::vector<i32>> loads;
    for (int load = 0; load < 2; load++) {
        // Both resets are needed: the random numbers decide money, and the guids would otherwise
        // carry on from the first load.
        ResetGameRandom();
        ResetUnitGuid();
        ASSERT_EQ(LoadKRM("test\\demo.krm"), 1);
        std::vector<i32> seen;
        for (UnitType* unit : Units())
            seen.insert(seen.end(),
                        {(i32)unit->guid, unit->type, unit->x, unit->y, unit->special[0], unit->special[2]});
        loads.push_back(seen);
        FreeLevel(&level);
        StartLevel();
        // Moves the random sequence on, so that the second load matches only if the reset above
        // really restarts it.
        GameRandom(1000);
    }
    EXPECT_EQ(loads[0], loads[1]);
    // Two empty lists would also be equal.
    EXPECT_FALSE(loads[0].empty());
}

TEST_F(MapTest, VoiceMailIsCachedAndIndexedUnderItsWholeName)
{
    // The name is longer than the 11 characters kept in level.name, so the library can only be
    // found and indexed correctly from the full name.
    std::string name = "longervoicemailmapname"; // "cache\\" and ".sfx" make 32 characters
    WriteMap("maps/test/" + name + ".krm", PlainMap());
    std::vector<u8> library = BuildSfxLibrary({{"Vm_h01_01.wav", PcmFormat(22050, 1, 16), std::vector<u8>(64), 0}});
    ASSERT_EQ(WriteDemoFile(root.path, "data/english/" + name + ".sfx", library.data(), library.size()), 1);
    // The empty file gives the scratch root a cache folder for the copied library to go into.
    ASSERT_EQ(WriteDemoFile(root.path, "cache/.keep", "", 0), 1);
    CopyString(languageName, "english", sizeof(languageName));
    ASSERT_EQ(LoadKRM(("test\\" + name + ".krm").c_str()), 1) << debugger.Joined();
    ASSERT_NE(level.voiceMailSamples, nullptr);
    EXPECT_STREQ(level.voiceMailSamples[0].name, "Vm_h01_01.wav");
    EXPECT_EQ(std::string(level.voiceMailSamples[0].library), "cache\\" + name + ".sfx");
    FreeLevel(&level);
    // FreeLevel must also clear the pointer, not only release the samples.
    EXPECT_EQ(level.voiceMailSamples, nullptr);
    StartLevel();
}

TEST_F(MapTest, NoRoomForTheHeightBackupFailsTheGrids)
{
    level.width = level.height = 128;
    level.widthShift = 7;
    // The size of one height grid: 128 tiles need 129 vertices each way, at two bytes a vertex, or
    // 33282 bytes.
    u32 bytes = 129 * 129 * 2;
    std::vector<void*> fillers;
    // Takes blocks of exactly that size until none can be had.
    while (void* block = AllocMem(bytes, "Filler", __FILE__, __LINE__))
        fillers.push_back(block);
    ASSERT_FALSE(fillers.empty());
    // Giving one block back leaves room for the heights but not for their backup, so the
    // allocation fails at its second step.
    FreeMem(fillers.back());
    fillers.pop_back();
    EXPECT_EQ(AllocLevelGrids(&level), 0);
    // The heights stay allocated after the failure and are left to the FreeLevel in TearDown.
    EXPECT_NE(level.heights, nullptr);
    EXPECT_EQ(level.baseHeights, nullptr);
    EXPECT_TRUE(Logged("LoadKRM: Out of memory for level height backup\n"));
    for (void* block : fillers)
        FreeMem(block);
}

TEST_F(MapTest, TheMachineSidesFifteenthMissionIsRaisedAndGetsTheHumanBase)
{
    // Side and mission number together choose the special set-up, so both are set before the load.
    SetupComputerGamePlayers("Ann", "Ann", SIDE_MACHINE);
    gameSave.currLevel = 15;
    std::vector<KrmSectionType> sections = PlainSections(32, 32);
    // The mission gives player 1 the machine side, as the campaign's maps do.
    KrmMissionPlayerType machine = {};
    machine.side = SIDE_MACHINE;
    for (KrmSectionType& section : sections)
        if (section.id == KRM_MISSION)
            section.body = KrmMission({machine, {}});
    sections.push_back({KRM_UNITS, 3, KrmUnits(3, {Unit(5, 49, 1)}, {})});
    WriteMap("maps/test/raised.krm", MakeKrm("R", 32, 32, 3, sections));
    ASSERT_EQ(LoadKRM("test\\raised.krm"), 1) << debugger.Joined();
    // The ground is raised by 5000: the plain 1000 becomes 6000, and the unit stored at height 100
    // ends at 5100.
    EXPECT_EQ(level.heights[0], 6000);
    EXPECT_EQ(level.minHeight, 6000);
    EXPECT_EQ(FindUnitByGuid(5)->z, 5100);
    // The file holds only unit 5, so this base was added by the load itself and can be found by
    // name like a unit of the map.
    UnitType* base = FindUnitByGuid(FindNamedUnitGuid("HumanBase"));
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->type, UTYPE_SEABASEB);
    EXPECT_EQ(base->owner, 0);
    EXPECT_EQ(base->x, 113000);
    // The base sits 2757 below the raised ground, at 3243.
    EXPECT_EQ(base->z, 6000 - 2757);
    EXPECT_EQ(base->flags & (UNIT_HIDDEN | UNIT_AUTOCONTROL | UNIT_INVULNERABLE),
              (u32)(UNIT_HIDDEN | UNIT_AUTOCONTROL | UNIT_INVULNERABLE));
}

} // namespace
