// The human side's troops, rows 25 to 32, drawn as flat animated figures.
#include "unitinfo/unitsetup.h"

// Action lists, shared by rows whose lists are identical.
// Rows 25 and 28 (identical lists)
static const ActionGroupType infantryGroups[] = {
    {"0, 8, 11, 13, 33, 37-38, 43-44, 47, 54, 57-58, 78, 82-83, 88-89, 92", "OCCUPY ATTACK PROTECT STOP RETURN"},
    {"1-7, 9-10, 12, 14-18, 25-32, 34-36, 39-42, 45, 48-53, 55-56, 59-63, 70-77, 79-81, 84-87, 90-91, 93-98, 100-101, "
     "103-107, 109-115, 117-118, 120-133, 136-143, 145-147, 150-153, 156, 158, 160, 162-170, 172-183, 187-197, 201, "
     "209",
     "ATTACK PROTECT STOP RETURN"},
    {"19-20, 22-24, 64-65, 67-69", "PROTECT STOP RETURN"},
    {"21, 66, 99, 102, 108, 116, 119, 134-135, 144, 148-149, 154-155, 157, 159, 161, 171, 184-186, 208",
     "OCCUPY PROTECT STOP RETURN"},
    {"210", "MOVE MOVESLOW STOP PATROL RETURN"},
};
// Row 29 ("sapper")
static const ActionGroupType sapperGroups[] = {
    {"0, 8, 11, 13, 21, 47, 54, 57", "OCCUPY STOP RETURN"},
    {"1-7, 9-10, 12, 14-20, 22-32, 48-53, 55-56, 58-77", "STOP RETURN"},
    {"33, 37-38, 43-44, 78, 82-83, 88-89", "OCCUPY DEMOPACK STOP RETURN"},
    {"34-36, 39-42, 45, 79-81, 84-87, 90-92, 209", "DEMOPACK STOP RETURN"},
    {"93-98, 100-101, 103-107, 109-115, 117-118, 120-133, 136-143, 145-147, 150-153, 156, 158, 160, 162-170, 172-183, "
     "187-197, 201",
     "DEMOPACK RETURN"},
    {"99, 102, 108, 116, 119, 134-135, 144, 148-149, 154-155, 157, 159, 161, 171, 184-186, 208", "OCCUPY RETURN"},
    {"207", "CLEARMINE STOP RETURN"},
    {"210", "MOVE MOVESLOW STOP PATROL RETURN LAYMINE CLEARMINE"},
};
// Row 30 ("engeer")
static const ActionGroupType constructorGroups[] = {
    {"0, 8, 11, 13, 21, 47, 54, 57-58, 66, 209", "OCCUPY STOP RETURN"},
    {"1-7, 9-10, 12, 14-20, 22-32, 48-53, 55-56, 59-65, 67-77", "STOP RETURN"},
    {"33, 37-38, 43-44, 78, 82-83, 88-89, 92", "REPAIR OCCUPY STOP RETURN"},
    {"34-36, 39-42, 45, 79-81, 84-87, 90-91", "REPAIR STOP RETURN"},
    {"93-98, 100-101, 103-107, 109-115, 117-118, 120-133, 136-143, 145-147, 150-153, 156, 158, 160, 162-170, 172-183, "
     "187-197, 201",
     "REPAIR RETURN"},
    {"99, 102, 108, 116, 119, 134-135, 144, 148-149, 154-155, 157, 159, 161, 171, 184-186, 208", "OCCUPY RETURN"},
    {"210", "MOVE MOVESLOW STOP PATROL RETURN BUILD BUILDADV"},
};
// Row 31 ("spefcs")
static const ActionGroupType specialForcesGroups[] = {
    {"0, 8, 11, 13, 41-42, 47, 54, 57-58, 86-87", "OCCUPY ATTACK PROTECT STOP RETURN"},
    {"1-7, 9-10, 12, 14-18, 25-32, 48-53, 55-56, 59-63, 70-77, 93-98, 100-101, 103-107, 109-115, 117-118, 120-134, "
     "136, 138-143, 145-147, 150-153, 156, 158, 160, 162-170, 172-183, 187-197, 201, 209",
     "ATTACK PROTECT STOP RETURN"},
    {"19-20, 22-24, 64-65, 67-69", "PROTECT STOP RETURN"},
    {"21, 66, 208", "OCCUPY PROTECT STOP RETURN"},
    {"33, 38, 78, 83", "CAPTURE OCCUPY ATTACK PROTECT STOP RETURN"},
    {"34-37, 39-40, 43-45, 79-82, 84-85, 88-92, 137", "CAPTURE ATTACK PROTECT STOP RETURN"},
    {"99, 102, 108, 116, 119, 135, 144, 148-149, 154-155, 157, 159, 161, 171, 184-186", "CAPTURE PROTECT STOP RETURN"},
    {"210", "MOVE MOVESLOW STOP PATROL RETURN"},
};
// Row 32 ("hacker")
static const ActionGroupType hackerGroups[] = {
    {"0, 8, 11, 13, 21, 33, 37-38, 44, 47, 54, 57-58, 66, 78, 82-83, 89", "OCCUPY STOP RETURN"},
    {"1-7, 9-10, 12, 14-20, 22-32, 34-36, 39-42, 45, 48-53, 55-56, 59-65, 67-77, 79-81, 84-87, 90-91, 93-98, 100-101, "
     "103-107, 109-115, 117-118, 120-133, 136-143, 145-147, 150-153, 156, 158, 160, 162-170, 172-183, 187-197, 201, "
     "209",
     "STOP RETURN"},
    {"43, 88, 92", "HACK OCCUPY STOP RETURN"},
    {"99, 102, 108, 116, 119, 134-135, 144, 148-149, 154-155, 157, 159, 161, 171, 184-186, 208", "OCCUPY RETURN"},
    {"210", "MOVE MOVESLOW STOP PATROL RETURN"},
    {"211", "STOP OCCUPY RETURN"},
};
// Row 26 ("bazook"): as rows 25 and 28, but target 102 is attacked.
static const ActionGroupType bazookaGroups[] = {
    {"0, 8, 11, 13, 33, 37-38, 43-44, 47, 54, 57-58, 78, 82-83, 88-89, 92", "OCCUPY ATTACK PROTECT STOP RETURN"},
    {"1-7, 9-10, 12, 14-18, 25-32, 34-36, 39-42, 45, 48-53, 55-56, 59-63, 70-77, 79-81, 84-87, 90-91, 93-98, 100-107, "
     "109-115, 117-118, 120-133, 136-143, 145-147, 150-153, 156, 158, 160, 162-170, 172-183, 187-197, 201, 209",
     "ATTACK PROTECT STOP RETURN"},
    {"19-20, 22-24, 64-65, 67-69", "PROTECT STOP RETURN"},
    {"21, 66, 99, 108, 116, 119, 134-135, 144, 148-149, 154-155, 157, 159, 161, 171, 184-186, 208",
     "OCCUPY PROTECT STOP RETURN"},
    {"210", "MOVE MOVESLOW STOP PATROL RETURN"},
};
// Row 27 ("grenad"): as rows 25 and 28, but target 134 is attacked.
static const ActionGroupType grenadierGroups[] = {
    {"0, 8, 11, 13, 33, 37-38, 43-44, 47, 54, 57-58, 78, 82-83, 88-89, 92", "OCCUPY ATTACK PROTECT STOP RETURN"},
    {"1-7, 9-10, 12, 14-18, 25-32, 34-36, 39-42, 45, 48-53, 55-56, 59-63, 70-77, 79-81, 84-87, 90-91, 93-98, 100-101, "
     "103-107, 109-115, 117-118, 120-134, 136-143, 145-147, 150-153, 156, 158, 160, 162-170, 172-183, 187-197, 201, "
     "209",
     "ATTACK PROTECT STOP RETURN"},
    {"19-20, 22-24, 64-65, 67-69", "PROTECT STOP RETURN"},
    {"21, 66, 99, 102, 108, 116, 119, 135, 144, 148-149, 154-155, 157, 159, 161, 171, 184-186, 208",
     "OCCUPY PROTECT STOP RETURN"},
    {"210", "MOVE MOVESLOW STOP PATROL RETURN"},
};

