// The machine side's androids, rows 70 to 77, drawn as flat animated figures.
#include "unitinfo/unitsetup.h"

// Target groups of the androids' lists.
static const char enterableVehicles[] = "0, 8, 11, 13, 47, 54, 57, 58";
// Apart from enterableVehicles because the lists of rows 70 to 73 and 76 let their units enter
// these two but not attack them. These strings are used by several lists, so moving a number
// between them changes every android that uses them.
static const char airTransports[] = "21, 66";
// Differs from padBuildings only for row 76, which gets OCCUPY as well as CAPTURE here and CAPTURE
// without OCCUPY there. The other lists treat both groups alike.
static const char enterableBuildings[] = "33, 38, 78, 83";
static const char padBuildings[] = "37, 44, 82, 89";
// The one group on which row 77 gets HACK. It takes in row 92, which is built with the neutral
// rows.
static const char commandCentres[] = "43, 88, 92";
// Needed as a group because row 76 has no CAPTURE on these, while it has CAPTURE on
// otherBuildings.
static const char wallsAndFields[] = "41, 42, 86, 87";
// A group for a single row, since row 76 may capture it but gets no ATTACK on it. In the other
// lists its actions equal those of otherBuildings.
static const char repairDepot[] = "45";
// From 0 to 92 the groups up to aircraft, with commandCentres, cover each number once and leave
// out only 46. Keep it so when editing: a number dropped from one string must turn up in another
// or it loses its actions.
static const char otherBuildings[] = "34-36, 39, 40, 79-81, 84, 85, 90, 91";
static const char otherMobileUnits[] = "1-7, 9, 10, 12, 14-18, 25-32, 48-53, 55, 56, 59-63, 70-77";
// No list offers OCCUPY on these, unlike 21 and 66 in airTransports.
static const char aircraft[] = "19, 20, 22-24, 64, 65, 67-69";
static const char dummy[] = "209";
// Together with occupiableSpecial this names the same twenty rows as neutralCapacityRows in
// neutral.cpp. A row added to one place should be added to the other, or units could be offered
// OCCUPY on a row that was given no room for them.
static const char occupiableNeutral[] = "99, 102, 108, 116, 119, 134, 135, 144, 148, 149, 154, 155, 157, 159, 161, 171";
// Split from occupiableNeutral for row 76 alone, which occupies these but captures those.
static const char occupiableSpecial[] = "184, 185, 186, 208";
// Kept out of otherNeutral because row 76 can capture it.
static const char embassy[] = "137";
// The two literals are joined by the language, so the comma at the end of the first is needed;
// without it and the space, 160 and 162-170 would run together as "160162-170".
static const char otherNeutral[] =
    "93-98, 100-101, 103-107, 109-115, 117-118, 120-133, 136, 138-143, 145-147, 150-153, 156, 158, 160, "
    "162-170, 172-183, 187-197, 201";
// Only the list of row 74 uses this group, with CLEARMINE. For the other androids, target 207 has
// no group at all.
static const char landMine[] = "207";
// The only target with MOVE, MOVESLOW and PATROL. Orders that need a place instead of a unit are
// added here: LAYMINE and CLEARMINE for row 74, BUILD and BUILDADV for row 75.
static const char ground[] = "210";

