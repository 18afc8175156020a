// The neutral rows: command centres, structures and props, bridges, the
// windmill, the sea base, the gun turret, the fence and the mines.
#include "unitinfo/unitsetup.h"
#include "unitinfo/rowlook.h"

// The rows in the order they are built; the order decides which rows see
// which bridges when their action lists are filled.
static const char neutralOrder[] =
    "92, 213, 93-117, 201, 118-145, 208, 146-161, 171, 172, 202, 203, 204, 162-170, 173-183, "
    "196, 197, 184-195, 198, 199, 200, 206, 207, 205";

// The rows that hold six units, written after every row is built.
static const char neutralCapacityRows[] =
    "99, 102, 108, 116, 119, 134, 135, 144, 208, 148, 149, 155, 157, 159, 161, 171, 184, 154, 185, 186";

// Shared by SetHolder and GiveNeutralCapacity, so both ways of making a row hold units give the
// same number.
enum : u8 { NEUTRAL_CAPACITY = 6 };

// Targets 46, 198-200 and 202-207 have no group here, so the defaults offer nothing on them.
static const ActionGroupType neutralDefaultGroups[] = {
    {"0-45, 47-197, 201, 208, 209", "EVACUATE"},
    {"210", "STOP"},
};
static const ActionListType neutralDefaultActions = ACTION_LIST(neutralDefaultGroups);

// Ties a bridge row to the model names of its two side pieces. Different rows may name the same
// pair, as 173 to 175 do.
struct BridgePiecesType {
    u8 row;
    const char* left;
    const char* right;
};

// Has an entry for every row from 162 to 170 and from 173 to 183, the ranges IsBridgeRow is meant
// to accept. A new bridge row needs both an entry here and a place in those ranges.
static const BridgePiecesType bridgePieces[] = {
    {162, "ropebl", "ropebr"},     {163, "8rbribl", "8rbribr"},   {164, "6rbribl", "6rbribr"},
    {165, "4rbribl", "4rbribr"},   {166, "cway1l", "cway1r"},     {167, "cway2l", "cway2r"},
    {168, "4woodbl", "4woodbr"},   {169, "6woodbl", "6woodbr"},   {170, "8woodbl", "8woodbr"},
    {173, "8desbril", "8desbrir"}, {174, "8desbril", "8desbrir"}, {175, "8desbril", "8desbrir"},
    {176, "4stnbril", "4stnbrir"}, {177, "6stnbril", "6stnbrir"}, {178, "8stnbril", "8stnbrir"},
    {179, "4tbribl", "4tbribl"},   {180, "6tbribl", "6tbribl"},   {181, "8tbribl", "8tbribl"},
    {182, "urbriel", "urbrier"},   {183, "urbriml", "urbrimr"},
};

static const char urbanBridgeMiddle[] = "urbrima";

