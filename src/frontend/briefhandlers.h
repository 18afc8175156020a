// The running of a briefing script's effects, one tick at a time: which
// effects start, run or finish, and the handler of each kind.
//
// A handler gets the effect and first (1 in the tick the effect begins)
// and returns 1 while the effect runs, 0 once it has finished.
#pragma once

#include "frontend/briefinfo.h"

typedef int (*BriefHandlerType)(BriefingEffectType* effect, int first);

// The effects of the tick in ring order, background effects left out; 0
// when a finish effect started in this tick.
int ProcessEffects();
// The background effects of the tick.
void ProcessBackgroundEffects();
// The handler of a kind; null for the kinds that end in their start tick.
BriefHandlerType EffectHandlerOf(u8 kind);

int ProcessEffect_Image(BriefingEffectType* effect, int first);
int ProcessEffect_PlaySound(BriefingEffectType* effect, int first);
int ProcessEffect_Background(BriefingEffectType* effect, int first);
int ProcessEffect_ScrollMap(BriefingEffectType* effect, int first);
int ProcessEffect_ZoomMap(BriefingEffectType* effect, int first);
// show: 1 shows, 0 hides.
int ProcessEffect_ShowIcon(BriefingEffectType* effect, int first, int show);
int ProcessEffect_ShowLabel(BriefingEffectType* effect, int first, int show);
int ProcessEffect_FlashIcon(BriefingEffectType* effect, int first);
int ProcessEffect_Caption(BriefingEffectType* effect, int first);
int ProcessEffect_Tint(BriefingEffectType* effect, int first);
int ProcessEffect_MagnifyArea(BriefingEffectType* effect, int first);
int ProcessEffect_LevelView(BriefingEffectType* effect, int first);
int ProcessEffect_Video(BriefingEffectType* effect, int first);

// Set once the video effect has started its movie.
extern i32 videoRunning;
// Closes the video effect's movie when one plays.
void StopBriefingVideo();

// The magnifier's running index into the dissolve table.
extern i32 magnifyNoiseIndex;

// The effect's picture file into its surface; 0 after the handler's log line.
int LoadEffectPicture(BriefingEffectType* effect, const char* handler);
// A new surface of the effect filled with the colour; 0 when it cannot be
// made, the surface then null.
int MakeEffectSurface(BriefingEffectType* effect, i32 width, i32 height, const char* name, u16 colour);
// Releases and clears the effect's surface.
void ReleaseEffectSurface(BriefingEffectType* effect);

// The smallest view size a zoom goes to: one tile.
enum : i32 { BRIEF_ZOOM_MIN = 1024 };
