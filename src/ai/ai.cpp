#include "ai/ai.h"

i32 baseAttackDelay, underAttackDelay;
