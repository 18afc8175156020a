#include "orders/hack.h"

#include "world/units.h"

i32 lastDeliveryFrame;

void StopHackAction(UnitType* hacker)
{
    hacker->action = 0;
}
