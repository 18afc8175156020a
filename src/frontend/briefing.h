// The scripted mission briefing.
#pragma once

// The modal briefing of the map (its path without extension); it may set
// quitRequest.
void BriefingSequence(const char* mapName);

#include "host/display.h"

enum : i32 {
    BRIEF_VIEW_LEFT = 6,
    BRIEF_VIEW_TOP = 8,
    BRIEF_VIEW_RIGHT = 619,
    BRIEF_VIEW_BOTTOM = 438,
    BRIEF_PATH_SIZE = 256,
};

extern i32 briefPage;
extern i32 briefMiddleButton;
extern HostSurfaceType* briefBackground;
extern char briefBackgroundPath[BRIEF_PATH_SIZE];

void DrawBriefingButtons(i32 page);
void BlitBriefRegion(HostSurfaceType* source, HostSurfaceType* dest, i32 left, i32 top, i32 right, i32 bottom,
                     i32 destLeft, i32 destTop, i32 destRight, i32 destBottom, i32 keyed);
