// The unit's current action (UnitType action and savedAction): idle, the
// id of the order message it carries out, or one of three of its own.
#pragma once

#include "session/gamemsg.h"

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
