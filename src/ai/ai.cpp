#include "ai/ai.h"

#include "ai/teams.h"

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

// Stand-ins until the computer opponent is built: only the teams and the
// generation points exist.
int InitAI(int loadingSavedGame)
{
    (void)loadingSavedGame;
    return InitAITeams();
}

void ShutdownAI(int loadingSavedGame)
{
    (void)loadingSavedGame;
    FreeAITeams();
    FreeGenPoints();
}

void AddAllUnitsToAIFreeList(int first)
{
    (void)first;
}
