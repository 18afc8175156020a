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

int InitAI(i32 loadingSavedGame)
{
    (void)loadingSavedGame;
    return 1;
}

void ShutdownAI(i32 flag)
{
    (void)flag;
}

void SetupAITeams()
{
}
