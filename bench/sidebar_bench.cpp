// One display frame of the sidebar in the demo mission: 100 selected units
// (the panel redrawn for them each frame), a full row of producing
// factories along the top of the play area, and a command centre's
// carousel turning with a hacker at work in it. Aim: under 0.3 ms, so the
// whole frame with the 4 ms view keeps its budget.
#include "demoscene.h"
#include "world/units.h"
#include "session/handover.h"
#include "session/mode.h"
#include "session/players.h"
#include "world/unitaction.h"
#include "world/unitparams.h"
#include "support/demoview.h"
#include "ui/selection.h"
#include "ui/sidebar.h"
#include "unitinfo/unitinfo.h"

#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {

enum : u8 { TANK = 2, GROUND_FACTORY = 34, COMMAND_CENTRE = 43, HACKER = 39 };
enum : i32 { SELECTED = 100, CARGO = 6 };
enum : u32 { FIRST_GUID = 0x70000000u };

struct SidebarScene {
    DemoViewType demo;
    int ready = 0;
    u32 centre = 0;

    SidebarScene()
    {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        ready = demo.Start(0);
        if (ready)
            AddUnits();
    }
    ~SidebarScene()
    {
        if (ready)
            demo.Stop();
    }
    static UnitType& Add(u32 guid, u8 type)
    {
        UnitType& unit = displayUnits[displayUnitCount++];
        unit = UnitType{};
        unit.guid = guid;
        unit.type = type;
        unit.owner = (u8)localPlayer;
        unit.hitPoints = 100;
        unit.info = &unitInfo[type];
        return unit;
    }
    void AddUnits()
    {
        u32 guid = FIRST_GUID;
        numSelectedUnits = 0;
        for (i32 i = 0; i < SELECTED; i++) {
            Add(guid, TANK);
            selectedUnits[numSelectedUnits++] = guid++;
        }
        for (i32 i = 0; i < PRODUCING_FACTORY_LIMIT; i++) {
            UnitType& factory = Add(guid++, GROUND_FACTORY);
            factory.action = ACTION_ORDER;
            SetUnitParam(&factory, 0, TANK);
            SetUnitParam(&factory, 1, i);
            SetUnitParam(&factory, 2, PRODUCING_FACTORY_LIMIT);
        }
        i32 centreIndex = displayUnitCount;
        centre = Add(guid++, COMMAND_CENTRE).guid;
        for (i32 slot = 0; slot < CARGO; slot++) {
            UnitType& hacker = Add(guid++, HACKER);
            hacker.action = ACTION_HACK;
            hacker.special[0] = slot, hacker.special[3] = slot * 15;
            displayUnits[centreIndex].cargo[slot] = hacker.guid;
        }
    }
};

SidebarScene& Scene()
{
    return HoldDemoScene<SidebarScene>();
}

void BM_SidebarFrame(benchmark::State& state)
{
    SidebarScene& scene = Scene();
    if (!scene.ready) {
        state.SkipWithError("the demo mission did not start");
        return;
    }
    gameMode = GAMEMODE_RUNNING;
    for (auto _ : state) {
        framecount++;
        ShowSelectedUnitPanel(scene.centre);
        ShowSelectedUnitPanel(0);
        displaySidebarEvents = 1;
        UpdateSidebar();
    }
    displaySidebarEvents = 0;
}
BENCHMARK(BM_SidebarFrame)->Unit(benchmark::kMicrosecond);

} // namespace
