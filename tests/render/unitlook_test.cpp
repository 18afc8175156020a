/*
 * Checks the rules that settle how a unit looks before it is drawn: whether it is seen or dimmed,
 * how a cloak flickers, how much of a building site shows, the order of parts, team textures and
 * depth keys. Most tests walk a table of cases, write the globals the function under test reads,
 * such as fogState, pickedMapPoint or cameraYaw, and compare the results with fixed numbers. Those
 * globals outlive a test, so the fixture sets a common start, and a case must overwrite what the
 * one before it left. The units are local values built by the fixture, not entries of the display
 * list.
 */
#include "render/lsfixture.h"

#include "session/campaign.h"
#include "session/globals.h"
#include "session/players.h"
#include "platform/random.h"
#include "render/qmt3d.h"
#include "render/unitlook.h"
#include "unitinfo/unitinfo.h"
#include "world/fog.h"
#include "world/pads.h"
#include "world/units.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Gives the tests a fully visible map, player 1 as the local player, and just the unit type fields
// they depend on. UTYPE_HETANKB alone gets UNITFLAG_STEALTHY, which makes UTYPE_METANKB the
// counterexample in the cloak test.
struct UnitLookTest : LandscapeTest {
    void SetUp() override
    {
        // The base fixture goes first, because the fog fill below is sized by the level it sets
        // up.
        LandscapeTest::SetUp();
        std::memset(fogState, FOG_VISIBLE, LevelVertexCount());
        localPlayer = 1;
        unitInfo[UTYPE_METANKB].category = unitInfo[UTYPE_HETANKB].category = CATEGORY_GROUND;
        unitInfo[UTYPE_HETANKB].flags = UNITFLAG_STEALTHY;
        unitInfo[UTYPE_ANSUBH].category = unitInfo[UTYPE_TRNHEL].category = unitInfo[UTYPE_SHUTLE].category =
            CATEGORY_AIR;
        unitInfo[UTYPE_HARBOR].category = CATEGORY_BUILDING;
    }
    void TearDown() override
    {
        // unitInfo is a global table, so each row changed in SetUp is emptied again. This also
        // drops the side and the pointer to a local model that single tests store in the
        // UTYPE_METANKB row.
        for (u8 type : {UTYPE_METANKB, UTYPE_HETANKB, UTYPE_ANSUBH, UTYPE_TRNHEL, UTYPE_HARBOR, UTYPE_SHUTLE})
            unitInfo[type] = {};
        LandscapeTest::TearDown();
    }
    // The fog state of the four corners of the tile under the point.
    static void SetTileFog(i32 x, i32 y, u8 state)
    {
        // A tile is 1024 units wide and fog is kept per corner, with SIDE + 1 corners to a row.
        // The point (8192, 8192) gives column 8, row 8 and, with 17 corners a row, the entries
        // 144, 145, 161 and 162. There is no bounds check, so the tile must lie on the map; the
        // cases beyond its edge pass 0xFF and never get here.
        i32 column = x >> 10, row = y >> 10;
        for (i32 dy = 0; dy <= 1; dy++)
            for (i32 dx = 0; dx <= 1; dx++)
                fogState[(row + dy) * (SIDE + 1) + column + dx] = state;
    }
    static UnitType Unit(u8 type, u8 owner, i32 x, i32 y)
    {
        // Fields not set here stay zero, including info, host, flags and cloak. A test that needs
        // one of them has to fill it in itself.
        UnitType unit = {};
        unit.type = type;
        unit.owner = owner;
        unit.x = x, unit.y = y;
        unit.hitPoints = 100;
        return unit;
    }
};

