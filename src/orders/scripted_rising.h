// The rising.
#pragma once

#include "platform/types.h"

struct GlobalEffectType;

void FillRising(GlobalEffectType* effect, const i32* arguments);
void StepRising(GlobalEffectType* effect);
// How far below the surface a riser sways at counter c.
i32 RisingDepth(i32 c);
