/*
 * Loads scenery records into a level and checks what each becomes: a scenic item in the circular
 * list, a unit, or a logged skip. The fixture writes demo models to a file and loads them, then
 * starts a flat 32 by 32 level 1500 high. Tests build a section's bytes, pass them through
 * LoadScenery and walk the list behind scenicListRoot. Others use up the memory pool or load whole
 * demo maps.
 */
#include "map_fixture.h"

#include "mkdata/demomodels.h"
#include "render/objlib.h"
#include "world/scenery.h"

#include <algorithm>

namespace {

// Takes the texture loader's place and gives no texture for any name, so the models load without
// picture files.
TextureType* NoTexture(const char*, i32*, i32*)
{
    return nullptr;
}

struct SceneryTest : MapTest {
    u8* objects = nullptr;
    void SetUp() override
    {
        MapTest::SetUp();
        FreeLevel(&level);
        AddSceneryModels();
        WriteFile("data/scenery.jpl", MakeJpl(DemoModels()));
        ClearDemoModels();
        objects = LoadJPL("data\\scenery.jpl", NoTexture);
        ASSERT_NE(objects, nullptr);
        StartLevel();
        level.width = level.height = 32;
        level.widthShift = 5;
        ASSERT_EQ(AllocLevelGrids(&level), 1);
        for (u32 i = 0; i < LevelVertexCount(); i++)
            level.heights[i] = 1500;
    }
    void TearDown() override
    {
        // The level goes before the models, since its items point at them. The closing StartLevel
        // gives MapTest::TearDown a started level again.
        FreeLevel(&level);
        qmtDeleteAllObjects();
        FreeMem(objects);
        StartLevel();
        MapTest::TearDown();
    }
    void WriteFile(const std::string& relative, const std::vector<u8>& bytes) const
    {
        ASSERT_EQ(WriteDemoFile(root.path, relative, bytes.data(), bytes.size()), 1);
    }
    // Takes the body by value, so the view's pointers stay valid for the whole load.
    static int Read(std::vector<u8> body)
    {
        MemFileType view = {};
        view.base = view.pos = body.data();
        view.size = (u32)body.size();
        view.remaining = (i32)body.size();
        return LoadScenery(&view);
    }
    static std::vector<ScenicType*> Items()
    {
        std::vector<ScenicType*> items;
        for (ScenicType* item = scenicListRoot->next; item != scenicListRoot; item = item->next)
            items.push_back(item);
        return items;
    }
    static KrmScenicType Item(u32 type, i32 x, i32 y, i32 z = 100) { return {type, x, y, z, 90, 256, 256, 256}; }
};

TEST_F(SceneryTest, ItemsAreReadInOrderAndTheUnitRowsBecomeUnits)
{
    KrmScenicType house = {44, 9000, 9500, 300, 360, 300, 256, 200};
    // Type 0x134 (308) must come out as row 52, its low byte, while 108 and 201 become a fence and
    // a windmill unit. 230 is skipped, so seven records give four items and two units.
    ASSERT_EQ(Read(KrmScenery({Item(9, -500, -2000), house, Item(108, 5000, 6000, 99999), Item(0x134, 7000, 7000),
                               Item(201, 12000, 3000), Item(230, 1000, 1000), Item(12, 4000, 4000)})),
              1);
    EXPECT_TRUE(Logged("7 scenic items\n"));
    EXPECT_TRUE(Logged("LoadScenery: Item 5 has type 230, beyond the scenery table\n"));
    std::vector<ScenicType*> items = Items();
    ASSERT_EQ(items.size(), 4u);
    struct {
        u8 type;
        i32 x, y;
        bool object;
    } expected[] = {{9, -500, -2000, true}, {44, 9000, 9500, true}, {52, 7000, 7000, true}, {12, 4000, 4000, false}};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(items[i]->type, expected[i].type) << i;
        EXPECT_EQ(items[i]->serial, i) << i; // the unit rows take no serial
        EXPECT_EQ(items[i]->x, expected[i].x) << i;
        EXPECT_EQ(items[i]->y, expected[i].y) << i;
        EXPECT_EQ(items[i]->object != nullptr, expected[i].object) << i;
    }
    EXPECT_EQ(scenicCount, 4);
    EXPECT_EQ(items[3]->sizeValue, 300); // no object
    // A twentieth of the model's plan radius, kept within 50 and 1000; an item without a model
    // gets 300 instead.
    i32 radius = scenicInfo[44].object->planRadius / 20;
    EXPECT_EQ(items[1]->sizeValue, std::clamp(radius, 50, 1000));
    EXPECT_EQ(items[1]->z, 300);
    EXPECT_EQ(items[1]->heading, 360);
    EXPECT_EQ(items[1]->scaleX, 300);
    EXPECT_EQ(items[1]->scaleZ, 200);
    std::vector<UnitType*> units = Units();
    ASSERT_EQ(units.size(), 2u);
    EXPECT_EQ(units[0]->type, UTYPE_FENCE);
    EXPECT_EQ(units[0]->owner, 0);
    EXPECT_EQ(units[0]->z, GetGroundHeight(&level, 5000, 6000)); // whatever the record's z
    EXPECT_EQ(units[0]->heading, 90);
    EXPECT_EQ(units[0]->formerOwner, -1);
    EXPECT_EQ(units[1]->type, UTYPE_WINMILLB);
    EXPECT_EQ(units[1]->x, 12000);
    for (int b = 0; b < 8; b++)
        EXPECT_EQ(units[1]->params[b], 0);
    // The lookup wants the exact position; at (5000, 6000) stands the fence, which is a unit and
    // not an item.
    EXPECT_EQ(FindScenicAt(7000, 7000), items[2]);
    EXPECT_EQ(FindScenicAt(7000, 7001), nullptr);
    EXPECT_EQ(FindScenicAt(5000, 6000), nullptr);
    // Removing only stops the lookup by position from finding the item; the list must stay as it
    // was.
    RemoveScenic(items[2]);
    EXPECT_EQ(FindScenicAt(7000, 7000), nullptr) << "blown out of the scene";
    EXPECT_EQ(Items(), items) << "the record stays for the drawing";
}

