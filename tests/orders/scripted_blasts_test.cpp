// The two blasts: the one at a unit flattens, blinds and ruins the land
// round it (kept inside the grids at the map's corners) and brings snow;
// the one at a point digs its crater, jams player 1's radar and sinks the
// ships near it. Also a save of these scripted effects mid-step.
#include "effects_fixture.h"

#include "session/savefile.h"
#include "game/savesections.h"
#include "render/weather.h"
#include "world/fog.h"
#include "world/scenery.h"

#include <vector>

namespace {

// The tests start a blast with AddGlobalEffect, kind 17 for the one at a unit and kind 28 for the
// one at a point, and run it with Frames to just before and just after a change is due. Kind 17
// takes the guid of its unit and needs it alive at the start; kind 28 takes no argument and fills
// in its own point. Both work on shared state: the level's heights, the fog grid, the weather
// request, the units and the player's jam counter. The last test runs five kinds at once and
// compares their data words after a save and a load.
enum : i32 { RUIN_FRAME = 10, SNOW_FRAME = 22, UNIT_BLAST_FRAMES = 130, POINT_X = 50688, POINT_Y = 41472 };

// The snow request lives in globals outside the fixture, so the weather is freed on both sides of
// a test: one blast's request must not be taken for the next one's.
struct BlastTest : LargeMapEffectsTest {
    void SetUp() override
    {
        LargeMapEffectsTest::SetUp();
        FreeWeather();
    }
    void TearDown() override
    {
        FreeWeather();
        LargeMapEffectsTest::TearDown();
    }
    // The vertices of the square round the tile raised to 2000 and fully seen.
    static void RaiseAround(i32 tx, i32 ty)
    {
        // The grids hold vertices, one more per axis than there are tiles, so the upper bound is
        // level.height inclusive and a row is level.width + 1 long. The square is clipped because
        // at a corner most of it lies off the map.
        for (i32 vy = std::max(ty - 16, 0); vy <= std::min(ty + 16, level.height); vy++)
            for (i32 vx = std::max(tx - 16, 0); vx <= std::min(tx + 16, level.width); vx++) {
                i32 index = vy * (level.width + 1) + vx;
                // Both height grids are raised alike, so the blast starts from 2000 whichever of
                // them it reads.
                level.heights[index] = level.baseHeights[index] = 2000;
                fogState[index] = 0x3F;
            }
    }
    static u8 Fog(i32 vx, i32 vy) { return fogState[vy * (level.width + 1) + vx]; }
};

TEST_F(BlastTest, ABlastAtTheMapsCornersFlattensOnlyInsideTheGrids)
{
    // 131071 is the last coordinate on a map of 128 tiles of 1024, and it belongs to vertex 127.
    // Eight tiles inward is 119.
    const i32 far = 128 * 1024 - 1;
    const struct {
        i32 x, y;
        i32 vx, vy; // the unit's vertex, and one 8 tiles inward
        i32 ix, iy;
    } corners[] = {{100, 100, 0, 0, 8, 8}, {far, far, 127, 127, 119, 119}, {far, 100, 127, 0, 119, 8}};
    for (const auto& c : corners) {
        RaiseAround(c.vx, c.vy);
        UnitType* unit = U(G_TANK);
        // The tank died in the previous case, and a blast at a dead unit ends at once, so it gets
        // its hit points back and loses its destroyed flag.
        unit->x = c.x, unit->y = c.y, unit->hitPoints = 100;
        unit->flags &= ~UNIT_DESTROYED;
        ASSERT_NE(AddGlobalEffect(17, (i32)G_TANK), nullptr);
        Frames(RUIN_FRAME);
        EXPECT_EQ(unit->hitPoints, 0);
        EXPECT_EQ(Height(c.vx, c.vy), level.minHeight) << c.x;
        // Eight tiles off on both axes the ground has gone exactly half way from 2000 to the
        // level's lowest height.
        EXPECT_EQ(Height(c.ix, c.iy), (2000 + level.minHeight) / 2) << c.x;
        EXPECT_EQ(Fog(c.vx, c.vy), 0) << c.x;
        // Running out the remaining 120 frames ends the effect, so the next corner starts with an
        // empty list.
        Frames(UNIT_BLAST_FRAMES - RUIN_FRAME);
        EXPECT_EQ(globalEffectCount, 0) << c.x;
    }
}

TEST_F(BlastTest, TheBlastKillsTroopsRuinsGroundUnitsAndSceneryButSparesShipsAndTheFar)
{
    UnitType* ship = U(G_SHIP);
    // The ship is put close to the scenery item that does get ruined, so it is spared for what it
    // is and not for its distance.
    ship->x = 11000, ship->y = 11000;
    ScenicType* nearItem = AddScenic(1, 9000, 9000, 1000, 0, 256, 256, 256);
    ScenicType* farItem = AddScenic(1, 30000, 30000, 1000, 0, 256, 256, 256);
    ASSERT_TRUE(nearItem && farItem);
    AddGlobalEffect(17, (i32)G_TANK);
    Frames(RUIN_FRAME - 1);
    EXPECT_EQ(U(G_TROOPER)->flags & UNIT_DESTROYED, 0u) << "not before the ninth step";
    Frames(1);
    EXPECT_NE(U(G_TROOPER)->flags & UNIT_DESTROYED, 0u);
    EXPECT_NE(U(G_TROOPER2)->flags & UNIT_DESTROYED, 0u);
    for (u32 guid : {G_TOWER, G_FACTORY, G_ENEMY}) {
        EXPECT_EQ(U(guid)->hitPoints, 0) << guid;
        // Ground units are marked UNIT_NUKED besides losing their hit points.
        EXPECT_NE(U(guid)->flags & UNIT_NUKED, 0u) << guid;
    }
    EXPECT_GT(ship->hitPoints, 0);
    EXPECT_GT(U(G_NEUTRAL)->hitPoints, 0);
    EXPECT_EQ(FindScenicAt(9000, 9000), nullptr);
    EXPECT_EQ(FindScenicAt(30000, 30000), farItem);
}

TEST_F(BlastTest, SnowIsAskedForOnceUnlessTheLevelHasIt)
{
    const struct {
        i32 terrain;
        u8 asked;
    } cases[] = {{TERRAIN_DESERT, 1}, {TERRAIN_ALPINE, 0}};
    for (const auto& c : cases) {
        FreeWeather();
        level.terrainType = c.terrain;
        // The first blast has killed the tank by frame 10, and the second needs it alive to start.
        U(G_TANK)->hitPoints = 100;
        AddGlobalEffect(17, (i32)G_TANK);
        Frames(SNOW_FRAME - 1);
        EXPECT_EQ(weatherRequested.load(), 0) << c.terrain;
        Frames(1);
        EXPECT_EQ(weatherRequested.load(), c.asked) << c.terrain;
        // At frame 22 the blast has more than 100 frames to go, so it is removed before the next
        // case.
        DeleteAllGlobalEffects();
    }
}

TEST_F(BlastTest, ABlastWhoseUnitIsGoneOrDeadEndsAtOnce)
{
    U(G_TANK)->hitPoints = 0;
    // The first guid belongs to a unit without hit points, the second to no unit at all. Both must
    // end on the first frame, before any damage is done.
    for (i32 guid : {(i32)G_TANK, 0x7777}) {
        AddGlobalEffect(17, guid);
        Frames(1);
        EXPECT_EQ(globalEffectCount, 0) << guid;
    }
    EXPECT_EQ(U(G_TROOPER)->flags & UNIT_DESTROYED, 0u);
}

TEST_F(BlastTest, ThePointBlastDigsItsCraterJamsTheRadarAndSinksNearShips)
{
    UnitType* ship = U(G_SHIP);
    // Both ships are lifted to 5000, well above the ground of 1000, so that the drop of the near
    // one to the ground shows and the far one can be seen to keep its height.
    ship->x = POINT_X + 1000, ship->y = POINT_Y, ship->z = 5000;
    UnitType* farShip = Add(0x71, O_SHIP, 1, POINT_X + 20000, POINT_Y);
    farShip->z = 5000;
    players[1].emJam = 0;
    GlobalEffectType* effect = AddGlobalEffect(28);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->data[0], POINT_X);
    EXPECT_EQ(effect->data[1], POINT_Y);
    Frames(15);
    EXPECT_EQ(ship->z, 5000);
    Frames(1);
    EXPECT_EQ(ship->z, GetGroundHeight(&level, ship->x, ship->y));
    Frames(1); // step 17: the crater at its deepest
    // The point lies at tile 49.5, 40.5, so vertex 52, 40 is some two and a half tiles from the
    // centre and inside the crater.
    EXPECT_LT(Height(52, 40), 1000);
    Frames(12);
    EXPECT_GT(ship->hitPoints, 0);
    Frames(1);
    // The near ship is set down on the ground at frame 16 but loses its hit points only at frame
    // 30.
    EXPECT_EQ(ship->hitPoints, 0);
    EXPECT_GT(farShip->hitPoints, 0);
    EXPECT_EQ(farShip->z, 5000);
    Frames(29);
    EXPECT_EQ(players[1].emJam, 0);
    Frames(1);
    // The jam is set to 600 at frame 60, long after the ships are gone.
    EXPECT_EQ(players[1].emJam, 600);
    Frames(20); // step 80 puts the ground back
    EXPECT_EQ(Height(52, 40), 1000);
    EXPECT_EQ(globalEffectCount, 1);
    Frames(1);
    // The effect outlives the restored ground by one frame and ends at frame 81.
    EXPECT_EQ(globalEffectCount, 0);
    // The jam counter belongs to the global player and would carry over into other tests.
    players[1].emJam = 0;
}

