// The transitions that bring a briefing effect's picture in and take it
// out again, the masked copies they draw with, and the frame around it.
#pragma once

#include "frontend/briefinfo.h"

enum : i32 { BRIEF_LEVEL_FULL = 255, BRIEF_SHUTTER_FULL = 15, BRIEF_SHUTTER_BANDS = 16 };

// One step of the transition of the effect; 1 once it has finished.
int ApplyTransition(BriefingEffectType* effect, BriefTransitionStateType* transition);

// The whole source into the target at (x, y), clipped to the target, only
// the pixels the level lets through; key -1 copies every such pixel, any
// other value leaves the target where the source pixel equals it.
// A dissolve lets through the pixels whose threshold in the dissolve table
// is at most the level (0 to 255).
void DisolveImage(HostSurfaceType* source, HostSurfaceType* target, i32 x, i32 y, i32 level, i32 key);
// The rows (or columns) whose index mod 16 is at most the level (0 to 15).
void HShutterImage(HostSurfaceType* source, HostSurfaceType* target, i32 x, i32 y, i32 level, i32 key);
void VShutterImage(HostSurfaceType* source, HostSurfaceType* target, i32 x, i32 y, i32 level, i32 key);
// Every pixel blended from the target's towards the source's, level of 255.
void FadeImage(HostSurfaceType* source, HostSurfaceType* target, i32 x, i32 y, i32 level, i32 key);

// The frame of widthCells x heightCells border cells whose top-left cell is
// at the screen point (x, y); nothing without a border.
void DrawBorder(const BriefBorderType* border, i32 x, i32 y, i32 widthCells, i32 heightCells);

// The effect's frame with the picture moved by (dx, dy) from its place.
void DrawEffectFrame(const BriefingEffectType* effect, i32 dx, i32 dy);
// The effect's picture at (x + 6 + dx, y + 8 + dy), keyed unless its
// colour key is -1, and its frame.
void DrawEffectPicture(const BriefingEffectType* effect, i32 dx, i32 dy);
