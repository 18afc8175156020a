// Stand-ins until attack execution is built: turrets turn at once and no
// protector retaliates.
#include "orders/attack.h"

i32 TurnTurretToPoint(UnitType*, i32, i32, i32)
{
    return 1;
}

void RetaliateForProtected(UnitType*, UnitType*)
{
}
