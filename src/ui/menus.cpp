/*
 * Holds the state of the sidebar's menu row and fills its lists. Each builder empties its list,
 * walks the candidates in a fixed order, and writes value and label at the same index before
 * raising the count. Drawing, captions and clicks then read that shared state, with
 * sidebarMenuKind and hackMenuOpen deciding which list is meant. The builders do not open the row
 * themselves; the caller sets the flags. A list is a snapshot, so a change in what is allowed
 * shows only after it is built again.
 */
#include "ui/menus.h"

#include "session/globals.h"
#include "session/handover.h"
#include "session/players.h"
#include "session/hack_type.h"
#include "platform/gametext.h"
#include "platform/textstr.h"
#include "ui/menucodes.h"
#include "unitinfo/unitinfo.h"
#include "world/mission.h"
#include "world/units.h"

#include <cstdio>
#include <cstring>

i32 unitMenuOpen;
i32 sidebarMenuKind;
i32 hackMenuOpen;
i32 actionMenu[MENU_ENTRIES], actionMenuCount;
char actionLabels[MENU_ENTRIES][ACTION_LABEL_SIZE];
i32 hackMenu[MENU_ENTRIES], hackMenuCount;
u32 hackTarget;
char hackLabels[MENU_ENTRIES][ACTION_LABEL_SIZE];
i32 orderMenuTypes[MENU_ENTRIES], orderMenuCount;
char orderLabels[MENU_ENTRIES][ORDER_LABEL_SIZE];
u32 menuFactory;
i32 menuFactoryX, menuFactoryY;
i32 menuHoverItem = -1;
const char* menuCaption;
i32 menuButtonCount;
i32 menuButtonX[MENU_BUTTON_LIMIT], menuButtonY[MENU_BUTTON_LIMIT];
i32 actionArmed, armedAction;
// Far enough before frame 0 that a removal is accepted from the start: 0 minus -999 is well over
// the one-frame guard.
i32 lastOrderClickFrame = -999;

// Entry i describes action code i, in step with the table of steps that ExecuteAction calls. The
// icon number is not the code: they agree up to 20, but code 21 uses icon 41.
const MenuCodeType menuCodes[MENU_CODE_COUNT] = {
    {TEXTSTR_MOVE, CODE_NONE, 0},      {TEXTSTR_MOVESLOW, CODE_MAP, 1},     {TEXTSTR_STOP, CODE_NOW, 2},
    {TEXTSTR_ATTACK, CODE_NONE, 3},    {TEXTSTR_ORDERGROUND, CODE_MENU, 4}, {TEXTSTR_ORDERTROOP, CODE_MENU, 5},
    {TEXTSTR_ORDERAIR, CODE_MENU, 6},  {TEXTSTR_ORDERSEA, CODE_MENU, 7},    {TEXTSTR_REPAIRACT, CODE_NONE, 8},
    {TEXTSTR_BUILD, CODE_MENU, 9},     {TEXTSTR_PATROLACT, CODE_MAP, 10},   {TEXTSTR_PROTECT, CODE_NONE, 11},
    {TEXTSTR_OCCUPY, CODE_MAP, 12},    {TEXTSTR_LEAVE, CODE_NOW, 13},       {TEXTSTR_EVACUATE, CODE_NOW, 14},
    {TEXTSTR_LAYMINE, CODE_MAP, 15},   {TEXTSTR_DEMOPACK, CODE_MAP, 16},    {TEXTSTR_PICKUP, CODE_MAP, 17},
    {TEXTSTR_RETURN, CODE_NOW, 18},    {TEXTSTR_HACK, CODE_NONE, 19},       {TEXTSTR_BUILDDECOY, CODE_MAP, 20},
    {TEXTSTR_BUILDADV, CODE_MENU, 41}, {TEXTSTR_CLEARMINE, CODE_MAP, 40},   {TEXTSTR_CAPTURE, CODE_NONE, 34},
    {TEXTSTR_SELL, CODE_NOW, 35},      {TEXTSTR_CANCEL, CODE_NOW, 36},
};

