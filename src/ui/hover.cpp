// What a click at the pointer would do, and the cursor that shows it.
#include "session/globals.h"
#include "world/units.h"
#include "session/players.h"
#include "ui/cursor.h"
#include "ui/menus.h"
#include "ui/mouse.h"
#include "ui/selection.h"
#include "ui/sidebar.h"
#include "world/actionrules.h"

// The cursor of each ActionCode; CURSOR_INVALID for none.
static const u8 actionCursors[ACTION_CODE_COUNT - 1] = {
    CURSOR_MOVE,    CURSOR_INVALID, CURSOR_INVALID,  CURSOR_ATTACK,  CURSOR_INVALID, CURSOR_INVALID, CURSOR_INVALID,
    CURSOR_INVALID, CURSOR_REPAIR,  CURSOR_INVALID,  CURSOR_INVALID, CURSOR_PROTECT, CURSOR_OCCUPY,  CURSOR_INVALID,
    CURSOR_INVALID, CURSOR_INVALID, CURSOR_DEMOPACK, CURSOR_PICKUP,  CURSOR_INVALID, CURSOR_HACK,    CURSOR_INVALID,
    CURSOR_INVALID, CURSOR_TARGET,  CURSOR_CAPTURE,  CURSOR_POINTER, CURSOR_POINTER,
};

// Returns the unit whose screen box, widened by UNIT_PICK_MARGIN, holds the point, or null. Where
// boxes overlap the narrowest wins, so a small unit can be picked in front of a large one: of
// widths 40 and 60 the 40 is taken. Equal widths keep the earlier unit, and an empty box is passed
// over.
UnitType* FindUnitOnScreen(i32 x, i32 y)
{
    UnitType* found = nullptr;
    i32 narrowest = 999;
    for (i32 i = 0; i < displayUnitCount; i++) {
        UnitType* unit = &displayUnits[i];
        if (unit->inCarrier || (unit->flags & UNIT_HIDDEN))
            continue;
        const i32* box = unit->screenBox;
        if (box[0] >= x + UNIT_PICK_MARGIN || box[2] <= x - UNIT_PICK_MARGIN || box[1] >= y + UNIT_PICK_MARGIN ||
            box[3] <= y - UNIT_PICK_MARGIN)
            continue;
        i32 width = box[2] - box[0];
        if (width > 0 && width < narrowest) {
            narrowest = width;
            found = unit;
        }
    }
    return found;
}

// Asks each selected unit in turn what it would do to the target. An attack ends the search at
// once; otherwise the answer of the last unit found stands. ACTION_PROTECT counts as no action, so
// hovering does not offer it.
static i32 ActionAgainst(const UnitType* target)
{
    i32 action = NO_HOVER_ACTION;
    for (i32 i = 0; i < numSelectedUnits; i++) {
        const UnitType* unit = FindDisplayUnit(selectedUnits[i]);
        if (!unit)
            continue;
        action = (i32)GetDefaultAction(unit, unit->type, unit->owner, target->type, target, target->owner);
        if (action == (i32)ActionCode::ACTION_PROTECT)
            action = NO_HOVER_ACTION;
        if (action == (i32)ActionCode::ACTION_ATTACK)
            break;
    }
    return action;
}

// The first selected unit answers for the whole group. The caller must have checked that something
// is selected.
static i32 ActionOnGround()
{
    const UnitType* unit = FindDisplayUnit(selectedUnits[0]);
    if (!unit)
        return NO_HOVER_ACTION;
    return (i32)GetDefaultAction(unit, unit->type, unit->owner, OPEN_GROUND_TYPE, nullptr, NO_OWNER);
}

static u8 CursorOfAction(i32 action)
{
    // The code indexes the table directly, so NO_HOVER_ACTION and values outside the range must be
    // turned away first.
    if (action < 0 || action >= NO_HOVER_ACTION)
        return CURSOR_INVALID;
    return actionCursors[action];
}

void UpdateHoverAction(i32 x, i32 y)
{
    if (x > playAreaWidth) {
        // Beyond the play area hoverUnit and the cursor keep their last values; hoverGuid 0 is
        // what tells that nothing is hovered.
        hoverGuid = 0;
        hoverAction = NO_HOVER_ACTION;
        return;
    }
    if (recordMode == RECORD_PLAYBACK)
        return;
    hoverX = x, hoverY = y;
    hoverUnit = FindUnitOnScreen(x, y);
    hoverGuid = hoverUnit ? hoverUnit->guid : 0;
    ShowSelectedUnitPanel(hoverGuid);
    hoverAction = NO_HOVER_ACTION;
    if (numSelectedUnits && hoverUnit && !hoverUnit->selected)
        hoverAction = ActionAgainst(hoverUnit);
    else if (numSelectedUnits && !hoverUnit)
        hoverAction = ActionOnGround();
    u8 cursor = CursorOfAction(hoverAction);
    if (hoverAction != NO_HOVER_ACTION && cursor != CURSOR_INVALID && !hintActive) {
        SetCursorType(&mouse, cursor);
        return;
    }
    // An action without a cursor, or one under an open hint box, is dropped as well, so
    // hoverAction agrees with the cursor shown.
    hoverAction = NO_HOVER_ACTION;
    SetCursorType(&mouse, CURSOR_POINTER);
}

u8 ArmedActionCursor()
{
    return armedAction == (i32)ActionCode::ACTION_BUILD ? CURSOR_BUILD_PLACEMENT : CURSOR_TARGET;
}

// Later choices override earlier ones: the hover cursor first, then the armed action's, then the
// plain pointer for an open unit menu. A scroll cursor holds off the hover update, which would
// replace it.
void RefreshCursor()
{
    if (recordMode == RECORD_PLAYBACK)
        return;
    if (clickX > playAreaWidth) {
        SetCursorType(&mouse, CURSOR_POINTER);
        return;
    }
    if (!IsScrollCursor(mouse.cursorType))
        UpdateHoverAction(clickX, clickY);
    if (actionArmed)
        SetCursorType(&mouse, ArmedActionCursor());
    if (unitMenuOpen)
        SetCursorType(&mouse, CURSOR_POINTER);
}
