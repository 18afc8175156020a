// The machine side's ground units, rows 47 to 57: walkers, drones, the
// assault laser, the transports, the sentinel and the repair vehicle.
#include "unitinfo/unitsetup.h"
#include "unitinfo/rowlook.h"

// Target groups of the ground units' lists.
static const char vehicles[] = "0-12, 14-18, 33-44, 47-57, 59-63, 78-89, 91, 92, 209";
// The seven group strings do not overlap, and together they take in rows 0 to 92 except 46. Keep
// them disjoint when moving a row, since a target in two groups of one list would be given two
// sets of words. This group is the one for which the transports and the repair vehicle have
// PICKUP.
static const char troops[] = "25-32, 70-77";
// The assault laser's list does not use this string but splits the same twelve rows into two
// groups, so a change here has to be repeated there.
static const char aircraft[] = "19-24, 64-69";
// Row 58 is the landing craft in the ships' table. Every list in this file gives OCCUPY for this
// group and for the depots, which is why both are kept out of the vehicles string.
static const char carriers[] = "13, 58";
static const char depots[] = "45, 90";
// The transport, sentinel and repair vehicle lists leave this group out. The lists that do have it
// allow ATTACK PROTECT STOP, without the RETURN that their other groups carry.
static const char neutral[] = "93-197, 201, 208";
// The only group with the movement words MOVE, MOVESLOW and PATROL; the transports add EVACUATE to
// them here.
static const char ground[] = "210";

// Rows 47 and 54 ("heastr", "stetrn")
static const ActionGroupType transportGroups[] = {
    {vehicles, "EVACUATE STOP RETURN"},      {troops, "PICKUP EVACUATE STOP RETURN"},
    {aircraft, "EVACUATE STOP RETURN"},      {carriers, "OCCUPY EVACUATE STOP RETURN"},
    {depots, "OCCUPY EVACUATE STOP RETURN"}, {ground, "MOVE MOVESLOW STOP PATROL RETURN EVACUATE"},
};
// Row 48 ("scodrn")
static const ActionGroupType scoutDroneGroups[] = {
    {vehicles, "ATTACK PROTECT STOP RETURN"},
    {troops, "ATTACK PROTECT STOP RETURN"},
    {aircraft, "PROTECT STOP RETURN"},
    {carriers, "ATTACK PROTECT OCCUPY STOP RETURN"},
    {depots, "OCCUPY ATTACK PROTECT STOP RETURN"},
    {neutral, "ATTACK PROTECT STOP"},
    {ground, "MOVE MOVESLOW STOP PATROL RETURN"},
};
// Rows 49, 50, 51, 52 and 56 (identical lists)
static const ActionGroupType walkerGroups[] = {
    {vehicles, "ATTACK PROTECT STOP RETURN"},
    {troops, "ATTACK PROTECT STOP RETURN"},
    {aircraft, "PROTECT STOP RETURN"},
    {carriers, "OCCUPY ATTACK PROTECT STOP RETURN"},
    {depots, "OCCUPY ATTACK PROTECT STOP RETURN"},
    {neutral, "ATTACK PROTECT STOP"},
    {ground, "MOVE MOVESLOW STOP PATROL RETURN"},
};
// Row 53 ("asslsrb"): as the walkers, but it attacks aircraft other than
// the two reconnaissance planes.
static const ActionGroupType assaultLaserGroups[] = {
    {vehicles, "ATTACK PROTECT STOP RETURN"},
    {troops, "ATTACK PROTECT STOP RETURN"},
    {"19-22, 24, 64-67, 69", "ATTACK PROTECT STOP RETURN"},
    {"23, 68", "PROTECT STOP RETURN"},
    {carriers, "OCCUPY ATTACK PROTECT STOP RETURN"},
    {depots, "OCCUPY ATTACK PROTECT STOP RETURN"},
    {neutral, "ATTACK PROTECT STOP"},
    {ground, "MOVE MOVESLOW STOP PATROL RETURN"},
};
// Row 55 ("sentin")
static const ActionGroupType sentinelGroups[] = {
    {vehicles, "STOP RETURN"},        {troops, "STOP RETURN"},        {aircraft, "STOP RETURN"},
    {carriers, "OCCUPY STOP RETURN"}, {depots, "OCCUPY STOP RETURN"}, {ground, "MOVE MOVESLOW STOP PATROL RETURN"},
};
// Row 57 ("maiveh")
static const ActionGroupType repairVehicleGroups[] = {
    {vehicles, "STOP RETURN"},        {troops, "PICKUP STOP RETURN"}, {aircraft, "STOP RETURN"},
    {carriers, "OCCUPY STOP RETURN"}, {depots, "OCCUPY STOP RETURN"}, {ground, "MOVE MOVESLOW STOP PATROL RETURN"},
};

