#include "frontend/briefing.h"

#include "platform/debug.h"
#include "platform/utils_surface.h"

// Stand-in until the briefing is built: the mission starts at once.
void BriefingSequence(const char* mapName)
{
    DebugPrintf("BriefingSequence: not built yet, no briefing for '%s'\n", mapName);
}

i32 briefPage;
i32 briefMiddleButton;
HostSurfaceType* briefBackground;
char briefBackgroundPath[BRIEF_PATH_SIZE];

void DrawBriefingButtons(i32)
{
}

void BlitBriefRegion(HostSurfaceType* source, HostSurfaceType* dest, i32 left, i32 top, i32 right, i32 bottom,
                     i32 destLeft, i32 destTop, i32 destRight, i32 destBottom, i32)
{
    if (source && dest)
        SoftBlitRect(source, dest, left, top, right, bottom, destLeft, destTop, destRight, destBottom);
}
