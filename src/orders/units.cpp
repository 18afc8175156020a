#include "orders/units.h"

GlobalEffectType* globalEffectList;
i32 globalEffectCount;

// Stand-ins until the unit orders are built.
void PollUnits()
{
}

void PollGlobalEffects()
{
}
