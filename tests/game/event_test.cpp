/*
 * Checks the three event queues, circular doubly linked lists whose header nodes and events both
 * come from the memory pool. The fixture opens the pool before the queues and shuts them down in
 * reverse, because the nodes live in the pool. The last test opens its own undersized pool on a
 * logged root, so that the failure message can be read back.
 */
#include "session/event.h"

#include "logged_root.h"
#include "platform/mem.h"

#include <gtest/gtest.h>

namespace {

struct EventTest : ::testing::Test {
    void SetUp() override
    {
        ASSERT_TRUE(InitMem(0x10000));
        ASSERT_TRUE(InitEvent());
    }
    void TearDown() override
    {
        ShutdownEvent();
        ShutdownMem();
    }
    static int Count(int queue)
    {
        int count = 0;
        // The header ends the walk and is not counted, so an empty queue, whose header points to
        // itself, gives 0.
        for (EventInfoType* node = eventQueues[queue]->next; node != eventQueues[queue]; node = node->next)
            count++;
        return count;
    }
};

TEST_F(EventTest, EventsAreAppendedAtTheTailAndPeekedFromEitherEnd)
{
    for (u32 event : {10u, 20u, 30u})
        ASSERT_NE(PostEvent(1, event), nullptr);
    EXPECT_EQ(PeekEvent(1, 0)->event, 10u);
    EXPECT_EQ(PeekEvent(1, 1)->event, 30u);
    EXPECT_EQ(PeekEvent(0, 0), nullptr);
    EXPECT_EQ(PeekEvent(2, 1), nullptr);
    EXPECT_EQ(RemoveEvent(1, 1), 1);
    // With 30 gone from the tail, 20 is last; once 10 leaves the head, 20 is the sole event and
    // both ends give the same node.
    EXPECT_EQ(PeekEvent(1, 1)->event, 20u);
    EXPECT_EQ(RemoveEvent(1, 0), 1);
    EXPECT_EQ(PeekEvent(1, 0)->event, 20u);
    EXPECT_EQ(PeekEvent(1, 0), PeekEvent(1, 1));
}

TEST_F(EventTest, RemovingFromAnEmptyQueueChangesNothing)
{
    EXPECT_EQ(RemoveEvent(0, 0), 0);
    EXPECT_EQ(RemoveEvent(0, 1), 0);
    EXPECT_EQ(eventQueues[0]->next, eventQueues[0]);
    EXPECT_EQ(eventQueues[0]->prev, eventQueues[0]);
}

TEST_F(EventTest, FlushingEmptiesOneQueueOrAllThree)
{
    FlushEvents(EVENT_ALL_QUEUES);
    for (int queue = 0; queue < EVENT_QUEUE_COUNT; queue++)
        for (u32 event = 0; event < 4; event++)
            PostEvent(queue, event);
    FlushEvents(2);
    EXPECT_EQ(Count(0), 4);
    EXPECT_EQ(Count(2), 0);
    FlushEvents(EVENT_ALL_QUEUES);
    for (int queue = 0; queue < EVENT_QUEUE_COUNT; queue++)
        EXPECT_EQ(Count(queue), 0);
    // Every node went back to the pool: only the three headers are left.
    EXPECT_EQ(memLastRecord, 2);
}

TEST_F(EventTest, AQueueNumberOutsideTheThreeIsRefused)
{
    // -1 and 3 lie just outside the valid range 0 to 2.
    for (int queue : {-1, 3, 254}) {
        EXPECT_EQ(PostEvent(queue, 1), nullptr);
        EXPECT_EQ(PeekEvent(queue, 0), nullptr);
        EXPECT_EQ(RemoveEvent(queue, 0), 0);
        FlushEvents(queue);
    }
}

using EventStartTest = LoggedRootTest;

TEST_F(EventStartTest, APoolTooSmallForTheHeadersFailsWithItsLine)
{
    StartLog();
    // Room for two of the three headers.
    ASSERT_TRUE(InitMem(2 * 32));
    EXPECT_EQ(InitEvent(), 0);
    EXPECT_NE(eventQueues[0], nullptr);
    EXPECT_NE(eventQueues[1], nullptr);
    EXPECT_EQ(eventQueues[2], nullptr);
    EXPECT_NE(Log().find("InitEvent: Out of memory for event queue root\n"), std::string::npos);
    // Shutdown has to cope with the null third queue and still free the two headers that were
    // made; -1 then means no records remain.
    ShutdownEvent();
    EXPECT_EQ(memLastRecord, -1);
    ShutdownMem();
}

} // namespace
