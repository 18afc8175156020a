// The sidebar's unit panel (icon, name bar, statistics, cargo and the
// command centre's carousel) and the factory icons along the play area's top.
#include "session/campaign.h"
#include "session/gameframe.h"
#include "session/globals.h"
#include "world/units.h"
#include "session/handover.h"
#include "session/mode.h"
#include "platform/utils_surface.h"
#include "session/players.h"
#include "world/actionrules.h"
#include "world/unitparams.h"
#include "platform/gametext.h"
#include "platform/qmt/qmtfont.h"
#include "platform/textformat.h"
#include "platform/textstr.h"
#include "platform/vbk/vbkdisplay.h"
#include "platform/vbk/vbksurface.h"
#include "render/engine.h"
#include "ui/chat.h"
#include "ui/menus.h"
#include "ui/selection.h"
#include "ui/sidebar.h"
#include "world/unitaction.h"

#include <cstdio>
#include <cstring>

// Guid of the unit shown because the pointer is over it. ShowSelectedUnitPanel zeroes it before
// each redraw and ShowHoveredPanel sets it, so 0 means the panel shows the selection or nothing.
u32 sidebarHoverGuid;
// Index into the centre's cargo array (0 to UNIT_CARGO_SLOTS - 1) of the slot the carousel last
// showed, not its place among the occupied slots.
i32 shownCarriedSlot;
// The gframecount at which the carousel was last drawn, or -1 while the panel shows none.
i32 carouselTurnFrame = -1;
// Guids in the order their icons are drawn, from right to left. Entries from producingCount on are
// stale and must not be read.
u32 producingFactories[PRODUCING_FACTORY_LIMIT];
i32 producingCount;

// The last guid the unit panel was asked to show.
static u32 shownUnitGuid;

// Some values depend on each other. HACK_BAR_WIDTH is 100 so that one percent is one pixel, and
// NAME_CENTRE is the middle of NAME_LEFT and NAME_RIGHT. The carousel rectangle lies within the
// ERASE one.
enum : i32 {
    CLOCK_CELLS = 16,
    CLOCK_SIZE = 47,
    CLOCK_OFFSET = 3,
    CLOCKS_PER_ROW = 13,
    UNIT_ICON_SIZE = 40,
    UNIT_ICONS_PER_ROW = 16,
    FIRST_NEUTRAL_TYPE = UTYPE_ST_DEP1,
    COMMAND_CENTRE_HUMAN = 43,
    COMMAND_CENTRE_MACHINE = 88,
    PANEL_REDRAW_FRAMES = 2,
    ICON_X = 56,
    ICON_Y = 297,
    NAME_LEFT = 24,
    NAME_TOP = 345,
    NAME_RIGHT = 129,
    NAME_BOTTOM = 357,
    NAME_TEXT_Y = 346,
    NAME_CENTRE = 76,
    ERASE_LEFT = 16,
    ERASE_TOP = 359,
    ERASE_RIGHT = 139,
    ERASE_BOTTOM = 463,
    CAROUSEL_LEFT = 26,
    CAROUSEL_TOP = 365,
    CAROUSEL_RIGHT = 127,
    CAROUSEL_BOTTOM = 456,
    CAROUSEL_ICON_X = 56,
    CAROUSEL_ICON_Y = 365,
    CAROUSEL_COUNT_X = 61,
    CAROUSEL_COUNT_Y = 445,
    CAROUSEL_FRAMES = 16,
    HACK_NAME_Y = 405,
    HACK_BAR_X = 26,
    HACK_BAR_Y = 420,
    HACK_BAR_WIDTH = 100,
    HACK_BAR_HEIGHT = 10,
    LAST_NAMED_HACK = 14,
    STAT_LABEL_X = 30,
    STAT_VALUE_X = 102,
    STAT_FIRST_Y = 380,
    STAT_STEP = 15,
    BAR_LENGTH = 25,
    SPECIAL_CELL_Y = 200,
};

// A special delivery carries this flag and shows a cell of its own.
enum : u32 { UNIT_SPECIALDELIVERY = UNIT_INDISGUISE };

