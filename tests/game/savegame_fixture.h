// A game in progress with something in every list a save holds, for the
// tests of saving, loading and recording.
#pragma once

#include "ai/defcon.h"
#include "gameflow_fixture.h"

#include "ai/ai.h"
#include "ai/teams.h"
#include "frontend/debrief.h"
#include "game/gamesave.h"
#include "game/gamethread.h"
#include "game/loadgame.h"
#include "game/savesections.h"
#include "orders/globaleffects.h"
#include "orders/units.h"
#include "platform/mem.h"
#include "ui/camera.h"
#include "session/mailbox.h"
#include "ui/selection.h"
#include "ui/sidebar.h"
#include "unitinfo/unitinfo.h"
#include "weapons/animfx.h"
#include "weapons/missiles.h"
#include "weapons/weapons.h"
#include "world/boundary.h"
#include "world/bridges.h"
#include "world/destroyed.h"
#include "world/level.h"
#include "world/mission.h"
#include "world/units.h"

#include <vector>

// Indices into unitInfo. SetUp gives all three a maximum health, but only the tank gets a weapon.
enum : u8 { TANK_TYPE = UTYPE_MITANKB, FACTORY_TYPE = UTYPE_CLONING, SHIP_TYPE = UTYPE_CORVTEB };

// SetUp makes an empty 32 by 32 level with its pools; a test then fills it with BuildGame or
// single Add calls, takes an image or writes a slot, and loads it back. The gun, the effect
// systems and the list head are members that game globals point to, so they must stay in place
// while the game's code runs.
struct SaveGameTest : GameFlowTest {
    WeaponSystemType tankGun = {};
    WeaponSystemType effectSystems[GLOBAL_FX_SYSTEMS] = {};
    GlobalEffectType effectHead = {};

    void SetUp() override
    {
        GameFlowTest::SetUp();
        // The pages save and pre-load through the hooks the game sets as it starts.
        InitSaveSlotHooks();
        // A clean table: no row keeps a model of an earlier test's pool.
        SetUnitInfoNames();
        // Writing any file there makes the saves folder exist before a slot is saved.
        root.Write("saves/.keep", "");
        tankGun.unitType = TANK_TYPE, tankGun.slot = 1;
        unitInfo[TANK_TYPE].weaponSystems[1] = &tankGun;
        for (u8 i = 0; i < GLOBAL_FX_SYSTEMS; i++) {
            // The effect systems get slots 6, 7, 8 and so on, apart from the tank gun's slot 1.
            // AddEffects uses index 3, which is slot 9.
            effectSystems[i].slot = (u8)(6 + i);
            globalFXSystems[i] = &effectSystems[i];
        }
        for (u8 type : {TANK_TYPE, FACTORY_TYPE, SHIP_TYPE})
            unitInfo[type].maxhealth = 300;
        // The list is a ring around a head that holds no effect; linked to itself it is empty.
        // Null links would break code that walks until it meets the head again.
        effectHead.next = effectHead.prev = &effectHead;
        globalEffectList = &effectHead;
        // The size has to be set first, as the grids are allocated from it.
        level.width = level.height = 32;
        ASSERT_EQ(AllocLevelGrids(&level), 1);
        ASSERT_EQ(SetupLevel(&level), 1);
        ASSERT_EQ(InitUnitList(), 1);
        ASSERT_EQ(InitAnimFX(), 1);
        ASSERT_EQ(InitMissilePool(), 1);
        ASSERT_EQ(InitMissionEvents(), 1);
        ASSERT_EQ(InitEMail(), 1);
        ASSERT_EQ(InitAI(0), 1);
    }
    void TearDown() override
    {
        DiscardLoadedGame();
        FreeUnitList();
        ShutdownAI(0);
        FreeEMail();
        FreeAnimFX();
        FreeMissilePool();
        FreeLevel(&level);
        // This and the tank's weapon slot point into the fixture, which is about to be destroyed,
        // so both are cleared.
        globalEffectList = nullptr;
        unitInfo[TANK_TYPE].weaponSystems[1] = nullptr;
        ShutdownSaveSlotHooks();
        GameFlowTest::TearDown();
    }

