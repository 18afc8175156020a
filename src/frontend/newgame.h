// The menu's new-game page: the name of a new campaign, the question
// whether to overwrite a campaign of that name, then the side's first
// mission.
#pragma once

#include "platform/types.h"

enum : i32 { CAMPAIGN_NAME_MAX_CHARS = 30 };

extern char campaignName[CAMPAIGN_NAME_MAX_CHARS + 1];
// 1 while the page asks whether to overwrite.
extern i32 confirmOverwrite;

void DrawNewGamePage();
int ClickNewGamePage(u32 message, u32 wParam, i32 lParam);
void ExitNewGamePage();

// 1 for a character the name may not hold.
int IsRefusedNameCharacter(char c);
// One typed character: the answer to the question while it is asked,
// else an edit of the name.
void TypeNewGameKey(char key);
