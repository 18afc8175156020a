// A plain map written with the map writer and loaded, open ground for
// every class, with unit rows given boxes, speeds and turn rates, for
// units placed by hand and stepped frame by frame.
#pragma once

#include "world/map_fixture.h"

#include "session/gamemsg.h"
#include "game/gamethread.h"
#include "session/players.h"
#include "mkdata/mapfiles.h"
#include "orders/actions.h"
#include "orders/movement.h"
#include "orders/orderpolls.h"
#include "world/unitparams.h"
#include "world/boundary.h"
#include "world/collide.h"
#include "world/vecroute.h"

#include <string>
#include <vector>

// Indexes into unitInfo. SetUp writes box, speed, acceleration and turn rate into the row of each,
// and the numbers expected in the tests rest on those figures.
enum : u8 {
    APC = UTYPE_APC,
    JEEP = 1,
    TANK_TYPE = 2,
    FIELD_HOSPITAL = 11,
    SHIP_MINELAYER = 17,
    TROOPER_TYPE = 25,
    SAPPER = 29,
    HACKER = 32,
    HARBOUR_TYPE = 36,
    MACHINE_TANK = 49,
    MACHINE_TROOP = 70,
    BUNKER = UTYPE_SPYBASE,
    FENCE = 205,
};

struct MoverTest : MapTest {
    // unitInfo keeps pointers to these models, so they are members and last as long as the test
    // that uses them.
    QmtObjectType vehicleModel{}, troopModel{}, buildingModel{}, fenceModel{}, mineModel{};

