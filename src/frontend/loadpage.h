// The menu's load pages: the 16 save slots, loading and deleting them, and
// the developer's way onto the mission page.
#pragma once

#include "host/display.h"
#include "platform/types.h"

enum : i32 { LOAD_PANEL_LEFT = 225, LOAD_PANEL_TOP = 49 };

extern HostSurfaceType* loadPanelSurface;
// The chosen slot, -1 for none.
extern i32 selectedSlot;
extern u32 lastSlotClickTime;

// The flag tells the two pages apart; the page itself ignores it.
void DrawLoadPage(i32 flag);
// The draw operations of the page table's two rows.
void DrawMainLoadPage();
void DrawAlternativeLoadPage();
int ClickLoadPage(u32 message, u32 wParam, i32 lParam);
void ExitLoadPage();
