/*
 * Holds the action tables that unit rows of both sides point to. Each group pairs a set of target
 * numbers, written as single values and ranges, with the actions offered for them. Within a table
 * no number is in two groups, so moving a target means taking it out of its old group as well. The
 * lists at the end wrap the tables for use by the row tables of other files.
 */
#include "unitinfo/actionlists.h"

static const ActionGroupType shipTransportGroups[] = {
    {"0-12, 25-32, 47-57, 70-77", "PICKUP EVACUATE STOP RETURN"},
    {"13-24, 33-45, 58-69, 78-92, 209", "EVACUATE STOP RETURN"},
    {"210", "MOVE MOVESLOW STOP PATROL EVACUATE RETURN"},
};
// Targets 19 to 24 and 64 to 69 lose ATTACK but keep PROTECT.
static const ActionGroupType gunShipGroups[] = {
    {"0-18, 25-45, 47-63, 70-197, 201, 208-209", "ATTACK PROTECT STOP RETURN"},
    {"19-24, 64-69", "PROTECT STOP RETURN"},
    {"210", "MOVE MOVESLOW STOP PATROL RETURN"},
};
// Only 23 and 68 lose ATTACK here, so target 19 can be attacked, unlike in gunShipGroups.
static const ActionGroupType antiAirShipGroups[] = {
    {"0-22, 24-45, 47-67, 69-197, 201, 208-209", "ATTACK PROTECT STOP RETURN"},
    {"23, 68", "PROTECT STOP RETURN"},
    {"210", "MOVE MOVESLOW STOP PATROL RETURN"},
};
// ATTACK is offered for 18 and 63 alone.
static const ActionGroupType submarineHunterGroups[] = {
    {"0-17, 19-34, 36-45, 47-62, 64-79, 81-92, 209", "RETURN STOP"},
    {"18, 63", "ATTACK RETURN STOP"},
    {"35, 80", "OCCUPY RETURN STOP"},
    {"210", "MOVE MOVESLOW STOP PATROL RETURN"},
};
static const ActionGroupType transportAircraftGroups[] = {
    {"0-24, 33-34, 36-45, 47-69, 78-79, 81-92, 209", "EVACUATE RETURN STOP"},
    {"25-32, 70-77", "PICKUP EVACUATE RETURN STOP"},
    {"35, 80", "OCCUPY EVACUATE RETURN STOP"},
    {"210", "MOVE MOVESLOW STOP PATROL EVACUATE RETURN"},
};
static const ActionGroupType reconAircraftGroups[] = {
    {"0-34, 36-45, 47-79, 81-92, 209", "RETURN"},
    {"35, 80", "OCCUPY RETURN"},
    {"210", "MOVE RETURN"},
};
static const ActionGroupType releasingBuildingGroups[] = {
    {"0-45, 47-92, 209", "EVACUATE"},
    {"210", ""},
};
static const ActionGroupType inertBuildingGroups[] = {
    {"0-45, 47-92, 209-210", ""},
};
// The same targets in two blocks 45 apart: 13 to 18 and 58 to 63.
static const ActionGroupType shipRepairGroups[] = {
    {"0-12, 19-45, 47-57, 64-92, 209-210", ""},
    {"13-18, 58-63", "REPAIR"},
};

// The header's extern declarations must come first, as a const object is otherwise local to its
// file in C++.
const ActionListType shipTransportActions = ACTION_LIST(shipTransportGroups);
const ActionListType gunShipActions = ACTION_LIST(gunShipGroups);
const ActionListType antiAirShipActions = ACTION_LIST(antiAirShipGroups);
const ActionListType submarineHunterActions = ACTION_LIST(submarineHunterGroups);
const ActionListType transportAircraftActions = ACTION_LIST(transportAircraftGroups);
const ActionListType reconAircraftActions = ACTION_LIST(reconAircraftGroups);
const ActionListType releasingBuildingActions = ACTION_LIST(releasingBuildingGroups);
const ActionListType inertBuildingActions = ACTION_LIST(inertBuildingGroups);
const ActionListType shipRepairActions = ACTION_LIST(shipRepairGroups);