// Top left corner of each slot's icon on the bar. The icons have to stay within the ERASE
// rectangle or they are not wiped on the next redraw: 98 + 40 = 138 against ERASE_RIGHT 139, and
// 422 + 40 = 462 against ERASE_BOTTOM 463.
static const i32 cargoSlotPlaces[UNIT_CARGO_SLOTS][2] = {{57, 380}, {16, 359}, {98, 359},
                                                         {16, 401}, {98, 401}, {57, 422}};

// Forgets the remembered units but draws nothing. The factory guids stay in their array, and the
// zero count is what retires them.
void ResetUnitPanel()
{
    producingCount = 0;
    sidebarHoverGuid = shownUnitGuid = 0;
    shownCarriedSlot = 0;
    carouselTurnFrame = -1;
}

// Copies one square cell of a sheet to the back buffer, counting cells along each row from the top
// left. Cell 14 of the clock sheet, with 13 per row and 47 pixels a cell, starts at left 47, top
// 47.
void DrawIconCell(HostSurfaceType* sheet, i32 cell, i32 perRow, i32 size, i32 x, i32 y)
{
    if (!sheet || !backBuffer)
        return;
    i32 left = cell % perRow * size, top = cell / perRow * size;
    BltOrCopy(sheet, backBuffer, left, top, left + size, top + size, x, y, x + size, y + size, 1);
}

// Turns a factory's progress into a clock cell from 0 to 16. The type indexes unitInfo at once, so
// the caller must check its range first. The 64-bit products keep large counts from overflowing.
i32 ProductionClockCell(i32 remaining, i32 total, i32 type)
{
    i32 cell;
    // For sea types the cell rises with the value and total is ignored: 50 against a maxhealth of
    // 200 gives cell 4. For the rest it rises as the value falls: 30 left of 120 gives 16 - 4 =
    // 12.
    if (unitInfo[type].category == CATEGORY_SEA)
        cell = unitInfo[type].maxhealth ? (i32)((i64)remaining * CLOCK_CELLS / unitInfo[type].maxhealth) : 0;
    else
        cell = total ? CLOCK_CELLS - (i32)((i64)remaining * CLOCK_CELLS / total) : 0;
    return cell < 0 ? 0 : cell > CLOCK_CELLS ? CLOCK_CELLS : cell;
}

// Redraws the icons and rebuilds producingFactories in the same pass, so entry n belongs to the
// nth icon from the right.
void ShowProductionIcons()
{
    producingCount = 0;
    i32 x = playAreaWidth - PRODUCTION_FIRST_LEFT;
    for (i32 i = 0; i < displayUnitCount && producingCount < PRODUCING_FACTORY_LIMIT; i++) {
        const UnitType* factory = &displayUnits[i];
        i32 type = GetUnitParam(factory, 0);
        // The type comes from the unit's own parameter, so its range is checked here before it
        // indexes unitInfo and the icon sheet.
        if (factory->owner != localPlayer || factory->action != ACTION_ORDER || type < 0 || type >= UNIT_TYPE_COUNT)
            continue;
        i32 cell = ProductionClockCell(GetUnitParam(factory, 1), GetUnitParam(factory, 2), type);
        // The clock goes down first, since the unit icon drawn next overlaps it.
        DrawIconCell(timeIconSheet, cell, CLOCKS_PER_ROW, CLOCK_SIZE, x - CLOCK_OFFSET,
                     (i32)PRODUCTION_ICON_TOP - CLOCK_OFFSET);
        DrawIconCell(unitIconSheet, type, UNIT_ICONS_PER_ROW, PRODUCTION_ICON_SIZE, x, PRODUCTION_ICON_TOP);
        producingFactories[producingCount++] = factory->guid;
        x -= PRODUCTION_SPACING;
    }
}

