// The options page's save and load panels: the 16 save slots, the edit
// line of a slot's name, saving and loading.
#pragma once

#include "session/gamesave_type.h"
#include "host/display.h"
#include "platform/types.h"

enum : i32 { SAVE_NAME_MAX_CHARS = 63, SAVE_NAME_MAX_WIDTH = 288 };

// Set while the save or load panel is open; its picture may be missing.
extern i32 savePanelOpen;
extern HostSurfaceType* savePanel;
extern i32 saveSlotSelected;
// 1 while the slot's name is being typed, -1 otherwise.
extern i32 saveNameEditing;
extern char saveNameText[SAVE_SLOT_NAME_SIZE];
extern u32 lastSlotClickTick;

// 1 for a name of at least one character that does not begin with a blank.
int IsUsableSlotName(const char* name);
// Loads the panel of the save or load button, slot 0 chosen.
void OpenSavePanel(i32 option);
void ReleaseSavePanel();
// The slot names into the panel, the chosen one framed in red.
void DrawSaveSlotList();
// The edit line over the chosen row while a name is typed.
void DrawSaveNameEdit();
// Takes a typed character, then draws the open panel on the back buffer.
void DrawSavePanel();
// One typed character into the name: backspace, or one of the letters,
// digits and blank while the name stays short and narrow enough.
void TypeSaveNameKey(char key);
// A left press at screen (x, y) while the panel is open.
void ClickSavePanel(i32 x, i32 y);
