// Stand-in bodies for functions and state that the modules named by these
// headers declare, until those modules are built. The set-up and release
// stand-ins log what they stand in for; none does anything else, and each
// succeeds. Each goes from here when its module lands.
#include "frontend/menu.h"
#include "orders/hack.h"
#include "orders/units.h"
#include "game/window.h"
#include "ui/console.h"
#include "ui/fsmap.h"
#include "ui/routetst.h"
#include "ui/sidebar.h"
#include "world/boundary.h"
#include "world/level.h"
#include "world/units.h"

#include "platform/debug.h"
#include "platform/mem.h"
#include "unitinfo/unitinfo.h"
#include "weapons/weapons.h"
#include "platform/vbk/vbkdisplay.h"

#include <algorithm>
#include <cstddef>

static void LogStandIn(const char* name)
{
    DebugPrintf("%s: not built yet, nothing done\n", name);
}

int InitFSInfo()
{
    LogStandIn("InitFSInfo");
    return 1;
}

int InitFSMap()
{
    LogStandIn("InitFSMap");
    return 1;
}

int InitRouteTest()
{
    LogStandIn("InitRouteTest");
    return 1;
}

void ShutdownFSInfo()
{
    LogStandIn("ShutdownFSInfo");
}

void ShutdownFSMap()
{
    LogStandIn("ShutdownFSMap");
}

void ShutdownRouteTest()
{
    LogStandIn("ShutdownRouteTest");
}

StatusVariableType statusVariables[STATUS_VARIABLE_COUNT];
i32 statusVariableCount;

void RegisterStatusVariables()
{
    LogStandIn("RegisterStatusVariables");
}

int InitHacking()
{
    LogStandIn("InitHacking");
    return 1;
}

void ShutdownHacking()
{
    LogStandIn("ShutdownHacking");
}

// No global effect starts; the request is logged.
GlobalEffectType* AddGlobalEffect(i32 kind, i32 a1, i32 a2, i32 a3, i32 a4, i32 a5)
{
    DebugPrintf("AddGlobalEffect: Effect %d (%d, %d, %d, %d, %d) is not started: global effects are not built yet\n",
                kind, a1, a2, a3, a4, a5);
    return nullptr;
}

void RunColourSettingsDialog()
{
    LogStandIn("RunColourSettingsDialog");
}
