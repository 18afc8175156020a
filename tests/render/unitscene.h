// The landscape fixture's level and camera with the object store, unit
// types made of cubes, and display copies placed on the drawn ground.
#pragma once

#include "render/lsfixture.h"
#include "objfixture.h"
#include "queued.h"

#include "session/players.h"
#include "render/objdraw.h"
#include "render/qmt3d.h"
#include "unitinfo/unitinfo.h"
#include "world/fog.h"
#include "world/units.h"

#include <climits>
#include <cstring>
#include <string>
#include <vector>

// Tests build a scene in order: LoadCubes stores the models, Row ties a unit type to one by name,
// and Place adds units to the display list.
struct UnitSceneTest : LandscapeTest {
    void SetUp() override
    {
        LandscapeTest::SetUp();
        ASSERT_EQ(qmtInitObjects(), 1);
        localPlayer = 1;
        players[1].colourIndex = 1;
        players[2].colourIndex = 2;
        displayUnitCount = 0;
        QueueFrame();
        std::memset(fogState, FOG_VISIBLE, LevelVertexCount());
    }
    void TearDown() override
    {
        // Clears the pointers to models before the store that holds them is emptied below.
        for (UnitInfoType& info : unitInfo)
            info = {};
        displayUnitCount = 0;
        suppressTeamTextures = unitFaceOverride = 0;
        qmtDeleteAllObjects();
        qmtShutdownObjects();
        LandscapeTest::TearDown();
    }
    // Cubes of the given half sides, stored under their names.
    void LoadCubes(const std::vector<std::pair<std::string, i32>>& cubes)
    {
        // Each cube goes through a real model file and the normal loader, so the tests use objects
        // as the game would load them.
        std::vector<DemoModelType> models;
        for (const auto& cube : cubes)
            models.push_back(CubeModel(cube.first, "none", cube.second));
        std::vector<u8> file = MakeJpl(models);
        root.Write("data/units.jpl", std::string(file.begin(), file.end()));
        ASSERT_NE(LoadJPL("data\\units.jpl", ObjectStoreTest::Resolve), nullptr);
    }
    static void Row(u8 type, u8 category, const char* model)
    {
        // The model is looked up at once, so it must already be loaded. A null name gives the type
        // no object.
        unitInfo[type].category = category;
        unitInfo[type].maxhealth = 100;
        unitInfo[type].object = model ? qmtFindObject(model) : nullptr;
    }
    static UnitType* Place(u8 type, u8 owner, i32 x, i32 y, i32 z = GROUND + 100)
    {
        // Takes the next slot without a limit check. The pointer returned leads into the global
        // list, so a test can go on changing the unit after placing it.
        UnitType* unit = &displayUnits[displayUnitCount++];
        *unit = UnitType{};
        // The count has already gone up, so the first unit gets FIRST_UNIT_GUID + 1.
        unit->guid = FIRST_UNIT_GUID + (u32)displayUnitCount;
        unit->type = type, unit->owner = owner;
        unit->x = x, unit->y = y, unit->z = z;
        unit->hitPoints = 100;
        unit->info = &unitInfo[type];
        return unit;
    }
    void ResetQueue()
    {
        resetFaceQueue((u16)viewRect.left, (u16)viewRect.top, (u16)viewRect.right, (u16)viewRect.bottom);
    }
};
