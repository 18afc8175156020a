// Harbours and the dummies of the ships they build, standing at their
// berths: a harbour's end takes its dummy with it, and a dummy's end frees
// its harbour's order.
#include "weapons/harbourdummies.h"

#include "unitinfo/unitinfo.h"
#include "world/hosting.h"
#include "world/orderlist.h"
#include "world/sites.h"
#include "world/unitaction.h"
#include "world/units.h"

#include <cstdlib>

enum : i32 { BERTH_REACH = 500 };

static int IsHarbour(const UnitType* unit)
{
    return unit->type == UTYPE_HARBOR || unit->type == UTYPE_DOCKS;
}

// The ship type a dummy stands for, or -1 when it stands for no ship.
static i32 ShipTypeOf(const UnitType* dummy)
{
    if (dummy->type != UTYPE_UNUSED || dummy->targetGuid >= UNIT_TYPE_COUNT)
        return -1;
    return unitInfo[dummy->targetGuid].category == CATEGORY_SEA ? (i32)dummy->targetGuid : -1;
}

void DestroyDummyAtUnit(UnitType* harbour)
{
    i32 x, y;
    GetPointAheadOfUnit(harbour, &x, &y);
    if (x == 0)
        return;
    for (UnitType* unit = unitListRoot->next; unit != unitListRoot; unit = unit->next)
        if (unit->owner == harbour->owner && ShipTypeOf(unit) >= 0 && unit->x == x && unit->y == y) {
            DestroyUnit(unit);
            return;
        }
}

// The order counted for the ship: the type a dummy stands for, or the
// ship's own type once it is built.
static i32 OrderedType(const UnitType* ship)
{
    return ship->type == UTYPE_UNUSED ? ShipTypeOf(ship) : ship->type;
}

static void ReleaseOrder(UnitType* harbour, i32 type)
{
    FinishUnitAction(harbour);
    if (type >= 0 && type < UNIT_ORDER_LIST_SIZE && harbour->orderList)
        LowerOrderCount(harbour->orderList, type);
}

void ReleaseHarbourOrder(UnitType* ship)
{
    i32 type = OrderedType(ship);
    for (UnitType* unit = unitListRoot->next; unit != unitListRoot; unit = unit->next) {
        if (unit->owner != ship->owner || !IsHarbour(unit))
            continue;
        i32 x, y;
        GetPointAheadOfUnit(unit, &x, &y);
        if (std::abs(x - ship->x) <= BERTH_REACH && std::abs(y - ship->y) <= BERTH_REACH)
            ReleaseOrder(unit, type);
    }
}