// Rows 70 to 73 (identical lists)
static const ActionGroupType combatDroidGroups[] = {
    {enterableVehicles, "OCCUPY ATTACK PROTECT STOP RETURN"},
    {airTransports, "OCCUPY PROTECT STOP RETURN"},
    {enterableBuildings, "OCCUPY ATTACK PROTECT STOP RETURN"},
    {padBuildings, "OCCUPY ATTACK PROTECT STOP RETURN"},
    {commandCentres, "OCCUPY ATTACK PROTECT STOP RETURN"},
    {wallsAndFields, "ATTACK PROTECT STOP RETURN"},
    {repairDepot, "ATTACK PROTECT STOP RETURN"},
    {otherBuildings, "ATTACK PROTECT STOP RETURN"},
    {otherMobileUnits, "ATTACK PROTECT STOP RETURN"},
    {aircraft, "PROTECT STOP RETURN"},
    {dummy, "ATTACK PROTECT STOP RETURN"},
    {occupiableNeutral, "OCCUPY PROTECT STOP"},
    {occupiableSpecial, "OCCUPY PROTECT STOP"},
    {embassy, "ATTACK PROTECT STOP"},
    {otherNeutral, "ATTACK PROTECT STOP"},
    {ground, "MOVE MOVESLOW STOP PATROL RETURN"},
};
// Row 74 ("demdrn")
static const ActionGroupType demolitionDroneGroups[] = {
    {enterableVehicles, "OCCUPY STOP RETURN"},
    {airTransports, "OCCUPY STOP RETURN"},
    {enterableBuildings, "OCCUPY DEMOPACK STOP RETURN"},
    {padBuildings, "OCCUPY DEMOPACK STOP RETURN"},
    {commandCentres, "OCCUPY DEMOPACK STOP RETURN"},
    {wallsAndFields, "DEMOPACK STOP RETURN"},
    {repairDepot, "DEMOPACK STOP RETURN"},
    {otherBuildings, "DEMOPACK STOP RETURN"},
    {otherMobileUnits, "STOP RETURN"},
    {aircraft, "STOP RETURN"},
    {dummy, "DEMOPACK STOP RETURN"},
    {occupiableNeutral, "OCCUPY STOP"},
    {occupiableSpecial, "OCCUPY STOP"},
    {embassy, "DEMOPACK STOP"},
    {otherNeutral, "DEMOPACK STOP"},
    {landMine, "CLEARMINE STOP RETURN"},
    {ground, "MOVE MOVESLOW STOP PATROL RETURN LAYMINE CLEARMINE"},
};
// Row 75 ("cstbot")
static const ActionGroupType constructobotGroups[] = {
    {enterableVehicles, "OCCUPY STOP RETURN"},
    {airTransports, "OCCUPY STOP RETURN"},
    {enterableBuildings, "REPAIR OCCUPY STOP RETURN"},
    {padBuildings, "REPAIR OCCUPY STOP RETURN"},
    {commandCentres, "REPAIR OCCUPY STOP RETURN"},
    {wallsAndFields, "REPAIR STOP RETURN"},
    {repairDepot, "REPAIR STOP RETURN"},
    {otherBuildings, "REPAIR STOP RETURN"},
    {otherMobileUnits, "STOP RETURN"},
    {aircraft, "STOP RETURN"},
    {dummy, "OCCUPY STOP RETURN"},
    {occupiableNeutral, "OCCUPY STOP"},
    {occupiableSpecial, "OCCUPY STOP"},
    {embassy, "REPAIR STOP"},
    {otherNeutral, "REPAIR STOP"},
    {ground, "MOVE MOVESLOW STOP PATROL RETURN BUILD BUILDADV"},
};
// Row 76 ("elimin")
static const ActionGroupType eliminatorGroups[] = {
    {enterableVehicles, "OCCUPY ATTACK PROTECT STOP RETURN"},
    {airTransports, "OCCUPY PROTECT STOP RETURN"},
    {enterableBuildings, "CAPTURE OCCUPY ATTACK PROTECT STOP RETURN"},
    {padBuildings, "CAPTURE ATTACK PROTECT STOP RETURN"},
    {commandCentres, "CAPTURE ATTACK PROTECT STOP RETURN"},
    {wallsAndFields, "OCCUPY ATTACK PROTECT STOP RETURN"},
    {repairDepot, "CAPTURE PROTECT STOP RETURN"},
    {otherBuildings, "CAPTURE ATTACK PROTECT STOP RETURN"},
    {otherMobileUnits, "ATTACK PROTECT STOP RETURN"},
    {aircraft, "PROTECT STOP RETURN"},
    {dummy, "ATTACK PROTECT STOP RETURN"},
    {occupiableNeutral, "CAPTURE PROTECT STOP"},
    {occupiableSpecial, "OCCUPY PROTECT STOP"},
    {embassy, "CAPTURE ATTACK PROTECT STOP"},
    {otherNeutral, "ATTACK PROTECT STOP"},
    {ground, "MOVE MOVESLOW STOP PATROL RETURN"},
};
// Row 77 ("agent")
static const ActionGroupType agentGroups[] = {
    {enterableVehicles, "OCCUPY STOP RETURN"},
    {airTransports, "OCCUPY STOP RETURN"},
    {enterableBuildings, "OCCUPY STOP RETURN"},
    {padBuildings, "OCCUPY STOP RETURN"},
    {commandCentres, "HACK OCCUPY STOP RETURN"},
    {wallsAndFields, "STOP RETURN"},
    {repairDepot, "STOP RETURN"},
    {otherBuildings, "STOP RETURN"},
    {otherMobileUnits, "STOP RETURN"},
    {aircraft, "STOP RETURN"},
    {dummy, "STOP RETURN"},
    {occupiableNeutral, "OCCUPY STOP"},
    {occupiableSpecial, "OCCUPY STOP"},
    {embassy, "STOP"},
    {otherNeutral, "STOP"},
    {ground, "MOVE MOVESLOW STOP PATROL RETURN"},
};

// Shared by rows 70 to 73, so a change to its groups reaches all four.
static const ActionListType combatDroidActions = ACTION_LIST(combatDroidGroups);
static const ActionListType demolitionDroneActions = ACTION_LIST(demolitionDroneGroups);
static const ActionListType constructobotActions = ACTION_LIST(constructobotGroups);
static const ActionListType eliminatorActions = ACTION_LIST(eliminatorGroups);
static const ActionListType agentActions = ACTION_LIST(agentGroups);

