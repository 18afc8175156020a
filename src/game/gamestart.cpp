/*
 * Brings the game up behind its splash pictures and takes it down again, as the two modes at the
 * ends of the program's run. Idle_Startup readies the raster library and calls InitGame, which
 * starts the modules group by group and gives up at the first reported failure; the outcome
 * decides whether gameMode goes to the main menu or to shutdown. Idle_Shutdown ends the game
 * thread before closing what that thread uses, shows the closing pictures while the display is
 * still up, then takes down the modules, the network and the display state.
 */
#include "game/gamestart.h"

#include "ai/ai.h"
#include "frontend/menu.h"

#include "frontend/options.h"
#include "session/event.h"
#include "session/gamemsg.h"
#include "game/gamethread.h"
#include "game/handover.h"
#include "session/globals.h"
#include "session/loadscreen.h"
#include "session/mode.h"
#include "game/record.h"
#include "game/modes_game.h"
#include "game/startup.h"
#include "game/window.h"
#include "host/clock.h"
#include "host/dialogs.h"
#include "orders/actions.h"
#include "orders/hack.h"
#include "orders/units.h"
#include "platform/cdaudio.h"
#include "platform/debug.h"
#include "platform/dx_draw.h"
#include "platform/movie.h"
#include "platform/textstr.h"
#include "platform/gametext.h"
#include "platform/qmt/qmtpicture.h"
#include "platform/vbk/vbkdisplay.h"
#include "platform/vbk/vbksurface.h"
#include "render/anim.h"
#include "render/engine.h"
#include "render/qmt3d.h"
#include "render/renddevs.h"
#include "ui/cursor.h"
#include "ui/fsmap.h"
#include "ui/routetst.h"
#include "ui/viewparts.h"
#include "unitinfo/unitinfo.h"
#include "staging/stagingdata.h"
#include "weapons/fragments.h"
#include "weapons/weapons.h"
#include "world/sounds.h"

#include <cstdio>

enum : u32 {
    FIRST_PICTURE_MS = 3000,
    FIRST_PICTURE_SLEEP_MS = 100,
    CLOSING_PICTURE_MS = 1000,
    BUTTON_POLL_MS = 10,
};
enum : i32 { OPTION_APPLY_COUNT = 13, CLOSING_PICTURE_COUNT = 3, RENDER_DEVICE_AT_START = 2 };

// The program then shuts down, and ends with a failure status.
static void ShowStartupFailure()
{
    gameMode = GAMEMODE_SHUTDOWN;
    programExitStatus = 1;
    const char* text = gameText[TEXTSTR_ERR_GENERIC];
    HostMessageBox(mainWindow, text ? text : "", "Kestrune", HMB_OK | HMB_ICONSTOP);
}

// Returns 1 after a failure and 0 once the main menu is next. A partial start is not undone here
// but left to the shutdown mode.
u32 Idle_Startup(u32 entered)
{
    (void)entered;
    if (!SetupRasterLib()) {
        ShowStartupFailure();
        return 1;
    }
    DebugPrintf("Gamemode startup...\n");
    if (!InitGame()) {
        ShowStartupFailure();
        return 1;
    }
    DebugPrintf("Startup complete\n");
    gameMode = GAMEMODE_MAINMENU;
    return 0;
}

// Takes over the picture: it is released here, so the caller must not use it afterwards.
static void ShowSplash(HostSurfaceType* picture)
{
    ShowCentredSurface(picture, 640, 480);
    releaseSurface(picture);
}

static void WaitSince(u32 start, u32 milliseconds, u32 step)
{
    while (HostGetTicks() - start < milliseconds)
        HostSleep(step);
}

static void ClearScreen()
{
    // Cleared on both sides of the flip because the flip exchanges the pages; otherwise the last
    // splash would return with the next one.
    vbkFillSurface(backBuffer, 0, -1, 0, 0, 0);
    FlipScreen();
    vbkFillSurface(backBuffer, 0, -1, 0, 0, 0);
}

// The libraries, the object store, the first splash picture and the
// modules that come up behind it.
static int InitLibraries()
{
    framecount = 0;
    oddFrame = 0;
    ResetFrameRateMeter();
    InitModeHandlers();
    DebugPrintf("Primary initialisation complete\n");
    DebugPrintf("Starting event queue\n");
    if (!InitEvent())
        return 0;
    DebugPrintf("Pelvane build %s\n", "980108.1");
    DebugPrintf("vbk build %s\n", "980225.1");
    if (!qmtInit())
        return 0;
    DebugPrintf("qmt build %s\n", "980225.1");
    // Without its store, finding an object has nowhere to look.
    if (!qmtInitObjects())
        return 0;
    SelectRenderingDevice(RENDER_DEVICE_AT_START);
    return 1;
}

static int InitPanels()
{
    DebugPrintf("Initialising FSInfo\n");
    if (!InitFSInfo())
        return 0;
    DebugPrintf("Initialising FSMap\n");
    if (!InitFSMap())
        return 0;
    DebugPrintf("Initialising RouteTest\n");
    return InitRouteTest();
}

