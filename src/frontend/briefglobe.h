// The globe page of the briefing: the spinning globe that opens it.
#pragma once

#include "platform/types.h"

int BriefAlloc_Global();
void BriefFree_Global();
void BriefActivate_Global();
void BriefDeactivate_Global();
// 0 from the drawing pass once the page has ended.
int BriefUpdate_Global(i32 queryPass);