TEST_F(SceneryTest, ACountPastTheSectionReadsOnlyTheWholeRecords)
{
    struct {
        const char* what;
        u32 count;
        std::size_t cut;
        size_t items;
    } cases[] = {{"count too large", 1000, 0, 3}, {"last record cut", 3, 5, 2}, {"no count", 0, 0, 0}};
    for (const auto& c : cases) {
        std::vector<u8> body = KrmScenery({Item(9, 0, 0), Item(10, 1, 1), Item(11, 2, 2)});
        // The count is stored low byte first: 1000 is 0xE8, 0x03.
        body[0] = (u8)c.count, body[1] = (u8)(c.count >> 8);
        body.resize(body.size() - c.cut);
        // Two bytes are too few to hold the count, and the load still returns 1 with no items.
        if (std::string(c.what) == "no count")
            body.resize(2);
        EXPECT_EQ(Read(body), 1) << c.what;
        EXPECT_EQ(Items().size(), c.items) << c.what;
        // Empties the list, so the next case counts its own items only.
        FreeScenery();
        InitSceneryTypes();
    }
    EXPECT_TRUE(Logged("LoadScenery: 1000 items do not fit the section; reading 3\n"));
    EXPECT_TRUE(Logged("LoadScenery: 3 items do not fit the section; reading 2\n"));
    EXPECT_TRUE(Logged("LoadScenery: The scenery section has no item count\n"));
}

TEST_F(SceneryTest, TheMachineBaseMissionRaisesItsScenery)
{
    players[1].hardwareType = SIDE_MACHINE;
    gameSave.currLevel = 15;
    ASSERT_EQ(Read(KrmScenery({Item(9, 100, 100, 250)})), 1);
    ASSERT_EQ(Items().size(), 1u);
    // With this side and mission the load adds 5000 to the record's z of 250.
    EXPECT_EQ(Items()[0]->z, 5250);
}

TEST_F(SceneryTest, WhatThePoolCannotSupplyIsSkippedWithALine)
{
    std::vector<void*> fillers;
    // Takes 64 byte blocks until none is left, so neither an item nor a unit can be allocated.
    while (void* block = AllocMem(64, "Filler", __FILE__, __LINE__))
        fillers.push_back(block);
    EXPECT_EQ(AddScenic(9, 100, 200, 0, 0, 256, 256, 256), nullptr);
    EXPECT_EQ(AddScenic(108, 3000, 4000, 0, 0, 256, 256, 256), nullptr);
    EXPECT_TRUE(Logged("AddScenic: Could not make scenery item 'ALTREE1' at (100, 200)\n"));
    EXPECT_TRUE(Logged("AddScenic: Could not make unit type 205 at (3000, 4000)\n"));
    EXPECT_EQ(scenicCount, 0);
    for (void* block : fillers)
        FreeMem(block);
    // The same call works once the fillers are back in the pool.
    EXPECT_NE(AddScenic(9, 100, 200, 0, 0, 256, 256, 256), nullptr);
}

TEST_F(SceneryTest, EveryDemoMapHasWoodsAFarmCratesAFenceLineAndAWindmill)
{
    // Drops the fixture's own 32 tile level, so each map loads into a freshly started one.
    FreeLevel(&level);
    StartLevel();
    for (int m = 0; m < demoMapCount; m++) {
        const DemoMapType& map = demoMaps[m];
        networkGame = map.mission == DEMO_NETWORK ? 4 : 0;
        WriteMap("maps/test/demo.krm", MakeDemoMap(map));
        ASSERT_EQ(LoadKRM("test\\demo.krm"), 1) << map.title << "\n" << debugger.Joined();
        int trees = 0, houses = 0, crates = 0, fences = 0, windmills = 0;
        for (ScenicType* item : Items()) {
            EXPECT_NE(item->object, nullptr) << map.title << " row " << (int)item->type;
            EXPECT_GE(item->x, 0);
            EXPECT_LT(item->x, 64 * 1024);
            // A comparison adds 1 when it holds, so each item raises at most one of the three
            // counts.
            trees += item->type == 9 || item->type == 14 || item->type == 23;
            houses += item->type == 39 || item->type == 44 || item->type == 45;
            crates += item->type == 52;
        }
        for (UnitType* unit : Units()) {
            fences += unit->type == UTYPE_FENCE;
            windmills += unit->type == UTYPE_WINMILLB;
        }
        EXPECT_GT(trees, 10) << map.title;
        EXPECT_EQ(houses, 3) << map.title;
        EXPECT_EQ(crates, 2 * map.baseCount) << map.title;
        EXPECT_EQ(fences, 6) << map.title;
        EXPECT_EQ(windmills, 1) << map.title;
        FreeLevel(&level);
        StartLevel();
    }
}

} // namespace
