/*
 * Turns constant row descriptions into filled rows of the unit-type table. InitUnitClass walks the
 * rows of one class and gives each its models, entry point, part order, components, weapons and
 * actions. Components and weapons are listed for the whole class, and each row picks out its own.
 * Actions come as text: each group pairs code words with a list of target rows, which
 * ForEachUnitType walks, calling AddGroupToTarget for each. Model names have to be in the table
 * first, and so do the bridge flags of the neutral rows.
 */
#include "unitinfo/unitsetup.h"

#include "platform/debug.h"
#include "unitinfo/rowlook.h"
#include "unitinfo/weaponsystem.h"

#include <cctype>
#include <cstring>

enum : i32 { TROOP_FLAT_WIDTH = 169, TROOP_FLAT_HEIGHT = 140 };

static const char* SkipSeparators(const char* text)
{
    while (*text == ' ' || *text == ',')
        text++;
    return text;
}

// Moves text past the digits it accepts. The limit is tested after each digit, so a long number
// cannot overflow: 213 passes, 214 is refused. On failure value is left alone.
static int ReadNumber(const char*& text, int* value)
{
    if (!std::isdigit((unsigned char)*text))
        return 0;
    int number = 0;
    while (std::isdigit((unsigned char)*text)) {
        number = number * 10 + (*text - '0');
        if (number >= UNIT_TYPE_COUNT)
            return 0;
        text++;
    }
    *value = number;
    return 1;
}

// For "3-5, 9" it visits 3, 4, 5 and 9. A dash has to touch the number before it and the one
// after: in "3 - 5" the dash is taken for a bad number. Rows ahead of a mistake have already been
// visited when 0 is returned, and an empty list visits none and succeeds.
int ForEachUnitType(const char* list, void (*visit)(int row, void* context), void* context)
{
    const char* text = SkipSeparators(list);
    while (*text) {
        int first, last;
        if (!ReadNumber(text, &first)) {
            DebugPrintf("ForEachUnitType: Bad unit-type list '%s'\n", list);
            return 0;
        }
        last = first;
        if (*text == '-') {
            text++;
            if (!ReadNumber(text, &last) || last < first) {
                DebugPrintf("ForEachUnitType: Bad unit-type list '%s'\n", list);
                return 0;
            }
        }
        for (int row = first; row <= last; row++)
            visit(row, context);
        text = SkipSeparators(text);
    }
    return 1;
}

// Indexed by ActionCode, so the words have to stay in the order of that enumeration.
static const char* const actionCodeWords[ACTION_CODE_COUNT] = {
    "MOVE",   "MOVESLOW", "STOP",       "ATTACK",   "ORDERGROUND", "ORDERTROOP", "ORDERAIR", "ORDERSEA", "REPAIR",
    "BUILD",  "PATROL",   "PROTECT",    "OCCUPY",   "LEAVE",       "EVACUATE",   "LAYMINE",  "DEMOPACK", "PICKUP",
    "RETURN", "HACK",     "BUILDDECOY", "BUILDADV", "CLEARMINE",   "CAPTURE",    "SELL",     "CANCEL",   "NONE",
};

// The word is a slice of a longer text with no terminator, hence the length. Comparing lengths
// first also keeps MOVE from matching MOVESLOW. Case matters here, and ACTION_CODE_COUNT means not
// found.
int FindActionCode(const char* word, int length)
{
    for (int code = 0; code < ACTION_CODE_COUNT; code++)
        if ((int)std::strlen(actionCodeWords[code]) == length && std::strncmp(actionCodeWords[code], word, length) == 0)
            return code;
    return ACTION_CODE_COUNT;
}

const char* ActionCodeWord(ActionCode code)
{
    return (int)code < ACTION_CODE_COUNT ? actionCodeWords[(int)code] : "?";
}

struct ActionGroupContext {
    UnitInfoType* info;
    ActionCode codes[ACTION_CODE_COUNT * 2];
    int codeCount;
};

// Each code except NONE becomes an allowed bit, but just the first four get a place. Places are
// filled from 0 again for each group: if "ATTACK MOVE STOP" and then "REPAIR" name the same
// target, its places hold REPAIR, MOVE, STOP, while all four stay allowed.
static void AddGroupToTarget(int target, void* context)
{
    ActionGroupContext& group = *(ActionGroupContext*)context;
    int placed = 0;
    for (int i = 0; i < group.codeCount; i++) {
        ActionCode code = group.codes[i];
        if (code == ActionCode::ACTION_NONE)
            continue;
        group.info->allowedActions[target] |= ActionBit(code);
        if (placed < ACTION_PLACES)
            group.info->actionCodes[target][placed++] = code;
    }
}

