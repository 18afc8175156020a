// A unit's action: its codes and their names, the saved action, the
// action's target, and the order logic the world calls for it.
#pragma once

#include "session/gamemsg.h"

struct UnitType;

// The unit's current action (UnitType action and savedAction): idle, the
// id of the order message it carries out, or one of three of its own.
enum : u8 {
    ACTION_NONE = 0,
    ACTION_ATTACK = KRMSG_ATTACK,
    ACTION_BUILD = KRMSG_BUILD,
    ACTION_LAYMINE = KRMSG_LAYMINE,
    ACTION_MOVE = KRMSG_MOVE,
    ACTION_OCCUPY = KRMSG_OCCUPY,
    ACTION_LEAVE = KRMSG_LEAVE,
    ACTION_PATROL = KRMSG_PATROL,
    ACTION_PICKUP = KRMSG_PICKUP,
    ACTION_PLACEBOMB = KRMSG_PLACEBOMB,
    ACTION_PROTECT = KRMSG_PROTECT,
    ACTION_REPAIR = KRMSG_REPAIR,
    ACTION_RETURN = KRMSG_RETURN,
    ACTION_MOVEQ = 13, // a move at a third of the speed
    ACTION_ORDER = 15, // a factory producing
    ACTION_HACK = KRMSG_HACK,
    ACTION_CLEARMINE = KRMSG_CLEARMINE,
    ACTION_INTERCEPTMISSILE = 24, // shooting at a missile
    ACTION_CAPTURE = KRMSG_CAPTURE,
    ACTION_SELL = KRMSG_SELL,
    ACTION_CANCEL = KRMSG_CANCEL,
};

enum : int { UNIT_ACTION_CODES = 30 };

// Display names of the action codes, filled from the game text.
extern const char* actionNames[UNIT_ACTION_CODES];

// The unit of the action's target GUID, or null when none is in play:
// a target destroyed meanwhile reads as missing. Keeps the target
// pointer in step with it.
UnitType* FindActionTarget(UnitType* unit);

// Resumes the saved action with its target and parameters, or leaves the
// unit idle (ACTION_NONE) when none is saved; the resumed action goes on
// through the resumeAction hook.
void PopUnitAction(UnitType* unit);

// Saves the unit's action, target and parameters, to resume after a
// derived move or an attack.
void PushUnitAction(UnitType* unit);

// Forgets the saved action; returns the unit.
UnitType* ClearSavedUnitAction(UnitType* unit);

// The action ends: the unit is idle and forgets its saved action.
void FinishUnitAction(UnitType* unit);

// The order logic of a unit's action that the world calls; the orders fill
// the entries when the game starts and clear them at its end. A null entry
// does nothing.
struct UnitActionHooksType {
    // Plans the unit's route to (x, y) for the action; 1 when it has one.
    int (*startMove)(u8 action, UnitType* unit, i32 x, i32 y, u32 destinationGuid, i32* plannedX, i32* plannedY);
    // Goes on with an action just resumed from the saved one.
    void (*resumeAction)(UnitType* unit);
    // Ends the hack of a hacker that leaves play.
    void (*stopHack)(UnitType* hacker);
};

extern UnitActionHooksType unitActionHooks;