// Panel drawing goes onto the bar; the panel area is then copied out.
static void PutSheetCell(HostSurfaceType* sheet, i32 left, i32 top, i32 x, i32 y)
{
    // Unlike DrawIconCell, this draws on the sidebar's own surface, so the result shows up once
    // the panel is copied out.
    if (sheet && sidebarSurface)
        BltOrCopy(sheet, sidebarSurface, left, top, left + UNIT_ICON_SIZE, top + UNIT_ICON_SIZE, x, y,
                  x + UNIT_ICON_SIZE, y + UNIT_ICON_SIZE, 1);
}

static void PutUnitIcon(i32 type, i32 x, i32 y)
{
    PutSheetCell(unitIconSheet, type % UNIT_ICONS_PER_ROW * UNIT_ICON_SIZE, type / UNIT_ICONS_PER_ROW * UNIT_ICON_SIZE,
                 x, y);
}

static void Fill(u32 colour, i32 left, i32 top, i32 right, i32 bottom)
{
    if (sidebarSurface)
        vbkFillSurface(sidebarSurface, colour, left, top, right, bottom);
}

// The text goes through "%s" because it can hold percent signs, as the statistics do, which would
// otherwise be read as a format.
static void PrintOnBar(QmtFontType* font, i32 x, i32 y, const char* text)
{
    if (sidebarSurface && font)
        qmtPrintfSurface(sidebarSurface, font, 0, x, y, "%s", text);
}

// The special cell of a special delivery in this mission, 0 for none.
static int GetSpecialIconCell(const UnitType* unit, i32* x)
{
    // One row matches a side, unit type and mission together. The x is the cell's left edge in
    // pixels on the unit icon sheet, whose top is SPECIAL_CELL_Y.
    struct SpecialCellType {
        u8 side, type;
        i16 mission;
        i32 x;
    };
    static const SpecialCellType cells[] = {
        {SIDE_HUMAN, 32, 4, 560},   {SIDE_HUMAN, 77, 10, 560},   {SIDE_HUMAN, 32, 14, 520},
        {SIDE_MACHINE, 25, 3, 600}, {SIDE_MACHINE, 32, 13, 560}, {SIDE_MACHINE, 32, 14, 520},
    };
    for (const SpecialCellType& c : cells)
        if (players[1].hardwareType == c.side && unit->type == c.type && gameSave.currLevel == c.mission) {
            *x = c.x;
            return 1;
        }
    // The caller's x is left unset here, so the result has to be tested before x is used.
    return 0;
}

// The flag is the same bit as UNIT_INDISGUISE, so a unit with that bit set gets the special
// treatment across this panel: no statistics, no cargo and a blank name.
static int IsSpecialDelivery(const UnitType* unit)
{
    return (unit->flags & UNIT_SPECIALDELIVERY) != 0;
}

// The unit's icon, or a special delivery's own cell.
static void PutPanelIcon(const UnitType* unit, i32 x, i32 y)
{
    i32 cellX;
    // Two cases draw nothing: a neutral type, and a special delivery without a cell for this
    // mission. The caller therefore has to clear the old icon itself.
    if (!IsSpecialDelivery(unit)) {
        if (unit->type < FIRST_NEUTRAL_TYPE)
            PutUnitIcon(unit->type, x, y);
    } else if (GetSpecialIconCell(unit, &cellX)) {
        PutSheetCell(unitIconSheet, cellX, SPECIAL_CELL_Y, x, y);
    }
}

// Picks the value for the display's 16-bit layout. Full red, for example, is 0xF800 with five, six
// and five bits but 0x7C00 with five each.
static u16 Choose(u16 colour565, u16 colour555)
{
    return rgb555 ? colour555 : colour565;
}

// Draws a white frame, blacks out its inside and fills it from the bottom up. A level of 10 starts
// at y + 30 and 25 starts at y + 15, the top of the black area, so a level above BAR_LENGTH would
// run out of the frame.
static void DrawLevelBar(i32 x, i32 y, i32 level, u16 fill)
{
    Fill(Choose(0xFFFF, 0x7FFF), x, y + 14, x + 6, y + 40);
    Fill(0, x + 1, y + 15, x + 5, y + 39);
    if (level > 0)
        Fill(fill, x + 1, y + 40 - level, x + 6, y + 41);
}

