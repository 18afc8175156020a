// The application window, its procedure and the developer's list of keys.
#pragma once

#include "host/display.h"
#include "host/messages.h"
#include "host/systext.h"
#include "platform/appwindow.h"

enum : int { MOUSE_SPEED_VALUES = 3, PALETTE_COLOURS = 256 };

// Menu commands (the window has no menu, so none of them arrive).
enum : u32 {
    MENU_GOURAUD = 40001,
    MENU_ABOUT = 40004,
    MENU_EXIT = 40005,
    MENU_WIREFRAME = 40006,
    MENU_TEXTURES = 40007,
};

extern void* appInstance;
extern HostFontType* windowFont;
extern u8 savedSystemPalette[PALETTE_COLOURS * 4];
extern i32 savedMouseSpeed[MOUSE_SPEED_VALUES];

int InitWindows(void* instance);
void ShutdownWindows();
void GetMouseSpeed(i32 speed[MOUSE_SPEED_VALUES]);
void SetMouseSpeed(const i32 speed[MOUSE_SPEED_VALUES]);
i32 AppWndProc(HostWindowType* window, u32 message, u32 wParam, i32 lParam);
void HandleMenuCommand(u32 command);
struct HostDialogType;
// The developer's list of keys; nothing in the game opens it.
void ShowKeyHelp();
i32 KeyHelpDlgProc(HostDialogType* dialog, u32 message, u32 wParam, i32 lParam);
