/*
 * Checks the bounded changes to one type's count in a unit's order list, a byte array indexed by
 * type whose counts may be negative. A table first drives single changes from chosen starting
 * counts. Then two threads raise and lower the same count with no lock around the calls, so the
 * changes themselves must be atomic.
 */
#include "world/orderlist.h"
#include "world/units.h"

#include <gtest/gtest.h>
#include <atomic>
#include <thread>
#include <vector>

namespace {

enum : i32 { TYPE = 7, LIMIT = 16 };

TEST(OrderCounts, EachChangeKeepsToItsBoundsAndSaysWhetherItChanged)
{
    enum Change { RAISE, LOWER, CLEAR_NEGATIVE };
    const struct {
        i8 before;
        Change change;
        int changed;
        i8 after;
    } cases[] = {
        {0, RAISE, 1, 1},           {15, RAISE, 1, 16},           {16, RAISE, 0, 16},
        {40, RAISE, 0, 40},         {-3, RAISE, 1, -2},           {1, LOWER, 1, 0},
        {0, LOWER, 0, 0},           {-1, LOWER, 0, -1},           {127, LOWER, 1, 126},
        {-5, CLEAR_NEGATIVE, 1, 0}, {-128, CLEAR_NEGATIVE, 1, 0}, {3, CLEAR_NEGATIVE, 0, 3},
        {0, CLEAR_NEGATIVE, 0, 0},
    };
    // Raising stops at LIMIT but does not pull a larger count down, so 40 stays 40; lowering stops
    // at 0 and leaves a negative count alone.
    for (const auto& c : cases) {
        std::vector<u8> list(UNIT_ORDER_LIST_SIZE, 0);
        SetOrderCount(list.data(), TYPE, c.before);
        int changed = 0;
        switch (c.change) {
        case RAISE:
            changed = RaiseOrderCount(list.data(), TYPE, LIMIT);
            break;
        case LOWER:
            changed = LowerOrderCount(list.data(), TYPE);
            break;
        case CLEAR_NEGATIVE:
            // The return value is a count and not a flag: from 3 it has to be 3 to pass as
            // unchanged.
            changed = ClearNegativeOrderCount(list.data(), TYPE) != c.before;
            break;
        }
        EXPECT_EQ(changed, c.changed) << (int)c.before << " change " << c.change;
        EXPECT_EQ(GetOrderCount(list.data(), TYPE), c.after) << (int)c.before << " change " << c.change;
        for (i32 type = 0; type < UNIT_ORDER_LIST_SIZE; type++)
            if (type != TYPE) {
                ASSERT_EQ(list[type], 0) << "type " << type;
            }
    }
}

// The menu adds while production takes away: every change that reported
// itself done is in the count, none is lost to the other thread's.
TEST(OrderCounts, ChangesFromTwoThreadsAtOnceAreNeverLost)
{
    enum : int { CHANGES = 20000 };
    std::vector<u8> list(UNIT_ORDER_LIST_SIZE, 0);
    u8* orders = list.data();
    std::atomic<int> raised = 0, lowered = 0;
    std::thread menu([&] {
        // The cap on tries ends the loop if the other thread stalls; the final sum holds even
        // then, since it uses the changes really made.
        for (int tries = 0; raised < CHANGES && tries < 100 * CHANGES; tries++)
            if (RaiseOrderCount(orders, TYPE, LIMIT))
                raised++;
            else
                std::this_thread::yield();
    });
    std::thread production([&] {
        for (int tries = 0; lowered < CHANGES && tries < 100 * CHANGES; tries++)
            if (LowerOrderCount(orders, TYPE))
                lowered++;
            else
                std::this_thread::yield();
    });
    menu.join();
    production.join();
    EXPECT_EQ(GetOrderCount(orders, TYPE), raised - lowered);
    EXPECT_GE(GetOrderCount(orders, TYPE), 0);
    EXPECT_LE(GetOrderCount(orders, TYPE), LIMIT);
}

} // namespace
