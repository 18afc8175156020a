// DrawSidebarMenu: the menu row along the bottom of the play area, with
// the caption of the hovered button above it.
#include "ui/menus.h"

#include "session/globals.h"
#include "world/units.h"
#include "platform/pfont.h"
#include "platform/utils_surface.h"
#include "platform/vbk/vbkdisplay.h"
#include "render/engine.h"
#include "ui/menucodes.h"
#include "ui/selection.h"
#include "ui/sidebar.h"
#include "world/orderlist.h"

#include <cstdio>

enum : i32 {
    BUTTON_SPACING = 52,
    BUTTON_TOP = 414,
    FRAME_SIZE = 47,
    // The 47-pixel frame starts 3 pixels up and left of the 40-pixel icon, which leaves 3 pixels
    // of it on one side and 4 on the other.
    FRAME_OFFSET = 3,
    FRAMES_PER_ROW = 13,
    ACTION_ICONS_PER_ROW = 14,
    UNIT_ICONS_PER_ROW = 16,
    HACK_ICON_BASE = 19,
    COUNT_TEXT_Y = 446,
    CAPTION_TOP = 395,
    CAPTION_BOTTOM = 408,
    CAPTION_CENTRE = 243,
    CAPTION_MARGIN = 8,
};

static void DrawCaption()
{
    if (!menuCaption || !sidebarSmallFont || !backBuffer)
        return;
    i32 width = PFontStringWidth(sidebarSmallFont, menuCaption);
    // The shade reaches 8 pixels beyond the text on both sides. A caption 60 wide is written from
    // 213 and shaded from 205 to 281.
    ShadeSurfaceRect(backBuffer, 0, CAPTION_CENTRE - CAPTION_MARGIN - width / 2, CAPTION_TOP,
                     CAPTION_CENTRE + CAPTION_MARGIN + width / 2, CAPTION_BOTTOM);
    PFontPrintfSurface(sidebarSmallFont, backBuffer, CAPTION_CENTRE - width / 2, CAPTION_TOP, menuCaption, 0);
}

// The queued count the button shows: the first selected unit's count for
// the type; 0 for a unit without an order list, such as a builder.
static i32 ShownOrderCount(i32 type)
{
    const UnitType* unit = numSelectedUnits ? FindDisplayUnit(selectedUnits[0]) : nullptr;
    if (!unit || !unit->orderList)
        return 0;
    return ClearNegativeOrderCount(unit->orderList, type);
}

static void DrawOrderButton(i32 type, i32 x)
{
    i32 count = ShownOrderCount(type);
    // The queued count itself picks the frame cell, so each count has its own picture. Cell 0 is
    // the frame that buttons without a count use. The frame is drawn before the icon, which would
    // otherwise be covered by it.
    DrawIconCell(timeIconSheet, count, FRAMES_PER_ROW, FRAME_SIZE, x - FRAME_OFFSET, BUTTON_TOP - FRAME_OFFSET);
    DrawIconCell(unitIconSheet, type, UNIT_ICONS_PER_ROW, MENU_BUTTON_SIZE, x, BUTTON_TOP);
    if (count > 0 && sidebarSmallFont && backBuffer) {
        char text[12]; // any i32 with its sign
        std::snprintf(text, sizeof(text), "%d", count);
        PFontPrintfSurface(sidebarSmallFont, backBuffer, x + 2, COUNT_TEXT_Y, text, 0);
    }
}

static void DrawIconButton(i32 icon, i32 x)
{
    DrawIconCell(timeIconSheet, 0, FRAMES_PER_ROW, FRAME_SIZE, x - FRAME_OFFSET, BUTTON_TOP - FRAME_OFFSET);
    DrawIconCell(actionIconSheet, icon, ACTION_ICONS_PER_ROW, MENU_BUTTON_SIZE, x, BUTTON_TOP);
}

static void DrawButton(i32 index, i32 x)
{
    // An order list's entries are unit types, a hack list's are offsets from the first hack icon,
    // and an action's icon is looked up by its code.
    if (sidebarMenuKind)
        DrawOrderButton(orderMenuTypes[index], x);
    else if (hackMenuOpen)
        DrawIconButton(HACK_ICON_BASE + hackMenu[index], x);
    else
        DrawIconButton(menuCodes[actionMenu[index]].icon, x);
}

static i32 ShownButtonCount()
{
    i32 count = sidebarMenuKind ? orderMenuCount : hackMenuOpen ? hackMenuCount : actionMenuCount;
    // The limit of 15 keeps the loop inside both the lists and the 16 recorded button positions.
    return count < MENU_ENTRIES ? count : MENU_ENTRIES;
}

void DrawSidebarMenu()
{
    i32 buttons = ShownButtonCount();
    // Stored before the early return, so an empty row reports no buttons instead of those of the
    // frame before.
    menuButtonCount = buttons;
    if (!buttons)
        return;
    DrawCaption();
    // Centres the row on the play area. Three buttons take 156 pixels and start 78 left of the
    // middle; each is 40 wide, leaving a gap of 12.
    i32 left = playAreaWidth / 2 - buttons * BUTTON_SPACING / 2;
    for (i32 i = 0; i < buttons; i++) {
        i32 x = left + BUTTON_SPACING * i;
        // The positions are recorded under the list index, so a button found by its place can be
        // used directly as an index into the list.
        menuButtonX[i] = x;
        menuButtonY[i] = BUTTON_TOP;
        DrawButton(i, x);
    }
}
