// The interface's per-game input state and its once-a-frame input poll.
#pragma once

#include "platform/types.h"
#include "ui/keys.h"

// The building type whose placement is armed, and the unit to build it.
extern i32 buildType;
extern u32 builderGuid;
// The camera follows the first selected unit.
extern i32 followSelection;
enum : i32 { COLOUR_SETTINGS = 15 };
// The values the colour settings dialog edits.
extern i32 colourSettings[COLOUR_SETTINGS];
// The edge-scroll step.
extern i32 scrollSpeed;

// Per game: keys, typed characters, selection, hover and camera
// bookmarks start afresh.
int InitInput();
// Once per running frame: scrolling, the end of the mission and the
// selection keys.
void ProcessInput();
// Keeps the camera on the first selected unit while following is on.
void FollowSelectedUnit();
// Once per running frame: the sound effects are heard from where the camera is.
void HearFromCamera();
