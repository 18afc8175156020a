/*
 * Shows the save slots on a panel over the menu backdrop and turns presses into selecting, loading
 * or deleting one. Frame 0 loads the panel and paints the slot names into it, so later frames only
 * copy it to the back buffer and frame the chosen row. Drawing and presses share selectedSlot:
 * PressSlotList sets it, and the load and delete steps act on it. ExitLoadPage releases the panel,
 * which the next frame 0 loads again.
 */
#include "frontend/loadpage.h"

#include "frontend/menu.h"
#include "frontend/missionpage.h"
#include "session/campaign.h"
#include "session/globals.h"
#include "session/mode.h"
#include "session/players.h"
#include "session/saveslots.h"
#include "host/clock.h"
#include "host/messages.h"
#include "platform/debug.h"
#include "platform/pfont.h"
#include "platform/utils_surface.h"
#include "platform/vbk/vbkdisplay.h"
#include "platform/vbk/vbksurface.h"
#include "ui/keys.h"

#include <cstdio>
#include <cstring>

HostSurfaceType* loadPanelSurface;
i32 selectedSlot = -1;
u32 lastSlotClickTime;

// Panel coordinates; the hit areas' bounds are inclusive.
enum : i32 {
    PANEL_WIDTH = 320,
    PANEL_HEIGHT = 380,
    LIST_LEFT = 6,
    LIST_TOP = 36,
    LIST_RIGHT = 314,
    LIST_BOTTOM = 324,
    ROW_HEIGHT = 18,
    NAME_LEFT = 12,
    NAME_TOP = 39,
    BACK_RIGHT = 157,
    DELETE_LEFT = 163,
    BUTTONS_TOP = 330,
    BUTTONS_BOTTOM = 350,
    LOAD_TOP = 356,
    LOAD_BOTTOM = 376,
    CHEAT_LEVEL = 15,
    MOUSE_LEFT_DOWN = 0x201,
};
enum : u32 { DOUBLE_CLICK_MS = 600, KEY_H = 'H', KEY_Q = 'Q' };

static void PrintSlotNames()
{
    if (!loadPanelSurface)
        return;
    // Clears the list first, because the names are painted into the panel itself and a deleted one
    // would otherwise stay visible.
    vbkFillSurface(loadPanelSurface, 0, LIST_LEFT, LIST_TOP, LIST_RIGHT, LIST_BOTTOM);
    if (!menuSmallFont)
        return;
    for (i32 i = 0; i < SAVE_SLOT_COUNT; i++)
        PFontPrintfSurface(menuSmallFont, loadPanelSurface, NAME_LEFT, NAME_TOP + ROW_HEIGHT * i, saveSlotNames[i], -1);
}

static void SetUpLoadPage()
{
    char name[64];
    std::snprintf(name, sizeof(name), "qdata\\%s\\loadpan.bmp", languageName);
    if (!loadPanelSurface)
        loadPanelSurface = LoadSurface(name, 0, 0, nullptr, 0);
    LoadMenuSmallFont();
    PrintSlotNames();
    selectedSlot = -1;
}

// The chosen row framed in red, two pixels wide.
static void DrawSelectedSlot()
{
    i32 s = selectedSlot;
    if (s < 0)
        return;
    i32 left = LOAD_PANEL_LEFT, top = LOAD_PANEL_TOP + ROW_HEIGHT * s;
    // The frame is a red bar whose inside is then covered with the panel's own pixels. For slot 2
    // top is 85, the bar runs from 121 to 139 and the copy from 123 to 137. Red is 0x7C00 in 5-5-5
    // pixels and 0xF800 in 5-6-5.
    vbkFillSurface(backBuffer, rgb555 ? 0x7C00 : 0xF800, left + 7, top + 36, left + 313, top + 54);
    if (loadPanelSurface)
        BltOrCopy(loadPanelSurface, backBuffer, 9, 38 + ROW_HEIGHT * s, 311, 52 + ROW_HEIGHT * s, left + 9, top + 38,
                  left + 311, top + 52, 0);
}

static int KeyDown(u32 key)
{
    return keyState[key] != KEY_UP;
}

// A made-up campaign record on the chosen side, straight onto the mission page.
static void OpenMissionPageForDeveloper(i32 side)
{
    // Control is cleared along with H so that the test in FollowDeveloperKeys does not pass again
    // on the next frame for the same press.
    keyState[KEY_H] = keyState[VKEY_CONTROL] = KEY_UP;
    // Must come before menuPage is set, since it runs the load page's exit and ends by setting
    // MENU_NONE.
    LeaveMenuPage();
    menuFrame = 0;
    menuPage = MENU_MISSION;
    menuSide = side;
    gameSave.version = 1;
    CopyString(gameSave.name, "Cheat", sizeof(gameSave.name));
    CopyString(gameSave.fullName, "Big Cheater", sizeof(gameSave.fullName));
    gameSave.hardwareType = side == MENU_SIDE_HUMAN ? 0 : 1;
    gameSave.currLevel = CHEAT_LEVEL;
    std::memset(gameSave.primaryObj, 0, sizeof(gameSave.primaryObj));
    std::memset(gameSave.secondaryObj, 0, sizeof(gameSave.secondaryObj));
    DrawMissionPage();
}

