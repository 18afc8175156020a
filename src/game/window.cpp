/*
 * Creates the application window, turns its messages into actions of the program, and removes it
 * again. AppWndProc is the hub: it passes mouse and key messages to the input code, and keeps
 * appActive and appPaused, which decide whether WinMain's loop runs the game. Closing takes two
 * stages, CloseGame while the window still exists and ShutdownGame when it is destroyed.
 * InitWindows saves the mouse speed and ShutdownWindows puts it back, so the two belong together.
 * The key help is a separate dialog, filled from two parallel lists.
 */
#include "game/window.h"

#include "frontend/menu.h"
#include "game/gamestart.h"
#include "game/gamethread.h"
#include "session/globals.h"
#include "session/mode.h"
#include "game/modes_game.h"
#include "game/record.h"
#include "game/startup.h"
#include "host/clock.h"
#include "host/dialogs.h"
#include "platform/vbk/vbkdisplay.h"
#include "platform/cdaudio.h"
#include "platform/debug.h"
#include "ui/input.h"
#include "ui/mouse.h"
#include "ui/sidebar.h"

#include <iterator>
#include <string>

void* appInstance;
HostFontType* windowFont;
u8 savedSystemPalette[PALETTE_COLOURS * 4];
i32 savedMouseSpeed[MOUSE_SPEED_VALUES];

enum : int { SIDEBAR_REDRAW_ON_ACTIVATE = 3, FIRST_MENU_PAGE = 1 };

void GetMouseSpeed(i32 speed[MOUSE_SPEED_VALUES])
{
    HostGetMouseSpeed(speed);
}

void SetMouseSpeed(const i32 speed[MOUSE_SPEED_VALUES])
{
    HostSetMouseSpeed(speed);
}

int InitWindows(void* instance)
{
    appInstance = instance;
    // Cleared first, because a failed window creation is unwound through ShutdownWindows, which
    // deletes whatever font it finds here.
    windowFont = nullptr;
    // The program has no menu and no accelerator table.
    accelerators = nullptr;
    acceleratorCount = 0;
    // The window shows the display, so it has the display's own size.
    mainWindow = HostCreateWindow("Kestrune", 640, 480, AppWndProc);
    if (!mainWindow) {
        DebugPrintf("CreateWindowEx failed\n");
        return 0;
    }
    DebugPrintf("Display is %dbpp\n", HostGetScreenDepth());
    // A true-colour display has no system palette: the saved one stays black.
    windowFont = HostCreateFont(14, 400, HFONT_VARIABLE_PITCH, "Arial");
    // Set by hand, so that WinMain's loop can run passes without waiting for an activation
    // message.
    appActive = 1;
    GetMouseSpeed(savedMouseSpeed);
    DebugPrintf("Mouse speed = %d,%d,%d\n", savedMouseSpeed[0], savedMouseSpeed[1], savedMouseSpeed[2]);
    return 1;
}

void ShutdownWindows()
{
    // The pointer is cleared after the deletion, so a second call does not delete the font twice.
    if (windowFont) {
        HostDeleteFont(windowFont);
        windowFont = nullptr;
    }
    SetMouseSpeed(savedMouseSpeed);
    HostShutdownMessages();
    mainWindow = nullptr;
}

static void ToggleSwitch(u8* renderSwitch)
{
    *renderSwitch = !*renderSwitch;
}

void HandleMenuCommand(u32 command)
{
    switch (command) {
    case MENU_GOURAUD:
        ToggleSwitch(&gouraud);
        break;
    case MENU_WIREFRAME:
        ToggleSwitch(&wireframe);
        break;
    case MENU_TEXTURES:
        ToggleSwitch(&textures);
        break;
    case MENU_EXIT:
        // Only the mode changes here; the window is left alone.
        gameMode = GAMEMODE_SHUTDOWN;
        break;
    default:
        // The About box has no dialog in the program's resources.
        break;
    }
}

// Closing ends a game in progress first, whatever screen it shows, and
// takes the game's own modules down before the window goes. A game that
// ended before its battle (a cancelled briefing) still holds its level.
static void CloseGame()
{
    DebugPrintf("received WM_CLOSE\n");
    // Decided before the thread is stopped, since gameThreadAlive may no longer hold afterwards.
    int gameOn = gameThreadAlive || gameMode == GAMEMODE_RUNNING || gameMode == GAMEMODE_ENDGAME;
    if (gameThreadAlive) {
        StopGameThread();
        // The thread has to be finished before Idle_EndGame and ShutdownGameModules take down what
        // it may still be using.
        WaitForGameThreadEnd();
    }
    if (gameOn)
        Idle_EndGame(1);
    // Set after Idle_EndGame, so that it replaces any mode left by the ending of the game.
    gameMode = GAMEMODE_SHUTDOWN;
    EndRecordingMode();
    ShutdownGameModules();
}

static void Activate(u32 active)
{
    appActive = (u8)active;
    // Losing the focus pauses the music and does nothing more; the rest of this function is for
    // coming back.
    if (!appActive) {
        PauseCDaudio();
        return;
    }
    sidebarRedrawFrames = SIDEBAR_REDRAW_ON_ACTIVATE;
    // The staging area keeps its screen and its network session.
    if (gameMode == GAMEMODE_MAINMENU && menuPage != MENU_STAGING) {
        // The main menu starts over from its first page, and a change to another mode that was
        // waiting in menuNextMode is dropped.
        menuFrame = -1;
        menuPage = FIRST_MENU_PAGE;
        menuNextMode = GAMEMODE_MAINMENU;
    }
}

