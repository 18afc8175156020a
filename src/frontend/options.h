// The options page: a ring of buttons around the chosen option's name, a
// bar or a yes/no strip under it, and in a game the save and load panels.
#pragma once

#include "frontend/optionvalues.h"
#include "host/display.h"
#include "platform/types.h"

enum : i32 { OPTION_SPOTS = 16 };

// The page picture while the page is open, and the icon sheet, kept for
// the rest of the run once loaded.
extern HostSurfaceType* optionsBitmap;
extern HostSurfaceType* optionIcons;
// The chosen button, OPTION_NONE for none.
extern i32 selectedOption;
// The buttons shown, in ring order, and the screen centre of each button
// (by button - 1; -1 when it is not shown).
extern u8 optionButtons[OPTION_BUTTON_COUNT];
extern i32 optionButtonCount;
extern i32 optionButtonX[OPTION_SPOTS], optionButtonY[OPTION_SPOTS];
extern i32 optionsPageX, optionsPageY;
// 0 while the left button is up, 1 at its press, then one more for every
// mouse message while it stays down.
extern i32 optionPress;
extern i32 optionMouseX, optionMouseY;

// One frame of the page with its origin at (x, y), on the back buffer.
void DrawOptionsPage(i32 x, i32 y);
// The page's mouse handler; 1.
int ClickOptionsPage(u32 message, u32 wParam, i32 lParam);
// Frees what the page loaded.
void ExitOptionsPage();
// Releases the background picture when it is loaded.
void ReleaseOptionsBitmap();
// Releases the icon sheet, at the end of the run.
void ReleaseOptionIcons();

// The buttons of the kind of game being played, into optionButtons.
void BuildOptionButtons();
// The shown button whose circle holds the point, 0 for none.
i32 OptionButtonAt(i32 x, i32 y);
// The bar at the percentage, or the yes/no strip, into the page picture.
void DrawOptionSlider(i32 percent);
void DrawOptionConfirm();
