#include "ui/sidebar.h"

#include "game/globals.h"
#include "game/handover.h"
#include "game/mode.h"
#include "game/modes_game.h"
#include "game/players.h"
#include "orders/unitactions.h"
#include "orders/unitparams.h"
#include "platform/debug.h"
#include "platform/pfont.h"
#include "platform/utils_surface.h"
#include "platform/vbk/vbksurface.h"
#include "ui/chat.h"
#include "ui/console.h"
#include "ui/hints.h"
#include "ui/menus.h"
#include "ui/selection.h"
#include "unitinfo/unitactions.h"

i32 defconLevel;
u8 hintActive;
u32 sidebarHoverGuid;
i32 sidebarState[SIDEBAR_STATE_WORDS];

PFontType* sidebarSmallFont;
PFontType* sidebarLargeFont;
HostSurfaceType* timeIconSheet;
HostSurfaceType* unitIconSheet;
HostSurfaceType* actionIconSheet;
i32 tabPressed[SIDEBAR_TABS];
i32 tabFrame[SIDEBAR_TABS];
i32 shownCarriedSlot;
i32 minimapScale = 128;
u32 producingFactories[PRODUCING_FACTORY_LIMIT];
i32 producingCount;

// The last guid the unit panel was asked to show.
static u32 shownUnitGuid;

enum : i32 {
    MINIMAP_START_SCALE = 128,
    TAB_START_FRAME = 4,
    CLOCK_CELLS = 16,
    CLOCK_SIZE = 47,
    CLOCK_OFFSET = 3,
    CLOCKS_PER_ROW = 13,
    UNIT_ICON_SIZE = 40,
    UNIT_ICONS_PER_ROW = 16,
    PRODUCTION_ICON_TOP = 10,
    PRODUCTION_FIRST_LEFT = 50, // from the play area's right edge
    PRODUCTION_SPACING = 55,
    FIRST_NEUTRAL_TYPE = 93,
};

struct IconSheetType {
    HostSurfaceType** surface;
    const char* file;
    const char* failure;
};

static const IconSheetType iconSheets[] = {
    {&timeIconSheet, "data\\iconTime.bmp", "SetupSidebar: Could not load time icons bitmap\n"},
    {&unitIconSheet, "data\\iconCar.bmp", "SetupSidebar: Could not load cargo icons bitmap\n"},
    {&actionIconSheet, "data\\iconAct.bmp", "SetupSidebar: Could not load action icons bitmap\n"},
};

static void ResetSidebarState()
{
    ResetSidebarMenus();
    ResetSidebarMouse();
    minimapScale = MINIMAP_START_SCALE;
    defconLevel = 0;
    producingCount = 0;
    sidebarHoverGuid = shownUnitGuid = 0;
    shownCarriedSlot = 0;
    for (i32 i = 0; i < SIDEBAR_TABS; i++)
        tabPressed[i] = 0, tabFrame[i] = TAB_START_FRAME;
}

// The least of the sidebar until it is built: the small font, the icon
// sheets of the menu row and the factory icons, and the console.
int SetupSidebar()
{
    ResetSidebarState();
    ResetHints();
    sidebarSmallFont = LoadPFont("qdata\\8x12.pfo");
    sidebarLargeFont = LoadPFont("qdata\\16x20.pfo");
    InitConsole();
    for (const IconSheetType& sheet : iconSheets) {
        *sheet.surface = LoadSurface(sheet.file, 0, 0, nullptr, 0);
        if (!*sheet.surface) {
            DebugPrintf("%s", sheet.failure);
            return 0;
        }
    }
    return 1;
}

// Stand-in until the sidebar is built: there is no bar to slide in.
void SlideInSidebar(i32 flag)
{
    (void)flag;
}

void DrawIconCell(HostSurfaceType* sheet, i32 cell, i32 perRow, i32 size, i32 x, i32 y)
{
    if (!sheet || !backBuffer)
        return;
    i32 left = cell % perRow * size, top = cell / perRow * size;
    BltOrCopy(sheet, backBuffer, left, top, left + size, top + size, x, y, x + size, y + size, 1);
}