static int InitSimulationModules()
{
    DebugPrintf("Engine initialising\n");
    if (!SetupEngine() || !InitFragments())
        return 0;
    InitViewParts();
    DebugPrintf("Initialising weapon systems\n");
    if (!InitWeaponSystems())
        return 0;
    DebugPrintf("Initialising hacker sub-system\n");
    if (!InitHacking())
        return 0;
    InitActionNames();
    InitUnitActionHooks();
    InitAIUnitHooks();
    DebugPrintf("Initialising unit capabilities\n");
    InitUnitInfo();
    LoadSoundLibraries();
    DebugPrintf("Loading cursors\n");
    if (!LoadCursors(&mouse, "cursors"))
        return 0;
    mouse.cursorType = CURSOR_NONE;
    SetCursorType(&mouse, CURSOR_POINTER);
    for (i32 option = 0; option < OPTION_APPLY_COUNT; option++)
        ApplyOption(option);
    DebugPrintf("Initialising ambient sound...\n");
    InitAmbientSounds();
    return 1;
}

int InitGame()
{
    if (!InitLibraries())
        return 0;
    ShowCentredSurface(nullptr, 0, 0);
    HostShowCursor(0);
    ShowSplash(LoadPicture("data\\ubScreen.bmp"));
    u32 firstShown = HostGetTicks();
    InitStagingData();
    LoadStagingArea();
    if (cdAudio) {
        DebugPrintf("Initialising CD audio\n");
        InitCDaudio();
    }
    if (!InitPanels())
        return 0;
    SetUnitInfoNames();
    // Loaded ahead of the wait and the films so that it can be shown as soon as they end. No
    // return lies between here and ShowSplash, which releases it; an early exit added there would
    // have to release it too.
    HostSurfaceType* secondPicture = LoadPicture("data\\krScreen.bmp");
    // Waits just for what the loading has left of the three seconds: after 1200 ms of work about
    // 1800 ms remain, and after 3000 ms or more there is no wait. Sleeping in 100 ms steps, it may
    // run over by about a step.
    WaitSince(firstShown, FIRST_PICTURE_MS, FIRST_PICTURE_SLEEP_MS);
    PlaySmackFile("video\\ovk.dat");
    PlaySmackFile("video\\pvx.dat");
    ShowSplash(secondPicture);
    if (!InitSimulationModules())
        return 0;
    ClearScreen();
    return 1;
}

// The three panels go down in the reverse of their start, and the object store stays until the
// engine and the panels are gone, since InitLibraries brought it up before them.
void ShutdownGameSystems()
{
    FreeAmbientSounds();
    FreeSoundLibraries();
    FreeCursors();
    FreeUnitInfo();
    ShutdownEvent();
    ShutdownViewParts();
    FreeFragments();
    ShutdownEngine();
    ShutdownAIUnitHooks();
    ShutdownUnitActionHooks();
    ShutdownHacking();
    FreeWeaponSystems();
    FreeAnimatedComponents();
    ShutdownRouteTest();
    ShutdownFSMap();
    ShutdownFSInfo();
    CloseCDaudio();
    qmtShutdownObjects();
    FreeGameText();
}

void ShutdownGameModules()
{
    CloseMenu();
    ShutdownRendDevs();
    ShutdownGameSystems();
}

// Waits for a fresh press of the left button: one still held from the
// click that chose to quit does not count. Without a window system no
// one can click, and the picture is not waited for.
static void WaitForFreshClick()
{
    if (!HostHasWindowSystem())
        return;
    // A negative state means the button is down. The first loop lets a held button come up, the
    // second waits for it to go down again.
    while (HostGetAsyncKeyState(VKEY_LBUTTON) < 0)
        HostSleep(BUTTON_POLL_MS);
    while (HostGetAsyncKeyState(VKEY_LBUTTON) >= 0)
        HostSleep(BUTTON_POLL_MS);
}

static void ShowClosingPictures()
{
    for (i32 n = 1; n <= CLOSING_PICTURE_COUNT; n++) {
        char name[64];
        // With a languageName of english, the second round asks for data\english\DemoScreen2.bmp.
        // A picture that does not load is skipped together with its wait.
        std::snprintf(name, sizeof(name), "data\\%s\\DemoScreen%d.bmp", languageName, n);
        HostSurfaceType* picture = LoadPicture(name);
        if (!picture)
            continue;
        vbkBltSurface(backBuffer, picture, 0, 0);
        releaseSurface(picture);
        FlipScreen();
        // The picture stands for at least a second; a click that starts and ends within that
        // second does not count.
        WaitSince(HostGetTicks(), CLOSING_PICTURE_MS, 1);
        WaitForFreshClick();
    }
}

u32 Idle_Shutdown(u32 entered)
{
    (void)entered;
    DebugPrintf("Killing game thread...\n");
    // Waits for the thread's end, since its frames use the recording and the modules closed below.
    // In a network game EndGameThread also closes the session, which has to come before
    // ShutdownNetwork.
    StopGameThreadAndWait();
    DebugPrintf("Closing down game...\n");
    EndRecordingMode();
    ShowClosingPictures();
    ShutdownGameModules();
    ShutdownGame();
    ShutdownNetwork();
    ShutdownDisplayState();
    return 0;
}
