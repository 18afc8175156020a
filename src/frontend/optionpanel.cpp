/*
 * Shows the panel of save slots for saving or loading and handles its clicks and typing. The list
 * is painted onto the panel's own surface when it changes, and DrawSavePanel copies that surface
 * to the back buffer on each call, with the name being edited drawn on top. Selection, edit text
 * and edit flag are shared by the click and draw paths, so a change of row updates them together.
 * selectedOption decides whether a click saves or loads, and closing the panel clears it.
 */
#include "frontend/optionpanel.h"

#include "frontend/menu.h"
#include "frontend/options.h"
#include "session/globals.h"
#include "session/mode.h"
#include "session/saveslots.h"
#include "host/clock.h"
#include "host/messages.h"
#include "platform/pfont.h"
#include "platform/utils_surface.h"
#include "platform/vbk/vbkdisplay.h"
#include "platform/vbk/vbksurface.h"
#include "ui/cursor.h"
#include "ui/keys.h"

#include <cstdio>
#include <cstring>

i32 savePanelOpen;
// Owned here: OpenSavePanel loads it, ReleaseSavePanel frees it and sets it back to null.
HostSurfaceType* savePanel;
// The row the buttons act on; -1 until the panel is first opened.
i32 saveSlotSelected = -1;
// 1 while a name is being typed, otherwise -1.
i32 saveNameEditing = -1;
// A working copy of the selected slot's name. Typing changes this copy; the slot takes it over
// when the game is saved.
char saveNameText[SAVE_SLOT_NAME_SIZE];
u32 lastSlotClickTick;

// The panel's own layout, and where it stands on the screen.
enum : i32 {
    PANEL_WIDTH = 320,
    PANEL_HEIGHT = 380,
    PANEL_LEFT = 83,
    PANEL_TOP = 50,
    ROW_HEIGHT = 18,
    LIST_LEFT = 6,
    LIST_TOP = 36,
    LIST_RIGHT = 314,
    LIST_BOTTOM = 324,
    NAME_LEFT = 12,
    NAME_TOP = 39,
    // The edit box is in screen coordinates, unlike the list, and must cover the inside of the
    // selection frame: left is 83 + 6 + 3 = 92, top is 50 + 36 + 2 = 88. Moving the panel means
    // changing these too.
    EDIT_LEFT = 92,
    EDIT_TOP = 88,
    EDIT_RIGHT = 394,
    EDIT_BOTTOM = 102,
    EDIT_TEXT_LEFT = 95,
    EDIT_TEXT_TOP = 89,
    CURSOR_BLINK_FRAMES = 10,
    VIEW_REDRAW_FRAMES = 2,
};
// The buttons, in screen coordinates, both bounds inclusive.
enum : i32 {
    HIT_LEFT = 89,
    HIT_RIGHT = 397,
    CANCEL_RIGHT = 240,
    DELETE_LEFT = 246,
    CANCEL_TOP = 380,
    CANCEL_BOTTOM = 400,
    OK_TOP = 406,
    OK_BOTTOM = 426,
    // Row 0 covers y 86 to 103 and row 1 starts at 104, so with a row height of 18 the rows meet
    // without overlapping.
    ROW_TOP = 86,
    ROW_BOTTOM = 103,
};
enum : u32 { DOUBLE_CLICK_MS = 600 };

static const char nameCharacters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 ";

int IsUsableSlotName(const char* name)
{
    // A name that starts with a space counts as empty, so such a slot can be neither saved under
    // that name nor loaded.
    return name[0] != 0 && name[0] != ' ';
}

static void SetNameText(const char* name)
{
    std::memset(saveNameText, 0, sizeof(saveNameText));
    CopyString(saveNameText, name, sizeof(saveNameText));
}

void OpenSavePanel(i32 option)
{
    // Frees the surface of a panel that is still open. It also clears savePanelOpen, so the flag
    // has to be set after this call.
    ReleaseSavePanel();
    char name[64];
    std::snprintf(name, sizeof(name), "qdata\\%s\\%s", languageName,
                  option == OPTION_SAVE ? "savepan.bmp" : "loadpan.bmp");
    savePanel = LoadSurface(name, 0, 0, nullptr, 0);
    savePanelOpen = 1;
    saveNameEditing = -1;
    saveSlotSelected = 0;
    SetNameText(saveSlotNames[0]);
    // Needs the surface and the open flag set above, or it returns without drawing.
    DrawSaveSlotList();
}