// Every part order is empty, in keeping with weapons that name no turret and with the absence of a
// component table.
static const UnitRowType rows[] = {
    // row, movement class, entry point x, y, part order, other object, draw callback, actions
    {70, MOVEMENT_TROOP, 0, 0, {PART_ORDER_END}, nullptr, nullptr, &combatDroidActions},
    {71, MOVEMENT_TROOP, 0, 0, {PART_ORDER_END}, nullptr, nullptr, &combatDroidActions},
    {72, MOVEMENT_TROOP, 0, 0, {PART_ORDER_END}, nullptr, nullptr, &combatDroidActions},
    {73, MOVEMENT_TROOP, 0, 0, {PART_ORDER_END}, nullptr, nullptr, &combatDroidActions},
    {74, MOVEMENT_TROOP, 0, 0, {PART_ORDER_END}, nullptr, nullptr, &demolitionDroneActions},
    {75, MOVEMENT_TROOP, 0, 0, {PART_ORDER_END}, nullptr, nullptr, &constructobotActions},
    {76, MOVEMENT_TROOP, 0, 0, {PART_ORDER_END}, nullptr, nullptr, &eliminatorActions},
    {77, MOVEMENT_TROOP, 0, 0, {PART_ORDER_END}, nullptr, nullptr, &agentActions},
};

// Rows 74, 75 and 77 have no entry, and their action lists offer no ATTACK; keep the two in step
// when arming a row. Rows 70 to 72 carry a mirrored pair of muzzles, such as x -50 and 50. In rows
// 70 and 71 the second slot has a reload restart of 2 against 0, and row 71 also reloads in 66
// against 70. Row 73 has a salvo of 20 with a spacing of 1 at range 2. WEAPON_KINDS serves entries
// whose callbacks come from different kinds.
static const WeaponRowType weapons[] = {
    // row, slot, class, range, min, reload, salvo, spacing, muzzle x, y, z, turret, pivot x, y, z,
    // turret mode, rest heading, reload restart, traverse limit, interceptable, callbacks
    {70, 0,   5,  4,  0,       40, 2,
     2,  -50, 50, 90, nullptr, 0,  0,
     0,  0,   0,  0,  0,       0,  WEAPON_KINDS(JEEP, QORNTRACER, JEEP, QORNTRACER)},
    {70, 1,  5,  4,  0,       40, 2,
     2,  50, 50, 90, nullptr, 0,  0,
     0,  0,  0,  2,  0,       0,  WEAPON_KINDS(JEEP, QORNTRACER, JEEP, QORNTRACER)},
    {71, 0,   5,  10, 0,       70, 1,
     0,  -60, 60, 90, nullptr, 0,  0,
     0,  0,   0,  0,  0,       0,  WEAPON_KINDS(BATTLEDROID, BAZOOKATROOP, BATTLEDROID, BATTLEDROID)},
    {71, 1,  5,  10, 0,       66, 1,
     0,  60, 60, 90, nullptr, 0,  0,
     0,  0,  0,  2,  0,       0,  WEAPON_KINDS(BATTLEDROID, BAZOOKATROOP, BATTLEDROID, BATTLEDROID)},
    {72, 0,   5,  4,   0,       40, 1,
     0,  -60, 40, 140, nullptr, 0,  0,
     0,  2,   0,  0,   0,       0,  WEAPON_KINDS(HEAVYDROID, HEAVYDROID, HEAVYDROID, ASSAULTLASER)},
    {72, 1,  5,  4,   0,       40, 1,
     0,  60, 40, 140, nullptr, 0,  0,
     0,  2,  0,  0,   0,       0,  WEAPON_KINDS(HEAVYDROID, HEAVYDROID, HEAVYDROID, ASSAULTLASER)},
    {73, 0, 5, 2, 0, 60, 20, 1, 60, 0, 110, nullptr, 0, 0, 0, 2, 0, 0, 0, 0, WEAPON_KIND(INFERNODROID)},
    {76, 0, 5, 10, 0, 60, 1, 1, 60, 60, 87, nullptr, 0, 0, 0, 2, 0, 0, 0, 0, WEAPON_KIND(ELIMINATOR)},
};

void InitQornAndroids()
{
    // MODELS_FLAT sets these rows apart from the vehicles, which pass MODELS_HULL_AND_SHADOW. The
    // null component table goes with a count of 0, so there is nothing to read through it.
    InitUnitClass({MODELS_FLAT, rows, (int)ARRAY_COUNT(rows), weapons, (int)ARRAY_COUNT(weapons), nullptr, 0});
}