    void SetUp() override
    {
        MapTest::SetUp();
        LoadPlainMap(32);
        SetModel(&vehicleModel, -200, 200, -300, 300);
        SetModel(&troopModel, -40, 40, -40, 40);
        SetModel(&buildingModel, -600, 600, -600, 600);
        SetModel(&fenceModel, -500, 500, -20, 20);
        SetModel(&mineModel, -50, 50, -50, 50);
        // Speeds are units a frame and turn rates quarter degrees a frame: a vehicle gains 4 a
        // frame up to 40 and turns by 30, which is 7.5 degrees.
        for (u8 type : std::initializer_list<u8>{APC, JEEP, TANK_TYPE, FIELD_HOSPITAL, SAPPER, MACHINE_TANK})
            Mover(type, &vehicleModel, MOVEMENT_HEAVY_GROUND, 40, 4, 30);
        Mover(SHIP_MINELAYER, &vehicleModel, MOVEMENT_SHIP, 40, 4, 30);
        for (u8 type : std::initializer_list<u8>{TROOPER_TYPE, HACKER, MACHINE_TROOP})
            Mover(type, &troopModel, MOVEMENT_TROOP, 20, 4, 40);
        for (u8 type : std::initializer_list<u8>{HARBOUR_TYPE, BUNKER, (u8)UTYPE_UNUSED, (u8)UTYPE_COMCTR})
            Mover(type, &buildingModel, MOVEMENT_HEAVY_GROUND, 0, 0, 0);
        Mover(FENCE, &fenceModel, MOVEMENT_HEAVY_GROUND, 0, 0, 0);
        Mover(UTYPE_LANDMINE, &mineModel, MOVEMENT_HEAVY_GROUND, 0, 0, 0);
        Mover(UTYPE_SEAMINE, &mineModel, MOVEMENT_SHIP, 0, 0, 0);
        unitInfo[APC].cancontain = 6;
        unitInfo[BUNKER].cancontain = 4;
        for (PlayerType& player : players)
            player.resources = 10000;
        gframecount = 0;
        gameMessageOutboxCount = 0;
        ASSERT_EQ(InitFindVecRoute(), 1);
    }
    void TearDown() override
    {
        // Units and route data go before the base fixture takes down the map they were made for.
        FreeUnitList();
        FreeFindVecRoute();
        MapTest::TearDown();
    }
    void LoadPlainMap(u16 size)
    {
        // Frees the level and the units first, so a test may call this again after SetUp for a map
        // of another size.
        FreeLevel(&level);
        FreeUnitList();
        StartLevel();
        WriteMap("maps/test/plain.krm", MakeKrm("Plain", size, size, TERRAIN_LOWLANDS, PlainSections(size, size)));
        ASSERT_EQ(LoadKRM("test\\plain.krm"), 1) << debugger.Joined();
    }
    static void SetModel(QmtObjectType* model, i32 minX, i32 maxX, i32 minY, i32 maxY)
    {
        model->minX = minX, model->maxX = maxX, model->minY = minY, model->maxY = maxY;
        model->minZ = 0, model->maxZ = 100;
        // Whole numbers throughout: the vehicle box gives 300 x 3 / 2 = 450, the trooper's 60.
        model->planRadius = std::max(maxX, maxY) * 3 / 2;
    }
    static void Mover(u8 type, QmtObjectType* model, u8 movementClass, u32 speed, u16 acceleration, u16 turnRate)
    {
        unitInfo[type].object = model;
        unitInfo[type].movementClass = movementClass;
        unitInfo[type].maxspeed = speed;
        unitInfo[type].acceleration = acceleration;
        unitInfo[type].turnrate = turnRate;
        // Health is filled in only where the row has none, so a value set earlier stays.
        if (!unitInfo[type].maxhealth)
            unitInfo[type].maxhealth = 100;
    }
    static UnitType* Place(u8 type, i32 x, i32 y, u8 owner = 1, i32 heading = 0)
    {
        // The counter is static and runs on from test to test, so no guid comes back. A test that
        // needs a particular guid writes it into the unit afterwards.
        static u32 guid = 0x40001000;
        UnitType* unit = AddUnit(guid++, type, owner, x, y, 0, 0, 0, heading);
        unit->z = 0;
        return unit;
    }
    // Runs the unit's move step and its order's step for a frame.
    static i32 Frame(UnitType* unit, void (*poll)(UnitType*, i32) = nullptr)
    {
        // The order's step gets the move's result of the same frame, and the frame number grows
        // last, so both steps see the same number.
        i32 arrived = MoveUnitStep(unit);
        if (poll)
            poll(unit, arrived);
        gframecount++;
        return arrived;
    }
    // Frames until the move step reports arrival; -1 when it does not
    // within the limit.
    static int FramesToArrive(UnitType* unit, int limit)
    {
        // Counts from 0: a unit that arrives in its first frame gives 0, so a result above 0 shows
        // that it took longer. FramesToFinish returns the number of frames run, one more for the
        // same frame.
        for (int frame = 0; frame < limit; frame++)
            if (Frame(unit) == 1)
                return frame;
        return -1;
    }
    // Frames of the order's step until the action ends; -1 past the limit.
    static int FramesToFinish(UnitType* unit, void (*poll)(UnitType*, i32), int limit)
    {
        for (int frame = 0; frame < limit; frame++) {
            Frame(unit, poll);
            if (unit->action == 0)
                return frame + 1;
        }
        return -1;
    }
    static BoundaryListType* AddBlock(int movementClass, float x1, float y1, float x2, float y2)
    {
        BoundaryListType* polygon = AddBoundaryPolygon(level.boundaries[movementClass], 4);
        // The corners go round the rectangle in order, and the edges are worked out only once all
        // four vertices are set.
        const float corners[4][2] = {{x1, y1}, {x1, y2}, {x2, y2}, {x2, y1}};
        for (int i = 0; i < 4; i++)
            polygon->vertices[i].x = corners[i][0], polygon->vertices[i].y = corners[i][1];
        CalculateBoundaryEdges(polygon);
        return polygon;
    }
    // data[0] of a move message carries the guid of the unit that is to move.
    static int OutboxHasMove(u32 guid)
    {
        for (int i = 0; i < gameMessageOutboxCount; i++)
            if (gameMessageOutbox[i].id == KRMSG_MOVE && gameMessageOutbox[i].data[0] == guid)
                return 1;
        return 0;
    }
};