// Reads the code words of a group; 0 (and a log line) for an unknown word
// or too many codes.
static int ReadGroupCodes(const char* words, ActionGroupContext& group)
{
    group.codeCount = 0;
    const char* text = words;
    while (*text) {
        while (*text == ' ')
            text++;
        const char* start = text;
        while (*text && *text != ' ')
            text++;
        // An empty word means that only trailing spaces were left.
        if (text == start)
            break;
        int code = FindActionCode(start, (int)(text - start));
        if (code == ACTION_CODE_COUNT || group.codeCount == (int)ARRAY_COUNT(group.codes)) {
            DebugPrintf("SetUnitActions: Bad action codes '%s'\n", words);
            return 0;
        }
        group.codes[group.codeCount++] = (ActionCode)code;
    }
    return 1;
}

static int GroupHoldsAttack(const ActionGroupContext& group)
{
    for (int i = 0; i < group.codeCount; i++)
        if (group.codes[i] == ActionCode::ACTION_ATTACK)
            return 1;
    return 0;
}

static int GetsDefaultAttack(int row, int target)
{
    return row != UTYPE_SPEFCS && row != UTYPE_ELIMIN && target != UTYPE_SECRET && target != UTYPE_VEQ;
}

// Replaces whatever held the first place; the replaced code keeps its allowed bit, and the other
// places are untouched.
static void PutFirst(UnitInfoType& info, int target, ActionCode code)
{
    info.allowedActions[target] |= ActionBit(code);
    info.actionCodes[target][0] = code;
}

// Every type may move onto every bridge; armed types attack the other
// neutral structures by default.
static void SetNeutralTargetDefaults(int row, int holdsAttack)
{
    UnitInfoType& info = unitInfo[row];
    for (int target = UTYPE_NEUTRAL_FIRST; target <= UTYPE_VEQ; target++) {
        if (unitInfo[target].flags & UNITFLAG_BRIDGE)
            PutFirst(info, target, ActionCode::ACTION_MOVE);
        else if (holdsAttack && GetsDefaultAttack(row, target))
            PutFirst(info, target, ActionCode::ACTION_ATTACK);
    }
}

void SetUnitActions(int row, const ActionListType& list)
{
    UnitInfoType& info = unitInfo[row];
    // ACTION_MOVE is 0, so a cleared row would seem to offer MOVE everywhere until its places are
    // set to NONE. The allowed bits are not reset here; they build on what the row holds.
    for (auto& places : info.actionCodes)
        for (ActionCode& code : places)
            code = ActionCode::ACTION_NONE;
    int holdsAttack = 0;
    for (int g = 0; g < list.count; g++) {
        ActionGroupContext group;
        group.info = &info;
        // One unknown word drops its whole group, while the other groups still apply.
        if (!ReadGroupCodes(list.groups[g].codes, group))
            continue;
        holdsAttack |= GroupHoldsAttack(group);
        ForEachUnitType(list.groups[g].targets, AddGroupToTarget, &group);
    }
    // Runs last so that its choice of first action wins over the groups. An ATTACK in any readable
    // group counts as armed, whatever targets that group names.
    SetNeutralTargetDefaults(row, holdsAttack);
}

void SetUnitOffset(int row, i16 x, i16 y)
{
    const float scale = 0.16f;
    // The cast drops the fraction. As 0.16f lies just below 0.16, an x of 100 gives 15.9999996 and
    // is stored as 15; a product rounded to float would give 16.
    unitInfo[row].entryPoint.x = (i16)((long double)x * scale);
    unitInfo[row].entryPoint.y = (i16)((long double)y * scale);
}

enum : int { SHADOW_NAME_SIZE = 32, SHADOW_MARK_AT = 8 };

void MakeShadowName(const char* modelName, char* name, int size)
{
    CopyString(name, modelName, size);
    int length = (int)std::strlen(name);
    // A name of eight characters does not grow: its last one gives way to the mark, so "antimisb"
    // becomes "antimis_". Other lengths gain a character, as "apc" becomes "apc_", unless the
    // buffer is full.
    if (length == SHADOW_MARK_AT)
        name[SHADOW_MARK_AT - 1] = '_';
    else if (length + 1 < size) {
        name[length] = '_';
        name[length + 1] = 0;
    }
}