// Shared by rows 47 and 54, so an edit to the groups changes both transports.
static const ActionListType transportActions = ACTION_LIST(transportGroups);
// Differs from the walkers' list only in the word order for carriers: ATTACK PROTECT OCCUPY here,
// OCCUPY ATTACK PROTECT there. Merging the two lists would lose that difference.
static const ActionListType scoutDroneActions = ACTION_LIST(scoutDroneGroups);
// Five rows point at this one list. A unit that needs different words needs its own groups and
// list, as row 53 has, because an edit here reaches all five.
static const ActionListType walkerActions = ACTION_LIST(walkerGroups);
// ATTACK on aircraft goes with the second weapon of row 53, the only one in this file with class 2
// instead of 5. Change the two together.
static const ActionListType assaultLaserActions = ACTION_LIST(assaultLaserGroups);
// Has neither ATTACK nor PROTECT, which matches the weapon table: row 55 has no entry there.
static const ActionListType sentinelActions = ACTION_LIST(sentinelGroups);
// The same as the sentinel's list but for PICKUP on troops.
static const ActionListType repairVehicleActions = ACTION_LIST(repairVehicleGroups);

// Rows 47, 54 and 57 are the ones with an entry point other than 0, 0, and also the ones whose
// lists have PICKUP. A part order is closed by PART_ORDER_END even when it is empty. Row 53 alone
// names parts, and it may name one more than once: 0, 6, 1, 6, 0.
static const UnitRowType rows[] = {
    // row, movement class, entry point x, y, part order, other object, draw callback, actions
    {47, MOVEMENT_HEAVY_GROUND, 350, 3600, {PART_ORDER_END}, nullptr, nullptr, &transportActions},
    {48, MOVEMENT_HOVER, 0, 0, {PART_ORDER_END}, nullptr, nullptr, &scoutDroneActions},
    {49, MOVEMENT_HEAVY_GROUND, 0, 0, {PART_ORDER_END}, nullptr, nullptr, &walkerActions},
    {50, MOVEMENT_HEAVY_GROUND, 0, 0, {PART_ORDER_END}, nullptr, nullptr, &walkerActions},
    {51, MOVEMENT_HOVER, 0, 0, {PART_ORDER_END}, nullptr, nullptr, &walkerActions},
    {52, MOVEMENT_HEAVY_GROUND, 0, 0, {PART_ORDER_END}, nullptr, nullptr, &walkerActions},
    {53, MOVEMENT_LIGHT_GROUND, 0, 0, {0, 6, 1, 6, 0, PART_ORDER_END}, nullptr, nullptr, &assaultLaserActions},
    {54, MOVEMENT_LIGHT_GROUND, 500, 3500, {PART_ORDER_END}, nullptr, nullptr, &transportActions},
    {55, MOVEMENT_HOVER, 0, 0, {PART_ORDER_END}, nullptr, nullptr, &sentinelActions},
    {56, MOVEMENT_HEAVY_GROUND, 0, 0, {PART_ORDER_END}, nullptr, nullptr, &walkerActions},
    {57, MOVEMENT_LIGHT_GROUND, 0, -3000, {PART_ORDER_END}, nullptr, nullptr, &repairVehicleActions},
};

