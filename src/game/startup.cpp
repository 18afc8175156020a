/*
 * Brings the program up through a table of steps, runs the message and game-mode loop, and takes
 * everything down again. WinMain calls SetupGame, which runs the table in order and undoes the
 * finished steps when a tested one fails. Afterwards each turn of the loop runs a pass of the game
 * modes, unless inactive or paused, and then drains the message queue. The loop ends on the quit
 * message, which ShutdownGame posts once the modules are down.
 */
#include "game/startup.h"

#include "frontend/menu.h"
#include "frontend/netpage.h"
#include "frontend/options.h"
#include "game/cmdline.h"
#include "platform/datafile.h"
#include "platform/vbk/vbkdebug.h"
#include "session/dx_play.h"
#include "game/gamesave.h"
#include "game/gamethread.h"
#include "session/globals.h"
#include "session/maplist.h"
#include "game/modeloop.h"
#include "game/record.h"
#include "game/window.h"
#include "host/dialogs.h"
#include "host/display.h"
#include "host/messages.h"
#include "platform/debug.h"
#include "platform/dx_draw.h"
#include "platform/dx_sound.h"
#include "platform/gametext.h"
#include "platform/mem.h"
#include "platform/utils.h"
#include "platform/vbk/vbkdisplay.h"
#include "platform/vbk/vbkmalloc.h"
#include "render/renddevs.h"
#include "staging/stagingdata.h"

#include <cstdio>

HostNamedMutexType* instanceMutex;
i32 programExitStatus;

// The steps of the table take no arguments, so SetupGame leaves its own here before the first one
// runs.
static const char* setupCommandLine;
static void* setupInstance;

static const char startupFailureText[] =
    "An error occurred while starting the game.  Please check your installation and setup.";

void GetBuildString(char* buffer, std::size_t size)
{
    std::snprintf(buffer, size, "Kestrune (Build %s)", "Jul 15 1998");
}

static int ComputeExeCrc()
{
    InitCrcTable();
    CalcExeCrc();
    return 1;
}

static int ReadCommandLine()
{
    return ProcessCommandLine(setupCommandLine);
}

// Given to InitDebug as a function, so that the count is read when it is called and not fixed at
// start-up.
static i32 GameFrame()
{
    return gframecount;
}

static int StartDebugLog()
{
    InitDebug(GameFrame);
    char banner[64];
    GetBuildString(banner, sizeof(banner));
    DebugPrintf("%s\n", banner);
    ReadSaveSlotNames();
    if (recordMode == RECORD_RECORD)
        DebugPrintf("Recording enabled to file '%s'...\n", recordFileName);
    else if (recordMode == RECORD_PLAYBACK)
        DebugPrintf("Playback enabled from file '%s'...\n", recordFileName);
    return 1;
}

static int MeasureCPU()
{
    // A speed of 0 counts as not measured; start-up goes on either way.
    cpuSpeed = GetCPUSpeed();
    if (cpuSpeed)
        DebugPrintf("CPU performance: %d MHz\n", cpuSpeed);
    else
        DebugPrintf("CPU performance undetermined\n");
    return 1;
}

static int OpenWindow()
{
    return InitWindows(setupInstance);
}

static int ReadGameText()
{
    DebugPrintf("Reading game text\n");
    return LoadGameText();
}

// The entry is empty when the text did not load: say what went wrong instead.
static void ReportGameTextFailure()
{
    const char* text = gameText[TEXTSTR_ERROR14];
    if (!text || !text[0])
        text = "The game text could not be read.";
    // This runs after the unwinding, when ShutdownWindows has already set mainWindow to null, so
    // the box has no owner window.
    HostMessageBox(mainWindow, text, "Kestrune/SetupGame()", HMB_OK | HMB_ICONSTOP);
}

static int ScanMaps()
{
    ScanMapFiles();
    return 1;
}

static const i32 defaultOptionValues[OPTION_COUNT] = {75, 75, 100, 50, 0, 50, 40};

