// The human side's ships, rows 13 to 18. Ships have no shadow object.
#include "unitinfo/actionlists.h"

// Action lists of this side alone (the shared ones are in actionlists.cpp).
// Row 17 ("minesw")
static const ActionGroupType minesweeperGroups[] = {
    {"0-17, 19-45, 47-62, 64-92, 209", "LAYMINE STOP RETURN"},
    {"18, 63", "ATTACK LAYMINE STOP RETURN"},
    {"206", "CLEARMINE STOP RETURN RETURN"},
    {"210", "MOVE MOVESLOW STOP PATROL LAYMINE CLEARMINE RETURN"},
};

// Targets 18 and 63 add ATTACK to the mine laying offered for other units, and 206 is the one that
// brings CLEARMINE. Target 210 has the movement orders with both mine actions.
static const ActionListType minesweeperActions = ACTION_LIST(minesweeperGroups);

// The part order lists part numbers up to PART_ORDER_END, and a row without separate parts has the
// end mark alone. The numbers line up with the tables below: 0 to 5 with weapon slots that have a
// turret, 6 and 7 with component slots 0 and 1. Row 16 therefore names 2, 0 and 4 for its three
// turrets, as slots 3, 1 and 5 share them. Keep the order in step when a turret or component is
// added.
static const UnitRowType rows[] = {
    // row, movement class, entry point x, y, part order, other object, draw callback, actions
    {13, MOVEMENT_LANDING_CRAFT, 0, 8000, {PART_ORDER_END}, nullptr, nullptr, &shipTransportActions},
    {14, MOVEMENT_BOAT, 0, 0, {PART_ORDER_END}, nullptr, nullptr, &gunShipActions},
    {15, MOVEMENT_SHIP, 0, 0, {0, 7, 6, 1, PART_ORDER_END}, nullptr, nullptr, &antiAirShipActions},
    {16, MOVEMENT_SHIP, 0, 0, {2, 0, 7, 6, 4, PART_ORDER_END}, nullptr, nullptr, &gunShipActions},
    {17, MOVEMENT_SHIP, 0, 0, {PART_ORDER_END}, nullptr, nullptr, &minesweeperActions},
    {18, MOVEMENT_SHIP, 0, 0, {PART_ORDER_END}, "submars", nullptr, &gunShipActions},
};

