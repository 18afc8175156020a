// The human side's ground vehicles, rows 0 to 12.
#include "unitinfo/unitsetup.h"

// Action lists, shared by rows whose lists are identical.
// Row 0 ("apc")
static const ActionGroupType apcGroups[] = {
    {"0-12, 14-24, 33-44, 47-57, 59-69, 78-89, 91-92, 209", "EVACUATE STOP RETURN"},
    {"13, 45, 58, 90", "OCCUPY EVACUATE STOP RETURN"},
    {"25-32, 70-77", "PICKUP EVACUATE STOP RETURN"},
    {"210", "MOVE MOVESLOW STOP PATROL EVACUATE RETURN"},
};
// Row 11 ("mash")
static const ActionGroupType mashGroups[] = {
    {"0-12, 14-24, 33-44, 47-57, 59-69, 78-89, 91-92, 209", "RETURN STOP"},
    {"13, 45, 58, 90", "OCCUPY RETURN STOP"},
    {"25-32, 70-77", "PICKUP RETURN STOP"},
    {"210", "MOVE MOVESLOW STOP PATROL RETURN"},
};
// Row 9 ("mobrad")
static const ActionGroupType mobileRadarGroups[] = {
    {"0-12, 14-44, 47-57, 59-89, 91-92, 209", "STOP RETURN"},
    {"13, 45, 58, 90", "OCCUPY STOP RETURN"},
    {"210", "MOVE MOVESLOW STOP PATROL RETURN"},
};
// Rows 1, 2, 3, 4, 5, 10 and 12 (identical lists)
static const ActionGroupType combatVehicleGroups[] = {
    {"0-12, 14-18, 25-44, 47-57, 59-63, 70-89, 91-197, 201, 208-209", "ATTACK PROTECT STOP RETURN"},
    {"13, 45, 58, 90", "OCCUPY ATTACK PROTECT STOP RETURN"},
    {"19-24, 64-69", "PROTECT STOP RETURN"},
    {"210", "MOVE MOVESLOW STOP PATROL RETURN"},
};
// Row 6 ("mobsamb")
static const ActionGroupType mobileSamGroups[] = {
    {"0-12, 14-18, 23, 25-44, 47-57, 59-63, 68, 70-89, 91-197, 201, 208-209", "PROTECT STOP RETURN"},
    {"13, 45, 58, 90", "OCCUPY ATTACK PROTECT STOP RETURN"},
    {"19-22, 24, 64-67, 69", "ATTACK PROTECT STOP RETURN"},
    {"210", "MOVE MOVESLOW STOP PATROL RETURN"},
};
// Row 7 ("spgb")
static const ActionGroupType gladiatorGroups[] = {
    {"0-12, 14-22, 24-44, 47-57, 59-67, 69-89, 91-197, 201, 208-209", "ATTACK PROTECT STOP RETURN"},
    {"13, 45, 58, 90", "OCCUPY ATTACK PROTECT STOP RETURN"},
    {"23, 68", "PROTECT STOP RETURN"},
    {"210", "MOVE MOVESLOW STOP PATROL RETURN"},
};
// Row 8 ("amptpt"): as row 0 but for the ground.
static const ActionGroupType otterGroups[] = {
    {"0-12, 14-24, 33-44, 47-57, 59-69, 78-89, 91-92, 209", "EVACUATE STOP RETURN"},
    {"13, 45, 58, 90", "OCCUPY EVACUATE STOP RETURN"},
    {"25-32, 70-77", "PICKUP EVACUATE STOP RETURN"},
    {"210", "MOVE MOVESLOW STOP PATROL RETURN EVACUATE"},
};