// The folder of the program file: its path cut at the last separator.
static void SetRootToProgramFolder()
{
    char path[ROOT_DIRECTORY_SIZE];
    if (!HostGetProgramPath(path, sizeof(path)))
        path[0] = 0;
    char* separator = nullptr;
    // Both kinds of separator count and the last one wins: C:\Games/run.exe is cut to C:\Games. A
    // path without a separator is passed on whole.
    for (char* p = path; *p; p++)
        if (*p == '\\' || *p == '/')
            separator = p;
    if (separator)
        *separator = 0;
    SetRootDirectory(path);
}

int InitGlobals()
{
    SetRootToProgramFolder();
    SetGlobalDefaults();
    // English is in place before AutoDetectLanguage runs, so it stands if the detection changes
    // nothing.
    CopyString(languageName, "English", sizeof(languageName));
    languageIndex = LANGUAGE_ENGLISH;
    ClearMenuState();
    AutoDetectLanguage();
    for (int i = 0; i < OPTION_COUNT; i++)
        optionValues[i] = defaultOptionValues[i];
    networkGame = 2;
    InitNetworkNames();
    dbfSetDirectory(rootDirectory);
    return 1;
}

void ShutdownGlobals()
{
}

// The order matters, because unwinding walks this table backwards. ReadGameText and InitRendDevs
// have a shutdown but do not unwind themselves, so theirs runs only when a later step fails.
SetupStepType setupSteps[SETUP_STEP_COUNT] = {
    {InitGlobals, {ShutdownGlobals}, 1, 1, nullptr},
    {ComputeExeCrc, {}, 0, 0, nullptr},
    {ReadCommandLine, {}, 1, 0, nullptr},
    {StartDebugLog, {}, 0, 0, nullptr},
    {MeasureCPU, {}, 0, 0, nullptr},
    {OpenWindow, {ShutdownWindows}, 1, 1, nullptr},
    {ReadGameText, {FreeGameText}, 1, 0, ReportGameTextFailure},
    {InitDDraw, {ShutdownDDraw, ShutdownMem}, 1, 1, nullptr},
    {ScanMaps, {}, 0, 0, nullptr},
    {InitRendDevs, {ShutdownRendDevs}, 1, 0, nullptr},
    {InitDSound, {ShutdownDSound}, 1, 1, nullptr},
    {InitDPlay, {ShutdownDPlay}, 1, 1, nullptr},
    {InitDInput, {ShutdownDInput}, 1, 1, nullptr},
    {InitMainGame, {ShutdownMainGame}, 1, 1, nullptr},
};

// A step with fewer than two shutdowns has null slots, which are skipped.
static void CallShutdowns(const SetupStepType& step)
{
    for (void (*shutdown)() : step.shutdowns)
        if (shutdown)
            shutdown();
}

// If InitDSound fails, its own ShutdownDSound runs first, then ShutdownRendDevs, ShutdownDDraw,
// ShutdownMem, FreeGameText, ShutdownWindows and ShutdownGlobals. The failed step's afterUnwind
// comes last, when all of that is down.
static void Unwind(int failed)
{
    if (setupSteps[failed].unwindsItself)
        CallShutdowns(setupSteps[failed]);
    for (int i = failed - 1; i >= 0; i--)
        CallShutdowns(setupSteps[i]);
    if (setupSteps[failed].afterUnwind)
        setupSteps[failed].afterUnwind();
}

int SetupGame(void* instance, int showState, const char* commandLine)
{
    (void)showState;
    setupInstance = instance;
    setupCommandLine = commandLine;
    InitGameModes();
    InitSaveSlotHooks();
    for (int i = 0; i < SETUP_STEP_COUNT; i++) {
        int result = setupSteps[i].run();
        // Any result other than 1 fails a tested step. Only -1 is passed on as it is, so that
        // WinMain can leave without the error box; the rest become 0.
        if (setupSteps[i].tested && result != 1) {
            Unwind(i);
            return result == -1 ? -1 : 0;
        }
    }
    return 1;
}

struct ShutdownStepType {
    const char* line;
    void (*shutdown)();
};

