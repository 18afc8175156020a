#include "orders/units.h"

GlobalEffectType* globalEffectList;
i32 globalEffectCount;
i32 globalEffectFrame;

// Stand-ins until the unit orders are built.
void PollUnits()
{
}

void PollGlobalEffects()
{
}

void DeleteAllGlobalEffects()
{
}