// Holds two rows in one table; CreateRowWeapons is told which row it is filling. In row 203, slot
// 0 reaches 128 with a reload of 200, while slots 1 to 3 reach 32 with a reload of 20 and sit
// around the hull at one height, 301. Slots 1 and 2 of row 204 mirror each other at x -27 and 27.
static const WeaponRowType neutralWeapons[] = {
    // row, slot, class, range, min, reload, salvo, spacing, muzzle x, y, z, turret, pivot x, y, z,
    // turret mode, rest heading, reload restart, traverse limit, interceptable, callbacks
    {203,
     0,
     5,
     128,
     0,
     200,
     1,
     0,
     -953,
     -23,
     1764,
     nullptr,
     0,
     0,
     0,
     0,
     0,
     0,
     0,
     0,
     {WeaponDamage_SEABASE, WeaponFire_SEABASE, MissileUpdate_MISSILESILO, MissileDraw_SEABASE, nullptr, nullptr}},
    {203, 1,   2,
     32,  0,   20,
     1,   0,   988,
     0,   301, nullptr,
     0,   0,   0,
     0,   0,   0,
     0,   0,   {WeaponDamage_SEABASE, WeaponFire_SEABASE, MissileUpdate_SEABASE, MissileDraw_MOBSAM, nullptr, nullptr}},
    {203,
     2,
     2,
     32,
     0,
     20,
     1,
     0,
     -707,
     -653,
     301,
     nullptr,
     0,
     0,
     0,
     0,
     0,
     0,
     0,
     0,
     {WeaponDamage_SEABASE, WeaponFire_SEABASE, MissileUpdate_SEABASE, MissileDraw_MOBSAM, nullptr, nullptr}},
    {203, 3,   2,
     32,  0,   20,
     1,   0,   -661,
     638, 301, nullptr,
     0,   0,   0,
     0,   0,   0,
     0,   0,   {WeaponDamage_SEABASE, WeaponFire_SEABASE, MissileUpdate_SEABASE, MissileDraw_MOBSAM, nullptr, nullptr}},
    {204, 0, 12, 20, 0, 40, 1, 1, 0, 256, 0, nullptr, 0, 0, 0, 0, 0, 0, 0, 0, WEAPON_KIND(SUBMARINE)},
    {204, 1,   5,
     24,  0,   10,
     1,   0,   -27,
     294, 202, nullptr,
     0,   0,   0,
     2,   0,   0,
     0,   0,   {WeaponDamage_GUNTUR, WeaponFire_GUNTUR, MissileUpdate_SPG, MissileDraw_SPG, nullptr, nullptr}},
    {204, 2,   5,
     24,  0,   10,
     1,   0,   27,
     294, 202, nullptr,
     0,   0,   0,
     2,   0,   0,
     0,   0,   {WeaponDamage_GUNTUR, WeaponFire_GUNTUR, MissileUpdate_SPG, MissileDraw_SPG, nullptr, nullptr}},
    {204, 3, 2, 20, 0, 40, 1, 0, 0, 0, 340, nullptr, 0, 0, 0, 0, 0, 0, 0, 0, WEAPON_KIND(GUNTUR)},
};

static const ComponentRowType neutralComponents[] = {
    // row, slot, part, offset x, y, z, start angle, minimum, maximum, mode, rate
    {202, 0, "winmillt", 0, 0, 745, 0, -60, 60, 0, 0},
};

// Passed on without a count, so PART_ORDER_END is what marks its end. The 6 goes with a component
// in slot 0, as it does for row 9 of the human vehicles.
static const u8 windmillPartOrder[] = {6, PART_ORDER_END};

// Must run before SetNeutralDifferences, which overwrites some of these values and computes others
// from them. The row's modelName has to be filled in and unitRowLook.findObject set before the
// call.
void SetNeutralDefaults(int row)
{
    UnitInfoType& info = unitInfo[row];
    SetStandingStructure(info, unitRowLook.findObject(info.modelName), 330, 0);
    // Set after SetStandingStructure so that zero holds whatever that call leaves in the field.
    info.minRange = 0;
    SetUnitActions(row, neutralDefaultActions);
}

static void MakeShip(UnitInfoType& info)
{
    info.category = CATEGORY_SEA;
    info.movementClass = MOVEMENT_SHIP;
    info.maxspeed = 70;
    info.maxhealth = 200;
    info.acceleration = 4;
    info.turnrate = 15;
}

// Health is 16 bits wide, so 65535 is the ceiling; the largest value passed here is 20000.
static void SetHolder(UnitInfoType& info, u16 health)
{
    info.maxhealth = health;
    info.cancontain = NEUTRAL_CAPACITY;
}

// Reuses altObject and shadowObject for the left and right pieces, so for a bridge the latter
// holds no shadow. The flag is set only after the row's own action list has been filled by the
// defaults.
static void MakeBridge(int row)
{
    UnitInfoType& info = unitInfo[row];
    info.flags |= UNITFLAG_PLAINOBJECT | UNITFLAG_BRIDGE;
    // The search does not stop at a match, so with two entries for one row the later would win.
    // With no match both fields keep what the defaults gave them.
    for (const BridgePiecesType& pieces : bridgePieces) {
        if (pieces.row == row) {
            info.altObject = unitRowLook.findObject(pieces.left);
            info.shadowObject = unitRowLook.findObject(pieces.right);
        }
    }
    if (row == UTYPE_URBRIMB)
        info.middleSpan = unitRowLook.findObject(urbanBridgeMiddle);
}

