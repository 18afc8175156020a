// The script page of the briefing: the mission's script played over its
// satellite map, opened out of the globe point and closed with static.
#pragma once

#include "frontend/briefinfo.h"

// Makes briefInfo; 0 when it cannot be made.
int AllocBriefInfo();
void FreeBriefInfo();
void BriefActivate_Script();
// Frees what activation made and puts the view and the shade tables back.
void BriefDeactivate_Script();
// The query pass (1) asks for the viewport to be copied from the
// background with a nonzero result; the drawing pass (0) gives 0 once the
// page has ended.
int BriefUpdate_Script(i32 queryPass);

// Hands a finished caption picture to the end of the caption column; null
// (and the surface released) when it cannot be kept.
CapSurfChain* AddCapSurf(HostSurfaceType* surface);
void FreeCapSurf(CapSurfChain* node);
// The caption column beside the map, from the root's top edge down.
void DrawCapSurfChain();
void DrawClosingStatic();
