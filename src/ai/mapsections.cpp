// The computer opponent's sections of a map file.
#include "ai/teams.h"

i32 mapTeamCount;

// Stand-in until the generation points are built: the section is skipped.
int LoadGenPoints(MemFileType* file, u16 version)
{
    (void)file, (void)version;
    return 1;
}

// Stand-in until the AI teams are built: the section is skipped.
int LoadAITeams(MemFileType* file, u16 version)
{
    (void)file, (void)version;
    return 1;
}

// Stand-in until the generation points are built: there are none to link.
void FindGenPointFactories()
{
}