void ReleaseSavePanel()
{
    savePanelOpen = 0;
    if (!savePanel)
        return;
    releaseSurface(savePanel);
    savePanel = nullptr;
}

static u16 Red()
{
    // Red fills the top five colour bits, which sit one bit lower in the 5-5-5 format than in
    // 5-6-5.
    return rgb555 ? 0x7C00 : 0xF800;
}

void DrawSaveSlotList()
{
    if (!savePanelOpen || !savePanel)
        return;
    // The names are painted into the surface itself, so the old ones must be wiped before the new
    // ones are written.
    vbkFillSurface(savePanel, 0, LIST_LEFT, LIST_TOP, LIST_RIGHT, LIST_BOTTOM);
    i32 s = saveSlotSelected;
    if (s >= 0 && s < SAVE_SLOT_COUNT) {
        // A red box with a smaller black one inside leaves a frame: for slot 2 the red runs from y
        // 72 to 90 and the black from 74 to 88.
        vbkFillSurface(savePanel, Red(), LIST_LEFT + 1, LIST_TOP + ROW_HEIGHT * s, LIST_RIGHT - 1,
                       LIST_TOP + ROW_HEIGHT * (s + 1));
        vbkFillSurface(savePanel, 0, LIST_LEFT + 3, LIST_TOP + 2 + ROW_HEIGHT * s, LIST_RIGHT - 3,
                       LIST_TOP + ROW_HEIGHT * (s + 1) - 2);
    }
    if (!menuSmallFont)
        return;
    for (i32 i = 0; i < SAVE_SLOT_COUNT; i++)
        PFontPrintfSurface(menuSmallFont, savePanel, NAME_LEFT, NAME_TOP + ROW_HEIGHT * i, saveSlotNames[i], -1);
}

void DrawSaveNameEdit()
{
    i32 s = saveSlotSelected;
    if (!savePanelOpen || !backBuffer || s < 0 || s >= SAVE_SLOT_COUNT || saveNameEditing != 1)
        return;
    // Drawn on the back buffer and not on the panel, so the next copy of the panel wipes it and no
    // erasing is needed. The two values are the same colour in the two pixel formats.
    vbkFillSurface(backBuffer, rgb555 ? 0x0110 : 0x0210, EDIT_LEFT, EDIT_TOP + ROW_HEIGHT * s, EDIT_RIGHT,
                   EDIT_BOTTOM + ROW_HEIGHT * s);
    if (!menuSmallFont)
        return;
    char line[SAVE_SLOT_NAME_SIZE + 2];
    std::snprintf(line, sizeof(line), "%s%c", saveNameText, (menuFrame / CURSOR_BLINK_FRAMES) % 2 ? '|' : ' ');
    PFontPrintfSurface(menuSmallFont, backBuffer, EDIT_TEXT_LEFT, EDIT_TEXT_TOP + ROW_HEIGHT * s, line, -1);
}

static void ShowPanel()
{
    if (savePanel && backBuffer)
        BltOrCopy(savePanel, backBuffer, 0, 0, PANEL_WIDTH, PANEL_HEIGHT, PANEL_LEFT, PANEL_TOP,
                  PANEL_LEFT + PANEL_WIDTH, PANEL_TOP + PANEL_HEIGHT, 0);
}

static void ClosePanel()
{
    ReleaseSavePanel();
    selectedOption = OPTION_NONE;
    optionsViewFrames = VIEW_REDRAW_FRAMES;
}

// A save that fails keeps the slot's old name: the old file stays.
static void SaveChosenSlot()
{
    i32 s = saveSlotSelected;
    saveNameEditing = -1;
    char oldName[SAVE_SLOT_NAME_SIZE];
    CopyString(oldName, saveSlotNames[s], sizeof(oldName));
    // The list shows the new name before the save begins; the old one is held in oldName in case
    // the save fails.
    CopyString(saveSlotNames[s], saveNameText, SAVE_SLOT_NAME_SIZE);
    DrawSaveSlotList();
    ShowPanel();
    if (!SaveGameToSlot(s, saveNameText))
        CopyString(saveSlotNames[s], oldName, SAVE_SLOT_NAME_SIZE);
    ClosePanel();
}

static void LoadChosenSlot()
{
    // A load that fails leaves the panel open with the same slot selected.
    if (PreloadSaveSlot(saveSlotSelected, 0))
        ClosePanel();
}

