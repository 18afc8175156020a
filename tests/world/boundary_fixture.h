// A fresh pool, debug log and level with seven empty boundary lists for
// each boundary and route test, and test unit types of every movement
// class.
#pragma once

#include "session/globals.h"
#include "platform/debug.h"
#include "platform/mem.h"
#include "platform/ringlist.h"
#include "render/qmt3d.h"
#include "support/scratch.h"
#include "unitinfo/unitinfo.h"
#include "world/boundary.h"
#include "world/boundfile.h"
#include "world/boundquery.h"
#include "world/buildbound.h"
#include "world/hosting.h"
#include "world/level.h"
#include "world/units.h"
#include "world/vecroute.h"

#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

// Corners as x, y pairs in the order they are joined, the last one back to the first. The
// direction of travel decides which side is open: compare Enclose with AddBlock.
typedef std::vector<std::pair<float, float>> CornerList;

// Rows borrowed for the tests: row TEST_CLASS_ROW + c moves in class c;
// the building row has a model box.
enum : u8 {
    TEST_CLASS_ROW = UTYPE_APC,
    TEST_BUILDING_ROW = UTYPE_TANKER1,
    TEST_SHIP_BUILDING_ROW = UTYPE_CHEMFCT,
    TEST_SEA_ROW = UTYPE_DWNED_1
};

struct BoundaryTest : ::testing::Test {
    ScratchFolder root;
    // Tests change rows of the global unitInfo table, so the whole table is kept here and put back
    // in TearDown.
    UnitInfoType savedRows[UNIT_TYPE_COUNT];
    QmtObjectType buildingModel{};

    void SetUp() override
    {
        UseLoggedRoot(root);
        ASSERT_EQ(InitMem(MEM_SOFTWARE_POOL), 1);
        std::memcpy(savedRows, unitInfo, sizeof(unitInfo));
        for (int c = 0; c < MOVEMENT_CLASS_COUNT; c++)
            unitInfo[TEST_CLASS_ROW + c].movementClass = (u8)c;
        // The box is 800 wide in x and 1200 in y, centred on the building's position.
        buildingModel.minX = -400, buildingModel.maxX = 400;
        buildingModel.minY = -600, buildingModel.maxY = 600;
        // The casts give the braced list a single element type; with enumerators and plain numbers
        // mixed, the loop would not compile.
        for (int row : {(int)TEST_BUILDING_ROW, (int)TEST_SHIP_BUILDING_ROW, (int)UTYPE_UNUSED, 205, 206, 207, 117}) {
            unitInfo[row].category = CATEGORY_BUILDING;
            unitInfo[row].object = &buildingModel;
        }
        unitInfo[TEST_SEA_ROW].category = CATEGORY_SEA;
        unitInfo[TEST_SEA_ROW].object = &buildingModel;
        unitInfo[TEST_SHIP_BUILDING_ROW].flags = UNITFLAG_BRIDGE;
        MakeLevel(16, 16);
        ASSERT_EQ(InitUnitList(), 1);
    }
    // Everything a test may leave in the level or the route finder is freed before the blocks are
    // counted, so whatever remains is a leak. The unit table is put back before the assertion,
    // which returns from here when it fails.
    void TearDown() override
    {
        FreeFindVecRoute();
        FreeLevel(&level);
        std::memcpy(unitInfo, savedRows, sizeof(unitInfo));
        ASSERT_EQ(BlocksInUse(), 0) << "leaked pool blocks";
        ShutdownMem();
    }

    static void MakeLevel(i32 width, i32 height)
    {
        InitLevel(&level);
        level.width = width;
        level.height = height;
    }
    // The old level is freed first because MakeLevel initialises the record without releasing what
    // it held.
    static void MakeLevelOfSize(i32 size)
    {
        FreeLevel(&level);
        MakeLevel(size, size);
        InitUnitList();
    }
    static i32 BlocksInUse()
    {
        i32 used = 0;
        // memLastRecord is an index and not a count, so the loop includes it.
        for (i32 i = 0; i <= memLastRecord; i++)
            used += memRecords[i].used;
        return used;
    }

