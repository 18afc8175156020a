// A network game of two players (1 on the human side, 2 on the machine
// side) with an empty unit list, and unit-type rows given the few values
// the unit list reads.
#pragma once

#include "game/gameflow_fixture.h"

#include "game/handover.h"
#include "platform/mem.h"
#include "unitinfo/unitinfo.h"
#include "world/destroyed.h"
#include "world/hosting.h"
#include "world/units.h"

#include <vector>

// The values serve as indexes into unitInfo, so they have to agree with the order of that table.
enum : u8 {
    TANK = 2,     // human ground vehicle
    TROOPER = 25, // human troop
    HUMAN_SHIP = 14,
    HUMAN_PLANE = 19,
    MOLE = 12,
    CLONING = 33,
    HELPAD = 34,
    AIRFIELD = 35,
    HARBOUR = 36,
    ADVHPAD = 37,
    CENTRE = 43,
    REPDEP = 45,
    WALKER = 49,
    MACHINE_PLANE = 64,
    ROMAFA = 78,
    LANPAD = 79,
    HANGAR = 80,
    DOCKS = 81,
    ADVLPAD = 82,
    CRUISE_MISSILE = 91,
    QVERDE = 90,
};

// Takes every block of the pool down to 16 bytes while it lives.
struct PoolFiller {
    std::vector<void*> blocks;
    explicit PoolFiller(u32 size)
    {
        // Each size is taken until the pool refuses it, then halved, so that smaller gaps fill up
        // too. Start from a power of two to end exactly at 16: a size of 1000 would end at 31, as
        // the next half is 15.
        for (u32 step = size; step >= 16; step /= 2)
            while (void* block = AllocMem(step, "filler", __FILE__, __LINE__))
                blocks.push_back(block);
    }
    ~PoolFiller()
    {
        for (void* block : blocks)
            FreeMem(block);
    }
};

struct WorldTest : GameFlowTest {
    void SetUp() override
    {
        GameFlowTest::SetUp();
        SetUnitInfoNames();
        SetupNetworkPlayers(2, 1);
        for (u8 type : {MOLE, HELPAD, ADVHPAD, LANPAD, ADVLPAD})
            Row(type, CATEGORY_GROUND);
        Row(TANK, CATEGORY_GROUND, "Tank", 300);
        Row(TROOPER, CATEGORY_TROOP, "Trooper", 50);
        Row(HUMAN_SHIP, CATEGORY_SEA);
        Row(HUMAN_PLANE, CATEGORY_AIR);
        Row(MACHINE_PLANE, CATEGORY_AIR);
        Row(CRUISE_MISSILE, CATEGORY_AIR);
        // The cast makes this list a mix of two types, from which a range-for cannot deduce an
        // element type, so it is spelled out.
        for (u8 type : std::initializer_list<u8>{CLONING, AIRFIELD, HARBOUR, CENTRE, REPDEP, ROMAFA, HANGAR, DOCKS,
                                                 QVERDE, (u8)UTYPE_UNUSED})
            Row(type, CATEGORY_BUILDING);
        displayUnitCount = 0;
        viewEvents = sidebarEvents = 0;
        ASSERT_EQ(InitUnitList(), 1);
    }
    void TearDown() override
    {
        FreeUnitList();
        // Row() writes names into the shared table, and this puts the usual ones back for later
        // tests.
        SetUnitInfoNames();
        GameFlowTest::TearDown();
    }
    // Without a name the row keeps the one that SetUnitInfoNames gave it.
    static void Row(u8 type, u8 category, const char* name = nullptr, u16 maxhealth = 100)
    {
        unitInfo[type].category = category;
        unitInfo[type].maxhealth = maxhealth;
        if (name)
            unitInfo[type].name = name;
    }
    static UnitType* Add(u32 guid, u8 type, u8 owner = 1, i32 x = 0, i32 y = 0)
    {
        return AddUnit(guid, type, owner, x, y, 0, 0, 0, 0);
    }
    // The game thread's snapshot, published on the window thread.
    static void HandOver()
    {
        SnapshotDisplayState();
        PublishDisplayState();
    }
    // Equal counts before and after a step show that it left no extra block behind. memLastRecord
    // is itself a valid index, hence the <= in the loop.
    static i32 PoolRecordsInUse()
    {
        i32 used = 0;
        for (i32 r = 0; r <= memLastRecord; r++)
            used += memRecords[r].used;
        return used;
    }
    // The list is a ring closed by destroyedUnitRoot, which holds no unit. When nothing is listed
    // the root points to itself and the result is empty.
    static std::vector<u32> DestroyedGuids()
    {
        std::vector<u32> guids;
        for (DestroyedUnitType* record = destroyedUnitRoot->next; record != destroyedUnitRoot; record = record->next)
            guids.push_back(record->guid);
        return guids;
    }
};
