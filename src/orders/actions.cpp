#include "orders/actions.h"

#include "session/gamemsg.h"
#include "orders/units.h"
#include "platform/gametext.h"
#include "world/units.h"

int IsUnitActionCode(u32 code)
{
    return code <= ACTION_MOVEQ || code == ACTION_ORDER || (code >= KRMSG_HACK && code <= KRMSG_CAPTURE) ||
           code == KRMSG_SELL || code == KRMSG_CANCEL;
}

static UnitType* FindLiveUnit(u32 guid)
{
    UnitType* unit = guid ? FindUnitByGuid(guid) : nullptr;
    return unit && !(unit->flags & UNIT_DESTROYED) ? unit : nullptr;
}

UnitType* FindActionTarget(UnitType* unit)
{
    unit->target = FindLiveUnit(unit->targetGuid);
    return unit->target;
}

void PushUnitAction(UnitType* unit)
{
    unit->savedAction = unit->action;
    unit->savedTargetGuid = unit->targetGuid;
    unit->savedTarget = unit->target;
    std::memcpy(unit->savedParams, unit->params, UNIT_PARAM_BYTES);
}

UnitType* ClearSavedUnitAction(UnitType* unit)
{
    unit->savedAction = 0;
    unit->savedTargetGuid = 0;
    unit->savedTarget = nullptr;
    return unit;
}

void FinishUnitAction(UnitType* unit)
{
    unit->action = ACTION_NONE;
    ClearSavedUnitAction(unit);
}

static int IsMoveAction(u8 action)
{
    return action == KRMSG_MOVE || action == ACTION_MOVEQ;
}

const char* actionNames[UNIT_ACTION_CODES];

void PopUnitAction(UnitType* unit)
{
    if (!unit->savedAction) {
        unit->action = ACTION_NONE;
        unit->targetGuid = 0;
        unit->target = nullptr;
        return;
    }
    unit->action = unit->savedAction;
    unit->targetGuid = unit->savedTargetGuid;
    unit->target = FindLiveUnit(unit->savedTargetGuid);
    std::memcpy(unit->params, unit->savedParams, UNIT_PARAM_BYTES);
    ClearSavedUnitAction(unit);
    i32 x, y;
    std::memcpy(&x, unit->params, sizeof(x));
    std::memcpy(&y, unit->params + 4, sizeof(y));
    if (IsMoveAction(unit->action) && (unit->x != x || unit->y != y))
        StartUnitMove(unit->action, unit, x, y, (u32)-1, nullptr, nullptr);
}

struct ActionNameType {
    u8 action;
    i32 text;
};

// The names of the actions that orders give; patrol and repair take the
// action's own words, not the unit types' of the same key names.
static const ActionNameType orderActionNames[] = {
    {KRMSG_ATTACK, TEXTSTR_ATTACK},    {KRMSG_BUILD, TEXTSTR_BUILD},      {KRMSG_LAYMINE, TEXTSTR_LAYMINE},
    {KRMSG_MOVE, TEXTSTR_MOVE},        {KRMSG_OCCUPY, TEXTSTR_OCCUPY},    {KRMSG_LEAVE, TEXTSTR_LEAVE},
    {KRMSG_PATROL, TEXTSTR_PATROLACT}, {KRMSG_PICKUP, TEXTSTR_PICKUP},    {KRMSG_PLACEBOMB, TEXTSTR_DEMOPACK},
    {KRMSG_PROTECT, TEXTSTR_PROTECT},  {KRMSG_REPAIR, TEXTSTR_REPAIRACT}, {KRMSG_RETURN, TEXTSTR_RETURN},
    {ACTION_MOVEQ, TEXTSTR_MOVESLOW},  {KRMSG_STOP, TEXTSTR_STOP},        {ACTION_ORDER, TEXTSTR_ORDERGROUND},
    {KRMSG_CAPTURE, TEXTSTR_CAPTURE},  {KRMSG_SELL, TEXTSTR_SELL},        {KRMSG_CANCEL, TEXTSTR_CANCEL},
};

void InitActionNames()
{
    for (const char*& name : actionNames)
        name = "unknown";
    actionNames[ACTION_NONE] = "None";
    for (const ActionNameType& entry : orderActionNames)
        actionNames[entry.action] = GameTextOf(entry.text);
}
