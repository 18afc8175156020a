/*
 * Ties unit actions to the order logic: it recognises action codes, fills the unitActionHooks
 * table with the functions that start, resume and stop actions, and fills the table of action
 * names. The hooks are set by InitUnitActionHooks and emptied by ShutdownUnitActionHooks.
 */
#include "orders/actions.h"

#include "session/gamemsg.h"
#include "orders/hack.h"
#include "orders/units.h"
#include "platform/gametext.h"
#include "world/unitaction.h"
#include "world/units.h"

#include <cstring>

// The range tests rely on the numeric order of the codes; both ends are included.
int IsUnitActionCode(u32 code)
{
    return code <= ACTION_MOVEQ || code == ACTION_ORDER || (code >= KRMSG_HACK && code <= KRMSG_CAPTURE) ||
           code == KRMSG_SELL || code == KRMSG_CANCEL;
}

static int IsMoveAction(u8 action)
{
    return action == KRMSG_MOVE || action == ACTION_MOVEQ;
}

// A resumed move is planned again unless the unit stands at its goal.
static void ResumeUnitAction(UnitType* unit)
{
    i32 x, y;
    // The goal lies in the parameter bytes, x first and y four bytes on. Copying avoids any demand
    // on their alignment.
    std::memcpy(&x, unit->params, sizeof(x));
    std::memcpy(&y, unit->params + 4, sizeof(y));
    // Other actions are left alone here. The -1 means no destination unit.
    if (IsMoveAction(unit->action) && (unit->x != x || unit->y != y))
        StartUnitMove(unit->action, unit, x, y, (u32)-1, nullptr, nullptr);
}

void InitUnitActionHooks()
{
    unitActionHooks.startMove = StartUnitMove;
    unitActionHooks.resumeAction = ResumeUnitAction;
    unitActionHooks.stopHack = StopHackAction;
}

void ShutdownUnitActionHooks()
{
    unitActionHooks = {};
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
    // Every slot gets a name first, so codes without an entry in the table read "unknown" instead
    // of null.
    for (const char*& name : actionNames)
        name = "unknown";
    actionNames[ACTION_NONE] = "None";
    for (const ActionNameType& entry : orderActionNames)
        actionNames[entry.action] = GameTextOf(entry.text);
}
