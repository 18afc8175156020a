/*
 * Shows a still picture over the game while modalPanel is raised. LoadHelpScreen must run first;
 * RunHelpScreen then copies the picture to the back buffer until a closing key comes, frees it and
 * returns to the running mode.
 */
#include "ui/helpscreen.h"

#include "platform/dx_draw.h"
#include "platform/utils_surface.h"
#include "platform/vbk/vbksurface.h"
#include "session/globals.h"
#include "session/loadscreen.h"
#include "session/mode.h"
#include "ui/keys.h"

#include <cstdio>

enum : i32 { HELP_WIDTH = 486, HELP_HEIGHT = 480 };

HostSurfaceType* helpScreenSurface;

void LoadHelpScreen()
{
    modalPanel = 1;
    char name[64];
    std::snprintf(name, sizeof(name), "qdata\\%s\\helpscreen.bmp", languageName);
    helpScreenSurface = LoadPicture(name);
}

void FreeHelpScreen()
{
    if (helpScreenSurface) {
        releaseSurface(helpScreenSurface);
        helpScreenSurface = nullptr;
    }
    modalPanel = 0;
}

static int HelpScreenClosed()
{
    return keyState[VKEY_ESCAPE] == KEY_PRESSED ||
           (keyState[(u32)'H'] == KEY_PRESSED && keyState[VKEY_CONTROL] != KEY_UP);
}

void RunHelpScreen()
{
    // Without a picture the mode still runs and waits for a key.
    if (helpScreenSurface)
        BltOrCopy(helpScreenSurface, backBuffer, 0, 0, HELP_WIDTH, HELP_HEIGHT, 0, 0, HELP_WIDTH, HELP_HEIGHT, 0);
    if (!HelpScreenClosed())
        return;
    // Cleared so that the running mode does not take the same Escape as a call for the options
    // page.
    keyState[VKEY_ESCAPE] = keyState[(u32)'H'] = keyState[VKEY_CONTROL] = KEY_UP;
    FreeHelpScreen();
    gameMode = GAMEMODE_RUNNING;
}