// Shared by rows 25 and 28, so an edit changes both. OCCUPY and ATTACK are decided separately for
// each target: 8 offers both, 9 only ATTACK, 21 only OCCUPY, and 19 neither. Each target is in one
// group.
static const ActionListType infantryActions = ACTION_LIST(infantryGroups);
// Target 102 trades OCCUPY for ATTACK compared with infantryGroups. The table is a full copy, so a
// change meant for all riflemen must be made here as well.
static const ActionListType bazookaActions = ACTION_LIST(bazookaGroups);
// Also a full copy, in which target 134 trades OCCUPY for ATTACK while 102 stays with the OCCUPY
// group.
static const ActionListType grenadierActions = ACTION_LIST(grenadierGroups);
// DEMOPACK takes the place of ATTACK, which this list never offers. Target 33 can be occupied or
// demolished, 34 only demolished, and 21 only occupied. Mines are cleared on target 207, whereas
// the minesweeper's list in human_ships.cpp uses 206. Targets such as 93 offer no STOP.
static const ActionListType sapperActions = ACTION_LIST(sapperGroups);
// REPAIR is offered for much the same targets as the sapper's DEMOPACK, but 92 can be occupied
// here and 209 offers OCCUPY with no REPAIR. Target 210 adds BUILD and BUILDADV to the movement
// orders.
static const ActionListType constructorActions = ACTION_LIST(constructorGroups);
// CAPTURE comes in three mixes: with OCCUPY and ATTACK for 33, with ATTACK alone for 34, and with
// neither for 99, which the infantry may occupy. Targets 41, 42, 86 and 87 offer OCCUPY and ATTACK
// but no CAPTURE.
static const ActionListType specialForcesActions = ACTION_LIST(specialForcesGroups);
// HACK is offered only for 43, 88 and 92, each together with OCCUPY. This is the one list in the
// file with a group for 211, the row of the cargo aircraft, and the one with neither ATTACK nor
// any work on buildings besides hacking.
static const ActionListType hackerActions = ACTION_LIST(hackerGroups);

