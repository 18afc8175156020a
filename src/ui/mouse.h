// The mouse in the game: every mouse message goes to the handler of the
// current game mode; in the running mode it selects units by click, double
// click and rubber band, turns clicks into orders for the selection, and
// keeps the order cursor up to date. It reads only the display copies.
#pragma once

#include "platform/types.h"

struct UnitType;

enum : i32 {
    BAND_THRESHOLD = 5,    // pixels a drag must pass across and down to start a band
    DOUBLE_CLICK_MS = 250, // a second click within this selects the whole type
    UNIT_PICK_MARGIN = 8,  // pixels a unit's screen box is grown by for the pointer
    NO_HOVER_ACTION = 26,
    OPEN_GROUND_TYPE = 210, // the target type of a click on the ground
    SPIRAL_SEARCH_LIMIT = 50,
};

// The pointer of the last mouse message.
extern i32 clickX, clickY;
// The left button went down on the play area with nothing armed; the press
// point in pixels << 6, kept on the same ground while the view scrolls.
extern u8 leftPressed;
extern i32 bandAnchorX, bandAnchorY;
// The right button is down on the play area, where it went down, and
// whether its drag has turned the view (its release is then no click).
extern u8 rightPressed;
extern i32 rotateAnchorX, rotateAnchorY;
extern u8 viewRotated;
// The unit under the pointer and the ActionCode a click would give.
extern UnitType* hoverUnit;
extern u32 hoverGuid;
extern i32 hoverX, hoverY;
extern i32 hoverAction;
// The last selecting click, for the double click.
extern u32 lastClickTime, lastClickGuid;

// The hover and click state as a game starts.
void ResetMouseState();
// 1, unless the handler of the mode returns otherwise.
int MouseHandler(u32 message, u32 wParam, i32 lParam);
int AllianceMouseHandler(u32 message, u32 wParam, i32 lParam);

// The display unit under the screen point, the narrowest of those whose
// box grown by the margin holds it; null for none.
UnitType* FindUnitOnScreen(i32 x, i32 y);
// Finds the unit under (x, y), what a click there would do, and its cursor.
void UpdateHoverAction(i32 x, i32 y);
// The cursor of the armed action: the build placement or the target.
u8 ArmedActionCursor();
// The band's rectangle spanned by its anchor and the pointer.
void SpanBand();
// The cursor for where the pointer is, once a frame.
void RefreshCursor();
// Marks a tutorial hint, by its game text number, as learned.
void LearnHint(i32 textNumber);
