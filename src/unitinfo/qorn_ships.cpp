// The machine side's ships, rows 58 to 63. Ships have no shadow object;
// the submarine has its submerged model as second object.
#include "unitinfo/actionlists.h"

// Action lists of this side alone (the shared ones are in actionlists.cpp).
// Row 62 ("seeker")
static const ActionGroupType seekerGroups[] = {
    {"0-17, 19-45, 47-62, 64-92, 209", "LAYMINE STOP RETURN"},
    {"18, 63", "ATTACK LAYMINE STOP RETURN"},
    {"206", "CLEARMINE STOP RETURN"},
    {"210", "MOVE MOVESLOW STOP PATROL LAYMINE CLEARMINE RETURN"},
};

static const ActionListType seekerActions = ACTION_LIST(seekerGroups);

static const UnitRowType rows[] = {
    // row, movement class, entry point x, y, part order, other object, draw callback, actions
    {58, MOVEMENT_LANDING_CRAFT, 0, -8200, {PART_ORDER_END}, nullptr, nullptr, &shipTransportActions},
    {59, MOVEMENT_BOAT, 0, 0, {PART_ORDER_END}, nullptr, nullptr, &gunShipActions},
    {60, MOVEMENT_SHIP, 0, 0, {0, 1, PART_ORDER_END}, nullptr, nullptr, &antiAirShipActions},
    {61, MOVEMENT_SHIP, 0, 0, {0, 1, PART_ORDER_END}, nullptr, nullptr, &gunShipActions},
    {62, MOVEMENT_SHIP, 0, 0, {PART_ORDER_END}, nullptr, nullptr, &seekerActions},
    {63, MOVEMENT_SHIP, 0, 0, {PART_ORDER_END}, "hunters", nullptr, &gunShipActions},
};

static const WeaponRowType weapons[] = {
    // row, slot, class, range, min, reload, salvo, spacing, muzzle x, y, z, turret, pivot x, y, z,
    // turret mode, rest heading, reload restart, traverse limit, interceptable, callbacks
    {59, 0,  5,  4,   0,       40, 5,
     2,  -2, 13, 110, nullptr, 0,  0,
     0,  0,  0,  0,   0,       0,  WEAPON_KINDS(JEEP, QORNTRACER, JEEP, QORNTRACER)},
    {60,  0, 5,   8,  0,         40, 1,
     0,   0, 158, 53, "corvtet", 0,  480,
     165, 2, 0,   0,  70,        0,  WEAPON_KINDS(DESTROYER, DESTROYER, DESTROYER, SPG)},
    {60,  1, 5,   8,  0,         35, 1,
     0,   0, 158, 53, "corvtet", 0,  -500,
     165, 2, 180, 0,  -70,       0,  WEAPON_KINDS(DESTROYER, DESTROYER, DESTROYER, SPG)},
    {60, 2, 2, 16, 0, 85, 3, 20, -290, 76, 134, nullptr, 0, 0, 0, 3, 0, 0, 0, 0, WEAPON_KIND(GUNSHIP)},
    {60, 3, 2, 16, 0, 85, 3, 20, 290, 76, 134, nullptr, 0, 0, 0, 3, 0, 0, 0, 0, WEAPON_KIND(GUNSHIP)},
    {61, 0, 5, 8, 0, 50, 1, 0, 0, 255, 16, "dreadnt", 0, 707, 271, 2, 0, 0, 70, 0, WEAPON_KIND(DREADNOUGHT)},
    {61, 1, 5, 8, 0, 45, 1, 0, -81, 228, 88, "dreadnr", 0, -647, 447, 2, 180, 0, 0, 0, WEAPON_KIND(DREADNOUGHT)},
    {61, 2, 5, 8, 0, 45, 1, 0, 81, 228, 88, "dreadnr", 0, -647, 447, 2, 180, 10, 0, 0, WEAPON_KIND(DREADNOUGHT)},
    {61, 3, 5, 8, 0, 45, 1, 0, -36, 228, 88, "dreadnr", 0, -647, 447, 2, 180, 20, 0, 0, WEAPON_KIND(DREADNOUGHT)},
    {61, 4, 5, 8, 0, 45, 1, 0, 36, 228, 88, "dreadnr", 0, -647, 447, 2, 180, 30, 0, 0, WEAPON_KIND(DREADNOUGHT)},
    {62, 0, 0, 1, 0, 80, 1, 0, 0, -607, 156, nullptr, 0, 0, 0, 2, 0, 0, 0, 0, WEAPON_KIND(MINESWEEPER)},
    {62, 1, 8, 3, 0, 40, 1, 0, -212, -336, 106, nullptr, 0, 0, 0, 2, 0, 0, 0, 0, WEAPON_KIND(MINESWEEPER)},
    {62, 2, 8, 3, 0, 40, 1, 0, 223, -336, 106, nullptr, 0, 0, 0, 2, 0, 0, 0, 0, WEAPON_KIND(MINESWEEPER)},
    {63, 0, 12, 12, 0, 100, 1, 1, 219, 8, 0, nullptr, 0, 0, 0, 0, 0, 0, 0, 0, WEAPON_KIND(SUBMARINE)},
    {63, 1, 12, 12, 0, 100, 1, 1, -219, 8, 0, nullptr, 0, 0, 0, 0, 0, 0, 0, 0, WEAPON_KIND(SUBMARINE)},
    {63, 2, 1, 32, 0, 100, 2, 20, 0, -427, 40, nullptr, 0, 0, 0, 0, 0, 0, 0, 1, WEAPON_KIND(HUNTER)},
};

void InitQornShips()
{
    InitUnitClass({MODELS_HULL, rows, (int)ARRAY_COUNT(rows), weapons, (int)ARRAY_COUNT(weapons), nullptr, 0});
}