// The wrappers have static storage because the rows table keeps their addresses. This list offers
// no ATTACK in any group, which agrees with row 0 having no entry in the weapons table. It has no
// group for 46 or for 93 to 208, so a target with one of those numbers gets no action from it.
static const ActionListType apcActions = ACTION_LIST(apcGroups);
// Drops EVACUATE from every group of row 0's list. PICKUP remains for targets 25-32 and 70-77,
// which is why those numbers are cut out of the first range.
static const ActionListType mashActions = ACTION_LIST(mashGroups);
// With no PICKUP to offer, the first group can run unbroken from 14 to 44 and from 59 to 89, where
// the lists of rows 0, 8 and 11 break off.
static const ActionListType mobileRadarActions = ACTION_LIST(mobileRadarGroups);
// Seven rows point at this one object, so an edit to its groups changes rows 1 to 5, 10 and 12
// together. A row that must differ needs a group array and wrapper of its own. Target 20, for
// example, falls in 19-24 and gets PROTECT, STOP and RETURN but no ATTACK.
static const ActionListType combatVehicleActions = ACTION_LIST(combatVehicleGroups);
// Reverses the combat vehicles' choice for targets such as 20 or 64, which get ATTACK here, while
// 23 and 68 stay in the PROTECT group. A target number stands in one group only, so moving one
// means splitting the range it leaves, as in "14-18, 23, 25-44".
static const ActionListType mobileSamActions = ACTION_LIST(mobileSamGroups);
// Keeps ATTACK on the combat vehicles' ranges and adds 19-22, 24, 64-67 and 69, so that just 23
// and 68 are held back.
static const ActionListType gladiatorActions = ACTION_LIST(gladiatorGroups);
// Kept apart from apcActions because the words for target 210 come in another order. A change
// meant for rows 0 and 8 has to be made in both group arrays.
static const ActionListType otterActions = ACTION_LIST(otterGroups);

// PART_ORDER_END must close every part order, including an empty one. The numbers before it follow
// the other tables: rows with a turret name on weapon slot 0 list 0, row 6 lists all four of its
// weapon slots, and row 9, which has a component in slot 0 and no weapon, lists 6. The entry point
// is off centre only for rows 0, 8 and 11, the three whose lists offer PICKUP.
static const UnitRowType rows[] = {
    // row, movement class, entry point x, y, part order, other object, draw callback, actions
    {0, MOVEMENT_LIGHT_GROUND, 0, -2300, {PART_ORDER_END}, nullptr, nullptr, &apcActions},
    {1, MOVEMENT_LIGHT_GROUND, 0, 0, {PART_ORDER_END}, nullptr, nullptr, &combatVehicleActions},
    {2, MOVEMENT_HEAVY_GROUND, 0, 0, {0, PART_ORDER_END}, nullptr, nullptr, &combatVehicleActions},
    {3, MOVEMENT_HEAVY_GROUND, 0, 0, {0, PART_ORDER_END}, nullptr, nullptr, &combatVehicleActions},
    {4, MOVEMENT_HOVER, 0, 0, {PART_ORDER_END}, nullptr, nullptr, &combatVehicleActions},
    {5, MOVEMENT_HEAVY_GROUND, 0, 0, {0, PART_ORDER_END}, nullptr, nullptr, &combatVehicleActions},
    {6, MOVEMENT_LIGHT_GROUND, 0, 0, {0, 1, 2, 3, PART_ORDER_END}, nullptr, nullptr, &mobileSamActions},
    {7, MOVEMENT_LIGHT_GROUND, 0, 0, {0, PART_ORDER_END}, nullptr, nullptr, &gladiatorActions},
    {8, MOVEMENT_HOVER, 0, -3000, {PART_ORDER_END}, nullptr, nullptr, &otterActions},
    {9, MOVEMENT_LIGHT_GROUND, 0, 0, {6, PART_ORDER_END}, nullptr, nullptr, &mobileRadarActions},
    {10, MOVEMENT_LIGHT_GROUND, 0, 0, {0, PART_ORDER_END}, nullptr, nullptr, &combatVehicleActions},
    {11, MOVEMENT_LIGHT_GROUND, 0, -3000, {PART_ORDER_END}, nullptr, nullptr, &mashActions},
    {12, MOVEMENT_HEAVY_GROUND, 0, 0, {PART_ORDER_END}, nullptr, nullptr, &combatVehicleActions},
};

