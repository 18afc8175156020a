/*
 * Tests which vertices the local player sees, has explored or watches with detectors, and how that
 * turns into shade and into hidden units. The tests write straight into the display copies, set
 * the frame counters and call UpdateVisibility, then read the state and the special visibility of
 * single vertices. Sight comes from masks loaded with the level, so the demo masks must be on disk
 * before StartLevel runs. The special byte keeps a countdown in its upper bits and detector marks
 * below, and decay frames run the countdown.
 */
#include "world_fixture.h"

#include "world/effectlist.h"
#include "session/mode.h"
#include "game/gamethread.h"
#include "mkdata/mkdata.h"
#include "world/level.h"
#include "world/fog.h"

#include <cstdio>

namespace {

// Tiles along each side. The grids hold vertices, one more per row, so a row is 33 entries long.
const i32 SIDE = 32;

// Works on the global level, display copies and frame counters, which SetUp puts into a known
// state. Tests that need a fresh grid for each case call StartLevel again.
struct FogTest : WorldTest {
    void SetUp() override
    {
        WorldTest::SetUp();
        ASSERT_EQ(WriteDemoSightMasks(root.path), 1);
        StartLevel();
        // A radius of 4 has a mask and is smaller than the detectors' window of 8, so the tests
        // can tell a unit's own sight from its marks.
        for (u8 type : {UTYPE_METANKB, UTYPE_MOBRAD, UTYPE_MINESW, UTYPE_SUBMAR, UTYPE_ANSUBH, UTYPE_SPYPNL,
                        UTYPE_SAPPER, UTYPE_SPEFCS, UTYPE_SENTIN, UTYPE_SEEKER, UTYPE_HUNTER, UTYPE_HUNKIL,
                        UTYPE_RECFLY, UTYPE_LIBADR, UTYPE_DEMDRN, UTYPE_ELIMIN})
            unitInfo[type].visibility = 4;
        unitInfo[UTYPE_AIRHGR].visibility = 8;
        unitInfo[UTYPE_LIBADR].flags |= UNITFLAG_STEALTHY;
        fogOfWar = 1;
        sharedSightEnabled = 0;
        // Frame 1 is no decay frame, so the first update of a test gives sight without counting it
        // down.
        gframecount = 1;
        framecount = 0;
        displayUnitCount = 0;
        displayGlobalEffectCount = 0;
    }
    void TearDown() override
    {
        FreeLevel(&level);
        unitInfo[UTYPE_LIBADR].flags &= ~UNITFLAG_STEALTHY;
        fogOfWar = 0;
        WorldTest::TearDown();
    }
    static void StartLevel()
    {
        ASSERT_EQ(InitLevel(&level), 1);
        level.width = level.height = SIDE;
        // The width as a power of two: 2 to the 5th is 32. It must change together with SIDE.
        level.widthShift = 5;
        ASSERT_EQ(AllocLevelGrids(&level), 1);
        ASSERT_EQ(SetupLevel(&level), 1);
        // Neighbouring vertices get different light, and the extra flag shows whether the shade is
        // masked before use.
        for (u32 i = 0; i < LevelVertexCount(); i++)
            level.lighting[i] = (u8)(LIGHTING_OPEN_WATER | (i % 13));
    }
    // Appends to the display copies directly, without a unit in the live list or a hand-over, and
    // returns the entry so that a test can adjust it before updating. Positions are given in
    // vertices, 1024 units apart. Action 26 leaves no patrol marks; action 7 does.
    static UnitType& Copy(u32 guid, u8 type, u8 owner, i32 vx, i32 vy)
    {
        UnitType& unit = displayUnits[displayUnitCount++];
        unit = UnitType{};
        unit.guid = guid, unit.type = type, unit.owner = owner;
        unit.x = vx * 1024, unit.y = vy * 1024;
        unit.info = &unitInfo[type];
        unit.action = 26;
        return unit;
    }
    // Rows are SIDE + 1 apart: vertex (16, 16) is entry 16 * 33 + 16 = 544.
    static u8 State(i32 vx, i32 vy) { return fogState[vy * (SIDE + 1) + vx]; }
    static u8 Special(i32 vx, i32 vy) { return specialVisibility[vy * (SIDE + 1) + vx]; }
    // Runs one decay step with no units left to renew the sight. Setting the counter to 8 each
    // time makes each call a decay frame; frame 9, for one, is not.
    static void Decay()
    {
        displayUnitCount = 0;
        gframecount = 8;
        UpdateVisibility();
    }
};

TEST_F(FogTest, AnOwnUnitSeesItsDiscAndExploresTheRim)
{
    // 511 is just under half of the 1024 between vertices, so the position still rounds down to
    // 16.
    Copy(FIRST_UNIT_GUID, UTYPE_METANKB, 1, 16, 16).x += 511; // the nearest vertex stays (16, 16)
    UpdateVisibility();
    // With radius 4, distance 3 is visible, distance 4 is explored without a timer, and distance 5
    // is untouched. The full timer 0xE0 is 7 in the top three bits, one for each decay step that
    // sight lasts.
    struct {
        i32 vx, vy;
        u8 state, timer;
    } cases[] = {{16, 16, FOG_VISIBLE, 0xE0}, {19, 16, FOG_VISIBLE, 0xE0}, {16, 13, FOG_VISIBLE, 0xE0},
                 {20, 16, FOG_EXPLORED, 0},   {16, 12, FOG_EXPLORED, 0},   {20, 20, FOG_UNEXPLORED, 0},
                 {21, 16, FOG_UNEXPLORED, 0}, {11, 16, FOG_UNEXPLORED, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(State(c.vx, c.vy), c.state) << c.vx << "," << c.vy;
        EXPECT_EQ(Special(c.vx, c.vy) & SIGHT_TIMER_FULL, c.timer) << c.vx << "," << c.vy;
    }
}

TEST_F(FogTest, WhoseUnitsGiveSight)
{
    enum Steer { NONE, BY_LOCAL_GUID, LOCAL_POINTER_ONLY };
    // An ally gives sight when sharing is on and the alliance holds in both directions. The
    // seen-by-all flag works with network 0 but not with 2. For a unit under auto control the last
    // parameter byte decides: 1 and 8 blind it, 2 does not.
    struct {
        const char* what;
        i32 network;
        u8 owner;
        u32 flags;
        Steer steer;
        u8 shared, alliedThere, alliedBack;
        u8 lastParam;
        bool sees;
    } cases[] = {
        {"own", 2, 1, 0, NONE, 0, 0, 0, 0, true},
        {"enemy", 2, 2, 0, NONE, 0, 0, 0, 0, false},
        {"ally, sight shared", 2, 2, 0, NONE, 1, 1, 1, 0, true},
        {"ally, sight not shared", 2, 2, 0, NONE, 0, 1, 1, 0, false},
        {"allied one way only", 2, 2, 0, NONE, 1, 1, 0, 0, false},
        {"seen by all in a network game", 2, 2, UNIT_SPECIALVISIBLE, NONE, 0, 0, 0, 0, false},
        {"seen by all", 0, 2, UNIT_SPECIALVISIBLE, NONE, 0, 0, 0, 0, true},
        {"steered by a local unit", 0, 2, UNIT_ATTACKING, BY_LOCAL_GUID, 0, 0, 0, 0, true},
        {"pointing at a local unit", 0, 2, UNIT_ATTACKING, LOCAL_POINTER_ONLY, 0, 0, 0, 0, false},
        {"own, destroyed", 2, 1, UNIT_DESTROYED, NONE, 0, 0, 0, 0, false},
        {"own, hidden", 2, 1, UNIT_HIDDEN, NONE, 0, 0, 0, 0, false},
        {"own, carried", 2, 1, UNIT_AUTOCONTROL, NONE, 0, 0, 0, 1, false},
        {"own, stored", 2, 1, UNIT_AUTOCONTROL, NONE, 0, 0, 0, 8, false},
        {"own, under auto control", 2, 1, UNIT_AUTOCONTROL, NONE, 0, 0, 0, 2, true},
    };
    for (const auto& c : cases) {
        StartLevel();
        displayUnitCount = 0;
        networkGame = c.network;
        sharedSightEnabled = c.shared;
        players[1].allies[2] = c.alliedThere;
        players[2].allies[1] = c.alliedBack;
        // The two helpers stand 20 columns away from the tested unit, far outside their radius of
        // 4, so what is visible at (24, 16) comes from that unit.
        UnitType& local = Copy(FIRST_UNIT_GUID, UTYPE_METANKB, 1, 4, 4);
        UnitType& enemy = Copy(FIRST_UNIT_GUID + 1, UTYPE_METANKB, 2, 4, 28);
        UnitType& unit = Copy(FIRST_UNIT_GUID + 2, UTYPE_METANKB, c.owner, 24, 16);
        unit.flags = c.flags;
        unit.params[UNIT_PARAM_BYTES - 1] = c.lastParam;
        // The GUID and the pointer deliberately name different units. Sight follows when the GUID
        // names the local one, and a matching pointer alone gives none.
        if (c.steer == BY_LOCAL_GUID)
            unit.targetGuid = local.guid, unit.target = &enemy;
        if (c.steer == LOCAL_POINTER_ONLY)
            unit.targetGuid = enemy.guid, unit.target = &local;
        UpdateVisibility();
        EXPECT_EQ(State(24, 16) == FOG_VISIBLE, c.sees) << c.what;
        FreeLevel(&level);
    }
}

TEST_F(FogTest, ASightRadiusWithoutAMaskGivesNoSightAndNoMarks)
{
    // Zero, the odd radii and anything above 8 have no mask. A sapper is used because it would
    // otherwise leave mine detection marks, which must be missing too.
    for (u16 radius : {0, 3, 5, 7, 9}) {
        StartLevel();
        displayUnitCount = 0;
        unitInfo[UTYPE_SAPPER].visibility = radius;
        Copy(FIRST_UNIT_GUID, UTYPE_SAPPER, 1, 16, 16);
        UpdateVisibility();
        EXPECT_EQ(State(16, 16), FOG_UNEXPLORED) << radius;
        EXPECT_EQ(Special(16, 16), 0) << radius;
        FreeLevel(&level);
    }
}

TEST_F(FogTest, LocalDetectorsMarkTheirWindowWithTheirBits)
{
    // The sensor plane loses its bits on the pad, patrolling adds its bit to those of the type,
    // and an enemy's detector marks nothing even while it patrols.
    struct {
        u8 type;
        u8 owner;
        u32 flags;
        u8 action;
        u8 bits;
    } cases[] = {
        {UTYPE_SAPPER, 1, 0, 26, SIGHT_MINE_DETECTION},
        {UTYPE_DEMDRN, 1, 0, 26, SIGHT_MINE_DETECTION},
        {UTYPE_SPYPNL, 1, 0, 26, SIGHT_SENSOR},
        {UTYPE_RECFLY, 1, 0, 26, SIGHT_SENSOR},
        {UTYPE_SPYPNL, 1, UNIT_ONPAD, 26, 0},
        {UTYPE_MOBRAD, 1, 0, 26, SIGHT_SENSOR},
        {UTYPE_SENTIN, 1, 0, 26, SIGHT_SENSOR},
        {UTYPE_MINESW, 1, 0, 26, SIGHT_SEA_MINE_DETECTION | SIGHT_SONAR},
        {UTYPE_SEEKER, 1, 0, 26, SIGHT_SEA_MINE_DETECTION | SIGHT_SONAR},
        {UTYPE_ANSUBH, 1, 0, 26, SIGHT_SONAR},
        {UTYPE_HUNKIL, 1, 0, 26, SIGHT_SONAR},
        {UTYPE_SUBMAR, 1, 0, 26, SIGHT_SONAR},
        {UTYPE_HUNTER, 1, 0, 26, SIGHT_SONAR},
        {UTYPE_METANKB, 1, 0, 7, SIGHT_PATROL},
        {UTYPE_MINESW, 1, 0, 7, SIGHT_SEA_MINE_DETECTION | SIGHT_SONAR | SIGHT_PATROL},
        {UTYPE_METANKB, 1, 0, 26, 0},
        {UTYPE_SAPPER, 2, 0, 7, 0},
    };
    for (const auto& c : cases) {
        StartLevel();
        displayUnitCount = 0;
        UnitType& unit = Copy(FIRST_UNIT_GUID, c.type, c.owner, 16, 16);
        unit.flags = c.flags, unit.action = c.action;
        UpdateVisibility();
        // The radius-8 window, whatever the unit's own sight.
        EXPECT_EQ(Special(16, 16) & SIGHT_DETECTOR_BITS, c.bits) << (int)c.type;
        // Seven vertices away, beyond the unit's own sight of 4 but inside the window; 25 below is
        // nine away and outside it.
        EXPECT_EQ(Special(23, 16) & SIGHT_DETECTOR_BITS, c.bits) << (int)c.type;
        EXPECT_EQ(Special(16, 9) & SIGHT_DETECTOR_BITS, c.bits) << (int)c.type;
        EXPECT_EQ(Special(25, 16) & SIGHT_DETECTOR_BITS, 0) << (int)c.type;
        FreeLevel(&level);
    }
}

TEST_F(FogTest, SightLastsSevenDecayStepsThenTheGroundStaysExplored)
{
    Copy(FIRST_UNIT_GUID, UTYPE_SAPPER, 1, 16, 16);
    UpdateVisibility();
    EXPECT_EQ(Special(16, 16), SIGHT_TIMER_FULL | SIGHT_MINE_DETECTION);
    displayUnitCount = 0;
    gframecount = 9;
    UpdateVisibility(); // not a decay frame
    EXPECT_EQ(Special(16, 16), SIGHT_TIMER_FULL | SIGHT_MINE_DETECTION);
    // The timer drops from 7 to 1 over six steps, which keeps the vertex visible: 0xE0 becomes
    // 0xC0 after the first. The seventh step brings it to 0 and the state to explored, where
    // further steps leave it.
    for (int step = 1; step <= 6; step++) {
        Decay();
        EXPECT_EQ(State(16, 16), FOG_VISIBLE) << step;
        EXPECT_EQ(Special(16, 16), (7 - step) << SIGHT_TIMER_SHIFT) << step; // the marks go at once
    }
    Decay();
    EXPECT_EQ(State(16, 16), FOG_EXPLORED);
    EXPECT_EQ(Special(16, 16), 0);
    Decay();
    EXPECT_EQ(State(16, 16), FOG_EXPLORED);
}

TEST_F(FogTest, WithTheFogOffEveryInteriorVertexIsVisibleAndTheBorderUnexplored)
{
    fogOfWar = 0;
    Copy(FIRST_UNIT_GUID, UTYPE_SAPPER, 1, 8, 8);
    Copy(FIRST_UNIT_GUID + 1, UTYPE_METANKB, 2, 20, 20).flags = UNIT_DESTROYED;
    UpdateVisibility();
    for (i32 vy = 0; vy <= SIDE; vy++)
        for (i32 vx = 0; vx <= SIDE; vx++) {
            // The outermost vertices stay unexplored even though everything inside is shown.
            bool border = vx == 0 || vy == 0 || vx == SIDE || vy == SIDE;
            ASSERT_EQ(State(vx, vy), border ? FOG_UNEXPLORED : FOG_VISIBLE) << vx << "," << vy;
        }
    EXPECT_EQ(Special(8, 8), SIGHT_MINE_DETECTION); // marks, but no timers
}

TEST_F(FogTest, ARevealingEffectShowsWhatLiesInsideTheGridAndKeepsItVisible)
{
    GlobalEffectType& effect = displayGlobalEffects[0];
    effect = GlobalEffectType{};
    effect.kind = 1;
    // The data give the corner of the window and the disc's centre lies 8 further on: 20 + 8 = 28.
    // A radius of 8 then reaches to 36, past the grid's last vertex 32, and must be clipped. In
    // the same way the other two effects would centre on (8, 8) and (16, 16).
    effect.data[0] = effect.data[1] = SIDE - 12; // the disc's centre four vertices beyond the edge
    effect.data[3] = localPlayer;
    displayGlobalEffectCount = 1;
    GlobalEffectType& other = displayGlobalEffects[1];
    other = effect;
    other.kind = 0;
    other.data[0] = other.data[1] = 0;
    GlobalEffectType& foreign = displayGlobalEffects[2];
    foreign = effect;
    foreign.data[0] = foreign.data[1] = 8;
    foreign.data[3] = localPlayer + 1; // another player's hack
    displayGlobalEffectCount = 3;
    UpdateVisibility();
    EXPECT_EQ(State(SIDE - 4, SIDE - 4), FOG_VISIBLE);
    EXPECT_EQ(State(SIDE - 1, SIDE - 1), FOG_VISIBLE);
    EXPECT_EQ(State(SIDE, SIDE - 4), FOG_UNEXPLORED); // the border
    EXPECT_EQ(State(8, 8), FOG_UNEXPLORED);           // kind 0 reveals nothing
    EXPECT_EQ(State(16, 16), FOG_UNEXPLORED);         // nor another player's reveal
    // The reveal sets no timer, so decay has nothing to run out and the ground stays visible after
    // more than seven steps.
    EXPECT_EQ(Special(SIDE - 4, SIDE - 4), 0);
    displayGlobalEffectCount = 0;
    for (int step = 0; step < 9; step++)
        Decay();
    EXPECT_EQ(State(SIDE - 4, SIDE - 4), FOG_VISIBLE);
}

TEST_F(FogTest, ARevealedAreaIsAStrictDiscThatFallsBackToExplored)
{
    // The centre is rounded down: 10 * 1024 + 700 belongs to vertex 10, where a unit's sight would
    // go to the nearest, 11.
    RevealMapArea(10 * 1024 + 700, 10 * 1024, 3);
    // Strict means the squared distance must be below 9: (12, 12) gives 4 + 4 = 8 and is shown,
    // (13, 10) gives 9 and is not.
    struct {
        i32 vx, vy;
        u8 state;
    } cases[] = {{10, 10, FOG_VISIBLE},   {12, 12, FOG_VISIBLE}, {13, 10, FOG_UNEXPLORED},
                 {10, 7, FOG_UNEXPLORED}, {8, 8, FOG_VISIBLE},   {7, 10, FOG_UNEXPLORED}};
    for (const auto& c : cases)
        EXPECT_EQ(State(c.vx, c.vy), c.state) << c.vx << "," << c.vy;
    EXPECT_EQ(Special(10, 10), SIGHT_TIMER_FULL);
    RevealMapArea(SIDE * 1024, SIDE * 1024, 5); // the corner: clipped to the grid
    // Unlike the effect's reveal, this one may show border vertices.
    EXPECT_EQ(State(SIDE, SIDE), FOG_VISIBLE);
    RevealMapArea(-1000, -1000, 4); // a centre off the grid
    EXPECT_EQ(State(0, 0), FOG_VISIBLE);
    for (int step = 0; step < 6; step++)
        Decay();
    EXPECT_EQ(State(10, 10), FOG_VISIBLE);
    Decay();
    EXPECT_EQ(State(10, 10), FOG_EXPLORED);
}

TEST_F(FogTest, MissingOrWronglySizedMasksAreLeftOutAndWhatNeedsThemSkipped)
{
    // The masks are read when a level starts, so the files are changed between freeing the old
    // level and starting the next.
    FreeLevel(&level);
    std::remove((root.path + "/data/visib4.bmp").c_str());
    std::vector<u8> palette(768), pixels(7 * 7, 0);
    std::vector<u8> wrong = MakeBmp8(7, 7, pixels, palette);
    ASSERT_EQ(WriteDemoFile(root.path, "data/visib2.bmp", wrong.data(), wrong.size()), 1);
    StartLevel();
    EXPECT_TRUE(Logged("LoadSightMasks: 'data\\visib2.bmp' is 7x7 at 8 bits, not 9x9 at 8 bits\n"));
    // Mask n covers radius 2n and sits in slot n - 1: visib2 is for radius 4, hence the 9x9 the
    // log asks for (2 * 4 + 1), and visib4 is for radius 8.
    EXPECT_EQ(level.sightMasks[1], nullptr);
    EXPECT_EQ(level.sightMasks[3], nullptr);
    EXPECT_NE(level.sightMasks[0], nullptr);
    // Radius 6 uses the third mask, which is intact. The tank needs the rejected radius-4 mask and
    // the last unit the removed radius-8 one, so neither sees even its own vertex.
    unitInfo[UTYPE_SAPPER].visibility = 6;
    Copy(FIRST_UNIT_GUID, UTYPE_SAPPER, 1, 26, 26); // sees, but marks nothing without the radius-8 mask
    Copy(FIRST_UNIT_GUID + 1, UTYPE_METANKB, 1, 14, 26);
    Copy(FIRST_UNIT_GUID + 2, UTYPE_AIRHGR, 1, 24, 8);
    GlobalEffectType& effect = displayGlobalEffects[0];
    effect = GlobalEffectType{};
    effect.kind = 1;
    displayGlobalEffectCount = 1;
    UpdateVisibility();
    EXPECT_EQ(State(26, 26), FOG_VISIBLE);
    EXPECT_EQ(Special(26, 26), SIGHT_TIMER_FULL);
    EXPECT_EQ(State(14, 26), FOG_UNEXPLORED);
    EXPECT_EQ(State(24, 8), FOG_UNEXPLORED);
    EXPECT_EQ(State(8, 8), FOG_UNEXPLORED);
}

TEST_F(FogTest, TheShadeFollowsTheStateOnTheFramesThatRefreshIt)
{
    RevealMapArea(8 * 1024, 8 * 1024, 2);
    // Set by hand, outside the revealed disc, so that one refresh meets all three states.
    fogState[3 * (SIDE + 1) + 3] = FOG_EXPLORED;
    struct {
        i32 frame;
        bool refreshed;
    } cases[] = {{0, true}, {5, true}, {6, false}, {7, false}, {10, true}, {11, false}, {15, true}};
    for (const auto& c : cases) {
        // 99 marks entries that were not rewritten. The shade is renewed on frames divisible by 5;
        // on the others the old values must stay.
        std::memset(fogShade, 99, LevelVertexCount());
        framecount = c.frame;
        UpdateFogShade();
        if (!c.refreshed) {
            EXPECT_EQ(fogShade[0], 99) << c.frame;
            continue;
        }
        u32 lit = 8 * (SIDE + 1) + 8;
        EXPECT_EQ(fogShade[lit], level.lighting[lit] & LIGHTING_SHADE_MASK) << c.frame;
        EXPECT_EQ(fogShade[3 * (SIDE + 1) + 3], FOG_EXPLORED_SHADE) << c.frame;
        EXPECT_EQ(fogShade[0], FOG_FULL_SHADE) << c.frame;
    }
}

TEST_F(FogTest, HiddenUnitsStayHiddenUntilTheirDetectorsCoverTheirTile)
{
    // A cloak of 100 hides an uncovered stealthy enemy and 99 does not. Submarines without sonar
    // over them are hidden whoever owns them. The submerged-only argument lets a surfaced one be
    // drawn. Infiltrators hide during action 13, not during 26.
    struct {
        const char* what;
        u8 type, owner;
        u32 flags;
        u8 action, cloak;
        i32 tx; // the covered tiles are 16 to 22
        int submergedOnly;
        int hidden;
        bool revealed;
    } cases[] = {
        {"stealthy enemy, covered", UTYPE_LIBADR, 2, 0, 26, 100, 18, 0, 0, true},
        {"stealthy enemy, uncovered, cloaked", UTYPE_LIBADR, 2, UNIT_VISIBLESTEALTH, 26, 100, 26, 0, 1, false},
        {"stealthy enemy, uncovered, cloaking", UTYPE_LIBADR, 2, 0, 26, 99, 26, 0, 0, false},
        {"own stealthy unit", UTYPE_LIBADR, 1, 0, 26, 100, 26, 0, 0, false},
        {"enemy submarine, sonar", UTYPE_SUBMAR, 2, UNIT_SUBMERGED, 26, 0, 18, 0, 0, false},
        {"enemy submarine, no sonar", UTYPE_HUNTER, 2, UNIT_SUBMERGED, 26, 0, 26, 0, 1, false},
        {"own submarine, no sonar", UTYPE_SUBMAR, 1, UNIT_SUBMERGED, 26, 0, 26, 0, 1, false},
        {"surfaced submarine, drawn", UTYPE_SUBMAR, 2, 0, 26, 0, 26, 1, 0, false},
        {"surfaced submarine, elsewhere", UTYPE_SUBMAR, 2, 0, 26, 0, 26, 0, 1, false},
        {"infiltrator, unwatched", UTYPE_SPEFCS, 2, 0, 13, 0, 26, 0, 1, false},
        {"infiltrator, watched", UTYPE_ELIMIN, 2, 0, 13, 0, 18, 0, 0, false},
        {"special forces moving", UTYPE_SPEFCS, 2, 0, 26, 0, 26, 0, 0, false},
        {"ordinary unit", UTYPE_METANKB, 2, 0, 13, 100, 26, 0, 0, false},
        {"off the grid", UTYPE_SUBMAR, 2, UNIT_SUBMERGED, 26, 0, -3, 0, 1, false},
    };
    // Together the two copies lay sensor, patrol and sonar marks over the same tiles, so one
    // update serves all the rows.
    UnitType& radar = Copy(FIRST_UNIT_GUID, UTYPE_MOBRAD, 1, 19, 16);
    radar.action = 7; // patrolling too
    Copy(FIRST_UNIT_GUID + 1, UTYPE_MINESW, 1, 19, 16);
    UpdateVisibility();
    for (const auto& c : cases) {
        UnitType unit = {};
        unit.type = c.type, unit.owner = c.owner, unit.flags = c.flags, unit.action = c.action, unit.cloak = c.cloak;
        unit.info = &unitInfo[c.type];
        // Off the grid, tile -3 gives x = -2772; it must count as uncovered and must not be used
        // to index the marks.
        unit.x = c.tx * 1024 + 300, unit.y = 16 * 1024 + 300;
        EXPECT_EQ(IsUnitHidden(&unit, c.submergedOnly), c.hidden) << c.what;
        // The call also changes the unit: it sets the flag on a covered stealthy enemy and clears
        // it on an uncovered one, as the second row, which starts with it set, shows.
        EXPECT_EQ((unit.flags & UNIT_VISIBLESTEALTH) != 0, c.revealed) << c.what;
    }
}

} // namespace
