// The blasts: at a unit, and at a fixed point.
#pragma once

#include "platform/types.h"

struct GlobalEffectType;

void FillUnitBlast(GlobalEffectType* effect, const i32* arguments);
void StepUnitBlast(GlobalEffectType* effect);
void FillPointBlast(GlobalEffectType* effect, const i32* arguments);
void StepPointBlast(GlobalEffectType* effect);
