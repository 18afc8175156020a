// The menu's mission page: every campaign mission of one side, any of
// which starts as a game against the computer.
#pragma once

#include "session/maplist.h"
#include "platform/types.h"

extern i32 missionCount;
extern char missionTitles[MAP_TITLE_SLOTS][MAP_TITLE_SIZE];
extern i32 missionTitleWidth;
// The line under the pointer, -1 for none.
extern i32 missionHover;

void DrawMissionPage();
int ClickMissionPage(u32 message, u32 wParam, i32 lParam);
void ExitMissionPage();
