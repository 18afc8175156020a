// The sidebar: minimap and order panel at the right of the battle view.
#pragma once

#include "platform/types.h"

enum : int { SIDEBAR_STATE_WORDS = 16 };

extern i32 defconLevel;
// Frames for which the whole sidebar is drawn again.
extern i32 sidebarRedrawFrames;
// The sidebar words that follow the DEFCON level.
extern i32 sidebarState[SIDEBAR_STATE_WORDS];

// Set while a tutorial hint box is shown.
extern u8 hintActive;

struct PFontType;
// The sidebar's small proportional font, loaded by SetupSidebar.
extern PFontType* sidebarSmallFont;

// 1 on success, 0 when a picture could not be loaded.
int SetupSidebar();
void SlideInSidebar(i32 flag);
// Once per in-game frame; it may switch to a full-screen panel.
void UpdateSidebar();
void ShutdownSidebar();
// Redraws the minimap from the level, once per drawn frame.
void UpdateMiniMap();
// The unit whose icon in the selected-unit panel is under the mouse; 0 for none.
extern u32 sidebarHoverGuid;