    // Makes a condition without children, zeroed except for its method and first argument. It
    // comes from AllocMem and goes to whatever the caller hangs it on; the fixture never frees one
    // directly.
    static MissionConditionType* Leaf(u32 method, u32 arg)
    {
        auto* condition = (MissionConditionType*)AllocMem(sizeof(MissionConditionType), "Condition", __FILE__,
                                                          __LINE__);
        *condition = {};
        condition->method = method;
        condition->args[0] = arg;
        return condition;
    }
    // Joins conditions into a tree. A NOT passes only the first child and leaves the second null,
    // while an AND passes both.
    static MissionConditionType* Node(u32 kind, MissionConditionType* a, MissionConditionType* b = nullptr)
    {
        MissionConditionType* condition = Leaf(0, 0);
        condition->kind = kind;
        condition->children[0] = a, condition->children[1] = b;
        return condition;
    }

    // Sets up three units that refer to one another, with uncommon values in many fields, often at
    // a later index of an array, so that a field lost or shifted by a save can be noticed.
    // AddTeams, AddEffects and the unit groups use the GUIDs 0x100 to 0x102 given here.
    void AddUnits()
    {
        UnitType* tank = AddUnit(0x100, TANK_TYPE, 1, 5000, 6000, 700, 10, 20, 300);
        UnitType* factory = AddUnit(0x101, FACTORY_TYPE, 1, 9000, 9000, 0, 0, 0, 0);
        UnitType* ship = AddUnit(0x102, SHIP_TYPE, 2, 20000, 3000, 0, 0, 0, 720);
        tank->hitPoints = 250;
        tank->selected = 1;
        tank->targetGuid = ship->guid;
        tank->savedTargetGuid = factory->guid;
        // The host is a pointer, while the targets and the attacker around it are GUIDs, so the
        // two kinds of reference are both present.
        tank->host = factory;
        tank->attackerGuid = ship->guid;
        // 0x777 is the GUID of no unit made here, so the cargo entry stands without a matching
        // unit.
        tank->cargo[2] = 0x777;
        tank->params[3] = 9, tank->savedParams[15] = 4;
        tank->reload[1] = 17, tank->turretHeading[1] = 1200;
        tank->aiStack[1].state = 5, tank->aiStack[1].x = 300, tank->aiStackTop = 1, tank->aiStackDepth = 2;
        tank->special[0] = 50000;
        tank->waypoints = (WaypointType*)AllocMem(3 * sizeof(WaypointType), "Nav Route", __FILE__, __LINE__);
        tank->waypointCount = 3, tank->waypointIndex = 1;
        for (i32 i = 0; i < 3; i++)
            tank->waypoints[i] = {1000 * i, 2000 * i, (u8)(i == 2)};
        tank->routeGoalX = 2000, tank->routeGoalY = 4000;
        factory->orderList[TANK_TYPE] = 3;
        ship->aiList = 3;
        ship->padSlot = -1;
        // Well past the GUIDs given by hand above, so the counter is clearly different from them.
        SetUnitGuidCounter(0x40000005);
    }

