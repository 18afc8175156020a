#include "world_fixture.h"

#include "platform/mem.h"
#include "world/orderlist.h"

namespace {

using DisplayCopyTest = WorldTest;

TEST_F(DisplayCopyTest, ACopysHostIsTheHostsCopyAndOnlyAnOrderListLeadsToTheLiveRecords)
{
    UnitType* carrier = Add(1, HUMAN_SHIP);
    UnitType* factory = Add(2, CLONING);
    UnitType* trooper = Add(3, TROOPER);
    UnitType* orphan = Add(4, TANK);
    trooper->host = carrier;
    trooper->target = trooper->savedTarget = factory;
    trooper->waypoints = (WaypointType*)AllocMem(sizeof(WaypointType), "Nav Route", __FILE__, __LINE__);
    trooper->waypointCount = 1;
    HandOver();
    UnitType* copy = FindDisplayUnit(3);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->host, FindDisplayUnit(1));
    EXPECT_NE(copy->host, carrier);
    EXPECT_EQ(copy->waypointCount, 1);
    for (i32 i = 0; i < displayUnitCount; i++) {
        const UnitType& unit = displayUnits[i];
        SCOPED_TRACE(unit.guid);
        for (const void* pointer : {(const void*)unit.target, (const void*)unit.savedTarget,
                                    (const void*)unit.waypoints, (const void*)unit.prev, (const void*)unit.next})
            EXPECT_EQ(pointer, nullptr);
        if (unit.host) {
            EXPECT_GE(unit.host, &displayUnits[0]);
            EXPECT_LT(unit.host, &displayUnits[displayUnitCount]);
        }
    }
    ASSERT_NE(factory->orderList, nullptr);
    EXPECT_EQ(FindDisplayUnit(2)->orderList, factory->orderList) << "the menus change the factory's own counts";
    EXPECT_EQ(FindDisplayUnit(3)->orderList, nullptr);
    // A host that is not among the copies leaves the copy without one.
    trooper->host = nullptr;
    RemoveUnit(carrier);
    UnitType stranger = {};
    stranger.guid = 0x77;
    orphan->host = &stranger;
    HandOver();
    EXPECT_EQ(FindDisplayUnit(4)->host, nullptr);
    EXPECT_EQ(FindDisplayUnit(3)->host, nullptr);
}

TEST_F(DisplayCopyTest, TheDisplayFormCountsHostedUnitsThroughTheCopies)
{
    UnitType* near = Add(1, AIRFIELD, 1, 1000, 0);
    UnitType* far = Add(2, AIRFIELD, 1, 9000, 0);
    UnitType* plane = Add(3, HUMAN_PLANE, 1);
    for (u32 i = 0; i < 6; i++)
        Add(0x10 + i, HUMAN_PLANE)->host = near;
    HandOver();
    EXPECT_EQ(FindDisplayReturnBase(FindDisplayUnit(3)), FindDisplayUnit(2));
    // The live list changes; the copies answer as they were taken.
    FindUnitByGuid(0x10)->host = far;
    EXPECT_EQ(FindReturnBase(plane), near);
    EXPECT_EQ(FindDisplayReturnBase(FindDisplayUnit(3)), FindDisplayUnit(2));
    HandOver();
    EXPECT_EQ(FindDisplayReturnBase(FindDisplayUnit(3)), FindDisplayUnit(1));
}

// A removed factory's list stays while its display copy still leads to
// it, and goes once the copies come from a hand-over after its removal.
TEST_F(DisplayCopyTest, ARemovedFactorysListLastsAsLongAsACopyLeadsToIt)
{
    UnitType* factory = Add(2, CLONING);
    HandOver();
    const i32 before = PoolRecordsInUse();
    UnitType* copy = FindDisplayUnit(2);
    ASSERT_NE(copy, nullptr);
    SetOrderCount(copy->orderList, TANK, 3);
    RemoveUnit(factory);
    EXPECT_EQ(GetOrderCount(copy->orderList, TANK), 3) << "the menus may still count on it";
    EXPECT_TRUE(RaiseOrderCount(copy->orderList, TANK, 5));
    EXPECT_EQ(CountRetiredOrderLists(), 1);
    HandOver();
    EXPECT_EQ(FindDisplayUnit(2), nullptr);
    HandOver();
    EXPECT_EQ(CountRetiredOrderLists(), 0);
    EXPECT_LT(PoolRecordsInUse(), before);
}

// Factories made and destroyed all game long, the display copies handed
// over every frame: the pool's records do not grow with them.
TEST_F(DisplayCopyTest, FactoriesRemovedFrameAfterFrameLeaveNoRecordsBehind)
{
    auto frameWithAFactory = [](u32 guid) {
        UnitType* factory = Add(guid, guid % 2 ? CLONING : AIRFIELD);
        ASSERT_NE(factory, nullptr) << guid;
        HandOver();
        RemoveUnit(factory);
        HandOver();
        ASSERT_LE(CountRetiredOrderLists(), 1) << guid;
    };
    // The first unit also makes the list's GUID index.
    frameWithAFactory(0x100);
    HandOver();
    const i32 before = PoolRecordsInUse();
    for (u32 guid = 0x101; guid < 0x100 + 2000; guid++)
        frameWithAFactory(guid);
    HandOver();
    EXPECT_EQ(CountRetiredOrderLists(), 0);
    EXPECT_EQ(PoolRecordsInUse(), before);
}

} // namespace
