#include "orders/actions.h"

#include "world/units.h"

void PopUnitAction(UnitType* unit)
{
    if (!unit->savedAction) {
        unit->action = 0;
        unit->targetGuid = 0;
        unit->target = nullptr;
        return;
    }
    unit->action = unit->savedAction;
    unit->targetGuid = unit->savedTargetGuid;
    unit->target = unit->savedTarget;
    std::memcpy(unit->params, unit->savedParams, UNIT_PARAM_BYTES);
    unit->savedAction = 0;
    unit->savedTargetGuid = 0;
}