// Slots count up from 0 within a row, and row 13 has none, in keeping with its action list, which
// has no ATTACK. Two slots with the same turret and pivot are two barrels of one turret, set apart
// by the sign of the muzzle's x: row 16 has the pairs 0 and 1, 2 and 3, 4 and 5. A turret aft,
// with a negative pivot y, has rest heading 180 and a negative traverse limit. Callbacks are
// written out where a slot mixes functions of several kinds; WEAPON_KIND serves where one kind
// covers them.
static const WeaponRowType weapons[] = {
    // row, slot, class, range, min, reload, salvo, spacing, muzzle x, y, z, turret, pivot x, y, z,
    // turret mode, rest heading, reload restart, traverse limit, interceptable, callbacks
    {14, 0, 5, 5, 0, 40, 3, 2, -8, -51, 131, nullptr, 0, 0, 0, 0, 0, 0, 0, 0, WEAPON_KIND(JEEP)},
    {14, 1, 5, 5, 0, 40, 3, 2, 8, -51, 131, nullptr, 0, 0, 0, 0, 0, 10, 0, 0, WEAPON_KIND(JEEP)},
    {15, 0, 5, 8, 0, 50, 1, 0, 0, 240, 80, "destyrt", 0, 370, 145, 2, 0, 0, 60, 0, {WeaponDamage_DESTROYER, WeaponFire_DESTROYER, MissileUpdate_DESTROYER, MissileDraw_SPG, nullptr, nullptr}},
    {15, 1, 5, 8, 0, 50, 1, 0, 0, 240, 80, "destyrt", 0, -550, 145, 2, 180, 10, -60, 0, {WeaponDamage_DESTROYER, WeaponFire_DESTROYER, MissileUpdate_DESTROYER, MissileDraw_SPG, nullptr, nullptr}},
    {15, 2, 2, 16, 0, 60, 1, 0, -155, 0, 170, nullptr, 0, 0, 0, 3, 0, 0, 0, 0, {WeaponDamage_DESTROYER, WeaponFire_DESTROYER, MissileUpdate_GUNSHIP, MissileDraw_GUNSHIP, nullptr, nullptr}},
    {15, 3, 2, 16, 0, 60, 1, 0, 155, 0, 170, nullptr, 0, 0, 0, 3, 180, 0, 0, 0, {WeaponDamage_DESTROYER, WeaponFire_DESTROYER, MissileUpdate_GUNSHIP, MissileDraw_GUNSHIP, nullptr, nullptr}},
    {16, 0, 5, 16, 0, 70, 3, 5, -90, 55, 210, "batshpm", 0, 320, 170, 2, 0, 0, 60, 0, {WeaponDamage_BATTLE, WeaponFire_BATTLE, MissileUpdate_MISTANK, MissileDraw_MISTANK, nullptr, nullptr}},
    {16, 1, 5, 16, 0, 60, 3, 6, 90, 55, 210, "batshpm", 0, 320, 170, 2, 0, 0, 60, 0, {WeaponDamage_BATTLE, WeaponFire_BATTLE, MissileUpdate_MISTANK, MissileDraw_MISTANK, nullptr, nullptr}},
    {16, 2, 5, 12, 0, 65, 1, 0, -40, 260, 60, "batshpt", 0, 620, 170, 2, 0, 0, 40, 0, {WeaponDamage_BATTLE, WeaponFire_BATTLE, MissileUpdate_DRAGOON, MissileDraw_BATTLE, nullptr, nullptr}},
    {16, 3, 5, 12, 0, 75, 1, 0, 40, 260, 60, "batshpt", 0, 620, 170, 2, 0, 0, 40, 0, {WeaponDamage_BATTLE, WeaponFire_BATTLE, MissileUpdate_DRAGOON, MissileDraw_BATTLE, nullptr, nullptr}},
    {16, 4, 5, 12, 0, 65, 1, 0, -40, 260, 60, "batshpt", 0, -750, 170, 2, 180, 0, -40, 0, {WeaponDamage_BATTLE, WeaponFire_BATTLE, MissileUpdate_DRAGOON, MissileDraw_BATTLE, nullptr, nullptr}},
    {16, 5, 5, 12, 0, 75, 1, 0, 40, 260, 60, "batshpt", 0, -750, 170, 2, 180, 0, -40, 0, {WeaponDamage_BATTLE, WeaponFire_BATTLE, MissileUpdate_DRAGOON, MissileDraw_BATTLE, nullptr, nullptr}},
    {17, 0, 0, 1, 0, 80, 1, 0, 0, -607, 156, nullptr, 0, 0, 0, 2, 0, 0, 0, 0, WEAPON_KIND(MINESWEEPER)},
    {17, 1, 8, 3, 0, 80, 1, 0, -236, -68, 176, nullptr, 0, 0, 0, 2, 0, 0, 0, 0, WEAPON_KIND(MINESWEEPER)},
    {17, 2, 8, 3, 0, 80, 1, 0, 236, -68, 176, nullptr, 0, 0, 0, 2, 0, 0, 0, 0, WEAPON_KIND(MINESWEEPER)},
    {17, 3, 8, 3, 0, 80, 1, 0, -236, -197, 176, nullptr, 0, 0, 0, 2, 0, 20, 0, 0, WEAPON_KIND(MINESWEEPER)},
    {17, 4, 8, 3, 0, 80, 1, 0, 236, -197, 176, nullptr, 0, 0, 0, 2, 0, 20, 0, 0, WEAPON_KIND(MINESWEEPER)},
    {18, 0, 12, 12, 0, 100, 1, 1, -119, 552, -18, nullptr, 0, 0, 0, 0, 0, 0, 0, 0, WEAPON_KIND(SUBMARINE)},
    {18, 1, 12, 12, 0, 100, 1, 1, 119, 552, -18, nullptr, 0, 0, 0, 0, 0, 30, 0, 0, WEAPON_KIND(SUBMARINE)},
    {18, 2, 1, 32, 0, 100, 2, 20, -83, -387, 36, nullptr, 0, 0, 0, 0, 0, 0, 0, 0, WEAPON_KIND(SUBMARINE)},
    {18, 3, 1, 32, 0, 100, 2, 20, 83, -387, 36, nullptr, 0, 0, 0, 0, 0, 50, 0, 0, WEAPON_KIND(SUBMARINE)},
};

// Only rows 15 and 16 have components, and both name part 7 before part 6 in their part order,
// which puts slot 1 ahead of slot 0. Minimum and maximum are 0 throughout.
static const ComponentRowType components[] = {
    // row, slot, part, offset x, y, z, start angle, minimum, maximum, mode, rate
    {15, 0, "destyrc", 0, -50, 670, 0, 0, 0, 1, 12},
    {15, 1, "destyrs", 0, -75, 145, 0, 0, 0, 0, 12},
    {16, 0, "batshpc", 0, -320, 670, 0, 0, 0, 1, 12},
    {16, 1, "batshps", 0, -251, 167, 0, 0, 0, 0, 0},
};

void InitHumanShips()
{
    // The counts come from the arrays, so a new entry needs no other change here. The tables are
    // static, so pointers to them stay valid after this call returns.
    InitUnitClass({MODELS_HULL, rows, (int)ARRAY_COUNT(rows), weapons, (int)ARRAY_COUNT(weapons), components, (int)ARRAY_COUNT(components)});
}
