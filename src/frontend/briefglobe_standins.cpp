// Stand-in until the globe page is built: it draws nothing and ends at its
// first drawing pass, so the script page follows at once.
#include "frontend/briefglobe.h"

int BriefAlloc_Global()
{
    return 1;
}

void BriefFree_Global()
{
}

void BriefActivate_Global()
{
}

void BriefDeactivate_Global()
{
}

int BriefUpdate_Global(i32 queryPass)
{
    (void)queryPass;
    return 0;
}
