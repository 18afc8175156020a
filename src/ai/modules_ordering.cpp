// The ordering module's choice of a unit type for the computer to order.
#include "ai/modules.h"

#include "ai/ai.h"
#include "ai/airules.h"
#include "game/players.h"
#include "unitinfo/unitinfo.h"
#include "world/mission.h"

enum : i32 { FIXED_DRAW = 398623, CLASS_GROUND = 0, CLASS_SEA = 1, CLASS_AIR = 2 };

static int FitsClass(const UnitInfoType& info, i32 orderClass, i32 need)
{
    switch (orderClass) {
    case CLASS_GROUND:
        return (info.category == CATEGORY_TROOP || info.category == CATEGORY_GROUND) && info.groundfirepower <= need;
    case CLASS_SEA:
        return info.category == CATEGORY_SEA && info.seafirepower <= need;
    case CLASS_AIR:
        return info.category == CATEGORY_AIR && info.airfirepower <= need;
    default:
        return 0;
    }
}

static int IsCandidate(i32 type, i32 need, i32 resources, i32 orderClass, i32 side)
{
    const UnitInfoType& info = unitInfo[type];
    return missionPlayers[aiCurrentPlayer].buildable[type] && orderScore[type] > 0 && info.side == side &&
           info.cost <= resources && FitsClass(info, orderClass, need);
}

// The computer orders nothing while it is already the stronger by its
// rules' factor.
static int IsStrongEnough()
{
    if (localPlayer < 0 || localPlayer >= MAX_PLAYERS)
        return 0;
    return (i64)players[aiCurrentPlayer].firepower * aiRules.maxFirepower > (i64)players[localPlayer].firepower;
}

i32 ChooseUnitToOrder(i32 need, i32 resources, i32 orderClass, i32 side)
{
    if (aiCurrentPlayer < 0 || aiCurrentPlayer >= MAX_PLAYERS || IsStrongEnough())
        return -1;
    i64 total = 0;
    for (i32 type = 0; type < UNIT_TYPE_COUNT; type++)
        if (IsCandidate(type, need, resources, orderClass, side))
            total += orderScore[type];
    if (!total)
        return -1;
    i64 pick = FIXED_DRAW % (total + 1), sum = 0;
    for (i32 type = 0; type < UNIT_TYPE_COUNT; type++) {
        if (!IsCandidate(type, need, resources, orderClass, side))
            continue;
        sum += orderScore[type];
        if (sum >= pick)
            return type;
    }
    return -1;
}