// Scales health and fuel to 25 steps, rounding down: 60 of 200 hit points gives 7. The fuel bar
// sits 34 pixels to the right, at the icon's other edge, and types without maxfuel get no such
// bar.
static void DrawCargoBars(const UnitType* unit, i32 x, i32 y)
{
    const UnitInfoType& info = unitInfo[unit->type];
    i32 health = info.maxhealth ? unit->hitPoints * BAR_LENGTH / info.maxhealth : 0;
    DrawLevelBar(x, y, health < BAR_LENGTH ? health : BAR_LENGTH, Choose(0xF800, 0x7C00));
    if (!info.maxfuel)
        return;
    i32 fuel = unit->fuel * BAR_LENGTH / info.maxfuel;
    DrawLevelBar(x + 34, y, fuel < BAR_LENGTH ? fuel : BAR_LENGTH, Choose(0x07E0, 0x03E0));
}

// Returns 1 once at least one carried unit was drawn. Slots whose guid finds no unit do not count,
// so a carrier with just those falls back to its statistics.
static int ShowCargoSlots(const UnitType* unit)
{
    int drawn = 0;
    for (i32 slot = 0; slot < UNIT_CARGO_SLOTS; slot++) {
        const UnitType* carried = unit->cargo[slot] ? FindDisplayUnit(unit->cargo[slot]) : nullptr;
        if (!carried || carried->type >= UNIT_TYPE_COUNT)
            continue;
        PutPanelIcon(carried, cargoSlotPlaces[slot][0], cargoSlotPlaces[slot][1]);
        DrawCargoBars(carried, cargoSlotPlaces[slot][0], cargoSlotPlaces[slot][1]);
        drawn = 1;
    }
    return drawn;
}

// Each level is worth 20 percent: -2 prints "-40%" in red, 3 prints "+60%" in green and 0 prints
// "+00%" in the plain font.
static void ShowStatLine(i32 row, i32 label, i8 level)
{
    char value[16];
    i32 magnitude = level < 0 ? -level : level;
    std::snprintf(value, sizeof(value), "%c%02d%%", level < 0 ? '-' : '+', magnitude * 20);
    i32 y = STAT_FIRST_Y + row * STAT_STEP;
    PrintOnBar(smallFont, STAT_LABEL_X, y, GameTextOf(label));
    PrintOnBar(level == 0 ? smallFont : level < 0 ? smallFontRed : smallFontGreen, STAT_VALUE_X, y, value);
}

static void ShowUnitStats(const UnitType* unit)
{
    // The load shows for the local player's units, for owner 0 and for a UTYPE_COMCENT of any
    // owner. Other carriers get the statistics instead, which hides what they carry.
    int mayShowCargo = unit->owner == localPlayer || unit->owner == 0 || unit->type == UTYPE_COMCENT;
    if (mayShowCargo && ShowCargoSlots(unit))
        return;
    if (unit->type >= FIRST_NEUTRAL_TYPE || unit->owner >= MAX_PLAYERS)
        return;
    const PlayerType& owner = displayPlayers[unit->owner];
    ShowStatLine(0, TEXTSTR_STAT_ARMOUR, owner.armourLevel);
    ShowStatLine(1, TEXTSTR_STAT_SPEED, owner.speedLevel);
    ShowStatLine(2, TEXTSTR_STAT_FIREPOWER, owner.firepowerLevel);
}

