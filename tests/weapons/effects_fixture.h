// An 8 x 8 level of flat ground, the local player's sight over all of it,
// unit-type rows with a small model box, and the effects' lists made.
#pragma once

#include "world/map_fixture.h"

#include "session/players.h"
#include "render/lscape.h"
#include "weapons/fragments.h"
#include "weapons/particles.h"
#include "world/fog.h"

#include <algorithm>

enum : u8 { TANK = 2, DESTROYER = 15, SUBMARINE = 18, AVENGER = 22, TROOPER = 25, TOWER = 38, SKIFF = 59 };
enum : u16 { FLAT_GROUND = 2000 };

struct EffectsTest : MapTest {
    QmtObjectType box = {};
    void SetUp() override
    {
        MapTest::SetUp();
        box.minX = -100, box.maxX = 100, box.minY = -200, box.maxY = 200;
        for (u8 type : {TANK, DESTROYER, SUBMARINE, AVENGER, TROOPER, TOWER, SKIFF})
            unitInfo[type].object = &box;
        level.width = level.height = 8;
        level.widthShift = 3;
        ASSERT_EQ(AllocLevelGrids(&level), 1);
        ASSERT_EQ(SetupLevel(&level), 1);
        std::fill(level.heights, level.heights + LevelVertexCount(), FLAT_GROUND);
        std::fill(level.baseHeights, level.baseHeights + LevelVertexCount(), FLAT_GROUND);
        SeeEverything(FOG_VISIBLE);
        localPlayer = 1;
        ASSERT_EQ(InitFragments(), 1);
        ASSERT_EQ(InitParticles(), 1);
    }
    void TearDown() override
    {
        FreeParticles();
        FreeFragments();
        MapTest::TearDown();
    }
    // A view along the y axis at the origin, the eye the distance away.
    static void LookAlongY(float distance)
    {
        float matrix[12] = {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0};
        std::copy(matrix, matrix + 12, viewMatrix);
        cameraDistance = distance;
        focalScale = 512.0f;
    }
    static void SeeEverything(u8 state) { std::fill(fogState, fogState + LevelVertexCount(), state); }
    static UnitType* Add(u32 guid, u8 type, i32 x, i32 y, u8 owner = 1)
    {
        return AddUnit(guid, type, owner, x, y, FLAT_GROUND, 0, 0, 0);
    }
};