// Runs in the reverse of the set-up order, so a module goes down before those that were started
// ahead of it.
static const ShutdownStepType shutdownSteps[] = {
    {"ShutdownMainGame...\n", ShutdownMainGame}, {"ShutdownDInput...\n", ShutdownDInput},
    {"ShutdownDPlay...\n", ShutdownDPlay},       {"ShutdownDSound...\n", ShutdownDSound},
    {"ShutdownDDraw...\n", ShutdownDDraw},       {"ShutdownMem...\n", ShutdownMem},
    {"ShutdownWindows...\n", ShutdownWindows},   {"ShutdownGlobals...\n", ShutdownGlobals},
};

static void FreeMapList(FileListType** list)
{
    FreeFileList(*list);
    *list = nullptr;
}

void ShutdownGame()
{
    gameMode = GAMEMODE_DEAD;
    SaveStagingArea();
    FreeMapList(&humanMapFiles);
    FreeMapList(&qornMapFiles);
    FreeMapList(&networkMapFiles);
    ReleaseOptionIcons();
    ShutdownSaveSlotHooks();
    for (const ShutdownStepType& step : shutdownSteps) {
        // Logged before the call, so that the last line in the log names the shutdown that was
        // running if one does not return.
        DebugPrintf("%s", step.line);
        step.shutdown();
    }
    // DrainMessages picks this message up and ends WinMain's loop. ReleaseProgram closes the debug
    // log only after that, so the lines above can still be printed.
    HostPostQuitMessage(programExitStatus);
}

// A paused game shows the window system's surface, so that a menu or a
// dialog over the display can be seen.
void SetAppPaused(int flag)
{
    if (flag && directDraw)
        HostFlipToGDISurface(directDraw);
    // While this is set, WinMain's loop runs no pass and waits for messages instead.
    appPaused = (u8)flag;
}

// Dispatches every waiting message; returns 1 with the exit code once the
// quit message arrives.
static int DrainMessages(int* exitCode)
{
    HostMessageType message;
    while (HostPeekMessage(&message)) {
        if (TranslateAccelerator(&message))
            continue;
        if (message.message == HMSG_QUIT) {
            *exitCode = (int)message.wParam;
            return 1;
        }
        // A deactivation taken from the queue is dropped here, so this loop dispatches only
        // activations to Activate.
        if (message.message == HMSG_ACTIVATEAPP && message.wParam == 0)
            continue;
        HostTranslateMessage(&message);
        HostDispatchMessage(&message);
    }
    return 0;
}

// One pass of the game modes. A pass that showed nothing waits for the
// next message, or a game frame's time, instead of starting the next at once.
static void RunIdlePass()
{
    u32 shown = HostShownFrameCount();
    IdleLoop();
    if (HostShownFrameCount() == shown)
        HostWaitMessageFor(GAME_FRAME_MS);
}

// Both ways out of WinMain end here, after their last use of the debug log.
static void ReleaseProgram()
{
    HostCloseNamedMutex(instanceMutex);
    instanceMutex = nullptr;
    ShutdownDebug();
    vbkCloseMallocMutex();
}

int WinMain(void* instance, void* previousInstance, const char* commandLine, int showState)
{
    (void)previousInstance;
    instanceMutex = HostCreateNamedMutex("KestruneInstanceMutex", 1);
    vbkInitMallocMutex();
    int result = SetupGame(instance, showState, commandLine);
    if (result != 1) {
        if (result == 0)
            HostMessageBox(mainWindow, startupFailureText, "Kestrune", HMB_OK | HMB_ICONSTOP);
        ReleaseProgram();
        // A failed start gives exit code 1; a cancelled one gives 0, as it is not an error.
        return result == 0 ? 1 : 0;
    }
    int exitCode = 0;
    for (;;) {
        // Paused, only a message can change anything: wait for one.
        if (!appActive || appPaused)
            HostWaitMessage();
        // Tested again after the wait: the message that ended it is dispatched by DrainMessages
        // below, and the next turn of the loop sees the new state.
        if (appActive && !appPaused)
            RunIdlePass();
        if (DrainMessages(&exitCode))
            break;
    }
    ReleaseProgram();
    return exitCode;
}