// The rows differ only in number and action list. With no entry point, separate parts or other
// object, the rest of each entry is the same. Rows 25 and 28 share a list but not a weapon, so
// their differences in combat come from the weapon table.
static const UnitRowType rows[] = {
    // row, movement class, entry point x, y, part order, other object, draw callback, actions
    {25, MOVEMENT_TROOP, 0, 0, {PART_ORDER_END}, nullptr, nullptr, &infantryActions},
    {26, MOVEMENT_TROOP, 0, 0, {PART_ORDER_END}, nullptr, nullptr, &bazookaActions},
    {27, MOVEMENT_TROOP, 0, 0, {PART_ORDER_END}, nullptr, nullptr, &grenadierActions},
    {28, MOVEMENT_TROOP, 0, 0, {PART_ORDER_END}, nullptr, nullptr, &infantryActions},
    {29, MOVEMENT_TROOP, 0, 0, {PART_ORDER_END}, nullptr, nullptr, &sapperActions},
    {30, MOVEMENT_TROOP, 0, 0, {PART_ORDER_END}, nullptr, nullptr, &constructorActions},
    {31, MOVEMENT_TROOP, 0, 0, {PART_ORDER_END}, nullptr, nullptr, &specialForcesActions},
    {32, MOVEMENT_TROOP, 0, 0, {PART_ORDER_END}, nullptr, nullptr, &hackerActions},
};

// Each armed row has slot 0 alone. Rows 29, 30 and 32 have no weapon, which matches their lists
// without ATTACK; giving one of them ATTACK calls for an entry here too. No turret is named, so
// the pivots stay 0. Row 25 spells out its callbacks because only the fire function is its own,
// the other three being the jeep's, and row 26 does so to draw its missile as MISTANK does. Row 28
// has the shortest range, 2, and the longest salvo, 20 with a spacing of 1.
static const WeaponRowType weapons[] = {
    // row, slot, class, range, min, reload, salvo, spacing, muzzle x, y, z, turret, pivot x, y, z,
    // turret mode, rest heading, reload restart, traverse limit, interceptable, callbacks
    {25,  0,   5,
     4,   0,   40,
     1,   1,   50,
     100, 110, nullptr,
     0,   0,   0,
     0,   0,   0,
     0,   0,   {WeaponDamage_JEEP, WeaponFire_INFANTRY, MissileUpdate_JEEP, MissileDraw_JEEP, nullptr, nullptr}},
    {26,
     0,
     5,
     10,
     0,
     70,
     1,
     0,
     0,
     0,
     100,
     nullptr,
     0,
     0,
     0,
     0,
     0,
     0,
     0,
     0,
     {WeaponDamage_BAZOOKATROOP, WeaponFire_BAZOOKATROOP, MissileUpdate_BAZOOKATROOP, MissileDraw_MISTANK, nullptr,
      nullptr}},
    {27, 0, 5, 5, 0, 60, 1, 0, 0, 0, 100, nullptr, 0, 0, 0, 0, 0, 0, 0, 0, WEAPON_KIND(GRENADIER)},
    {28, 0, 5, 2, 0, 60, 20, 1, -15, 60, 90, nullptr, 0, 0, 0, 2, 0, 0, 0, 0, WEAPON_KIND(EMTROOP)},
    {31, 0, 5, 10, 0, 60, 1, 1, 0, 0, 87, nullptr, 0, 0, 0, 2, 0, 0, 0, 0, WEAPON_KIND(SPECIALFORCES)},
};

// Must stay the one place that hands over these tables, as they are all static to the file.
void InitHumanTroops()
{
    // The null pointer and 0 stand for the component table, which troops don't have. The fields
    // are filled by position, so rows, weapons and components must keep this order, each followed
    // by its count.
    InitUnitClass({MODELS_FLAT, rows, (int)ARRAY_COUNT(rows), weapons, (int)ARRAY_COUNT(weapons), nullptr, 0});
}
