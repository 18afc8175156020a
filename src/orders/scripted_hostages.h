// The hostages of the campaign: they appear beside the embassy, and three
// transports land to fly them out.
#pragma once

#include "orders/globaleffects.h"

enum : int { HOSTAGES = 12 };

void FillHostageRescue(GlobalEffectType* effect, const i32* arguments);
void StepHostageRescue(GlobalEffectType* effect);
void FillHostagesAppear(GlobalEffectType* effect, const i32* arguments);
void StepHostagesAppear(GlobalEffectType* effect);