// Pins the distance limits on both sides: 15000 for ground units along either axis, and a longer
// one for aircraft, which still show at 15001 but not at 16001. The edge cases stay well inside
// these limits, so that only the fog corners decide them: a tank at 17 * 1024 + 10 is in column
// 17, whose corners 17 and 18 are both past the last one, 16, while column 16 still has one corner
// on the grid.
TEST_F(UnitLookTest, WhetherAUnitIsSeenAndDimmed)
{
    struct Case {
        const char* what;
        i32 viewX, viewY; // the ground point at the view's centre
        u8 type, owner;
        i32 x, y;
        u8 tileFog; // 0xFF: leave the corners seen
        int seen, dimmed;
    } cases[] = {
        {"a tank at the view centre", 8192, 8192, UTYPE_METANKB, 1, 8192, 8192, 0xFF, 1, 0},
        {"a tank 15000 away", 300, 8192, UTYPE_METANKB, 1, 15300, 8192, 0xFF, 1, 0},
        {"a tank 15001 away in x", 300, 8192, UTYPE_METANKB, 1, 15301, 8192, 0xFF, 0, 0},
        {"a tank 15001 away in y", 8192, 16000, UTYPE_METANKB, 1, 8192, 999, 0xFF, 0, 0},
        {"an aircraft 15001 away", 300, 8192, UTYPE_ANSUBH, 1, 15301, 8192, 0xFF, 1, 0},
        {"an aircraft 16001 away", 16300, 8192, UTYPE_ANSUBH, 1, 299, 8192, 0xFF, 0, 0},
        {"a building in explored fog: dimmed", 8192, 8192, UTYPE_HARBOR, 2, 8192, 8192, FOG_EXPLORED, 1, 1},
        {"a tank in explored fog: not drawn", 8192, 8192, UTYPE_METANKB, 2, 8192, 8192, FOG_EXPLORED, 0, 0},
        {"a building in unexplored fog", 8192, 8192, UTYPE_HARBOR, 2, 8192, 8192, 0, 0, 0},
        {"a tank past the map's corners: no corner on the grid", 8192, 8192, UTYPE_METANKB, 1, 17 * 1024 + 10, 8192,
         0xFF, 0, 0},
        {"a tank on the last column: the corner on the grid counts", 8192, 8192, UTYPE_METANKB, 1, 16 * 1024 + 10, 8192,
         0xFF, 1, 0},
        {"a tank west of the map: the corner on the grid counts", 8192, 8192, UTYPE_METANKB, 1, -10, 8192, 0xFF, 1, 0},
        {"an enemy's land mine without special sight", 8192, 8192, UTYPE_LANDMINE, 0, 8192, 8192, 0xFF, 0, 0},
        {"a land mine the local player laid", 8192, 8192, UTYPE_LANDMINE, 0, 8192, 8192, 0xFF, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Fog set for an earlier case would otherwise hide or dim the units of later ones at the
        // same spot.
        std::memset(fogState, FOG_VISIBLE, LevelVertexCount());
        if (c.tileFog != 0xFF)
            SetTileFog(c.x, c.y, c.tileFog);
        // The distance is measured from this point, not from the camera's own position.
        pickedMapPoint = {c.viewX, c.viewY, GROUND};
        UnitType unit = Unit(c.type, c.owner, c.x, c.y);
        // For a mine, fuel holds the player who laid it, so 1 matches localPlayer. The value is
        // picked by the text of the case's name, so rewording that name changes what the case
        // tests.
        unit.fuel = std::strstr(c.what, "local player laid") ? 1 : 2;
        int dimmed = -1;
        EXPECT_EQ(IsUnitSeen(&unit, &dimmed), c.seen);
        // The dimmed result is compared only for units that are seen; for hidden ones the test
        // makes no demand on it.
        if (c.seen) {
            EXPECT_EQ(dimmed, c.dimmed);
        }
    }
}

// Land mines answer to bit 1 and sea mines to bit 4, and the bit must be on all four corners of
// the mine's tile: three are not enough.
TEST_F(UnitLookTest, AMineShowsWhenEveryCornerHasItsSpecialSight)
{
    struct Case {
        u8 type, bits;
        int corners; // how many corners carry the bits
        int seen;
    } cases[] = {
        {UTYPE_LANDMINE, 1, 4, 1}, {UTYPE_LANDMINE, 1, 3, 0}, {UTYPE_LANDMINE, 4, 4, 0},
        {UTYPE_SEAMINE, 4, 4, 1},  {UTYPE_SEAMINE, 1, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (int)c.type << " bits " << (int)c.bits << " on " << c.corners);
        std::memset(specialVisibility, 0, LevelVertexCount());
        // Corner indices for column 8, row 8, with 17 corners to a row. The mine stands at 500
        // units into that tile, so these are the four around it.
        const i32 corners[4] = {8 * 17 + 8, 8 * 17 + 9, 9 * 17 + 8, 9 * 17 + 9};
        for (int i = 0; i < c.corners; i++)
            specialVisibility[corners[i]] = c.bits;
        UnitType mine = Unit(c.type, 0, 8 * 1024 + 500, 8 * 1024 + 500);
        // Laid by player 2, so the rule that shows the local player's own mines cannot make it
        // visible.
        mine.fuel = 2;
        int dimmed;
        EXPECT_EQ(IsUnitSeen(&mine, &dimmed), c.seen);
    }
}

// The look is partly random, so each case is tried 400 times and only the extremes are exact.
// Where neither the always nor the never column is set, the count must be mixed: an enemy at cloak
// 25 is drawn each time but stippled only sometimes, and one at 75 is drawn only sometimes and
// never stippled.
TEST_F(UnitLookTest, CloakedUnitsFlickerFromTheVisualGenerator)
{
    struct Case {
        const char* what;
        u8 type, owner, cloak;
        u32 flags;
        int drawnAlways, drawnNever, stippledAlways, stippledNever;
    } cases[] = {
        {"an uncloaked stealth tank", UTYPE_HETANKB, 2, 0, 0, 1, 0, 0, 1},
        {"an enemy fully cloaked", UTYPE_HETANKB, 2, 100, 0, 0, 1, 0, 1},
        {"the player's own fully cloaked", UTYPE_HETANKB, 1, 100, 0, 1, 0, 1, 0},
        {"an enemy shown by a revealing effect", UTYPE_HETANKB, 2, 100, UNIT_VISIBLESTEALTH, 1, 0, 1, 0},
        {"an enemy a quarter cloaked", UTYPE_HETANKB, 2, 25, 0, 1, 0, 0, 0},
        {"an enemy three quarters cloaked", UTYPE_HETANKB, 2, 75, 0, 0, 0, 0, 1},
        {"a cloak on a type that cannot cloak", UTYPE_METANKB, 2, 100, 0, 1, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UnitType unit = Unit(c.type, c.owner, 8192, 8192);
        unit.cloak = c.cloak;
        unit.flags = c.flags;
        // Drawing must not advance the simulation's random sequence, so its seed is compared after
        // all the tries.
        u32 gameSeed = randomSeed;
        int drawn = 0, stippled = 0;
        const int tries = 400;
        for (int i = 0; i < tries; i++) {
            u8 faceOverride = 0xFF;
            int shown = GetCloakLook(&unit, &faceOverride);
            drawn += shown;
            // A stipple counts only when the unit is shown, which is why it is compared with drawn
            // below and not with tries.
            stippled += shown && faceOverride == FACE_OVERRIDE_STIPPLED;
        }
        EXPECT_EQ(randomSeed, gameSeed) << "the simulation's generator is not drawn";
        if (c.drawnAlways)
            EXPECT_EQ(drawn, tries);
        else if (c.drawnNever)
            EXPECT_EQ(drawn, 0);
        else
            EXPECT_TRUE(drawn > 0 && drawn < tries) << drawn;
        if (c.stippledAlways)
            EXPECT_EQ(stippled, drawn);
        else if (c.stippledNever)
            EXPECT_EQ(stippled, 0);
        else
            EXPECT_TRUE(stippled > 0 && stippled < drawn) << stippled;
    }
}

// The outline runs ahead of the solid part: it is complete at a sixteenth of the hit points, when
// the first solid polygon appears. The solid counts fit a climb from a thirty-second up to the
// whole: with 320 points, 160 gives 40 * (160 - 10) / 310 = 19, rounded down. Below 16 points in
// all, a sixteenth is zero in whole numbers, and the building is drawn solid from the start.
TEST_F(UnitLookTest, ABuildingUnderConstructionGrowsFromOutlineToSolid)
{
    struct Case {
        const char* what;
        i32 h, max, polygons;
        i32 wire, solid;
    } cases[] = {
        {"just begun", 0, 320, 40, 0, 0},
        {"at a thirty-second: half outlined, none solid", 10, 320, 40, 20, 0},
        {"at a sixteenth: all outlined", 20, 320, 40, 40, 1},
        {"half built", 160, 320, 40, 40, 19},
        {"whole", 320, 320, 40, 40, 40},
        {"fewer than 16 hit points: drawn solid", 3, 15, 40, 40, 40},
        {"one hit point in all", 0, 1, 12, 12, 12},
        {"16 hit points: the first counts grow", 0, 16, 12, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        i32 wire = -1, solid = -1;
        GetConstructionCounts(c.h, c.max, c.polygons, &wire, &solid);
        EXPECT_EQ(wire, c.wire);
        EXPECT_EQ(solid, c.solid);
    }
}

// Angles are in quarter degrees. The values of a in the table come from (yaw + heading - 180) / 4,
// brought into 0 to 359, so yaw 720 with heading 544 gives 271. The order is reversed up to 90 and
// from 270 on, and both borders are tested from each side.
TEST_F(UnitLookTest, ThePartListIsWalkedBackwardsFromTheFrontQuarters)
{
    struct Case {
        i32 yaw, heading;
        int reversed;
    } cases[] = {
        {0, 180 + 90 * 4, 1},   // a = 90
        {0, 180 + 91 * 4, 0},   // a = 91
        {0, 180 + 269 * 4, 0},  // a = 269
        {0, 180 + 270 * 4, 1},  // a = 270
        {720, 180 + 91 * 4, 1}, // a = 271
        {0, 0, 1},              // a = -45 becomes 315
    };
    for (const Case& c : cases) {
        cameraYaw = c.yaw;
        EXPECT_EQ(IsPartOrderReversed(c.heading), c.reversed) << c.yaw << ", " << c.heading;
    }
    cameraYaw = 0;
}

// In these cases textures are suppressed only when player 2 is run by the computer,
// allTeamTextures is off and the unit's side is SIDE_HUMAN, the side given to player 1. The level
// 14 rows fix the results for that campaign level.
TEST_F(UnitLookTest, TeamTexturesAreLeftOutForOtherSidesAgainstTheComputer)
{
    struct Case {
        const char* what;
        u8 computer, allTeams;
        i16 campaignLevel;
        u8 side, owner;
        int suppressed;
    } cases[] = {
        {"a network game", 0, 0, 1, SIDE_HUMAN, 2, 0},
        {"against the computer, a human unit", 1, 0, 1, SIDE_HUMAN, 1, 1},
        {"against the computer, a machine unit", 1, 0, 1, SIDE_MACHINE, 2, 0},
        {"the developer switch", 1, 1, 1, SIDE_HUMAN, 1, 0},
        {"level 14, another player's unit", 1, 0, 14, SIDE_NEUTRAL, 2, 0},
        {"level 14, the player's own", 1, 0, 14, SIDE_HUMAN, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        players[2].aiControlled = c.computer;
        players[1].hardwareType = SIDE_HUMAN;
        allTeamTextures = c.allTeams;
        gameSave.currLevel = c.campaignLevel;
        unitInfo[UTYPE_METANKB].side = c.side;
        UnitType unit = Unit(UTYPE_METANKB, c.owner, 0, 0);
        EXPECT_EQ(SuppressesTeamTextures(&unit), c.suppressed);
    }
    // These globals are not touched by the fixture's TearDown, so they are put back here for the
    // tests that follow.
    players[2].aiControlled = 0;
    allTeamTextures = 0;
    gameSave.currLevel = 0;
}

// The raise is added to an aircraft's depth key: 6000 in flight, 1000 for a landed helicopter or
// shuttle, 7000 on a pad. The pad counts up to 100 units from its centre in x, and at 101 the flag
// alone gives nothing.
TEST_F(UnitLookTest, AircraftAreRaisedOverTheGroundAndOntoTheirPads)
{
    UnitType host = Unit(UTYPE_HARBOR, 1, 5000, 5000);
    i32 padX, padY, padZ;
    // The pad's position is asked for and not written down, so the case offsets stay right if the
    // pad table changes.
    i32 padHeight = FindPadPosition(&host, 0, &padX, &padY, &padZ);
    struct Case {
        const char* what;
        u8 type;
        u32 flags;
        i32 dx; // from the host's first pad
        UnitType* host;
        i32 raise;
    } cases[] = {
        {"flying", UTYPE_ANSUBH, 0, 0, nullptr, 6000},
        {"a landed plane still counts as flying", UTYPE_ANSUBH, UNIT_LANDED, 0, nullptr, 6000},
        {"a landed transport helicopter", UTYPE_TRNHEL, UNIT_LANDED, 0, nullptr, 1000},
        {"a landed shuttle", UTYPE_SHUTLE, UNIT_LANDED, 0, nullptr, 1000},
        {"on its host's pad", UTYPE_ANSUBH, UNIT_ONPAD, 100, &host, 7000},
        {"on the pad flag but off the pad", UTYPE_ANSUBH, UNIT_ONPAD, 101, &host, 0},
        {"on the pad flag without a host", UTYPE_ANSUBH, UNIT_ONPAD, 0, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UnitType unit = Unit(c.type, 1, padX + c.dx, padY);
        unit.flags = c.flags;
        unit.host = c.host;
        i32 lift = -1;
        EXPECT_EQ(GetAircraftKeyRaise(&unit, &lift), c.raise);
        // Only the case on the pad expects 7000, so that number also tells which case must report
        // the pad's height as lift. Starting lift at -1 shows that the zero is really written.
        EXPECT_EQ(lift, c.raise == 7000 ? padHeight : 0) << "the pad's own height lifts it";
    }
}

// The model spans 1200 by 200 units round the middle of tile (8, 8): x runs from 8104 to 9304,
// columns 7 to 9, and y stays in row 8. Only tiles drawn in the current frame may give a key.
TEST_F(UnitLookTest, TheFootprintKeyIsTheLargestOfItsDrawnTiles)
{
    QmtObjectType model = {};
    model.minX = -600, model.maxX = 600, model.minY = -100, model.maxY = 100;
    unitInfo[UTYPE_METANKB].object = &model;
    UnitType unit = Unit(UTYPE_METANKB, 1, 8 * 1024 + 512, 8 * 1024 + 512);
    unit.info = &unitInfo[UTYPE_METANKB];
    // A frame number other than framecount marks each tile as not drawn, which gives the first
    // check its -1.
    for (LevelTileType* tile = level.tiles; tile < level.tiles + SIDE * SIDE; tile++)
        tile->lastDrawnFrame = framecount - 1;
    EXPECT_EQ(GetFootprintDepthKey(&unit), -1) << "no tile drawn";
    level.tiles[8 * SIDE + 7].lastDrawnFrame = level.tiles[8 * SIDE + 8].lastDrawnFrame = framecount;
    level.tiles[8 * SIDE + 7].depthKey = 40000;
    level.tiles[8 * SIDE + 8].depthKey = 41000;
    // The highest key of the three, but on a tile last drawn a frame ago. Were it counted, the
    // result would be 50000 and not 41000.
    level.tiles[8 * SIDE + 9].depthKey = 50000; // not drawn
    EXPECT_EQ(GetFootprintDepthKey(&unit), 41000);
    unit.x = -2000;
    EXPECT_EQ(GetFootprintDepthKey(&unit), -1) << "off the map";
}

} // namespace