static int IsMouseMessage(u32 message)
{
    switch (message) {
    case HMSG_MOUSEMOVE:
    case HMSG_LBUTTONDOWN:
    case HMSG_LBUTTONUP:
    case HMSG_RBUTTONDOWN:
    case HMSG_RBUTTONUP:
    case HMSG_MBUTTONDOWN:
    case HMSG_MBUTTONUP:
        return 1;
    default:
        return 0;
    }
}

i32 AppWndProc(HostWindowType* window, u32 message, u32 wParam, i32 lParam)
{
    if (IsMouseMessage(message)) {
        // A nonzero result means the handler used the message; otherwise it gets the default
        // treatment.
        if (MouseHandler(message, wParam, lParam))
            return 1;
        return HostDefWindowProc(window, message, wParam, lParam);
    }
    switch (message) {
    case HMSG_DESTROY:
        DebugPrintf("received WM_DESTROY\n");
        // Cleared before ShutdownGame, so that the shutdowns it runs do not use a window that is
        // being destroyed.
        mainWindow = nullptr;
        ShutdownGame();
        break;
    case HMSG_MOVE:
    case HMSG_SIZE:
        return 0;
    case HMSG_CLOSE:
        CloseGame();
        break;
    case HMSG_ACTIVATEAPP:
        Activate(wParam);
        break;
    case HMSG_SETCURSOR:
        // The system cursor is hidden only while the game runs; inactive or paused, the default
        // handling shows it as usual.
        if (appActive && !appPaused) {
            HostShowCursor(0);
            return 1;
        }
        break;
    case HMSG_KEYDOWN:
    case HMSG_KEYUP:
        if (UpdateKeyState(message, wParam, lParam))
            return 0;
        break;
    case HMSG_CHAR:
        PushKey(wParam);
        break;
    case HMSG_COMMAND:
        HandleMenuCommand(wParam & 0xFFFF);
        return 0;
    case HMSG_SYSCOMMAND:
        // The window system uses the low four bits of a system command itself, so they are masked
        // off before the comparison. A close command is swallowed here and does not reach the
        // default handling.
        if ((wParam & 0xFFF0) == HSC_CLOSE)
            return 0;
        break;
    case HMSG_ENTERMENULOOP:
        SetAppPaused(1);
        break;
    case HMSG_EXITMENULOOP:
        SetAppPaused(0);
        break;
    case HMSG_CDNOTIFY:
        // Ignored while inactive, because Activate has paused the music and playing here would
        // start it again.
        if (appActive) {
            DebugPrintf("CD audio MM_MCINOTIFY message received\n");
            PlayCDaudio(-1);
        }
        break;
    default:
        break;
    }
    return HostDefWindowProc(window, message, wParam, lParam);
}

// Entry n here belongs to entry n of helpFunctions. The two lists are shown side by side, so a key
// added to one needs its line in the other.
static const char* const helpKeys[] = {
    "Numpad 14789632", "Numpad / *", "R", "Numpad + -", "PgUp PgDwn", "+ -", "F5-F9", "Home", "< >", "/", "U",
    "SPACE",           "1-9",        "G", "Ctrl+B",     "F",          "V",
};
static const char* const helpFunctions[] = {
    "Pan view",
    "Rotate view",
    "Reset view rotation",
    "Zoom view",
    "Alter view angle",
    "Change screen size",
    "Map markers",
    "Center on current unit",
    "Toggle through units",
    "Toggle units under attack",
    "Select units on screen",
    "Clear unit selection",
    "Unit group markers",
    "Adjust color settings",
    "Break to debugger",
    "Reset average frame rate",
    "Simulate 320x240 screen size",
};

enum : u16 { IDC_HELP_KEYS = 1240, IDC_HELP_FUNCTIONS = 1241 };

static std::string JoinLines(const char* const* lines, std::size_t count)
{
    std::string text;
    // The line break goes before every entry but the first, so the text does not end in an empty
    // line: "R" and "U" give "R\nU".
    for (std::size_t i = 0; i < count; i++)
        text += std::string(i ? "\n" : "") + lines[i];
    return text;
}

i32 KeyHelpDlgProc(HostDialogType* dialog, u32 message, u32 wParam, i32 lParam)
{
    (void)lParam;
    if (message == HMSG_INITDIALOG) {
        HostCentreDialog(dialog);
        // The template leaves both columns empty; they get their text here, before the dialog is
        // first used.
        HostSetDialogItemText(dialog, IDC_HELP_KEYS, JoinLines(helpKeys, std::size(helpKeys)).c_str());
        HostSetDialogItemText(dialog, IDC_HELP_FUNCTIONS, JoinLines(helpFunctions, std::size(helpFunctions)).c_str());
        return 1;
    }
    if (message == HMSG_COMMAND && (wParam & 0xFFFF) == HID_OK)
        HostEndDialog(dialog, HID_OK);
    return 0;
}

void ShowKeyHelp()
{
    static const HostControlTemplateType controls[] = {
        {IDC_HELP_KEYS, HCTRL_STATIC, 8, 8, 70, 150, ""},
        {IDC_HELP_FUNCTIONS, HCTRL_STATIC, 84, 8, 120, 150, ""},
        {HID_OK, HCTRL_DEFPUSHBUTTON, 80, 164, 50, 14, "OK"},
    };
    // The last value is the number of entries in controls and has to change with them.
    static const HostDialogTemplateType dialog = {"Keys", 212, 184, controls, 3};
    HostDialogBox(mainWindow, &dialog, KeyHelpDlgProc);
}