// The clock cell of the factory's progress, 0 (just begun) to 16.
static i32 ProductionClockCell(const UnitType* factory, i32 type)
{
    i32 remaining = GetUnitParam(factory, 1), total = GetUnitParam(factory, 2);
    i32 cell;
    if (unitInfo[type].category == CATEGORY_SEA)
        cell = unitInfo[type].maxhealth ? (i32)((i64)remaining * CLOCK_CELLS / unitInfo[type].maxhealth) : 0;
    else
        cell = total ? CLOCK_CELLS - (i32)((i64)remaining * CLOCK_CELLS / total) : 0;
    return cell < 0 ? 0 : cell > CLOCK_CELLS ? CLOCK_CELLS : cell;
}

void ShowProductionIcons()
{
    producingCount = 0;
    i32 x = playAreaWidth - PRODUCTION_FIRST_LEFT;
    for (i32 i = 0; i < displayUnitCount && producingCount < PRODUCING_FACTORY_LIMIT; i++) {
        const UnitType* factory = &displayUnits[i];
        i32 type = GetUnitParam(factory, 0);
        if (factory->owner != localPlayer || factory->action != ACTION_ORDER || type < 0 || type >= UNIT_TYPE_COUNT)
            continue;
        DrawIconCell(timeIconSheet, ProductionClockCell(factory, type), CLOCKS_PER_ROW, CLOCK_SIZE, x - CLOCK_OFFSET,
                     PRODUCTION_ICON_TOP - CLOCK_OFFSET);
        DrawIconCell(unitIconSheet, type, UNIT_ICONS_PER_ROW, UNIT_ICON_SIZE, x, PRODUCTION_ICON_TOP);
        producingFactories[producingCount++] = factory->guid;
        x -= PRODUCTION_SPACING;
    }
}

// Until the sidebar is built only the factory icons and the menu row are
// drawn.
void UpdateSidebar()
{
    if (gameMode != GAMEMODE_RUNNING)
        return;
    UpdateHints();
    ShowProductionIcons();
    if (displaySidebarEvents)
        ShowSelectedUnitPanel(0xFFFFFFFFu);
    if (unitMenuOpen) {
        DrawSidebarMenu();
        if (!menuButtonCount)
            unitMenuOpen = 0;
    }
    DrawHintBox();
}

static HostSurfaceType* ReleaseSheet(HostSurfaceType* sheet)
{
    releaseSurface(sheet);
    return nullptr;
}

void ShutdownSidebar()
{
    for (const IconSheetType& sheet : iconSheets)
        *sheet.surface = ReleaseSheet(*sheet.surface);
    for (PFontType** font : {&sidebarSmallFont, &sidebarLargeFont}) {
        if (*font)
            FreePFont(*font);
        *font = nullptr;
    }
    ShutdownConsole();
}

// The unit whose actions the panel offers: the one selected unit, or the
// carried unit picked in its cargo slots.
static const UnitType* PanelActor(const UnitType* unit)
{
    if (selectedPassenger < 1 || selectedPassenger > UNIT_CARGO_SLOTS)
        return unit;
    const UnitType* passenger = FindDisplayUnit(unit->cargo[selectedPassenger - 1]);
    return passenger ? passenger : unit;
}

static void ShowSelectionPanel()
{
    const UnitType* unit = numSelectedUnits == 1 ? FindDisplayUnit(selectedUnits[0]) : nullptr;
    if (!unit) {
        BuildActionMenu(0);
        return;
    }
    if (unit->type >= FIRST_NEUTRAL_TYPE && unit->type != UTYPE_DUMMY)
        return;
    const UnitType* actor = PanelActor(unit);
    BuildActionMenu(GetAllowedActions(actor, actor->type, NO_OWNER, NO_TARGET_TYPE, nullptr, NO_OWNER));
}

// Until the sidebar is built the panel draws nothing: the selection's
// panel rebuilds the action menu, a hovered unit is bracketed in the view.
void ShowSelectedUnitPanel(u32 guid)
{
    if (guid == 0xFFFFFFFFu)
        guid = shownUnitGuid;
    shownUnitGuid = guid;
    sidebarHoverGuid = 0;
    if (guid && !FindDisplayUnit(guid))
        guid = 0;
    if (!guid)
        ShowSelectionPanel();
    else if (!alliancePanelOpen)
        sidebarHoverGuid = guid;
}