static void ShowHackProgress(const UnitType* hacker)
{
    i32 type = hacker->special[0];
    if (type < 0 || type > LAST_NAMED_HACK)
        return;
    // The names lie in two runs of game texts: types 0 to 8 use 331 to 339, and 9 to 14 use 1253
    // to 1258.
    const char* name = GameTextOf(type <= 8 ? 331 + type : 1244 + type);
    PrintOnBar(smallFont, NAME_CENTRE - 3 * (i32)std::strlen(name), HACK_NAME_Y, name);
    Fill(Choose(0x3186, 0x18C6), HACK_BAR_X, HACK_BAR_Y, HACK_BAR_X + HACK_BAR_WIDTH + 1,
         HACK_BAR_Y + HACK_BAR_HEIGHT + 1);
    i32 percent = hacker->special[3];
    percent = percent < 0 ? 0 : percent > HACK_BAR_WIDTH ? HACK_BAR_WIDTH : percent;
    if (percent && hackGraphSurface && sidebarSurface)
        BltOrCopy(hackGraphSurface, sidebarSurface, 0, 0, percent, HACK_BAR_HEIGHT, HACK_BAR_X, HACK_BAR_Y,
                  HACK_BAR_X + percent, HACK_BAR_Y + HACK_BAR_HEIGHT, 0);
}

// Shows one carried unit at a time, moving on every CAROUSEL_FRAMES frames. The occupied slots are
// first packed into a list so that empty ones are skipped.
static void ShowCargoCarousel(const UnitType* centre)
{
    i32 count = 0, slots[UNIT_CARGO_SLOTS];
    for (i32 slot = 0; slot < UNIT_CARGO_SLOTS; slot++)
        if (centre->cargo[slot])
            slots[count++] = slot;
    if (!count)
        return;
    // With slots 0, 2 and 5 occupied and framecount at 40, 40 / 16 % 3 is 2, so the line reads "3
    // / 3" and slot 5 is shown.
    i32 k = framecount / CAROUSEL_FRAMES % count;
    char line[16];
    std::snprintf(line, sizeof(line), "%d / %d", k + 1, count);
    PrintOnBar(smallFont, CAROUSEL_COUNT_X, CAROUSEL_COUNT_Y, line);
    shownCarriedSlot = slots[k];
    const UnitType* carried = FindDisplayUnit(centre->cargo[shownCarriedSlot]);
    if (!carried)
        return;
    PutPanelIcon(carried, CAROUSEL_ICON_X, CAROUSEL_ICON_Y);
    if (carried->owner == localPlayer && carried->action == ACTION_HACK)
        ShowHackProgress(carried);
    carouselTurnFrame = gframecount;
    // Makes the next ShowSelectedUnitPanel restore the carousel area before it draws again.
    cargoRedraw = 1;
}

static int IsCommandCentre(u8 type)
{
    return type == UTYPE_COMCENT || type == COMMAND_CENTRE_HUMAN || type == COMMAND_CENTRE_MACHINE;
}

static void ShowUnitName(const UnitType* unit)
{
    if (IsSpecialDelivery(unit)) {
        // The caller has just filled the name bar with the player's colour, and this takes it off
        // again.
        RestoreSidebarRect(NAME_LEFT, NAME_TOP, NAME_RIGHT, NAME_BOTTOM);
        return;
    }
    char name[64];
    if (unit->type == UTYPE_COMCENT && !IsComputerGame())
        FormatGameText(name, sizeof(name), GameTextOf(TEXTSTR_CASH), "d", unit->special[0]);
    else
        std::snprintf(name, sizeof(name), "%s", GetUnitName(unit));
    // Cuts the name at 105 / 6 = 17 characters, counting six pixels for each. At that length the
    // centred text starts at 76 - 51 = 25, just inside the bar.
    name[(NAME_RIGHT - NAME_LEFT) / 6] = 0;
    PrintOnBar(smallFont, NAME_CENTRE - 3 * (i32)std::strlen(name), NAME_TEXT_Y, name);
}

// The unit's icon, name and statistics or cargo.
static void ShowUnitDetails(const UnitType* unit, u32 nameColour)
{
    // The bare background has to come back first, because PutPanelIcon may draw nothing and the
    // previous icon would remain.
    RestoreSidebarRect(ICON_X, ICON_Y, ICON_X + UNIT_ICON_SIZE, ICON_Y + UNIT_ICON_SIZE);
    PutPanelIcon(unit, ICON_X, ICON_Y);
    if (!IsSpecialDelivery(unit)) {
        if (IsCommandCentre(unit->type) && unit->owner == localPlayer)
            ShowCargoCarousel(unit);
        else
            ShowUnitStats(unit);
    }
    // The fill covers the whole name bar, so the name has to be printed after it.
    Fill(nameColour, NAME_LEFT, NAME_TOP, NAME_RIGHT, NAME_BOTTOM);
    ShowUnitName(unit);
}