// Two ranges are needed because rows 171 and 172 lie between the bridges and are not bridges
// themselves.
static int IsBridgeRow(int row)
{
    return (row >= UTYPE_ROPEBRID && row <= UTYPE_8WOODB) || (row >= UTYPE_4DESBRI && row <= UTYPE_URBRIMB);
}

// What a row has beyond the neutral defaults. Hit points that are
// multiplied start from the defaults' value, in 16-bit arithmetic.
static void SetNeutralDifferences(int row)
{
    UnitInfoType& info = unitInfo[row];
    // Bridges are recognised in the default branch, so giving a bridge row a case of its own would
    // skip MakeBridge unless that case calls it.
    switch (row) {
    case 92:
        SetHolder(info, 4000);
        break;
    case 97:
        info.maxspeed = 60;
        info.acceleration = 4;
        info.turnrate = 20;
        info.category = CATEGORY_GROUND;
        info.flags |= UNITFLAG_ANTIGRAV;
        break;
    case 109:
        // The cast wraps above 65535: a default of 20000 would become 80000 and be stored as
        // 14464.
        info.maxhealth = (u16)(info.maxhealth * 4);
        break;
    case 113:
    case 114:
    case 115:
        // Half again, with the odd half point dropped: 101 would become 151.
        info.maxhealth = (u16)(info.maxhealth + info.maxhealth / 2);
        break;
    case 118:
    case 120:
        info.category = CATEGORY_GROUND;
        break;
    case 129:
        // Built among the neutral rows yet assigned to the machine side, so being built here does
        // not prove that a row is neutral.
        info.side = SIDE_MACHINE;
        info.maxhealth = 1000;
        break;
    case 136:
        info.maxhealth = (u16)(info.maxhealth * 2);
        break;
    case 137:
        info.maxhealth = 1500;
        break;
    case 146:
    case 147:
        MakeShip(info);
        break;
    case 159:
        SetHolder(info, 5000);
        break;
    case 171:
        SetHolder(info, 20000);
        break;
    case 196:
    case 197:
        info.flags |= UNITFLAG_PLAINOBJECT;
        break;
    case UTYPE_WINMILLB:
        CreateRowComponents(row, neutralComponents, (int)ARRAY_COUNT(neutralComponents));
        SetUnitListBytes(row, windmillPartOrder);
        break;
    case 203:
        info.flags |= UNITFLAG_PLAINOBJECT;
        info.maxhealth = 4000;
        CreateRowWeapons(row, neutralWeapons, (int)ARRAY_COUNT(neutralWeapons));
        break;
    case 204:
        info.flags |= UNITFLAG_PLAINOBJECT;
        info.turnrate = 30;
        info.maxhealth = 1600;
        CreateRowWeapons(row, neutralWeapons, (int)ARRAY_COUNT(neutralWeapons));
        break;
    case 205:
        info.maxhealth = 650;
        break;
    default:
        if (IsBridgeRow(row))
            MakeBridge(row);
        break;
    }
}

// Finishes one row before the next begins, so later rows in neutralOrder see its flags. The unused
// pointer is there to fit the callback that ForEachUnitType takes.
static void BuildNeutralRow(int row, void*)
{
    SetNeutralDefaults(row);
    SetNeutralDifferences(row);
}

static void GiveNeutralCapacity(int row, void*)
{
    unitInfo[row].cancontain = NEUTRAL_CAPACITY;
}

void InitNeutralUnits()
{
    ForEachUnitType(neutralOrder, BuildNeutralRow, nullptr);
    // A second pass over finished rows, so the capacity stands over anything the build wrote. Rows
    // 159 and 171 already have it from SetHolder; row 92 gets it only there.
    ForEachUnitType(neutralCapacityRows, GiveNeutralCapacity, nullptr);
}
