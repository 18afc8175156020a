// The machine side's aircraft, rows 64 to 69, and its cargo craft, row 212.
#include "unitinfo/actionlists.h"

// Action lists of this side alone (the shared ones are in actionlists.cpp).
// Row 65 ("biofpr")
static const ActionGroupType birdOfPreyGroups[] = {
    {"0-34, 36-45, 47-79, 81-92, 209", "ATTACK PROTECT RETURN STOP"},
    {"35, 80", "OCCUPY ATTACK PROTECT RETURN STOP"},
    {"93-197, 201, 208", "ATTACK PROTECT STOP"},
    {"210", "MOVE MOVESLOW STOP PATROL RETURN"},
};
// Row 67 ("phoenx")
static const ActionGroupType phoenixGroups[] = {
    {"0-18, 25-34, 36-45, 47-63, 70-79, 81-92, 209", "ATTACK RETURN"},
    {"19-24, 64-69, 210", "RETURN"},
    {"35, 80", "OCCUPY ATTACK RETURN"},
    {"93-197, 201, 208", "ATTACK PROTECT STOP"},
};
// Row 69 ("devest")
static const ActionGroupType devastatorGroups[] = {
    {"33-34, 36-45, 78-79, 81-92, 93-197, 201, 208-209", "ATTACK RETURN"},
    {"35, 80", "OCCUPY ATTACK RETURN"},
    {"0-18, 25-32, 47-77, 210", "RETURN"},
    {"19-24", ""},
};

static const ActionListType birdOfPreyActions = ACTION_LIST(birdOfPreyGroups);
static const ActionListType phoenixActions = ACTION_LIST(phoenixGroups);
static const ActionListType devastatorActions = ACTION_LIST(devastatorGroups);

static const UnitRowType rows[] = {
    // row, movement class, entry point x, y, part order, other object, draw callback, actions
    {64, 0, 0, 0, {PART_ORDER_END}, nullptr, nullptr, &submarineHunterActions},
    {65, 0, 0, 0, {PART_ORDER_END}, nullptr, nullptr, &birdOfPreyActions},
    {66, 0, -2000, 0, {PART_ORDER_END}, nullptr, nullptr, &transportAircraftActions},
    {212, 0, 0, 0, {PART_ORDER_END}, nullptr, nullptr, nullptr},
    {67, 0, 0, 0, {PART_ORDER_END}, nullptr, nullptr, &phoenixActions},
    {68, 0, 0, 0, {PART_ORDER_END}, nullptr, nullptr, &reconAircraftActions},
    {69, 0, 0, 0, {PART_ORDER_END}, nullptr, nullptr, &devastatorActions},
};

static const WeaponRowType weapons[] = {
    // row, slot, class, range, min, reload, salvo, spacing, muzzle x, y, z, turret, pivot x, y, z,
    // turret mode, rest heading, reload restart, traverse limit, interceptable, callbacks
    {64, 0, 8, 1, 0, 80, 1, 0, 0, 285, -75, nullptr, 0, 0, 0, 2, 0, 0, 0, 0, WEAPON_KIND(HUNTERKILLER)},
    {65, 0,   5,   8,   0,       70, 1,
     0,  -86, 254, 100, nullptr, 0,  0,
     0,  0,   0,   0,   0,       0,  WEAPON_KINDS(BIRDOFPREY, BIRDOFPREY, STEALTHLASER, BIRDOFPREY)},
    {65, 1,  5,   8,   0,       65, 1,
     0,  73, 254, 100, nullptr, 0,  0,
     0,  0,  0,   10,  0,       0,  WEAPON_KINDS(BIRDOFPREY, BIRDOFPREY, STEALTHLASER, BIRDOFPREY)},
    {65, 2, 2, 16, 0, 85, 1, 0, 0, 130, 60, nullptr, 0, 0, 0, 0, 0, 0, 0, 0, WEAPON_KIND(GUNSHIP)},
    {67, 0, 5, 12, 0, 50, 1, 0, -197, 180, 60, nullptr, 0, 0, 0, 0, 0, 0, 0, 0, WEAPON_KIND(PHOENIX)},
    {67, 1, 5, 12, 0, 50, 1, 0, 197, 180, 60, nullptr, 0, 0, 0, 0, 0, 0, 0, 0, WEAPON_KIND(PHOENIX)},
    // The devastator attacks by a routine of its own and never fires.
    {69, 0, 5,
     1,  0, 150,
     1,  1, 0,
     0,  0, nullptr,
     0,  0, 0,
     0,  0, 0,
     0,  0, {WeaponDamage_DEVASTATOR, nullptr, MissileUpdate_DEVASTATOR, MissileDraw_DEVASTATOR, nullptr, nullptr}},
};

void InitQornAircraft()
{
    InitUnitClass(
        {MODELS_HULL_AND_SHADOW, rows, (int)ARRAY_COUNT(rows), weapons, (int)ARRAY_COUNT(weapons), nullptr, 0});
}
