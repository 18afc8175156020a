// The trains of five cars and of two.
#pragma once

#include "platform/types.h"

struct GlobalEffectType;

void FillLongTrain(GlobalEffectType* effect, const i32* arguments);
void FillShortTrain(GlobalEffectType* effect, const i32* arguments);
void StepTrain(GlobalEffectType* effect);
