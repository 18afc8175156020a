// Completing the unit-type table at start-up, and freeing what it owns.
#include "unitinfo/unitinfo.h"

#include "host/dialogs.h"
#include "platform/appwindow.h"
#include "platform/debug.h"
#include "platform/gametext.h"
#include "platform/random.h"
#include "unitinfo/model_type.h"
#include "unitinfo/rowlook.h"
#include "unitinfo/unitref.h"
#include "unitinfo/unitsetup.h"
#include "unitinfo/weaponsystem.h"

// Indexed by action code; the entries are null until NameActionCodes has run.
const char* actionCodeNames[ACTION_CODE_COUNT];

enum : int {
    LAST_SIDE_ROW = 91,
    // Already in world units, equal to a weapon range of 10 (10 x 512), so it must not be shifted
    // again.
    HOLDER_MAX_RANGE = 5120,
    RANGE_SHIFT = 9, // ranges are in units of 512 world units
    // Start value for the search for the smallest range; if it is still there at the end, no
    // weapon had a range and the result is 0.
    NO_RANGE = 9999,
};

// Used both for the smaller collision box and for UNITFLAG_WALKER. Row 51 shares the walkers'
// action list but is a hover unit and is not in here.
static const int walkerRows[] = {49, 50, 52, 56};

static void NameActionCodes()
{
    // Takes the texts as one run in the order of the action codes. The four codes below have their
    // text elsewhere, so they are overwritten after the loop, not before it.
    for (int code = 0; code < ACTION_CODE_COUNT; code++)
        actionCodeNames[code] = GameTextOf(TEXTSTR_MOVE + code);
    actionCodeNames[(int)ActionCode::ACTION_CLEARMINE] = GameTextOf(TEXTSTR_CLEARMINE);
    actionCodeNames[(int)ActionCode::ACTION_CAPTURE] = GameTextOf(TEXTSTR_CAPTURE);
    actionCodeNames[(int)ActionCode::ACTION_SELL] = GameTextOf(TEXTSTR_SELL);
    actionCodeNames[(int)ActionCode::ACTION_CANCEL] = GameTextOf(TEXTSTR_CANCEL);
}

static void NameRows()
{
    for (int row = 0; row < UNIT_TYPE_COUNT; row++) {
        // Unit names start at text 2, so row 0 takes text 2 and row 91 takes text 93.
        unitInfo[row].name = row == UTYPE_COMCENT2 ? "<unknown>" : GameTextOf(row + 2);
        // Gives a row an empty part order in case no initialiser fills it in.
        unitInfo[row].partOrder[0] = PART_ORDER_END;
    }
}

void InitDummyUnitType()
{
    unitInfo[UTYPE_LANDSCAPE].name = GameTextOf(TEXTSTR_LANDSCAPE);
    // Reads the APC row's modelName, so that has to be set before this runs.
    SetStandingStructure(unitInfo[UTYPE_UNUSED], unitRowLook.findObject(unitInfo[UTYPE_APC].modelName), 100, 6);
}

// Changes the object in place, so every row that points to it sees the new box.
static void ScaleFootprint(QmtObjectType* object, i32 percent)
{
    object->minX = object->minX * percent / 100;
    object->maxX = object->maxX * percent / 100;
    object->minY = object->minY * percent / 100;
    object->maxY = object->maxY * percent / 100;
}

// Vehicles collide by a box smaller than their model; walkers by a smaller
// one still. An object shared by several rows is scaled once per row.
static void ShrinkFootprints()
{
    for (int row = 0; row <= LAST_SIDE_ROW; row++)
        if (unitInfo[row].object && unitInfo[row].category != CATEGORY_BUILDING)
            ScaleFootprint(unitInfo[row].object, 90);
    // Comes on top of the first pass: a walker's bound of 100 becomes 90 and then 63.
    for (int row : walkerRows)
        if (unitInfo[row].object)
            ScaleFootprint(unitInfo[row].object, 70);
}

static void PickDamageVertices(UnitInfoType& info)
{
    // Rows without a model, or with four vertices or fewer, keep the damage vertices they had.
    if (!info.object || info.object->vertexCount <= 4)
        return;
    for (u8& vertex : info.damageVertices)
        vertex = (u8)GameRandom((u32)info.object->vertexCount - 1);
}

// Replaces the whole allowed set but only the first place; the later places keep their codes.
static void SetFirstAction(UnitInfoType& info, int target, ActionCode code, u32 allowed)
{
    info.allowedActions[target] = allowed;
    info.actionCodes[target][0] = code;
}

