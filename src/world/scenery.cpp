#include "world/scenery.h"

// Stand-ins until the scenery is built: a level has none, and the map's
// scenery section is skipped.
void InitSceneryTypes()
{
}

int LoadScenery(MemFileType* file)
{
    (void)file;
    return 1;
}

void FreeScenery()
{
}

// Stand-in until the scenery is built: there is none to draw.
void DrawAllScenery()
{
}
