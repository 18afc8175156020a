// The human side's buildings, rows 33 to 40 and 43 to 45. Rows 41 and 42
// are left as they are. Buildings have no shadow object.
#include "unitinfo/actionlists.h"

// Action lists of this side alone (the shared ones are in actionlists.cpp).
// Row 38 ("guatwr")
static const ActionGroupType guardTowerGroups[] = {
    {"0-18, 25-45, 47-63, 70-197, 201, 208-209", "ATTACK EVACUATE STOP"},
    {"19-24, 64-69", "EVACUATE STOP"},
    {"210", "NONE"},
};
// Row 39 ("lasoutb")
static const ActionGroupType laserOutpostGroups[] = {
    {"0-18, 25-45, 47-63, 70-197, 201, 208-209", "ATTACK STOP"},
    {"19-24, 64-69", "STOP"},
    {"210", "NONE STOP"},
};
// Row 40 ("antimisb")
static const ActionGroupType antiMissileGroups[] = {
    {"0-18, 25-45, 47-63, 70-92, 209-210", "NONE STOP"},
    {"19-24, 64-69", "ATTACK STOP"},
};

static const ActionListType guardTowerActions = ACTION_LIST(guardTowerGroups);
static const ActionListType laserOutpostActions = ACTION_LIST(laserOutpostGroups);
static const ActionListType antiMissileActions = ACTION_LIST(antiMissileGroups);

static const UnitRowType rows[] = {
    // row, movement class, entry point x, y, part order, other object, draw callback, actions
    {33, 0, 0, 5400, {7, PART_ORDER_END}, nullptr, nullptr, &releasingBuildingActions},
    {34, 0, 0, 0, {6, 7, PART_ORDER_END}, nullptr, nullptr, &inertBuildingActions},
    {35, 0, 0, 0, {7, PART_ORDER_END}, nullptr, nullptr, &inertBuildingActions},
    {36, 0, 0, -14000, {7, PART_ORDER_END}, nullptr, nullptr, &shipRepairActions},
    {37, 0, 0, 0, {7, PART_ORDER_END}, nullptr, nullptr, &inertBuildingActions},
    {38, 0, 0, 0, {7, PART_ORDER_END}, nullptr, nullptr, &guardTowerActions},
    {39, 0, 0, 0, {0, PART_ORDER_END}, nullptr, nullptr, &laserOutpostActions},
    {40, 0, 0, 0, {0, PART_ORDER_END}, nullptr, nullptr, &antiMissileActions},
    {43, 0, -9000, 0, {7, PART_ORDER_END}, nullptr, nullptr, &releasingBuildingActions},
    {44, 0, 0, 0, {6, 7, PART_ORDER_END}, nullptr, nullptr, &inertBuildingActions},
    {45, 0, 5800, 7000, {7, PART_ORDER_END}, nullptr, nullptr, &releasingBuildingActions},
};

static const WeaponRowType weapons[] = {
    // row, slot, class, range, min, reload, salvo, spacing, muzzle x, y, z, turret, pivot x, y, z,
    // turret mode, rest heading, reload restart, traverse limit, interceptable, callbacks
    {39, 0, 5, 10, 0, 4, 1, 1, 0, 278, 86, "lasoutt", 0, 0, 290, 0, 0, 0, 0, 0, WEAPON_KIND(ROBOTURRET)},
    {40, 0, 2, 20, 0, 20, 1, 1, 0, 245, 259, "antimist", 0, 0, 290, 2, 0, 0, 0, 0, WEAPON_KIND(ANTIMISSILE)},
};

static const ComponentRowType components[] = {
    // row, slot, part, offset x, y, z, start angle, minimum, maximum, mode, rate
    {33, 1, "flagblue", 156, -187, 449, 0, -60, 60, 3, 0}, {34, 0, "helpadt", 0, 32, 1235, 0, 130, 230, 2, 5},
    {34, 1, "flagblue", 73, 74, 1124, 0, -60, 60, 3, 0},   {35, 1, "flagblue", 479, 188, 270, 0, -60, 60, 3, 0},
    {36, 1, "flagblue", 556, -840, 430, 0, -60, 60, 3, 0}, {37, 1, "flagblue", 633, -368, 718, 0, -60, 60, 3, 0},
    {38, 1, "flagblue", 0, 0, 640, 0, -60, 60, 3, 0},      {43, 1, "flagblue", -212, 286, 374, 0, -60, 60, 3, 0},
    {44, 0, "radstac", 0, -204, 335, 0, 0, 0, 1, 14},      {44, 1, "flagblue", -397, 211, 279, 0, -60, 60, 3, 0},
    {45, 1, "flagblue", 878, 339, 599, 0, -60, 60, 3, 0},
};

void InitHumanBuildings()
{
    InitUnitClass({MODELS_HULL, rows, (int)ARRAY_COUNT(rows), weapons, (int)ARRAY_COUNT(weapons), components,
                   (int)ARRAY_COUNT(components)});
}