    // The corners must be in place before CalculateBoundaryEdges, which derives directions, cones,
    // lengths and the box from them. The polygon belongs to the level's list and is freed with it.
    static BoundaryListType* AddPolygon(int movementClass, const CornerList& corners)
    {
        BoundaryListType* polygon = AddBoundaryPolygon(level.boundaries[movementClass], (i32)corners.size());
        for (size_t i = 0; i < corners.size(); i++) {
            polygon->vertices[i].x = corners[i].first;
            polygon->vertices[i].y = corners[i].second;
        }
        CalculateBoundaryEdges(polygon);
        return polygon;
    }
    // The map's rectangle, open inside.
    static void Enclose(int movementClass)
    {
        // A tile is 1024 units wide, so the usual level of 16 tiles ends at 16384.
        float w = (float)level.width * 1024, h = (float)level.height * 1024;
        AddPolygon(movementClass, {{0, 0}, {w, 0}, {w, h}, {0, h}});
    }
    // An axis-aligned obstacle, open outside.
    static BoundaryListType* AddBlock(int movementClass, float x1, float y1, float x2, float y2)
    {
        // Edge 0 is the side at x1, edge 1 the one at y2, edge 2 the one at x2 and edge 3 the one
        // at y1. Tests that look at edge numbers rely on this order.
        return AddPolygon(movementClass, {{x1, y1}, {x1, y2}, {x2, y2}, {x2, y1}});
    }

    // A unit of the class's test row, outside the unit list.
    static UnitType Mover(int movementClass, i32 x = 0, i32 y = 0)
    {
        // The other fields start at zero, so waypoints is null and FreeRoute can be called on a
        // unit that never got a route.
        UnitType unit{};
        unit.type = (u8)(TEST_CLASS_ROW + movementClass);
        unit.x = x, unit.y = y;
        unit.waypointIndex = -1;
        return unit;
    }
    static UnitType* AddBuilding(i32 x, i32 y, i32 heading = 0, u8 type = TEST_BUILDING_ROW)
    {
        // The counter runs on through all tests of the process, so no two buildings share an id.
        static u32 guid = 0x5000;
        return AddUnit(guid++, type, 1, x, y, 0, 0, 0, heading);
    }
    static void FreeRoute(UnitType* unit)
    {
        if (unit->waypoints)
            FreeMem(unit->waypoints);
        unit->waypoints = nullptr;
        unit->waypointCount = 0;
    }
    static std::vector<std::pair<i32, i32>> Route(const UnitType& unit)
    {
        std::vector<std::pair<i32, i32>> points;
        for (i32 i = 0; i < unit.waypointCount; i++)
            points.push_back({unit.waypoints[i].x, unit.waypoints[i].y});
        return points;
    }

    // Takes pool records until none is left, then gives back the last
    // `spare` of them; the blocks are freed by ReleasePool.
    std::vector<void*> hogs;
    // Leaves room for exactly `spare` more records, which lets a test choose the allocation that
    // fails. The loop ends when AllocMem returns null.
    void ExhaustPool(int spare)
    {
        while (void* block = AllocMem(8, "hog", __FILE__, __LINE__))
            hogs.push_back(block);
        for (int i = 0; i < spare && !hogs.empty(); i++) {
            FreeMem(hogs.back());
            hogs.pop_back();
        }
    }
    // Call this before the test ends, or TearDown counts the held blocks as leaked.
    void ReleasePool()
    {
        for (void* block : hogs)
            FreeMem(block);
        hogs.clear();
    }

    std::string Log() const { return root.Read("debug.log"); }
    // Searches everything logged so far in the test, so a line from an earlier step matches as
    // well.
    bool Logged(const std::string& text) const { return Log().find(text) != std::string::npos; }
};
