// Scripted effects of named units: a launch from a silo, two doors that become
// one open gateway, and a unit destroyed on cue.
#pragma once

#include "orders/globaleffects.h"

void StepLaunch(GlobalEffectType* effect);
void StepTransformingPair(GlobalEffectType* effect);
void StepUnitDestroyed(GlobalEffectType* effect);
