// Stand-in until the script page is built: it draws nothing, has the
// viewport restored from the picture each frame, and never ends, so the
// briefing lasts until Start or Cancel.
#include "frontend/briefpage.h"

int AllocBriefInfo()
{
    return 1;
}

void FreeBriefInfo()
{
}

void BriefActivate_Script()
{
}

void BriefDeactivate_Script()
{
}

int BriefUpdate_Script(i32 queryPass)
{
    (void)queryPass;
    return 1;
}
