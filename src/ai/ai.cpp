#include "ai/ai.h"

i32 baseAttackDelay, underAttackDelay;
u32 aiSubmarineTarget;
u32 aiGunshipTarget;
i32 defconFrequency;

// Stand-ins until the computer opponent is built.
void PollAI()
{
}

void UpdateDefconLevel()
{
}
