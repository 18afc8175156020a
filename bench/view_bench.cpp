// The whole 3D view of one frame on the software device: the demo map at
// the widest view with 150 units of the demo kinds in sight (vehicles with
// turrets, aircraft, buildings and troop sprites, with their shadows), the
// faces drawn into a 486 x 480 back buffer, and the selection brackets.
// Aim: within 4 ms.
#include "game/cmdline.h"
#include "game/handover.h"
#include "game/mode.h"
#include "game/players.h"
#include "mkdata/demomodels.h"
#include "mkdata/mkdata.h"
#include "mkdata/texlibfiles.h"
#include "platform/datafile.h"
#include "platform/gametext.h"
#include "platform/mem.h"
#include "platform/qmt/qmtdraw.h"
#include "platform/vbk/vbkdisplay.h"
#include "render/brackets.h"
#include "render/engine.h"
#include "render/lscape.h"
#include "render/objload.h"
#include "render/qmt3d.h"
#include "render/raster/pelvane.h"
#include "render/texcache.h"
#include "render/unitdraw.h"
#include "ui/camera.h"
#include "unitinfo/unitinfo.h"
#include "world/heights.h"
#include "world/level.h"
#include "world/units.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

static const i32 VIEW_WIDTH = 486, VIEW_HEIGHT = 480, SCENE_UNITS = 150, GRID_COLUMNS = 15, SPACING = 420;
// The kinds the demo mission places, of every category.
static const u8 sceneTypes[] = {2, 0, 1, 49, 47, 48, 25, 26, 70, 71, 20, 65, 33, 38, 43, 83};

struct BusyScene {
    std::vector<u16> backBuffer = std::vector<u16>((size_t)VIEW_WIDTH * VIEW_HEIGHT);
    int ready = 0;

    // Everything is read at set-up, so the demo files go at once.
    BusyScene()
    {
        char folder[] = "/tmp/kestrune-view-XXXXXX";
        if (!mkdtemp(folder))
            return;
        ready = SetUp(folder);
        std::filesystem::remove_all(folder);
    }
    static int SetUp(const char* folder)
    {
        if (!InitMem(MEM_SOFTWARE_POOL))
            return 0;
        std::string root = folder;
        for (int (*write)(const std::string&) : {WriteDemoFolders, WriteDemoMaps, WriteDemoTileLibraries,
                                                 WriteDemoObjectTextures, WriteDemoObjectLibrary, WriteDemoGameText,
                                                 WriteDemoUnitRefs})
            if (!write(root))
                return 0;
        SetRootDirectory(folder);
        AutoDetectLanguage();
        screenBpp = 16;
        if (!LoadGameText() || !setupFaceQueue(4000, RASTERLIB_16BIT, 0) || !qmtInitObjects() || !LoadObjects())
            return 0;
        SetUnitInfoNames();
        InitUnitInfo();
        if (!InitUnitList() || !InitLevel(&level) || !LoadKRM("human\\hmiss01.krm") || !SetupLandscapeBuffers() ||
            !InitTileTextureCache())
            return 0;
        SetupComputerGamePlayers("Ann", "Ann", SIDE_HUMAN);
        LookAtMapCentre();
        PlaceUnits();
        return 1;
    }
    static void LookAtMapCentre()
    {
        viewRect = screenWindow = {0, 0, VIEW_WIDTH - 1, VIEW_HEIGHT - 1};
        viewWidth = VIEW_WIDTH, viewHeight = VIEW_HEIGHT;
        viewCentreX = VIEW_WIDTH / 2, viewCentreY = VIEW_HEIGHT / 2 - 1;
        cameraX = level.width * 512, cameraY = level.height * 512;
        cameraZ = GetTerrainHeight(&level, cameraX, cameraY);
        cameraZoom = 250, cameraPitch = 45.0f, cameraYaw = 0;
        pickedMapPoint = {cameraX, cameraY, cameraZ};
        framecount = 10;
    }
    // A grid of units round the view's centre, every tenth one selected.
    static void PlaceUnits()
    {
        displayUnitCount = 0;
        for (i32 i = 0; i < SCENE_UNITS; i++) {
            UnitType* unit = &displayUnits[displayUnitCount++];
            u8 type = sceneTypes[i % sizeof(sceneTypes)];
            InitUnit(unit, type, (u8)(1 + i % 2), cameraX + (i % GRID_COLUMNS - GRID_COLUMNS / 2) * SPACING,
                     cameraY + (i / GRID_COLUMNS - 4) * SPACING, 0, 0, 0, (i * 97) % 1440);
            unit->guid = FIRST_UNIT_GUID + (u32)i;
            unit->z = GetTerrainHeight(&level, unit->x, unit->y) + (unitInfo[type].category == CATEGORY_AIR ? 600 : 0);
            unit->selected = i % 10 == 0;
            unit->prev = unit->next = nullptr;
            unit->orderList = nullptr;
        }
    }
    void DrawFrame()
    {
        resetFaceQueue(0, 0, VIEW_WIDTH, VIEW_HEIGHT);
        UpdateLevelDisplay();
        DrawLandscape();
        DrawAllUnits();
        drawFaceQueue(backBuffer.data(), VIEW_WIDTH * 2);
        QmtClipType clip = {0, 0, VIEW_WIDTH - 1, VIEW_HEIGHT - 1};
        for (i32 i = 0; i < displayUnitCount; i++)
            if (displayUnits[i].selected)
                DrawSelectionBrackets(backBuffer.data(), VIEW_WIDTH * 2, &clip, &displayUnits[i]);
        framecount++;
    }
};

static void BM_BusyLevelView(benchmark::State& state)
{
    static BusyScene scene;
    if (!scene.ready) {
        state.SkipWithError("the demo scene could not be set up");
        return;
    }
    i32 drawn = 0;
    for (auto _ : state) {
        scene.DrawFrame();
        benchmark::DoNotOptimize(scene.backBuffer.data());
    }
    for (i32 i = 0; i < displayUnitCount; i++)
        drawn += displayUnits[i].screenBox[0] != 0x7FFFFFFF;
    state.counters["units drawn"] = drawn;
    state.counters["faces"] = (double)getFaceCount();
}
BENCHMARK(BM_BusyLevelView)->Unit(benchmark::kMillisecond);