    // Needs AddUnits first, because the team takes the ship by its GUID. The second team stays
    // empty, so a list with both a filled and a bare team is covered.
    void AddTeams()
    {
        AITeamType* team = CreateAITeam();
        team->task = 6, team->target = 0x00050007, team->flags = 4, team->firepower = 120;
        AddTeamMember(team, FindUnitByGuid(0x102));
        team->condition = Node(CONDITION_NOT, Leaf(7, 1));
        team->hasCondition = 1;
        CreateAITeam();
        genPointCount = 2;
        genPoints = (GenPointType*)AllocMem(2 * sizeof(GenPointType), "GenerationPoints", __FILE__, __LINE__);
        // The fields not set below must be zero, and the code does not count on AllocMem for that.
        std::memset(genPoints, 0, 2 * sizeof(GenPointType));
        // Both counts are 1 to match the single entry that is filled in.
        genPoints[0].x = 3000, genPoints[0].entryCount = 1, genPoints[0].loadedEntryCount = 1;
        genPoints[0].entries[0] = {TANK_TYPE, 2};
        // The point refers to its team by pointer but to its factory by GUID.
        genPoints[0].team = team;
        genPoints[0].factories[1] = 0x101;
        genPoints[0].side = 1;
        genPoints[1].state = -1;
        genPoints[1].condition = Leaf(3, 9);
    }

    // Needs the units for the shell's shooter and target. The second missile has neither, so both
    // linked and unlinked missiles are in the pool.
    void AddEffects()
    {
        AnimFXType* fx = StartAnimFX(5, 1, 2, 3, 4, 5, 6, 256, 128, -1, 2, 3, -2, 1);
        fx->frame = 7, fx->tick = 1, fx->rotation = 45;
        StartAnimFX(16, 10, 20, 30, 0, 0, -8, 64, 64, 0, 0, 1, 0, 0);
        AnimFXGeneratorType* emitter = AddAnimFXGenerator(1, 100, 200, 300, 1, 1, 1, 5, 5, 5, 32, 32, 1, 1, 2, 1, 0, 10,
                                                          4, 1, 0, 1);
        emitter->elapsed = 2;
        MissileType* shell = CreateMissile(7000, 8000, 900, FindUnitByGuid(0x100), FindUnitByGuid(0x102), &tankGun);
        shell->vx = 40, shell->timer = -3, shell->speed = 120, shell->arcHeight = 99, shell->lightBlue = 200;
        shell->hitPoints = 12;
        CreateMissile(1, 1, 1, nullptr, nullptr, globalFXSystems[3]);
        auto* effect = (GlobalEffectType*)AllocMem(sizeof(GlobalEffectType), "Global effect", __FILE__, __LINE__);
        *effect = {};
        effect->kind = 4;
        for (int i = 0; i < GLOBAL_EFFECT_WORDS; i++)
            effect->data[i] = i * 0x01020304 - 7;
        // Linked by hand as the only effect in the ring, so both of its links and both of the
        // head's meet here, and the count has to be set by hand as well.
        effect->next = effect->prev = &effectHead;
        effectHead.next = effectHead.prev = effect;
        globalEffectCount = 1;
        playerEffectCounts[1][2] = 1;
    }

    void AddWorldState()
    {
        u32 vertices = LevelVertexCount();
        for (u32 i = 0; i < vertices; i++) {
            // Each grid gets its own pattern, so one grid restored into another is noticed. Vertex
            // 300 has height 900, base height 1500, fog shade 44 (300 - 256), fog state 37 and
            // visibility 0.
            level.heights[i] = (u16)(i * 3);
            level.baseHeights[i] = (u16)(i * 5);
            fogShade[i] = (u8)i, fogState[i] = (u8)(i >> 3), specialVisibility[i] = (u8)(i & 1);
        }
        // The mask has three bytes per vertex; marking the very last one shows whether its whole
        // length is carried.
        effectMask[vertices * 3 - 1] = 0x55;
        ClearMissionFlagsAndTimers(); // an earlier mission's script set some
        missionFlags[2] = 8, missionFlags[7] = -1;
        missionTimers[0] = 1500, missionTimers[6] = 40;
        MissionEventType* event = AddMissionEvent();
        // Reads as condition 1 and not condition 3, a tree of two levels, so nested children are
        // covered too.
        event->condition = Node(CONDITION_AND, Leaf(1, 2), Node(CONDITION_NOT, Leaf(3, 4)));
        event->method = 12, event->args[4] = 99;
        AddNamedUnit("HumanBase", 0x101);
        AddDestroyedUnit(0x90, 7, 2);
        bridgeBoundaryLetter = 'B';
    }