static void FollowDeveloperKeys()
{
    if (!cheatKeys || !KeyDown(VKEY_CONTROL))
        return;
    if (KeyDown(KEY_H))
        OpenMissionPageForDeveloper(MENU_SIDE_HUMAN);
    else if (KeyDown(KEY_Q))
        OpenMissionPageForDeveloper(MENU_SIDE_MACHINE);
}

void DrawLoadPage(i32 flag)
{
    (void)flag;
    if (menuFrame == 0)
        SetUpLoadPage();
    DrawMenuBackdrop();
    if (loadPanelSurface)
        BltOrCopy(loadPanelSurface, backBuffer, 0, 0, PANEL_WIDTH, PANEL_HEIGHT, LOAD_PANEL_LEFT, LOAD_PANEL_TOP,
                  LOAD_PANEL_LEFT + (i32)PANEL_WIDTH, LOAD_PANEL_TOP + (i32)PANEL_HEIGHT, 0);
    DrawSelectedSlot();
    FollowDeveloperKeys();
}

void DrawMainLoadPage()
{
    DrawLoadPage(1);
}

void DrawAlternativeLoadPage()
{
    DrawLoadPage(0);
}

static int SelectedSlotUsed()
{
    // The order matters: with nothing chosen the index is -1. An empty name marks an unused slot.
    return selectedSlot >= 0 && saveSlotNames[selectedSlot][0] != 0;
}

// 1 when the slot was read: the begin-game mode loads it.
static int LoadSelectedSlot()
{
    DebugPrintf("Loading slot %d...\n", selectedSlot);
    // Read first, so that a failure leaves the page open and the mode unchanged.
    if (!PreloadSaveSlot(selectedSlot, 1))
        return 0;
    LeaveMenuPage();
    menuNextMode = GAMEMODE_BEGINGAME;
    localPlayerRecord = &players[1];
    return 1;
}

static void DeleteSelectedSlot()
{
    DebugPrintf("Deleting slot %d...\n", selectedSlot);
    DeleteSaveSlot(selectedSlot);
    saveSlotNames[selectedSlot][0] = 0;
    PrintSlotNames();
    selectedSlot = -1;
}

// Rows share their edge row: a press there goes to the upper row unless
// that one is chosen and the press is no double click.
static void PressSlotList(i32 px, i32 py)
{
    // The loop still runs after a deletion but matches no row, since the last one ends at 324 and
    // the buttons start at 330.
    if (InMenuBox(px, DELETE_LEFT, LIST_RIGHT) && InMenuBox(py, BUTTONS_TOP, BUTTONS_BOTTOM) && SelectedSlotUsed())
        DeleteSelectedSlot();
    for (i32 i = 0; i < SAVE_SLOT_COUNT; i++) {
        // Row 0 covers 36 to 54 and row 1 covers 54 to 72. With row 0 chosen, a slow press at 54
        // passes over row 0 and selects row 1.
        if (!InMenuBox(px, LIST_LEFT, LIST_RIGHT) || !InMenuBox(py, LIST_TOP + ROW_HEIGHT * i, 54 + ROW_HEIGHT * i))
            continue;
        if (i != selectedSlot) {
            selectedSlot = i;
            break;
        }
        // The unsigned difference stays right when the tick counter wraps.
        if (HostGetTicks() - lastSlotClickTime < DOUBLE_CLICK_MS && SelectedSlotUsed()) {
            if (LoadSelectedSlot())
                return;
            break;
        }
    }
    lastSlotClickTime = HostGetTicks();
}

int ClickLoadPage(u32 message, u32 wParam, i32 lParam)
{
    (void)wParam;
    if (message != MOUSE_LEFT_DOWN)
        return 1;
    // The signed 16-bit halves keep negative positions negative. Screen (300, 380) becomes panel
    // (75, 331), which is on the back button.
    i32 px = (i16)(lParam & 0xFFFF) - LOAD_PANEL_LEFT, py = (i16)((u32)lParam >> 16) - LOAD_PANEL_TOP;
    if (InMenuBox(px, LIST_LEFT, BACK_RIGHT) && InMenuBox(py, BUTTONS_TOP, BUTTONS_BOTTOM)) {
        // The back button acts as an Escape press, which the menu's HandleEscape answers on the
        // next frame.
        keyState[VKEY_ESCAPE] = KEY_PRESSED;
        return 1;
    }
    if (InMenuBox(px, LIST_LEFT, LIST_RIGHT) && InMenuBox(py, LOAD_TOP, LOAD_BOTTOM) && SelectedSlotUsed()) {
        LoadSelectedSlot();
        return 1;
    }
    PressSlotList(px, py);
    return 1;
}

void ExitLoadPage()
{
    if (!loadPanelSurface)
        return;
    releaseSurface(loadPanelSurface);
    loadPanelSurface = nullptr;
    FreeMenuSmallFont();
}
