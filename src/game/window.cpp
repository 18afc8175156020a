#include "game/window.h"

#include "game/globals.h"
#include "game/mode.h"
#include "game/startup.h"
#include "platform/debug.h"

HostWindowType* mainWindow;
u8 appActive;
const HostAcceleratorType* accelerators;
int acceleratorCount;

// The least of the window procedure until the window module is built:
// activation, the hidden pointer, Alt+F4 swallowed, the menu loop pausing
// the game, and closing and destroying the window.
static i32 WindowProc(HostWindowType* window, u32 message, u32 wParam, i32 lParam)
{
    switch (message) {
    case HMSG_ACTIVATEAPP:
        appActive = (u8)wParam;
        break;
    case HMSG_SETCURSOR:
        if (appActive && !appPaused) {
            HostShowCursor(0);
            return 1;
        }
        break;
    case HMSG_SYSCOMMAND:
        if ((wParam & 0xFFF0) == HSC_CLOSE)
            return 0;
        break;
    case HMSG_ENTERMENULOOP:
        SetAppPaused(1);
        break;
    case HMSG_EXITMENULOOP:
        SetAppPaused(0);
        break;
    case HMSG_CLOSE:
        DebugPrintf("received WM_CLOSE\n");
        gameMode = GAMEMODE_SHUTDOWN;
        break;
    case HMSG_DESTROY:
        DebugPrintf("received WM_DESTROY\n");
        mainWindow = nullptr;
        ShutdownGame();
        break;
    default:
        break;
    }
    return HostDefWindowProc(window, message, wParam, lParam);
}

int InitWindows(void* instance)
{
    (void)instance;
    mainWindow = HostCreateWindow("Kestrune", 640, 480, WindowProc);
    if (!mainWindow) {
        DebugPrintf("InitWindows: Could not create the window\n");
        return 0;
    }
    HostShowCursor(0);
    return 1;
}

void ShutdownWindows()
{
    HostShutdownMessages();
    mainWindow = nullptr;
}
