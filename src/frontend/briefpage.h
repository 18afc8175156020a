// The script page of the briefing: the mission's script played over its
// satellite map.
#pragma once

#include "platform/types.h"

// Makes briefInfo; 0 when it cannot be made.
int AllocBriefInfo();
void FreeBriefInfo();
void BriefActivate_Script();
void BriefDeactivate_Script();
// 0 from the drawing pass once the script has ended.
int BriefUpdate_Script(i32 queryPass);