    // Fills what the player's side of the game keeps: camera, bookmarks, sidebar, mail, statistics
    // and groups. The groups name units by GUID, so it belongs after AddUnits.
    void AddInterfaceState()
    {
        cameraX = 40000, cameraY = 41000, cameraZ = 8000, cameraMode = 1, cameraYaw = 360;
        cameraWords[0] = 77, cameraZoom = 250, cameraPitch = 25.5f;
        // Only bookmark 2 is filled and marked as set; the others stay as they were.
        cameraBookmarks[2] = {1, 2, 3, 1, 4, {5, 6, 7, 8, 9}, 150, 2, 50.0f};
        cameraBookmarkSet[2] = 1;
        defconLevel = 3, sidebarState[15] = 42;
        AddEMail("HQ", "Commander", "Orders", "Hold the bridge.");
        AddEMail("Intel", "Commander", "", "Nothing.");
        // Marks just one of the two mails, so flags put on the wrong mail are noticed.
        emailList->next->flags = 1;
        ClearDebriefStats(); // what an earlier game of the program spent
        debriefStats[1] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        AppendToUnitGroup(0, 0x100);
        // Group 8 holds the ship before the tank, against the order of their GUIDs, and the tank
        // is in group 0 as well. Sorting or removing repeats would change this.
        AppendToUnitGroup(8, 0x102);
        AppendToUnitGroup(8, 0x100);
    }

    // The computer game of the tests at frame 1234, saved in the middle of
    // the third mission.
    void BuildGame()
    {
        SetupComputerGamePlayers("Ann", "Ann Smith", SIDE_HUMAN);
        InitGameSave();
        gameSave.currLevel = 3;
        gameSave.primaryObj[1] = gameSave.primaryObj[2] = 1;
        // Units come first, since the teams, effects and groups that follow look them up or name
        // them by GUID.
        AddUnits();
        AddTeams();
        AddEffects();
        AddWorldState();
        AddInterfaceState();
        players[1].techLevel = 2, players[1].upgradeProgress[2] = 9, players[2].aiBuildCount[5] = 3;
        // The square of the computer's ship, as the sorting of a loaded game finds it.
        players[2].aiHomeSquareX = 4;
        gframecount = 1234;
    }

    // Builds the save in memory without touching a file, so a test can inspect or change the bytes
    // and pass them to WriteSlot.
    std::vector<u8> Image(const char* description = "Bridge at dawn")
    {
        SaveWriterType file;
        BuildSaveImage(description, &file);
        return file.bytes;
    }

    // Leaves the world as the begin-game mode does after loading the map
    // of a saved game: empty lists, grids and camera.
    void StartFreshLevel()
    {
        DiscardLoadedGame();
        u32 vertices = LevelVertexCount();
        // The grids keep their memory and are only cleared. Heights are two bytes per vertex and
        // the effect mask three, hence the factors.
        std::memset(level.heights, 0, vertices * 2);
        std::memset(level.baseHeights, 0, vertices * 2);
        std::memset(fogShade, 0, vertices);
        std::memset(effectMask, 0, vertices * 3);
        cameraX = cameraY = cameraZoom = 0;
        std::memset(cameraBookmarkSet, 0, sizeof(cameraBookmarkSet));
        ClearMissionFlagsAndTimers();
        std::memset(debriefStats, 0, sizeof(debriefStats));
        std::memset(playerEffectCounts, 0, sizeof(playerEffectCounts));
        bridgeBoundaryLetter = 0;
        gframecount = startFrame = 0;
    }