// Entries are keyed by row and slot, with slots counted from 0 inside each row. Slots of one row
// that share a turret repeat its name and pivot, so move a pivot in all of them together. Reload
// restart sets such slots apart: row 5 uses 0, 8, 12 and 4 against a common reload of 76.
// Callbacks are spelled out where they mix kinds, as row 3 does by pairing SLAYER damage with
// DRAGOON fire. Row 12 has six null callbacks, so none of them may be called without a test.
static const WeaponRowType weapons[] = {
    // row, slot, class, range, min, reload, salvo, spacing, muzzle x, y, z, turret, pivot x, y, z,
    // turret mode, rest heading, reload restart, traverse limit, interceptable, callbacks
    {1, 0, 5, 4, 0, 40, 5, 2, 0, 164, 97, nullptr, 0, 0, 0, 0, 0, 0, 0, 0, WEAPON_KIND(JEEP)},
    {2, 0, 5, 8, 0, 30, 1, 0, 0, 180, 20, "metankt", 0, 20, 110, 2, 0, 0, 0, 0, WEAPON_KIND(DRAGOON)},
    {3, 0, 5, 10, 0, 40, 1, 0, -33, 277, 47, "hetankt", 0, 20, 130, 2, 0, 0, 0, 0, {WeaponDamage_SLAYER, WeaponFire_DRAGOON, MissileUpdate_DRAGOON, MissileDraw_DRAGOON, nullptr, nullptr}},
    {3, 1, 5, 10, 0, 40, 1, 0, 33, 277, 47, "hetankt", 0, 20, 130, 2, 0, 15, 0, 0, {WeaponDamage_SLAYER, WeaponFire_DRAGOON, MissileUpdate_DRAGOON, MissileDraw_DRAGOON, nullptr, nullptr}},
    {3, 2, 5, 5, 0, 75, 1, 7, -142, -25, 142, "hetankt", 0, 20, 130, 2, 0, 0, 0, 0, {WeaponDamage_SLAYER, WeaponFire_SLAYER, MissileUpdate_MK3WALKER, MissileDraw_SLAYER, LauncherDraw_SLAYER, nullptr}},
    {3, 3, 5, 5, 0, 75, 1, 7, -142, -8, 111, "hetankt", 0, 20, 130, 2, 0, 20, 0, 0, {WeaponDamage_SLAYER, WeaponFire_SLAYER, MissileUpdate_MK3WALKER, MissileDraw_SLAYER, LauncherDraw_SLAYER, nullptr}},
    {3, 4, 5, 5, 0, 75, 1, 7, -89, -25, 142, "hetankt", 0, 20, 130, 2, 0, 40, 0, 0, {WeaponDamage_SLAYER, WeaponFire_SLAYER, MissileUpdate_MK3WALKER, MissileDraw_SLAYER, LauncherDraw_SLAYER, nullptr}},
    {4, 0, 5, 8, 0, 40, 1, 0, -126, 240, 141, nullptr, 0, 0, 0, 2, 0, 0, 0, 0, {WeaponDamage_HOVERTANK, WeaponFire_DRAGOON, MissileUpdate_DRAGOON, MissileDraw_DRAGOON, nullptr, nullptr}},
    {4, 1, 5, 8, 0, 40, 1, 0, 126, 240, 141, nullptr, 0, 0, 0, 2, 0, 20, 0, 0, {WeaponDamage_HOVERTANK, WeaponFire_DRAGOON, MissileUpdate_DRAGOON, MissileDraw_DRAGOON, nullptr, nullptr}},
    {5, 0, 5, 10, 4, 76, 1, 4, -19, 58, 90, "mitankt", 0, -131, 154, 2, 0, 0, 0, 0, WEAPON_KIND(MISTANK)},
    {5, 1, 5, 10, 4, 76, 1, 4, -6, 65, 70, "mitankt", 0, -131, 154, 2, 0, 8, 0, 0, WEAPON_KIND(MISTANK)},
    {5, 2, 5, 10, 4, 76, 1, 4, 6, 58, 90, "mitankt", 0, -131, 154, 2, 0, 12, 0, 0, WEAPON_KIND(MISTANK)},
    {5, 3, 5, 10, 4, 76, 1, 4, 19, 65, 70, "mitankt", 0, -131, 154, 2, 0, 4, 0, 0, WEAPON_KIND(MISTANK)},
    {6, 0, 2, 20, 0, 200, 1, 0, -66, 3, 77, "mobsamt", 0, -110, 206, 0, 0, 0, 0, 0, {WeaponDamage_MOBSAM, WeaponFire_MOBSAM, MissileUpdate_MOBSAM, MissileDraw_MOBSAM, LauncherDraw_MOBSAM, LauncherPanelDraw_MOBSAM}},
    {6, 1, 2, 20, 0, 180, 1, 0, 66, 3, 77, "mobsamt", 0, -110, 206, 0, 0, 30, 0, 0, {WeaponDamage_MOBSAM, WeaponFire_MOBSAM, MissileUpdate_MOBSAM, MissileDraw_MOBSAM, LauncherDraw_MOBSAM, LauncherPanelDraw_MOBSAM}},
    {6, 2, 2, 20, 0, 200, 1, 0, -66, 20, 20, "mobsamt", 0, -110, 206, 0, 0, 60, 0, 0, {WeaponDamage_MOBSAM, WeaponFire_MOBSAM, MissileUpdate_MOBSAM, MissileDraw_MOBSAM, LauncherDraw_MOBSAM, LauncherPanelDraw_MOBSAM}},
    {6, 3, 2, 20, 0, 200, 1, 0, 66, 20, 20, "mobsamt", 0, -110, 206, 0, 0, 90, 0, 0, {WeaponDamage_MOBSAM, WeaponFire_MOBSAM, MissileUpdate_MOBSAM, MissileDraw_MOBSAM, LauncherDraw_MOBSAM, LauncherPanelDraw_MOBSAM}},
    {7, 0, 7, 8, 0, 60, 3, 8, 0, 0, 0, "spga", 0, 20, 111, 2, 0, 0, 0, 0, WEAPON_KIND(SPG)},
    {7, 1, 7, 8, 0, 60, 3, 8, 0, 0, 0, "spga", 0, 20, 111, 2, 0, 4, 0, 0, WEAPON_KIND(SPG)},
    {7, 2, 7, 8, 0, 60, 3, 8, 0, 0, 0, "spga", 0, 20, 111, 2, 0, 6, 0, 0, WEAPON_KIND(SPG)},
    {7, 3, 7, 8, 0, 60, 3, 8, 0, 0, 0, "spga", 0, 20, 111, 2, 0, 2, 0, 0, WEAPON_KIND(SPG)},
    {10, 0, 5, 6, 0, 40, 1, 0, 0, 350, 30, "lascart", 0, -30, 110, 2, 0, 0, 0, 0, WEAPON_KIND(STEALTHLASER)},
    {12, 0, 1, 64, 10, 1, 1, 1, 0, 0, 0, nullptr, 0, 0, 0, 0, 0, 0, 0, 0, {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
};

// Mode 1 is COMPONENT_SPIN in look_type.h, which also gives the limits in quarter degrees: -60 to
// 60 is 15 degrees to either side. The rate is a signed byte there, so it cannot go above 127.
static const ComponentRowType components[] = {
    // row, slot, part, offset x, y, z, start angle, minimum, maximum, mode, rate
    {9, 0, "mobradb", 0, -105, 270, 0, -60, 60, 1, 15},
};

void InitHumanVehicles()
{
    // The counts come from the arrays themselves, so a new entry needs no second edit. This is the
    // only place where the three tables are handed on together; their row numbers are what ties
    // them to each other.
    InitUnitClass({MODELS_HULL_AND_SHADOW, rows, (int)ARRAY_COUNT(rows), weapons, (int)ARRAY_COUNT(weapons), components, (int)ARRAY_COUNT(components)});
}
