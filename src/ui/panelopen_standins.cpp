// Stand-ins until the full-screen panels are built: the panel closes at
// once and the game goes on in the running mode.
#include "ui/panelopen.h"

#include "game/mode.h"
#include "platform/debug.h"
#include "ui/sidebar.h"

static void CloseAtOnce(const char* name, i32 tab)
{
    DebugPrintf("%s: not built yet, nothing done\n", name);
    gameMode = GAMEMODE_RUNNING;
    tabPressed[tab] = 0;
}

void OpenFSInfoPanel(u32 unitType)
{
    (void)unitType;
    CloseAtOnce("OpenFSInfoPanel", TAB_INFO);
}

void ShowFSMapPanel()
{
    CloseAtOnce("ShowFSMapPanel", TAB_MAP);
}

void OpenEMailPanel()
{
    CloseAtOnce("OpenEMailPanel", TAB_EMAIL);
}
