// The convoy of the campaign: five vehicles that drive across the map to
// its west edge.
#pragma once

#include "orders/globaleffects.h"

void FillConvoy(GlobalEffectType* effect, const i32* arguments);
void StepConvoy(GlobalEffectType* effect);