    void WriteSlot(i32 slot, const std::vector<u8>& bytes)
    {
        char name[64];
        // Slot 3 gives saves/slot03.sav; the number is padded to two digits.
        std::snprintf(name, sizeof(name), "saves/slot%02d.sav", slot);
        root.Write(name, std::string(bytes.begin(), bytes.end()));
    }

    // Pre-load, the map's fresh level, post-load, as a game start does.
    int LoadSlot(i32 slot)
    {
        // A save refused here returns before the current level is cleared.
        if (!LoadMidGamePosition(slot, 1))
            return 0;
        CopyMidGameSave();
        // Has to come between the two halves of the load: it empties the world that the second
        // half fills, and would wipe the result if it ran later.
        StartFreshLevel();
        if (!LoadMidGamePositionPost(slot))
            return 0;
        // StartFreshLevel set startFrame to 0, so the frame number taken here is the one in force
        // after the post-load.
        gframecount = startFrame;
        return 1;
    }
};

// Little-endian expectations.
struct BytesType {
    std::vector<u8> bytes;
    // Keeps the low eight bits and returns the object itself, so calls can be chained in file
    // order.
    BytesType& U8(u32 v)
    {
        bytes.push_back((u8)v);
        return *this;
    }
    BytesType& U16(u32 v) { return U8(v).U8(v >> 8); }
    // Low half first: 0x41C80000 is appended as 00 00 C8 41.
    BytesType& U32(u32 v) { return U16(v).U16(v >> 16); }
    // Writes a field of fixed width, padded with zeros: "Ann" in 5 bytes is 41 6E 6E 00 00. Text
    // as long as the field or longer is cut to size and gets no ending zero.
    BytesType& Text(const char* text, u32 size)
    {
        for (u32 i = 0; i < size; i++)
            U8(i < std::strlen(text) ? (u8)text[i] : 0);
        return *this;
    }
    BytesType& Zeros(u32 count)
    {
        bytes.insert(bytes.end(), count, 0);
        return *this;
    }
};

inline u32 Little32(const u8* bytes)
{
    // Each byte is widened before its shift, so a top byte of 0x80 or more does not run into the
    // sign bit of an int.
    return (u32)bytes[0] | (u32)bytes[1] << 8 | (u32)bytes[2] << 16 | (u32)bytes[3] << 24;
}

// The offset of the body of the first top-level section with that id, or
// -1; its length through length.
inline long FindSection(const std::vector<u8>& image, u32 id, u32* length = nullptr)
{
    // Sections start right after the fixed-size description. The loop stops when less than a whole
    // header is left.
    size_t at = SAVE_DESCRIPTION_SIZE;
    while (at + SAVE_SECTION_HEADER_SIZE <= image.size()) {
        u32 sectionId = Little32(&image[at]);
        // The id is at the start of the header and the length 8 bytes in. The length counts the
        // body alone, so the step below adds the header size. Sections nested inside a body are
        // stepped over with it.
        u32 sectionLength = Little32(&image[at + 8]);
        if (sectionId == id) {
            if (length)
                *length = sectionLength;
            return (long)(at + SAVE_SECTION_HEADER_SIZE);
        }
        at += SAVE_SECTION_HEADER_SIZE + sectionLength;
    }
    return -1;
}

// The body of the section with the id.
inline std::vector<u8> SectionBody(const std::vector<u8>& image, u32 id)
{
    // Gives a copy of the body without its header. An id that is not in the image fails the test
    // with that id in the message.
    u32 length = 0;
    long at = FindSection(image, id, &length);
    EXPECT_GE(at, 0) << id;
    return std::vector<u8>(image.begin() + at, image.begin() + at + length);
}

// Overwrites four bytes in place, low byte first, so the image keeps its size; at + 4 must not go
// past its end. The value 0x102 is stored as 02 01 00 00, which Little32 reads back.
inline void PutLittle32(std::vector<u8>& image, size_t at, u32 value)
{
    for (int i = 0; i < 4; i++)
        image[at + i] = (u8)(value >> (8 * i));
}
