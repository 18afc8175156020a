// The cast on a loaded harness level of the tiles given (32: the orders
// fixture's own; more: a flat level of heights 1000 loaded first) with the
// global-effect list set up, and frames stepped through the effects alone.
#pragma once

#include "orders_fixture.h"

#include "orders/globaleffects.h"
#include "orders/hack.h"

template <u16 TILES>
struct EffectsTestOn : OrdersTest {
    void SetUp() override
    {
        OrdersTest::SetUp();
        if (TILES != 32) {
            ASSERT_EQ(LoadHarnessLevel(root.path, TILES, {}), 1);
        }
        ASSERT_EQ(InitHacking(), 1);
        Cast();
    }
    void TearDown() override
    {
        ShutdownHacking();
        OrdersTest::TearDown();
    }
    static void Frames(i32 n)
    {
        for (i32 i = 0; i < n; i++) {
            PollGlobalEffects();
            gframecount++;
        }
    }
    static i32 CountLive(u8 type, u8 owner)
    {
        i32 count = 0;
        for (UnitType* unit = unitListRoot->next; unit != unitListRoot; unit = unit->next)
            count += unit->type == type && unit->owner == owner && !(unit->flags & UNIT_DESTROYED);
        return count;
    }
    static i32 CountOwned(u8 owner)
    {
        i32 count = 0;
        for (UnitType* unit = unitListRoot->next; unit != unitListRoot; unit = unit->next)
            count += unit->owner == owner && !(unit->flags & UNIT_DESTROYED);
        return count;
    }
    static u16& Height(i32 vx, i32 vy) { return level.heights[vy * (level.width + 1) + vx]; }
};

typedef EffectsTestOn<128> LargeMapEffectsTest;
