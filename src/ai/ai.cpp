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
// generation points exist, and the map makes none.
int InitAI(i32 loadingSavedGame)
{
    (void)loadingSavedGame;
    return InitAITeams();
}

void ShutdownAI(i32 flag)
{
    (void)flag;
    FreeAITeams();
    FreeGenPoints();
}

void SetupAITeams()
{
}

void RemoveUnitFromAI(UnitType* unit)
{
    RemoveUnitFromTeams(unit);
}

void MoveUnitToNonAIList(UnitType*)
{
}

void AddAllUnitsToAIFreeList(i32 first)
{
    (void)first;
}

// Stand-in until the rules reader is built: every file reads as empty, so
// the computer keeps its default settings and a map loads.
int LoadAIRulesFile(const char* fileName)
{
    (void)fileName;
    return 1;
}