enum : i32 {
    LAST_ORDERABLE_TYPE = 91,
    // The longest hack list. It is below MENU_ENTRIES, so BuildHackMenu can fill its menu without
    // a bound test; a longer list would need one.
    HACK_LIST_LIMIT = 8,
};

// The technology level each orderable type needs, by type number.
static const u8 requiredLevels[LAST_ORDERABLE_TYPE + 1] = {
    1, 1, 1, 1, 2, 1, 2, 2, 2, 2, 3, 2, 3, 1, 1, 1, 2, 3, 3, 3, 2, 2, 2, 3, 3, 1, 1, 1, 2, 2, 1,
    2, 1, 1, 1, 2, 2, 2, 1, 2, 3, 1, 1, 1, 2, 2, 1, 1, 1, 1, 1, 2, 1, 2, 3, 2, 3, 2, 1, 1, 1, 2,
    3, 3, 3, 2, 2, 2, 3, 3, 1, 1, 1, 2, 2, 1, 2, 1, 1, 1, 2, 2, 2, 1, 2, 2, 1, 1, 1, 2, 2, 3,
};

// Only hides the row. The lists, the menu's unit and an armed action survive, so a building chosen
// from the row can still be placed after it closes.
void CloseSidebarMenus()
{
    unitMenuOpen = 0;
    sidebarMenuKind = 0;
    hackMenuOpen = 0;
    menuHoverItem = -1;
}

// The size is deduced from the array, so the whole list is set to -1 whatever its length. Labels
// are left alone and may be stale beyond the count.
template <int Size>
static void ClearList(i32 (&list)[Size], i32* count)
{
    for (i32& entry : list)
        entry = -1;
    *count = 0;
}

void ResetSidebarMenus()
{
    CloseSidebarMenus();
    ClearList(actionMenu, &actionMenuCount);
    ClearList(hackMenu, &hackMenuCount);
    ClearList(orderMenuTypes, &orderMenuCount);
    hackTarget = menuFactory = 0;
    menuCaption = nullptr;
    menuButtonCount = 0;
    actionArmed = armedAction = 0;
    lastOrderClickFrame = -999;
}

const char* MenuItemCaption(i32 index)
{
    if (index < 0 || index >= MENU_ENTRIES)
        return nullptr;
    // The index is held against the count of the list on show, because label slots past it can
    // still contain text from an earlier menu.
    if (sidebarMenuKind)
        return index < orderMenuCount ? orderLabels[index] : nullptr;
    if (hackMenuOpen)
        return index < hackMenuCount ? hackLabels[index] : nullptr;
    return index < actionMenuCount ? actionLabels[index] : nullptr;
}

static const char* TextOrEmpty(i32 number)
{
    const char* text = GameTextOf(number);
    // The labels are printed with %s, for which a null pointer is not allowed, so a missing text
    // becomes an empty one.
    return text ? text : "";
}

void BuildActionMenu(u32 actionMask)
{
    u32 offered = 0;
    for (i32 code = 0; code < MENU_CODE_COUNT; code++)
        if (menuCodes[code].kind != CODE_NONE)
            offered |= 1u << code;
    ClearList(actionMenu, &actionMenuCount);
    // Removes codes of kind none, such as move and attack, even when the unit may do them. A mask
    // with bits 0, 1 and 2 set therefore yields buttons for codes 1 and 2 only.
    actionMask &= offered;
    // Stops at 15 entries. More codes than that can be offered, so with a very full mask the
    // highest ones are left out.
    for (i32 code = 0; code < MENU_CODE_COUNT && actionMenuCount < MENU_ENTRIES; code++) {
        if (!(actionMask & (1u << code)))
            continue;
        std::snprintf(actionLabels[actionMenuCount], ACTION_LABEL_SIZE, "%s", TextOrEmpty(menuCodes[code].textKey));
        actionMenu[actionMenuCount++] = code;
    }
}

struct HackListType {
    // How many entries of types are in use; the remainder are zero-filled and must not be read as
    // hacks.
    i32 count;
    i32 types[HACK_LIST_LIMIT];
};

