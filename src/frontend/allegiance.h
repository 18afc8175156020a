// The side page of the menu: the two spinning side icons, the choice
// between them and the start of a new campaign on the chosen side.
#pragma once

#include "platform/types.h"

struct QmtObjectType;

enum : i32 { MENU_ICONS = 2, MENU_ICON_HUMAN = 0, MENU_ICON_MACHINE = 1 };

// The icons' animation, shared with the new-game page. Angles in quarter
// degrees; scales in 256ths.
struct MenuIconStateType {
    QmtObjectType* object[MENU_ICONS];
    i32 spin[MENU_ICONS];
    i32 tilt, tiltTarget;
    i32 scale[MENU_ICONS], scaleTarget[MENU_ICONS];
    i32 x[MENU_ICONS], xTarget[MENU_ICONS];
    i32 z[MENU_ICONS], zTarget[MENU_ICONS];
    i32 lastSide;
    i32 lastToggleFrame;
};
extern MenuIconStateType menuIcons;

// One frame of the icons' spin and of their glide toward the targets.
void AnimateMenuIcons();
// Plots the icons whose bits (1 << MENU_ICON_*) are set and renders them.
void RenderMenuIcons(u32 iconMask);
// The scale targets of a start: both icons shrink away.
void AskMenuCampaignStart();
// 1 once a start was asked.
int MenuCampaignStartAsked();

void DrawAllegiancePage();
int ClickAllegiancePage(u32 message, u32 wParam, i32 lParam);
void ExitAllegiancePage();

// Sets up a game against the computer on the first mission of menuSide's
// campaign and asks for the begin-game mode.
void StartMenuCampaign();
