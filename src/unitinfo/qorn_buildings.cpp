// The machine side's buildings, rows 78 to 91. Rows 86 and 87 are left as
// they are. Buildings have no shadow object.
#include "unitinfo/actionlists.h"

// Action lists of this side alone (the shared ones are in actionlists.cpp).
// Row 83 ("defpst")
static const ActionGroupType defencePostGroups[] = {
    {"0-18, 25-45, 47-63, 70-92, 209", "ATTACK EVACUATE STOP"},
    {"19-24, 64-69", "EVACUATE STOP"},
    {"93-197, 201, 208", "ATTACK STOP"},
    {"210", ""},
};
// Row 84 ("lastrtb")
static const ActionGroupType laserTurretGroups[] = {
    {"0-18, 25-45, 47-63, 70-197, 201, 208-210", "ATTACK"},
    {"19-24, 64-69", ""},
};
// Row 85 ("samtrt")
static const ActionGroupType samTurretGroups[] = {
    {"19-22, 24, 64-67, 69", "ATTACK"},
    {"0-18, 23, 25-45, 47-63, 68, 70-197, 201, 208-210", ""},
};
// Row 89 ("lispst")
static const ActionGroupType listeningPostGroups[] = {
    {"0-45, 47-197, 201, 208-210", ""},
};
// Row 91 ("crmisi")
static const ActionGroupType missileSiloGroups[] = {
    {"0-18, 47-63", "ATTACK STOP"},
    {"33-45, 78-92, 209", "ATTACK STOP"},
    {"19-32, 64-77", ""},
    {"93-197, 201, 208", "ATTACK"},
    {"210", "STOP"},
};

static const ActionListType defencePostActions = ACTION_LIST(defencePostGroups);
static const ActionListType laserTurretActions = ACTION_LIST(laserTurretGroups);
static const ActionListType samTurretActions = ACTION_LIST(samTurretGroups);
static const ActionListType listeningPostActions = ACTION_LIST(listeningPostGroups);
static const ActionListType missileSiloActions = ACTION_LIST(missileSiloGroups);

static const UnitRowType rows[] = {
    // row, movement class, entry point x, y, part order, other object, draw callback, actions
    {78, 0, 0, -13600, {PART_ORDER_END}, nullptr, nullptr, &releasingBuildingActions},
    {79, 0, 0, 0, {PART_ORDER_END}, nullptr, nullptr, &inertBuildingActions},
    {80, 0, 0, 0, {PART_ORDER_END}, nullptr, nullptr, &inertBuildingActions},
    {81, 0, 0, -14000, {PART_ORDER_END}, nullptr, nullptr, &shipRepairActions},
    {82, 0, 0, 0, {PART_ORDER_END}, nullptr, nullptr, &inertBuildingActions},
    {83, 0, 0, 0, {PART_ORDER_END}, nullptr, nullptr, &defencePostActions},
    {84, 0, 0, 0, {0, PART_ORDER_END}, nullptr, nullptr, &laserTurretActions},
    {85, 0, 0, 0, {PART_ORDER_END}, nullptr, nullptr, &samTurretActions},
    {88, 0, 0, -10500, {PART_ORDER_END}, nullptr, nullptr, &releasingBuildingActions},
    {89, 0, 0, 0, {PART_ORDER_END}, nullptr, nullptr, &listeningPostActions},
    {90, 0, -6500, -9000, {PART_ORDER_END}, nullptr, nullptr, &releasingBuildingActions},
    {91, 0, 0, 0, {PART_ORDER_END}, nullptr, nullptr, &missileSiloActions},
};

static const WeaponRowType weapons[] = {
    // row, slot, class, range, min, reload, salvo, spacing, muzzle x, y, z, turret, pivot x, y, z,
    // turret mode, rest heading, reload restart, traverse limit, interceptable, callbacks
    {84, 0, 5, 6, 0, 40, 1, 0, 0, 273, 57, "lastrtt", 0, 0, 422, 2, 0, 0, 0, 0, WEAPON_KIND(LASERTURRET)},
    {85, 0, 2, 24, 0, 80, 1, 0, 40, 0, 643, nullptr, 0, 0, 0, 0, 0, 0, 0, 0, WEAPON_KIND(SAMTURRET)},
    {85, 1, 2, 24, 0, 80, 1, 0, 0, -40, 643, nullptr, 0, 0, 0, 0, 0, 5, 0, 0, WEAPON_KIND(SAMTURRET)},
    {85, 2, 2, 24, 0, 80, 1, 0, -40, 0, 643, nullptr, 0, 0, 0, 0, 0, 10, 0, 0, WEAPON_KIND(SAMTURRET)},
    {85, 3, 2, 24, 0, 80, 1, 0, 0, 40, 643, nullptr, 0, 0, 0, 0, 0, 15, 0, 0, WEAPON_KIND(SAMTURRET)},
    {91, 0, 5, 128, 20, 400, 1, 0, 0, 370, 300, nullptr, 0, 0, 0, 0, 0, 10, 0, 1, WEAPON_KIND(MISSILESILO)},
};

void InitQornBuildings()
{
    InitUnitClass({MODELS_HULL, rows, (int)ARRAY_COUNT(rows), weapons, (int)ARRAY_COUNT(weapons), nullptr, 0});
}
