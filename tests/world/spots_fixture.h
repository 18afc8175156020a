// Units with models on a small level: the boundary tests' level and rows,
// with a tank, a troop, a ship, a submarine, a deck and mines that have
// boxes of their own.
#pragma once

#include "boundary_fixture.h"

#include "game/handover.h"
#include "world/units.h"
#include "session/players.h"
#include "world/boxgeom.h"

// Rows of the tests: the class rows 0 (heavy ground), 3 (large ship) and
// 5 (troop) get models, and these rows too.
enum : u8 {
    SPOT_TANK = TEST_CLASS_ROW + 0,
    SPOT_SHIP = TEST_CLASS_ROW + 3,
    SPOT_TROOP = TEST_CLASS_ROW + 5,
    SPOT_MINESWEEPER = 17,
    SPOT_SUBMARINE = 18,
    SPOT_SAPPER = 29,
    SPOT_DECK = UTYPE_BUNKER1,
    SPOT_FENCE = 205,
    SPOT_SEA_MINE = 206,
    SPOT_LAND_MINE = 207,
};

struct SpotTest : BoundaryTest {
    QmtObjectType tankModel{}, troopModel{}, deckModel{}, mineModel{}, fenceModel{};
    // x -3000..3000, z 0..200, y -200..200.
    float deckBoxes[6] = {-3000, 3000, 0, 200, -200, 200};

    void SetUp() override
    {
        BoundaryTest::SetUp();
        SetModel(&tankModel, -200, 200, -300, 300, 360);
        SetModel(&troopModel, -40, 40, -40, 40, 60);
        SetModel(&deckModel, -3000, 3000, -200, 200, 3100);
        SetModel(&mineModel, -50, 50, -50, 50, 70);
        SetModel(&fenceModel, -500, 500, -20, 20, 500);
        deckModel.subBoxCount = 1;
        deckModel.subBoxes = deckBoxes;
        SetRow(SPOT_TANK, CATEGORY_GROUND, &tankModel, MOVEMENT_HEAVY_GROUND);
        SetRow(SPOT_SAPPER, CATEGORY_GROUND, &tankModel, MOVEMENT_HEAVY_GROUND);
        SetRow(SPOT_SHIP, CATEGORY_SEA, &tankModel, MOVEMENT_SHIP);
        SetRow(SPOT_MINESWEEPER, CATEGORY_SEA, &tankModel, MOVEMENT_SHIP);
        SetRow(SPOT_SUBMARINE, CATEGORY_SEA, &tankModel, MOVEMENT_SHIP);
        SetRow(SPOT_TROOP, CATEGORY_TROOP, &troopModel, MOVEMENT_TROOP);
        SetRow(SPOT_DECK, CATEGORY_BUILDING, &deckModel, MOVEMENT_HEAVY_GROUND);
        unitInfo[SPOT_DECK].flags = UNITFLAG_BRIDGE;
        unitInfo[SPOT_DECK].maxspeed = 0;
        SetRow(SPOT_FENCE, CATEGORY_BUILDING, &fenceModel, MOVEMENT_HEAVY_GROUND);
        SetRow(SPOT_LAND_MINE, CATEGORY_BUILDING, &mineModel, MOVEMENT_HEAVY_GROUND);
        SetRow(SPOT_SEA_MINE, CATEGORY_BUILDING, &mineModel, MOVEMENT_SHIP);
        for (u8 row : {(u8)SPOT_FENCE, (u8)SPOT_LAND_MINE, (u8)SPOT_SEA_MINE, (u8)TEST_BUILDING_ROW})
            unitInfo[row].maxspeed = 0;
        std::memset(players, 0, sizeof(players));
        displayUnitCount = 0;
    }
    void TearDown() override
    {
        FreeUnitList();
        displayUnitCount = 0;
        BoundaryTest::TearDown();
    }
    static void SetModel(QmtObjectType* model, i32 minX, i32 maxX, i32 minY, i32 maxY, i32 planRadius)
    {
        model->minX = minX, model->maxX = maxX, model->minY = minY, model->maxY = maxY;
        model->planRadius = planRadius;
    }
    static void SetRow(u8 row, u8 category, QmtObjectType* model, u8 movementClass)
    {
        unitInfo[row].category = category;
        unitInfo[row].object = model;
        unitInfo[row].movementClass = movementClass;
        unitInfo[row].maxspeed = 10;
    }
    static UnitType* Place(u8 type, i32 x, i32 y, i32 heading = 0, u8 owner = 1)
    {
        static u32 guid = 0x7000;
        return AddUnit(guid++, type, owner, x, y, 0, 0, 0, heading);
    }
    // The live units as the window thread sees them after a hand-over.
    static void CopyToDisplay()
    {
        SnapshotDisplayState();
        PublishDisplayState();
    }
    static UnitType* DisplayCopyOf(const UnitType* unit) { return unit ? FindDisplayUnit(unit->guid) : nullptr; }
};