// Most mounts come in pairs whose muzzle x has opposite signs. Row 52 staggers its six mounts
// through the reload restart values 0, 0, 15, 16, 31 and 31, although they share a reload of 100.
// Ranges are in steps of 512 world units, so the ranges 6 and 4 of row 51 make limits of 3072 and
// 2048 in DeriveWeaponFields. Slots count from 0 within a row.
static const WeaponRowType weapons[] = {
    // row, slot, class, range, min, reload, salvo, spacing, muzzle x, y, z, turret, pivot x, y, z,
    // turret mode, rest heading, reload restart, traverse limit, interceptable, callbacks
    {48, 0,   5,   4,   0,       60, 4,
     2,  -67, 202, 323, nullptr, 0,  0,
     0,  0,   0,   0,   0,       0,  WEAPON_KINDS(JEEP, QORNTRACER, JEEP, QORNTRACER)},
    {48, 1,  5,   4,   0,       70, 4,
     2,  66, 202, 323, nullptr, 0,  0,
     0,  0,  0,   0,   0,       0,  WEAPON_KINDS(JEEP, QORNTRACER, JEEP, QORNTRACER)},
    {49, 0,    5, 8,   0,       100, 1,
     0,  -115, 0, 436, nullptr, 0,   0,
     0,  2,    0, 0,   0,       0,   WEAPON_KINDS(MK1WALKER, DRAGOON, DRAGOON, DRAGOON)},
    {49, 1,   5, 8,   0,       100, 1,
     0,  115, 0, 436, nullptr, 0,   0,
     0,  2,   0, 0,   0,       0,   WEAPON_KINDS(MK1WALKER, DRAGOON, DRAGOON, DRAGOON)},
    {50, 0,    5,   6,   0,       100, 1,
     0,  -210, 200, 448, nullptr, 0,   0,
     0,  2,    0,   0,   0,       0,   WEAPON_KINDS(MISTANK, MISTANK, MISTANK, MK4WALKER)},
    {50, 1,   5,   6,   0,       100, 1,
     0,  210, 200, 448, nullptr, 0,   0,
     0,  2,   0,   0,   0,       0,   WEAPON_KINDS(MISTANK, MISTANK, MISTANK, MK4WALKER)},
    {50, 2,    5,   6,   0,       100, 1,
     0,  -153, 220, 370, nullptr, 0,   0,
     0,  2,    0,   0,   0,       0,   WEAPON_KINDS(MISTANK, MISTANK, MISTANK, MK4WALKER)},
    {50, 3,   5,   6,   0,       100, 1,
     0,  153, 220, 370, nullptr, 0,   0,
     0,  2,   0,   0,   0,       0,   WEAPON_KINDS(MISTANK, MISTANK, MISTANK, MK4WALKER)},
    {51, 0,   5,   6,   0,       100, 1,
     0,  -36, -90, 332, nullptr, 0,   0,
     0,  2,   0,   0,   0,       0,   WEAPON_KINDS(ATTACKDRONE, MISTANK, MISTANK, MISTANK)},
    {51, 1,  5,   6,   0,       100, 1,
     0,  36, -90, 332, nullptr, 0,   0,
     0,  2,  0,   0,   0,       0,   WEAPON_KINDS(ATTACKDRONE, MISTANK, MISTANK, MISTANK)},
    {51, 2,   5,  4,   0,       60, 4,
     2,  -94, 93, 300, nullptr, 0,  0,
     0,  0,   0,  0,   0,       0,  WEAPON_KINDS(JEEP, QORNTRACER, JEEP, QORNTRACER)},
    {51, 3,  5,  4,   0,       60, 4,
     2,  94, 93, 300, nullptr, 0,  0,
     0,  0,  0,  0,   0,       0,  WEAPON_KINDS(JEEP, QORNTRACER, JEEP, QORNTRACER)},
    {52, 0, 5, 10, 4, 100, 3, 13, -65, 56, 464, nullptr, 0, 0, 0, 0, 0, 0, 0, 0, WEAPON_KIND(MK3WALKER)},
    {52, 1, 5, 10, 4, 100, 3, 13, 65, 56, 464, nullptr, 0, 0, 0, 0, 0, 0, 0, 0, WEAPON_KIND(MK3WALKER)},
    {52, 2, 5, 10, 4, 100, 3, 13, -118, 67, 438, nullptr, 0, 0, 0, 0, 0, 15, 0, 0, WEAPON_KIND(MK3WALKER)},
    {52, 3, 5, 10, 4, 100, 3, 13, 118, 67, 438, nullptr, 0, 0, 0, 0, 0, 16, 0, 0, WEAPON_KIND(MK3WALKER)},
    {52, 4, 5, 10, 4, 100, 3, 13, -151, 87, 384, nullptr, 0, 0, 0, 0, 0, 31, 0, 0, WEAPON_KIND(MK3WALKER)},
    {52, 5, 5, 10, 4, 100, 3, 13, 151, 87, 384, nullptr, 0, 0, 0, 0, 0, 31, 0, 0, WEAPON_KIND(MK3WALKER)},
    {53,  0,  5,   6,    0,          40, 1,
     0,   -6, 286, -111, "asslsrtb", 0,  0,
     337, 2,  0,   0,    0,          0,  WEAPON_KINDS(STEALTHLASER, ASSAULTLASER, ASSAULTLASER, ASSAULTLASER)},
    {53, 1, 2, 6, 0, 60, 1, 0, 0, 64, 97, "asslsrtt", 0, 0, 503, 2, 0, 0, 0, 0, WEAPON_KIND(ASSAULTLASER)},
    {56, 0, 5, 8, 0, 60, 1, 1, -66, 151, 250, nullptr, 0, 0, 0, 0, 0, 0, 0, 0, WEAPON_KIND(BANSHEE)},
    {56, 1, 5, 8, 0, 60, 1, 1, 66, 151, 250, nullptr, 0, 0, 0, 0, 0, 0, 0, 0, WEAPON_KIND(BANSHEE)},
};

// The swing limits are whole degrees, while the start angle is in quarter degrees, so the two
// columns cannot be compared directly.
static const ComponentRowType components[] = {
    // row, slot, part, offset x, y, z, start angle, minimum, maximum, mode, rate
    {53, 0, "asslsrtc", 0, 0, 0, 0, -60, 60, COMPONENT_FIXED, 0},
};

// Unlike the ships and buildings, which pass MODELS_HULL and no components, the ground units ask
// for a shadow model too and bring a component table.
void InitQornWalkers()
{
    // The counts come from the arrays themselves, so a row can be added to a table without a
    // change here.
    InitUnitClass({MODELS_HULL_AND_SHADOW, rows, (int)ARRAY_COUNT(rows), weapons, (int)ARRAY_COUNT(weapons), components,
                   (int)ARRAY_COUNT(components)});
    // The row table has a column for the draw callback but none for the polygon callback, so this
    // one is stored by hand. The dump knows this callback by its address and prints "?" for
    // another one.
    unitInfo[UTYPE_MK3WKR].polygonCallback = unitRowLook.weaponMountPoly;
}