TEST_F(BlastTest, ScriptedEffectsSavedMidStepLoadWordForWord)
{
    // Effect 20 needs a unit to work on, and this helipad serves as it.
    Add(0x72, O_HELPAD, 2, 60000, 60000);
    AddGlobalEffect(17, (i32)G_TANK);
    AddGlobalEffect(20, 0x72);
    AddGlobalEffect(28);
    AddGlobalEffect(30, (i32)G_ENEMY);
    AddGlobalEffect(18);
    Frames(40);
    std::vector<GlobalEffectType> saved;
    // The list is circular with globalEffectList as its head, which is no effect itself. The
    // entries are copied by value because the originals are deleted before the load.
    for (GlobalEffectType* e = globalEffectList->next; e != globalEffectList; e = e->next)
        saved.push_back(*e);
    ASSERT_EQ(saved.size(), 5u);
    SaveWriterType file;
    Save_SpecialEvents(&file);
    // The list is emptied first, so the five effects counted below can only come from the save.
    DeleteAllGlobalEffects();
    SaveReaderType reader = SaveReaderOf(file.bytes.data(), (u32)file.bytes.size());
    SaveSectionType section;
    ASSERT_EQ(ReadSaveSection(&reader, &section), 1);
    ASSERT_EQ(Load_SpecialEvents(&section.body, section.version), 1);
    ASSERT_EQ(globalEffectCount, 5);
    size_t i = 0;
    // The loaded list is compared in step with the copies, so the order of the effects must
    // survive as well as their words.
    for (GlobalEffectType* e = globalEffectList->next; e != globalEffectList; e = e->next, i++) {
        EXPECT_EQ(e->kind, saved[i].kind);
        for (i32 w = 0; w < GLOBAL_EFFECT_WORDS; w++)
            EXPECT_EQ(e->data[w], saved[i].data[w]) << e->kind << " word " << w;
    }
}

} // namespace