QmtObjectType* FindShadowObject(int row)
{
    char name[SHADOW_NAME_SIZE];
    MakeShadowName(unitInfo[row].modelName ? unitInfo[row].modelName : "", name, sizeof(name));
    QmtObjectType* shadow = unitRowLook.findObject(name);
    if (!shadow)
        DebugPrintf("-- ERROR --: Could not find shadow object '%s'\n", name);
    return shadow;
}

// A list with fewer than PART_ORDER_SIZE entries has to close with PART_ORDER_END; a full one
// needs no end mark. Places past the count keep their old bytes, so readers have to go by
// partCount.
void SetUnitListBytes(int row, const u8* values)
{
    UnitInfoType& info = unitInfo[row];
    int count = 0;
    while (count < PART_ORDER_SIZE && values[count] != PART_ORDER_END) {
        info.partOrder[count] = values[count];
        count++;
    }
    info.partCount = (u8)count;
}

void SetStandingStructure(UnitInfoType& info, QmtObjectType* object, u16 maxHealth, u8 capacity)
{
    info.object = object;
    // Nonzero hit points also make ReadUnit pass this row over when the reference files are read.
    info.maxhealth = maxHealth;
    info.maxspeed = 0;
    info.acceleration = 0;
    info.turnrate = 90;
    info.visibility = 4;
    info.cost = 0;
    info.altitude = 0;
    // Wipes earlier flags, so a flag such as UNITFLAG_BRIDGE has to be set after this call.
    info.flags = 0;
    info.category = CATEGORY_BUILDING;
    info.cancontain = capacity;
}

void CreateRowWeapons(int row, const WeaponRowType* weapons, int count)
{
    for (int i = 0; i < count; i++) {
        const WeaponRowType& w = weapons[i];
        if (w.row != row)
            continue;
        WeaponSystemType* system = CreateWeaponSystem(
            w.row, w.slot, w.targetClass, w.range, w.minRange, w.reloadTime, w.salvoSize, w.salvoSpacing, w.muzzleX,
            w.muzzleY, w.muzzleZ, w.turret, w.pivotX, w.pivotY, w.pivotZ, 0, w.aimMode, w.restHeading, w.callbacks);
        if (!system)
            continue;
        // These three settings are not among the arguments of CreateWeaponSystem, so they are
        // filled in on the system it returns.
        system->aimDelay = w.aimDelay;
        system->turretLimit = w.turretLimit;
        system->interceptable = w.interceptable;
    }
}

void CreateRowComponents(int row, const ComponentRowType* components, int count)
{
    for (int i = 0; i < count; i++) {
        const ComponentRowType& c = components[i];
        // The slot is not checked and has to be 0 or 1. A second entry for the same slot would
        // replace the first pointer.
        if (c.row == row)
            unitInfo[row].components[c.slot] = unitRowLook.createComponent(c.part, c.x, c.y, c.z, c.start, c.minDegrees,
                                                                           c.maxDegrees, c.mode, c.rate);
    }
}

static void SetRowModels(u8 models, const UnitRowType& r)
{
    UnitInfoType& info = unitInfo[r.row];
    // A flat unit's object is made from its flat picture, so no model is looked up, and altObject
    // is not considered. If the picture fails to load, object keeps its earlier value.
    if (models == MODELS_FLAT) {
        info.flatObject = unitRowLook.loadFlatObject(info.modelName, TROOP_FLAT_WIDTH, TROOP_FLAT_HEIGHT);
        if (info.flatObject)
            info.object = unitRowLook.makeFakeObject(info.flatObject);
        return;
    }
    info.object = unitRowLook.findObject(info.modelName);
    if (models == MODELS_HULL_AND_SHADOW)
        info.shadowObject = FindShadowObject(r.row);
    if (r.altObject)
        info.altObject = unitRowLook.findObject(r.altObject);
}

void InitUnitClass(const UnitClassType& unitClass)
{
    for (int i = 0; i < unitClass.rowCount; i++) {
        const UnitRowType& r = unitClass.rows[i];
        UnitInfoType& info = unitInfo[r.row];
        SetRowModels(unitClass.models, r);
        info.movementClass = r.movementClass;
        info.drawCallback = r.drawCallback;
        SetUnitOffset(r.row, r.entryX, r.entryY);
        SetUnitListBytes(r.row, r.partOrder);
        CreateRowComponents(r.row, unitClass.components, unitClass.componentCount);
        CreateRowWeapons(r.row, unitClass.weapons, unitClass.weaponCount);
        // A row without a list also misses the neutral defaults, since SetUnitActions is what
        // applies them.
        if (r.actions)
            SetUnitActions(r.row, *r.actions);
    }
}
