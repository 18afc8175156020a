// A loaded harness level of 32 x 32 tiles in a game against the computer
// (player 1 human, player 2 the machine side), the balance table's rows,
// and a small cast of units made afresh by Cast().
#pragma once

#include "world/map_fixture.h"

#include "ai/ai.h"
#include "mkdata/mkdata.h"
#include "session/debriefstats.h"
#include "game/dispatch.h"
#include "game/gamethread.h"
#include "game/lockstep.h"
#include "orders/handlers.h"
#include "platform/gametext.h"
#include "platform/textstr.h"
#include "support/harness.h"
#include "ui/message.h"
#include "weapons/weapons.h"
#include "world/hosting.h"

#include <cstdlib>

enum : u8 {
    O_TANK = UTYPE_METANKB,
    O_SUBHUNTER_PLANE = 19,
    O_TROOPER = UTYPE_INFANT,
    O_HACKER = 32,
    O_HELPAD = UTYPE_HELPAD,
    O_AIRFIELD = 35,
    O_HARBOUR = 36,
    O_GUARDTOWER = UTYPE_GUATWR,
    O_CENTRE = 43,
    O_REPDEP = 45,
    O_ENEMY_TANK = 47,
    O_SHIP = UTYPE_PATRBT,
    O_ENGINEER = 26,
    O_SITE = 209,
};

// GUIDs of the cast.
enum : u32 {
    G_TANK = 0x10,
    G_TROOPER = 0x11,
    G_TROOPER2 = 0x12,
    G_ENEMY = 0x20,
    G_FACTORY = 0x30,
    G_AIRFIELD = 0x31,
    G_HARBOUR = 0x32,
    G_TOWER = 0x33,
    G_SHIP = 0x40,
    G_ENGINEER = 0x41,
    G_CENTRE = 0x50,
    G_NEUTRAL = 0x60,
};

struct OrdersTest : MapTest {
    WeaponSystemType gun{};
    void SetUp() override
    {
        MapTest::SetUp();
        UseBalanceSpeeds();
        ASSERT_EQ(LoadHarnessLevel(root.path, 32, {}), 1);
        gun.targetClass = TARGETCLASS_GROUND | TARGETCLASS_AIR | TARGETCLASS_SEA;
        unitInfo[O_TANK].name = "Tank";
        gameText[TEXTSTR_ERROR10] = "Player %d cannot afford a %s";
        gameText[TEXSTR_TRANSPORTFULL] = "The transport is full";
        unitInfo[O_TANK].weaponSystems[0] = &gun;
        unitInfo[O_TROOPER].weaponSystems[0] = &gun;
        unitInfo[O_TANK].allowedActions[0] = ActionBit(ActionCode::ACTION_STOP);
        unitInfo[O_HELPAD].cost = 0;
        unitInfo[O_TANK].cost = 500;
        unitInfo[O_TANK].orderspeed = 40;
        unitInfo[O_GUARDTOWER].cancontain = 4;
        unitInfo[O_SHIP].cost = 900;
        messageLog = 1;
        InitNetwork();
        InitMessageHandlers();
        ResetChatAssembly();
        gameThreadRunning = 1;
        gframecount = 100;
    }
    void TearDown() override
    {
        for (u8 type : {O_TANK, O_TROOPER})
            unitInfo[type].weaponSystems[0] = nullptr;
        gameThreadRunning = 0;
        messageLog = 0;
        ClearDebriefStats();
        MapTest::TearDown();
    }
    // The rows move and fly as the balance table says: a row of speed 0
    // never moves.
    static void UseBalanceSpeeds()
    {
        for (int i = 0; i < unitBalanceCount; i++) {
            int type = i == 46 ? UTYPE_HUMDEL : i == 92 ? UTYPE_QORNDEL : i;
            unitInfo[type].maxspeed = unitBalance[i].maxSpeed;
            unitInfo[type].maxfuel = unitBalance[i].maxFuel;
            unitInfo[type].altitude = (u16)std::atoi(unitBalance[i].altitude);
            unitInfo[type].acceleration = unitBalance[i].acceleration;
            unitInfo[type].turnrate = unitBalance[i].turnRate;
        }
    }
    static UnitType* Add(u32 guid, u8 type, u8 owner, i32 x, i32 y)
    {
        return AddUnit(guid, type, owner, x, y, 1000, 0, 0, 0);
    }
    // A fresh unit list with the cast in it.
    static void Cast()
    {
        FreeUnitList();
        ASSERT_EQ(InitUnitList(), 1);
        Add(G_TANK, O_TANK, 1, 10000, 10000);
        Add(G_TROOPER, O_TROOPER, 1, 12000, 10000);
        Add(G_TROOPER2, O_TROOPER, 1, 12500, 10000);
        Add(G_ENEMY, O_ENEMY_TANK, 2, 20000, 20000);
        Add(G_FACTORY, O_HELPAD, 1, 15000, 5000);
        Add(G_AIRFIELD, O_AIRFIELD, 1, 5000, 15000);
        Add(G_HARBOUR, O_HARBOUR, 1, 25000, 5000);
        Add(G_TOWER, O_GUARDTOWER, 1, 8000, 20000);
        Add(G_SHIP, O_SHIP, 1, 25000, 9000);
        Add(G_ENGINEER, O_ENGINEER, 1, 9000, 9000);
        Add(G_CENTRE, O_CENTRE, 1, 3000, 3000);
        Add(G_NEUTRAL, O_CENTRE, 0, 28000, 28000);
    }
    static UnitType* U(u32 guid) { return FindUnitByGuid(guid); }
    // The first unit of the type in the list that is not destroyed, or null.
    static UnitType* FindType(u8 type)
    {
        for (UnitType* unit = unitListRoot->next; unit != unitListRoot; unit = unit->next)
            if (unit->type == type && !(unit->flags & UNIT_DESTROYED))
                return unit;
        return nullptr;
    }
    // Dispatches the message as the dispatcher does; the handler's result cell.
    static i32 Dispatch(GameMessageType message, u32 isLocal = 0)
    {
        i32 result = 0;
        DispatchGameMessage(&message, &result, isLocal);
        return result;
    }
};
