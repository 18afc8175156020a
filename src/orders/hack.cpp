#include "orders/hack.h"

#include "world/units.h"

void StopHackAction(UnitType* hacker)
{
    hacker->action = 0;
}
