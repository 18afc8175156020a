// The human side's aircraft, rows 19 to 24, and its cargo aircraft, row 211.
#include "unitinfo/actionlists.h"
#include "unitinfo/rowlook.h"

// Action lists of this side alone (the shared ones are in actionlists.cpp).
// Row 20 ("gunshp")
static const ActionGroupType gunshipGroups[] = {
    {"0-34, 36-45, 47-79, 81-92, 209", "ATTACK PROTECT RETURN STOP"},
    {"35, 80", "OCCUPY ATTACK PROTECT RETURN STOP"},
    {"93-181, 201, 208", "ATTACK PROTECT STOP RETURN"},
    {"182-197", "ATTACK PROTECT STOP"},
    {"210", "MOVE MOVESLOW STOP PATROL RETURN"},
};
// Row 22 ("gratar")
static const ActionGroupType avengerGroups[] = {
    {"0-18, 25-34, 36-45, 47-63, 70-79, 81-181, 201, 208-209", "ATTACK RETURN"},
    {"19-24, 64-69", "RETURN"},
    {"35, 80", "OCCUPY ATTACK RETURN"},
    {"182-197", "ATTACK STOP"},
    {"210", ""},
};
// Row 24 ("stlbmb")
static const ActionGroupType stealthBomberGroups[] = {
    {"0-18, 25-34, 36-45, 47-63, 70-79, 81-197, 201, 208-209", "ATTACK RETURN"},
    {"19-24, 64-69, 210", "RETURN"},
    {"35, 80", "OCCUPY ATTACK RETURN"},
};

static const ActionListType gunshipActions = ACTION_LIST(gunshipGroups);
static const ActionListType avengerActions = ACTION_LIST(avengerGroups);
static const ActionListType stealthBomberActions = ACTION_LIST(stealthBomberGroups);

static const UnitRowType rows[] = {
    // row, movement class, entry point x, y, part order, other object, draw callback, actions
    {19, 0, 0, 0, {PART_ORDER_END}, nullptr, unitRowLook.cycledTextureFrame, &submarineHunterActions},
    {20, 0, 0, 0, {PART_ORDER_END}, nullptr, unitRowLook.cycledTextureFrame, &gunshipActions},
    {21, 0, -5200, 0, {PART_ORDER_END}, nullptr, unitRowLook.cycledTextureFrame, &transportAircraftActions},
    {211, 0, 0, 0, {PART_ORDER_END}, nullptr, unitRowLook.cycledTextureFrame, nullptr},
    {22, 0, 0, 0, {PART_ORDER_END}, nullptr, nullptr, &avengerActions},
    {23, 0, 0, 0, {PART_ORDER_END}, nullptr, nullptr, &reconAircraftActions},
    {24, 0, 0, 0, {PART_ORDER_END}, nullptr, nullptr, &stealthBomberActions},
};

static const WeaponRowType weapons[] = {
    // row, slot, class, range, min, reload, salvo, spacing, muzzle x, y, z, turret, pivot x, y, z,
    // turret mode, rest heading, reload restart, traverse limit, interceptable, callbacks
    {19, 0, 8,
     1,  0, 80,
     1,  0, -174,
     45, 0, nullptr,
     0,  0, 0,
     2,  0, 0,
     0,  0, {WeaponDamage_EAGLE, WeaponFire_EAGLE, MissileUpdate_EAGLE, MissileDraw_MINESWEEPER, nullptr, nullptr}},
    {19, 1, 8,
     1,  0, 80,
     1,  0, 174,
     45, 0, nullptr,
     0,  0, 0,
     2,  0, 0,
     0,  0, {WeaponDamage_EAGLE, WeaponFire_EAGLE, MissileUpdate_EAGLE, MissileDraw_MINESWEEPER, nullptr, nullptr}},
    {20, 0, 5, 8, 0, 70, 1, 0, 55, 95, 30, nullptr, 0, 0, 0, 0, 0, 0, 0, 0, WEAPON_KIND(GUNSHIP)},
    {20, 1, 5, 8, 0, 65, 1, 0, -55, 95, 30, nullptr, 0, 0, 0, 0, 0, 0, 0, 0, WEAPON_KIND(GUNSHIP)},
    {20, 2, 2, 16, 0, 85, 1, 0, 0, 130, -10, nullptr, 0, 0, 0, 0, 0, 0, 0, 0, WEAPON_KIND(GUNSHIP)},
    {22, 0, 5, 16, 0, 300, 3, 20, 200, 0, 0, nullptr, 0, 0, 0, 0, 0, 0, 0, 0, WEAPON_KIND(GATTACK)},
    {22, 1, 5, 16, 0, 300, 3, 20, -200, 0, 0, nullptr, 0, 0, 0, 0, 0, 0, 0, 0, WEAPON_KIND(GATTACK)},
    {24, 0, 5, 5, 0, 150, 14, 2, -140, 0, 0, nullptr, 0, 0, 0, 0, 0, 0, 0, 0, WEAPON_KIND(STBOMB)},
    {24, 1, 5, 5, 0, 150, 14, 2, -50, 0, 0, nullptr, 0, 0, 0, 0, 0, 0, 0, 0, WEAPON_KIND(STBOMB)},
    {24, 2, 5, 5, 0, 150, 14, 2, 50, 0, 0, nullptr, 0, 0, 0, 0, 0, 0, 0, 0, WEAPON_KIND(STBOMB)},
    {24, 3, 5, 5, 0, 150, 14, 2, 140, 0, 0, nullptr, 0, 0, 0, 0, 0, 0, 0, 0, WEAPON_KIND(STBOMB)},
};

void InitHumanAircraft()
{
    InitUnitClass(
        {MODELS_HULL_AND_SHADOW, rows, (int)ARRAY_COUNT(rows), weapons, (int)ARRAY_COUNT(weapons), nullptr, 0});
}