void TypeSaveNameKey(char key)
{
    size_t length = std::strlen(saveNameText);
    if (key == '\b') {
        if (length)
            saveNameText[length - 1] = 0;
        return;
    }
    // The test for a zero key is needed because strchr would find the NUL at the end of the
    // allowed characters.
    if (!key || !std::strchr(nameCharacters, key) || length >= SAVE_NAME_MAX_CHARS)
        return;
    saveNameText[length] = key;
    saveNameText[length + 1] = 0;
    // The width can only be measured with the character in place, so it is added first and taken
    // back if the name has become too wide. Without a font, just the character count limits the
    // name.
    if (menuSmallFont && PFontStringWidth(menuSmallFont, saveNameText) > SAVE_NAME_MAX_WIDTH)
        saveNameText[length] = 0;
}

void DrawSavePanel()
{
    if (!savePanelOpen)
        return;
    if (saveNameEditing == 1) {
        // The key is taken before Return is looked at, so a character typed in this frame is part
        // of the saved name.
        TypeSaveNameKey(PopKey());
        if (keyState[VKEY_RETURN] != KEY_UP && IsUsableSlotName(saveNameText))
            SaveChosenSlot();
    }
    // Tested again because SaveChosenSlot closes the panel.
    if (!savePanelOpen)
        return;
    ShowPanel();
    mouse.restMillis = 0;
    mouse.tooltipWidth = 0;
    DrawSaveNameEdit();
}

static void StartEditing()
{
    saveNameEditing = 1;
    // Keys pressed before editing began must not end up in the name.
    ClearKeyBuffer();
}

static void ClickSlotRow(i32 row)
{
    if (row != saveSlotSelected) {
        // Choosing another row drops an unfinished edit; the text is then replaced by the new
        // row's name.
        saveNameEditing = -1;
        saveSlotSelected = row;
        DrawSaveSlotList();
        SetNameText(saveSlotNames[row]);
        ClearKeyBuffer();
    } else if (selectedOption == OPTION_SAVE) {
        StartEditing();
    } else if (HostGetTicks() - lastSlotClickTick < DOUBLE_CLICK_MS && IsUsableSlotName(saveNameText)) {
        LoadChosenSlot();
    }
    lastSlotClickTick = HostGetTicks();
}

static void ClickOk()
{
    if (selectedOption == OPTION_SAVE) {
        // When saving, the first OK opens the slot's name for editing and the second one saves.
        if (saveNameEditing != 1) {
            StartEditing();
            SetNameText(saveSlotNames[saveSlotSelected]);
            DrawSaveSlotList();
        } else if (IsUsableSlotName(saveNameText)) {
            SaveChosenSlot();
        }
    } else if (IsUsableSlotName(saveNameText)) {
        LoadChosenSlot();
    }
}

static void ClickDelete()
{
    i32 s = saveSlotSelected;
    if (saveSlotNames[s][0] != ' ') {
        DeleteSaveSlot(s);
        saveSlotNames[s][0] = 0;
        // The edit text is emptied with the slot's name, so OK cannot load or save under the
        // deleted name.
        saveNameText[0] = 0;
    }
    DrawSaveSlotList();
}

void ClickSavePanel(i32 x, i32 y)
{
    if (InMenuBox(x, HIT_LEFT, CANCEL_RIGHT) && InMenuBox(y, CANCEL_TOP, CANCEL_BOTTOM)) {
        ClosePanel();
        return;
    }
    for (i32 row = 0; row < SAVE_SLOT_COUNT; row++)
        if (InMenuBox(x, HIT_LEFT, HIT_RIGHT) &&
            InMenuBox(y, ROW_TOP + ROW_HEIGHT * row, ROW_BOTTOM + ROW_HEIGHT * row)) {
            // A click at y 110 lies between 104 and 121 and so picks row 1.
            ClickSlotRow(row);
            return;
        }
    // OK spans the full width; Cancel and Delete share the line above it, split between x 240 and
    // 246.
    if (InMenuBox(x, HIT_LEFT, HIT_RIGHT) && InMenuBox(y, OK_TOP, OK_BOTTOM))
        ClickOk();
    else if (InMenuBox(x, DELETE_LEFT, HIT_RIGHT) && InMenuBox(y, CANCEL_TOP, CANCEL_BOTTOM))
        ClickDelete();
}
