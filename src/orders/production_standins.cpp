// Stand-in bodies until production is built: a factory's order is taken
// but nothing is delivered, and no harbour builds a ship.
#include "orders/production.h"

void ProcessOrder(UnitType*)
{
}

void ContinueFactoryOrders(UnitType*)
{
}

void TroopFactoryPoll(UnitType*)
{
}

void HarbourPoll(UnitType*)
{
}

void AutoOrderGround(UnitType*)
{
}

void AutoOrderAir(UnitType*)
{
}

void AutoOrderShip(UnitType*)
{
}

i32 CreateHarbourOrder(UnitType*, u8)
{
    return 0;
}

void ClearHarbourOrderAt(UnitType*)
{
}
