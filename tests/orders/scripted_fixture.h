// The campaign's scripted effects on a flat level of 128 x 128 tiles (player 1
// human, player 2 the machine side), with the global effects, the computer
// players' lists and a model box for the unit types the scripted effects use.
#pragma once

#include "orders_fixture.h"

#include "orders/globaleffects.h"
#include "orders/hack.h"
#include "world/unitparams.h"
#include "weapons/animfx.h"
#include "world/collide.h"
#include "world/conditions.h"

#include <vector>

// Unit types the scripted effects drive that the balance table gives no speed.
enum : u8 { RUNNING_WALKER = 97, CONVOY_ODD = 146, CONVOY_EVEN = 147 };

// Prepares the level, the hacking and computer player state and an empty unit list, in that order,
// for tests that run effects with Frames. Types without a model share one box so that placing and
// collision have something to measure, and three driven types get a speed and the ground category.
struct ScriptedEffectTest : MapTest {
    QmtObjectType box = {};
    std::vector<u8> boxed;
    UnitInfoType drivenRows[3] = {};
    static constexpr u8 driven[3] = {RUNNING_WALKER, CONVOY_ODD, CONVOY_EVEN};
    void SetUp() override
    {
        MapTest::SetUp();
        OrdersTest::UseBalanceSpeeds();
        ASSERT_EQ(LoadHarnessLevel(root.path, 128, {}), 1);
        ASSERT_EQ(InitHacking(), 1);
        ASSERT_EQ(InitAI(0), 1);
        box.minX = box.minY = box.minZ = -200;
        box.maxX = box.maxY = box.maxZ = 200;
        // The corner of a square reaching 200 on both axes is 200 * 1.414 = 282.8 from the centre,
        // rounded up to 283.
        box.planRadius = 283;
        // Only types without a model get the box; those that have one keep it.
        for (int type = 0; type < UNIT_TYPE_COUNT; type++)
            if (!unitInfo[type].object) {
                unitInfo[type].object = &box;
                boxed.push_back((u8)type);
            }
        for (int i = 0; i < 3; i++) {
            drivenRows[i] = unitInfo[driven[i]];
            unitInfo[driven[i]].maxspeed = 60;
            unitInfo[driven[i]].category = CATEGORY_GROUND;
        }
        FreeUnitList();
        ASSERT_EQ(InitUnitList(), 1);
        ClearMissionFlagsAndTimers();
        gameThreadRunning = 1;
        // Effects keep start frames as absolute frame numbers, so the tests begin from a fixed
        // one.
        gframecount = 100;
    }
    void TearDown() override
    {
        gameThreadRunning = 0;
        ShutdownHacking();
        FreeUnitList();
        ShutdownAI(0);
        for (u8 type : boxed)
            unitInfo[type].object = nullptr;
        for (int i = 0; i < 3; i++)
            unitInfo[driven[i]] = drivenRows[i];
        MapTest::TearDown();
    }
    // The counter moves after the poll, so the last poll of a call saw gframecount - 1. Tests that
    // note the frame of an event have to subtract that one.
    static void Frames(i32 n)
    {
        for (i32 i = 0; i < n; i++) {
            PollGlobalEffects();
            gframecount++;
        }
    }
    // Flags are packed four to a word with the lowest byte first: flag 6 is in word 1, shifted
    // down by 16 bits.
    static u8 MissionFlag(int k) { return (u8)(missionFlags[k / 4] >> (8 * (k % 4))); }
    static std::vector<UnitType*> LiveOfType(u8 type)
    {
        std::vector<UnitType*> found;
        // The unit list is circular, with unitListRoot as a head that is no unit. Destroyed units
        // can still be linked in it and are passed over.
        for (UnitType* unit = unitListRoot->next; unit != unitListRoot; unit = unit->next)
            if (unit->type == type && !(unit->flags & UNIT_DESTROYED))
                found.push_back(unit);
        return found;
    }
    static UnitType* Add(u32 guid, u8 type, u8 owner, i32 x, i32 y)
    {
        return AddUnit(guid, type, owner, x, y, 1000, 0, 0, 0);
    }
    static UnitType* U(u32 guid) { return FindUnitByGuid(guid); }
    // The unit starts with owner 0, and its name is registered because effects 14 and 15 are
    // started without guids and look their units up by name.
    static UnitType* Named(u32 guid, u8 type, const char* name, i32 x, i32 y)
    {
        UnitType* unit = Add(guid, type, 0, x, y);
        AddNamedUnit(name, guid);
        return unit;
    }
};
