// Walkers of the campaign: four runs along fixed paths, and nine walkers
// that break out of the scenery.
#pragma once

#include "orders/globaleffects.h"

void FillWalkerRuns(GlobalEffectType* effect, const i32* arguments);
void StepWalkerRuns(GlobalEffectType* effect);
void FillEmergingWalkers(GlobalEffectType* effect, const i32* arguments);
void StepEmergingWalkers(GlobalEffectType* effect);