// Only the mine clearers clear mines; every other type drives over them.
static void SetMineActions(int row)
{
    UnitInfoType& info = unitInfo[row];
    if (row == UTYPE_SAPPER || row == UTYPE_DEMDRN) {
        // Only the places are rewritten here; the allowed set for land mines stays as the row's
        // own list left it.
        info.actionCodes[UTYPE_LANDMINE][0] = ActionCode::ACTION_CLEARMINE;
        for (int place = 1; place < ACTION_PLACES; place++)
            info.actionCodes[UTYPE_LANDMINE][place] = ActionCode::ACTION_NONE;
    } else {
        SetFirstAction(info, UTYPE_LANDMINE, ActionCode::ACTION_MOVE, ActionBit(ActionCode::ACTION_MOVE));
    }
    if (row == UTYPE_MINESW || row == UTYPE_SEEKER)
        SetFirstAction(info, UTYPE_SEAMINE, ActionCode::ACTION_CLEARMINE, ActionBit(ActionCode::ACTION_CLEARMINE));
    else
        SetFirstAction(info, UTYPE_SEAMINE, ActionCode::ACTION_MOVE, ActionBit(ActionCode::ACTION_MOVE));
}

static int IsWalkerRow(int row)
{
    for (int walker : walkerRows)
        if (row == walker)
            return 1;
    return 0;
}

// Weapon count, range limits in world units and the flags for no weapons,
// no turret, anti-air and walker. Buildings that fight with the units
// inside them reach as far as those can.
static void DeriveWeaponFields(int row)
{
    UnitInfoType& info = unitInfo[row];
    int count = 0, turret = 0;
    i32 minRange = NO_RANGE, maxRange = 0;
    // Empty slots are skipped, so the weapons need not fill the slots from 0 on.
    for (const WeaponSystemType* weapon : info.weaponSystems) {
        if (!weapon)
            continue;
        count++;
        if (weapon->turretObject || weapon->launcherDrawCallback)
            turret = 1;
        // A weapon of range 0 counts as a weapon but does not pull the minimum down to 0.
        if (weapon->range) {
            minRange = weapon->range < minRange ? weapon->range : minRange;
            maxRange = weapon->range > maxRange ? weapon->range : maxRange;
        }
        if (weapon->targetClass & TARGETCLASS_AIR)
            info.flags |= UNITFLAG_ANTIAIR;
    }
    info.weaponCount = (u8)count;
    // The shortest and longest range among the weapons, not their own minimum distances: ranges 4
    // and 6 give 2048 and 3072.
    info.minRange = (minRange == NO_RANGE ? 0 : minRange) << RANGE_SHIFT;
    info.maxRange = maxRange << RANGE_SHIFT;
    if (row == UTYPE_GUATWR || row == UTYPE_DEFPST || row == UTYPE_SPYBASE)
        info.maxRange = HOLDER_MAX_RANGE;
    // The guard tower and the defence post fight through their occupants, so they are not marked
    // as unarmed even with no weapon of their own.
    if (!count && row != UTYPE_GUATWR && row != UTYPE_DEFPST)
        info.flags |= UNITFLAG_NOWEAPONS;
    if (!turret)
        info.flags |= UNITFLAG_NOTURRET;
    if (IsWalkerRow(row))
        info.flags |= UNITFLAG_WALKER;
}

static void ReadReferenceFiles()
{
    // A nonzero result means failure. The user is told, and InitUnitInfo then carries on with its
    // remaining steps.
    if (LoadUnitRefFiles()) {
        LoadingPrintf("ERROR Reading .ref file, press RETURN to continue");
        HostMessageBox(mainWindow, "Error parsing .ref file", "InitUnitInfo()", HMB_OK | HMB_ICONSTOP);
        return;
    }
    DebugPrintf("InitUnitInfo: .ref file read OK\n");
}

void InitUnitInfo()
{
    NameActionCodes();
    NameRows();
    // Has to follow NameRows, which would otherwise wipe the part orders, and precede the mine
    // actions and weapon fields, which overwrite or read what the initialisers set.
    RunUnitInitialisers();
    ReadReferenceFiles();
    ShrinkFootprints();
    for (int row = 0; row < UNIT_TYPE_COUNT; row++) {
        PickDamageVertices(unitInfo[row]);
        SetMineActions(row);
    }
    for (int row = 0; row < UNIT_TYPE_COUNT; row++)
        if (!(unitInfo[row].flags & UNITFLAG_BRIDGE))
            DeriveWeaponFields(row);
}

void FreeUnitInfo()
{
    for (UnitInfoType& info : unitInfo) {
        // Only dropped, not freed: the name is a game text or a string literal.
        info.name = nullptr;
        if (info.flatObject) {
            // For a flat object, the row's object goes with it in one call, so both pointers are
            // cleared. Objects of rows without a flat object are left alone.
            unitRowLook.freeFlatObject(info.flatObject, info.object);
            info.flatObject = nullptr;
            info.object = nullptr;
        }
        for (WeaponSystemType*& weapon : info.weaponSystems) {
            FreeWeaponSystem(weapon);
            // Cleared so that a second call does not free the same weapon again.
            weapon = nullptr;
        }
    }
}