// The unit whose actions the panel offers: the one selected unit, or the
// carried unit picked in its cargo slots.
static const UnitType* PanelActor(const UnitType* unit)
{
    // selectedPassenger counts from 1, with values outside the slots meaning the carrier itself. A
    // passenger that cannot be found also falls back to the carrier.
    if (selectedPassenger < 1 || selectedPassenger > UNIT_CARGO_SLOTS)
        return unit;
    const UnitType* passenger = FindDisplayUnit(unit->cargo[selectedPassenger - 1]);
    return passenger ? passenger : unit;
}

static void EraseIconAndName()
{
    RestoreSidebarRect(ICON_X, ICON_Y, ICON_X + UNIT_ICON_SIZE, ICON_Y + UNIT_ICON_SIZE);
    RestoreSidebarRect(NAME_LEFT, NAME_TOP, NAME_RIGHT, NAME_BOTTOM);
}

// Needs exactly one selected unit with a valid owner and type. Otherwise the panel is blanked and
// the action menu is built empty.
static void ShowSelectionPanel()
{
    const UnitType* unit = numSelectedUnits == 1 ? FindDisplayUnit(selectedUnits[0]) : nullptr;
    if (!unit || unit->owner >= MAX_PLAYERS || unit->type >= UNIT_TYPE_COUNT) {
        EraseIconAndName();
        BuildActionMenu(0);
        return;
    }
    ShowUnitDetails(unit, players[unit->owner].halfColour);
    // Neutral types other than UTYPE_UNUSED leave here, before the action menu is rebuilt.
    if (unit->type >= FIRST_NEUTRAL_TYPE && unit->type != UTYPE_UNUSED)
        return;
    const UnitType* actor = PanelActor(unit);
    BuildActionMenu(GetAllowedActions(actor, actor->type, NO_OWNER, NO_TARGET_TYPE, nullptr, NO_OWNER));
}

static void ShowHoveredPanel(const UnitType* unit)
{
    if (unit->owner >= MAX_PLAYERS || unit->type >= UNIT_TYPE_COUNT)
        return;
    sidebarHoverGuid = unit->guid;
    ShowUnitDetails(unit, players[unit->owner].colour);
    // Clears all but a one-pixel edge of the coloured bar, so a hovered unit has an outlined name
    // and a selected one a filled bar. The clearing also wipes the name, which is why it is
    // printed again.
    RestoreSidebarRect(NAME_LEFT + 1, NAME_TOP + 1, NAME_RIGHT - 1, NAME_BOTTOM - 1);
    ShowUnitName(unit);
}

// Redraws the panel for the unit under the pointer, or for the selection when guid is 0 or finds
// no unit. The guid 0xFFFFFFFF repeats the last request.
void ShowSelectedUnitPanel(u32 guid)
{
    if (guid == 0xFFFFFFFFu)
        guid = shownUnitGuid;
    shownUnitGuid = guid;
    sidebarHoverGuid = 0;
    // This reset and the erasing below come before any drawing, since the carousel stamps the
    // frame and sets cargoRedraw anew while it draws.
    carouselTurnFrame = -1;
    for (; cargoRedraw > 0; cargoRedraw--)
        RestoreSidebarRect(CAROUSEL_LEFT, CAROUSEL_TOP, CAROUSEL_RIGHT, CAROUSEL_BOTTOM);
    RestoreSidebarRect(ERASE_LEFT, ERASE_TOP, ERASE_RIGHT, ERASE_BOTTOM);
    const UnitType* unit = guid ? FindDisplayUnit(guid) : nullptr;
    if (!unit)
        ShowSelectionPanel();
    else if (!alliancePanelOpen)
        ShowHoveredPanel(unit);
    else
        return;
    panelRedraw = PANEL_REDRAW_FRAMES;
}
