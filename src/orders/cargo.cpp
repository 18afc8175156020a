#include "orders/cargo.h"

#include "unitinfo/unitinfo.h"
#include "world/units.h"

enum : u8 { TYPE_LANDING_CRAFT = 13, TYPE_HOVER_TRANSPORT = 58 };

static i32 LoadWeight(const UnitType* unit)
{
    return unitInfo[unit->type].category == CATEGORY_TROOP ? 1 : 2;
}

static int IsWeighingTransport(u8 type)
{
    return type == TYPE_LANDING_CRAFT || type == TYPE_HOVER_TRANSPORT;
}

static i32 CurrentLoad(const UnitType* container)
{
    i32 load = 0;
    for (u32 guid : container->cargo)
        if (const UnitType* carried = guid ? FindUnitByGuid(guid) : nullptr)
            load += LoadWeight(carried);
    return load;
}

i32 FindFreeCargoSlot(const UnitType* container, const UnitType* unit)
{
    i32 capacity = unitInfo[container->type].cancontain;
    if (IsWeighingTransport(container->type) && capacity - CurrentLoad(container) < LoadWeight(unit))
        return -1;
    for (i32 slot = 0; slot < capacity && slot < UNIT_CARGO_SLOTS; slot++)
        if (container->cargo[slot] == 0)
            return slot;
    return -1;
}

i32 FindFirstEmptySlot(const UnitType* container)
{
    for (i32 slot = 0; slot < UNIT_CARGO_SLOTS; slot++)
        if (container->cargo[slot] == 0)
            return slot;
    return -1;
}
