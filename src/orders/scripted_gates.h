// The gates and hangars that release hunters.
#pragma once

#include "platform/types.h"

struct GlobalEffectType;

void FillGate(GlobalEffectType* effect, const i32* arguments);
void StepGate(GlobalEffectType* effect);
