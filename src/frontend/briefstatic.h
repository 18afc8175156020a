// The briefing's static: rows of the white noise copied into a rectangle,
// from offsets drawn out of the page's dissolve table.
#pragma once

#include "frontend/briefinfo.h"
#include "host/display.h"

// The running index of WhiteNoiseSurface into the dissolve table.
extern i32 whiteNoiseIndex;

// Fills the rectangle (clipped to the surface) with static; nothing when
// there is no white noise.
void WhiteNoiseSurface(HostSurfaceType* surface, i32 x, i32 y, i32 w, i32 h);
// The same with the running index given.
void WhiteNoiseRect(HostSurfaceType* surface, i32 x, i32 y, i32 w, i32 h, i32* index);
// count pixels of the noise from offset on, going on from its start where
// they would run past its end.
void CopyWhiteNoise(u16* dest, i32 count, i64 offset);
// The next pixel offset into the white noise for a running index.
i32 NextNoiseOffset(i32* index);

enum : i32 { OPENING_STATIC_TICKS = 35, CLOSING_STATIC_TICKS = 20 };

// The effect's surface full of static, drawn with its frame.
void WhiteNoiseEffect(BriefingEffectType* effect);
// A tick of the burst that opens an effect's window, counted in the
// on-transition's progress; 1 while more is to come (35 ticks).
int OpeningStatic(BriefingEffectType* effect);
// A tick of the burst that closes it: 19 of static, then one black; 1
// while more is to come.
int ClosingStatic(BriefingEffectType* effect);
