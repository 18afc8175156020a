// A game against the computer (player 1 local, player 2 the computer) on
// an empty unit list, with armed unit-type rows, the AI lists and teams
// set up, and the frame's outbox read back.
#pragma once

#include "world/world_fixture.h"

#include "ai/ai.h"
#include "ai/ailists.h"
#include "ai/airules.h"
#include "ai/aistack.h"
#include "ai/aistate.h"
#include "ai/defcon.h"
#include "ai/teams.h"
#include "session/gamemsg.h"
#include "ui/sidebar.h"
#include "world/level.h"
#include "weapons/weapons.h"

#include <vector>

enum : u8 {
    GUN_TYPE = 5,                 // armed human ground vehicle
    ENEMY_GUN = 50,               // armed machine ground vehicle
    ENEMY_SHIP = 60,              // armed machine ship
    ENEMY_TOWER = UTYPE_DEFPST,   // machine gun tower that cannot move
    ENEMY_FACTORY = UTYPE_ROMAFA, // machine building
    NEUTRAL_HOUSE = 100,          // neutral type
};

struct AITest : WorldTest {
    WeaponSystemType gun{};
    void SetUp() override
    {
        WorldTest::SetUp();
        networkGame = 0;
        SetupComputerGamePlayers("Ann", "Ann", SIDE_HUMAN);
        gun.range = 8; // 4096 world units
        gun.targetClass = TARGETCLASS_GROUND | TARGETCLASS_AIR | TARGETCLASS_SEA | TARGETCLASS_SUBMARINE;
        Armed(GUN_TYPE, CATEGORY_GROUND, 4000, "Gun");
        Armed(ENEMY_GUN, CATEGORY_GROUND, 4000, "Walker");
        Armed(ENEMY_SHIP, CATEGORY_SEA, 4000, "Ship");
        Armed(ENEMY_TOWER, CATEGORY_BUILDING, 4000, "Tower");
        unitInfo[ENEMY_TOWER].maxspeed = 0;
        Row(ENEMY_FACTORY, CATEGORY_BUILDING);
        unitInfo[ENEMY_FACTORY].flags |= UNITFLAG_NOWEAPONS;
        Row(NEUTRAL_HOUSE, CATEGORY_BUILDING);
        aiRules.guardRangeFac = 1.0f;
        aiRules.retaliateRangeFac = 1.0f;
        aiRules.helperRangeFac = 1.0f;
        aiRules.defBuildRangeFac = 0.5f;
        aiRules.runawayDist = 3000;
        level.width = level.height = 64;
        gframecount = 0;
        gameMessageOutboxCount = 0;
        defconLevel = 0;
        lastDefconAlertFrame = 0;
        aiCurrentPlayer = 0;
    }
    void TearDown() override
    {
        ShutdownAI(1);
        level.width = level.height = 0;
        WorldTest::TearDown();
    }
    void Armed(u8 type, u8 category, i32 maxRange, const char* name)
    {
        Row(type, category, name);
        unitInfo[type].weaponSystems[0] = &gun;
        unitInfo[type].maxRange = maxRange;
        unitInfo[type].maxspeed = 100;
        unitInfo[type].groundfirepower = 10;
    }
    // A network game: Ann (player 1) and Bob (player 2) against the
    // computer (player 3).
    static void SeatTwoHumansAndTheComputer()
    {
        networkGame = 2;
        ResetPlayers();
        AddPlayer("Neutral", "Neutral player", 0, SIDE_NEUTRAL, 0, 3, 0);
        AddPlayer("Ann", "Ann", 0, SIDE_HUMAN, 10000, 0, 0);
        AddPlayer("Bob", "Bob", 0, SIDE_HUMAN, 10000, 1, 0);
        AddPlayer("Qorn", "Qorn", 0, SIDE_MACHINE, 10000, 2, 1);
    }
    // Sorts the units added so far as a game start does.
    void StartAI() { ASSERT_EQ(InitAI(1), 1) << debugger.Joined(); }
    static std::vector<GameMessageType> Outbox()
    {
        return std::vector<GameMessageType>(gameMessageOutbox, gameMessageOutbox + gameMessageOutboxCount);
    }
    static std::vector<GameMessageType> TakeOutbox()
    {
        std::vector<GameMessageType> sent = Outbox();
        gameMessageOutboxCount = 0;
        return sent;
    }
    static std::vector<i32> Stack(const UnitType* unit)
    {
        std::vector<i32> states;
        for (i32 i = 0; i < unit->aiStackDepth; i++)
            states.push_back(unit->aiStack[i].state);
        return states;
    }
};

inline std::vector<u32> Words(const GameMessageType& m)
{
    return {(u32)m.id, m.data[0], m.data[1], m.data[2], m.data[3]};
}