static const HackListType moneyHacks = {1, {HACK_MONEY}};
static const HackListType ownCentreHacks = {8,
                                            {HACK_INTELLIGENCE, HACK_UPGRADEARMOUR, HACK_UPGRADESPEED,
                                             HACK_UPGRADEFIREPOWER, HACK_DEGRADEARMOUR, HACK_DEGRADESPEED,
                                             HACK_DEGRADEFIREPOWER, HACK_TECHNOLOGY}};
static const HackListType computerGameHacks = {2, {HACK_BERSERKER, HACK_STEAL}};
static const HackListType networkGameHacks = {3, {HACK_BERSERKER, HACK_STEAL, HACK_EMJAM}};

static const HackListType& HackListFor(const UnitType* target)
{
    // Tested before the former owner, so this type gives the money hack alone, even if the local
    // player once owned it.
    if (target->type == UTYPE_COMCENT)
        return moneyHacks;
    if (target->formerOwner == localPlayer)
        return ownCentreHacks;
    return networkGame ? networkGameHacks : computerGameHacks;
}

static const MissionPlayerType& LocalMissionRecord()
{
    // A local player number outside the array falls back to record 1, so the index is valid in any
    // case.
    return missionPlayers[localPlayer >= 0 && localPlayer < MAX_PLAYERS ? localPlayer : 1];
}

void BuildHackMenu(const UnitType* hacker, const UnitType* target)
{
    (void)hacker;
    ClearList(hackMenu, &hackMenuCount);
    // Kept for the hack message sent when a button is clicked; 0 when there is no target, together
    // with an empty list.
    hackTarget = target ? target->guid : 0;
    if (!target)
        return;
    const HackListType& list = HackListFor(target);
    for (i32 i = 0; i < list.count; i++) {
        i32 type = list.types[i];
        // The list says what suits the target and the mission record says what is permitted; a
        // hack needs both.
        if (!LocalMissionRecord().hacks[type])
            continue;
        // Relies on the hack names standing one after another in the text table, in the order of
        // the hack types.
        std::snprintf(hackLabels[hackMenuCount], ACTION_LABEL_SIZE, "%s", TextOrEmpty(TEXTSTR_HACK_MONEY + type));
        hackMenu[hackMenuCount++] = type;
    }
}

static int MayOrder(i32 type, i32 kind)
{
    const UnitInfoType& info = unitInfo[type];
    const PlayerType* local = DisplayLocalPlayer();
    // The null test on the local player must precede the side and level tests that read it. The
    // level is a minimum: a type needing 2 is offered at levels 2 and 3 but not at 1.
    return LocalMissionRecord().buildable[type] && info.ordercategory == kind && local &&
           info.side == local->hardwareType && local->techLevel >= requiredLevels[type];
}

static void LabelOrder(char* label, i32 type)
{
    const UnitInfoType& info = unitInfo[type];
    const char* name = info.name ? info.name : "";
    // A single unit reads "Name ($500)" and a pack of four "Name (4x: $500)". The cost is printed
    // as stored, not multiplied by the pack size.
    if (info.numinpack < 2)
        std::snprintf(label, ORDER_LABEL_SIZE, "%s ($%d)", name, (i32)info.cost);
    else
        std::snprintf(label, ORDER_LABEL_SIZE, "%s (%dx: $%d)", name, (i32)info.numinpack, (i32)info.cost);
}

void BuildOrderList(i32 kind)
{
    ClearList(orderMenuTypes, &orderMenuCount);
    // Types are tried in ascending number and the list ends at 15 entries, so any further matches
    // are not shown. The upper bound also keeps MayOrder inside requiredLevels.
    for (i32 type = 0; type <= LAST_ORDERABLE_TYPE && orderMenuCount < MENU_ENTRIES; type++) {
        if (!MayOrder(type, kind))
            continue;
        LabelOrder(orderLabels[orderMenuCount], type);
        orderMenuTypes[orderMenuCount++] = type;
    }
}
