#include "orders/hack.h"

#include "world/units.h"

i32 lastDeliveryFrame;

void StopHackAction(UnitType* hacker)
{
    hacker->action = 0;
}

void InitHackAction(UnitType* hacker, i32 hackType)
{
    hacker->action = 22;
    hacker->special[0] = hackType;
    hacker->special[1] = 0;
}

void PollHackAction(UnitType*)
{
}
