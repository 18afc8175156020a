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
#include "render/engine.h"
#include "render/objload.h"
#include "render/texcache.h"
#include "world/level.h"
#include "platform/cdaudio.h"
#include "platform/debug.h"
#include "platform/utils.h"
#include "render/raster/pelvane.h"
#include "ui/input.h"
#include "ui/mouse.h"
#include "ui/sidebar.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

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
    appActive = 1;
    GetMouseSpeed(savedMouseSpeed);
    DebugPrintf("Mouse speed = %d,%d,%d\n", savedMouseSpeed[0], savedMouseSpeed[1], savedMouseSpeed[2]);
    return 1;
}

void ShutdownWindows()
{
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
    int gameOn = gameThreadAlive || gameMode == GAMEMODE_RUNNING || gameMode == GAMEMODE_ENDGAME;
    if (gameThreadAlive) {
        StopGameThread();
        WaitForGameThreadEnd();
    }
    if (gameOn)
        Idle_EndGame(1);
    gameMode = GAMEMODE_SHUTDOWN;
    EndRecordingMode();
    ShutdownGameModules();
}

static void Activate(u32 active)
{
    appActive = (u8)active;
    if (!appActive) {
        PauseCDaudio();
        return;
    }
    sidebarRedrawFrames = SIDEBAR_REDRAW_ON_ACTIVATE;
    // The staging area keeps its screen and its network session.
    if (gameMode == GAMEMODE_MAINMENU && menuPage != MENU_STAGING) {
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
        if (MouseHandler(message, wParam, lParam))
            return 1;
        return HostDefWindowProc(window, message, wParam, lParam);
    }
    switch (message) {
    case HMSG_DESTROY:
        DebugPrintf("received WM_DESTROY\n");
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

void CopySurfaceRect(HostSurfaceType* source, HostSurfaceType* dest, const HostRectType* sourceRect,
                     const HostRectType* destRect, int keyed)
{
    if (!source || !dest)
        return;
    u32 flags = HDDBLT_WAIT;
    if (keyed) {
        HostColourKeyType key = {rgb555 ? 0x7C1Fu : 0xF81Fu, 0};
        HostSetColourKey(source, HDDCKEY_SRCBLT, &key);
        flags |= HDDBLT_KEYSRC;
    }
    HostBlt(dest, destRect, source, sourceRect, flags, nullptr);
}

enum : u16 { IDD_COLOUR_SETTINGS = 122, IDC_FIRST_COLOUR_BAR = 1200, IDC_FIRST_COLOUR_LABEL = 1220 };
enum : i32 { COLOUR_SETTING_LEAST = 1, COLOUR_SETTING_MOST = 32, TEAM_PALETTES = 2 };

static u16 ColourBar(int i)
{
    return (u16)(IDC_FIRST_COLOUR_BAR + i);
}

static void ShowColourLabel(HostDialogType* dialog, int i)
{
    char label[8];
    std::snprintf(label, sizeof(label), "%02d", HostGetScrollPosition(dialog, ColourBar(i)));
    HostSetDialogItemText(dialog, (u16)(IDC_FIRST_COLOUR_LABEL + i), label);
}

// The terrain palette from settings 3 to 5 and the two sides' object
// palettes from 6 to 8 and 9 to 11, all toward the base colour of 12 to 14.
static void ApplyColourSettings()
{
    const i32* s = colourSettings;
    u8 red = (u8)(s[12] * 8 - 8), green = (u8)(s[13] * 8 - 8), blue = (u8)(s[14] * 8 - 8);
    if (tileShadeTable) {
        AdjustPaletteHSV(levelPalette, s[3], s[4], s[5], tileShadeTable, red, green, blue);
        fogColour = tileShadeTable[TILE_FULL_FOG * 256 + 255];
    }
    for (int p = 0; p < TEAM_PALETTES; p++)
        if (paletteUsed[p] && textureCLUTs[p])
            AdjustPaletteHSV(savedPalettes[p], s[6 + 3 * p], s[7 + 3 * p], s[8 + 3 * p], textureCLUTs[p], red, green,
                             blue);
    FlushTileTextureCache();
}

// The screen outside the box, from the freshly drawn back buffer.
static void CopyStripsAround(HostDialogType* dialog)
{
    if (!frontBuffer || !backBuffer)
        return;
    i32 x, y, width, height;
    HostGetDialogPosition(dialog, &x, &y);
    HostGetDialogSize(dialog, &width, &height);
    i32 right = std::min(screenWidth, x + width), bottom = std::min(screenHeight, y + height);
    x = std::max(0, x), y = std::max(0, y);
    const HostRectType strips[] = {
        {0, 0, screenWidth, y},
        {0, bottom, screenWidth, screenHeight},
        {0, y, x, bottom},
        {right, y, screenWidth, bottom},
    };
    for (const HostRectType& strip : strips)
        if (strip.right > strip.left && strip.bottom > strip.top)
            CopySurfaceRect(backBuffer, frontBuffer, &strip, &strip, 0);
}

static i32 ScrolledPosition(i32 position, u32 step, i32 thumb)
{
    switch (step) {
    case HSB_LINELEFT:
    case HSB_PAGELEFT:
        return position - 1;
    case HSB_LINERIGHT:
    case HSB_PAGERIGHT:
        return position + 1;
    case HSB_THUMBPOSITION:
        return thumb;
    default:
        return position;
    }
}

static void ColourScrolled(HostDialogType* dialog, u16 bar, u32 step, i32 thumb)
{
    int index = bar - IDC_FIRST_COLOUR_BAR;
    if (index < 0 || index >= COLOUR_SETTINGS)
        return;
    HostSetScrollPosition(dialog, bar, ScrolledPosition(HostGetScrollPosition(dialog, bar), step, thumb));
    ShowColourLabel(dialog, index);
    for (int i = 0; i < COLOUR_SETTINGS; i++)
        colourSettings[i] = HostGetScrollPosition(dialog, ColourBar(i));
    ApplyColourSettings();
    PlotLevelView();
    CopyStripsAround(dialog);
}

static void CentreInView(HostDialogType* dialog)
{
    i32 width, height;
    HostGetDialogSize(dialog, &width, &height);
    HostMoveDialog(dialog, (playAreaWidth - width) / 2, (screenHeight - height) / 2);
}

i32 ColourSettingsDlgProc(HostDialogType* dialog, u32 message, u32 wParam, i32 lParam)
{
    if (message == HMSG_INITDIALOG) {
        CentreInView(dialog);
        for (int i = 0; i < COLOUR_SETTINGS; i++) {
            HostSetScrollRange(dialog, ColourBar(i), COLOUR_SETTING_LEAST, COLOUR_SETTING_MOST);
            HostSetScrollPosition(dialog, ColourBar(i), colourSettings[i]);
            ShowColourLabel(dialog, i);
        }
        return 1;
    }
    if (message == HMSG_HSCROLL)
        ColourScrolled(dialog, (u16)lParam, wParam & 0xFFFF, (i32)(wParam >> 16));
    else if (message == HMSG_COMMAND && ((wParam & 0xFFFF) == HID_OK || (wParam & 0xFFFF) == HID_CANCEL))
        HostEndDialog(dialog, (i32)(wParam & 0xFFFF));
    return 0;
}

static const char* const colourBarNames[COLOUR_SETTINGS] = {
    "Setting 0",         "Setting 1",    "Setting 2",         "Terrain hue",  "Terrain saturation",
    "Terrain value",     "Team 1 hue",   "Team 1 saturation", "Team 1 value", "Team 2 hue",
    "Team 2 saturation", "Team 2 value", "Fog red",           "Fog green",    "Fog blue",
};

// Each setting's scroll bar with its value's label beside it.
static std::vector<HostControlTemplateType> ColourControls()
{
    std::vector<HostControlTemplateType> controls;
    for (int i = 0; i < COLOUR_SETTINGS; i++) {
        i16 top = (i16)(6 + 12 * i);
        controls.push_back({ColourBar(i), HCTRL_SCROLLBAR, 8, top, 120, 10, colourBarNames[i]});
        controls.push_back({(u16)(IDC_FIRST_COLOUR_LABEL + i), HCTRL_STATIC, 132, top, 16, 10, "01"});
    }
    controls.push_back({HID_OK, HCTRL_DEFPUSHBUTTON, 50, (i16)(10 + 12 * COLOUR_SETTINGS), 50, 14, "OK"});
    return controls;
}

void RunColourSettingsDialog()
{
    static const std::vector<HostControlTemplateType> controls = ColourControls();
    const HostDialogTemplateType dialog = {"Colour settings", 156, (i16)(30 + 12 * COLOUR_SETTINGS), controls.data(),
                                           (int)controls.size()};
    HostDialogBox(mainWindow, &dialog, ColourSettingsDlgProc);
}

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
    for (std::size_t i = 0; i < count; i++)
        text += std::string(i ? "\n" : "") + lines[i];
    return text;
}

i32 KeyHelpDlgProc(HostDialogType* dialog, u32 message, u32 wParam, i32 lParam)
{
    (void)lParam;
    if (message == HMSG_INITDIALOG) {
        HostCentreDialog(dialog);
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
    static const HostDialogTemplateType dialog = {"Keys", 212, 184, controls, 3};
    HostDialogBox(mainWindow, &dialog, KeyHelpDlgProc);
}
