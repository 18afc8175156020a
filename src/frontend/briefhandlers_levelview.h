// The briefing's fly-through over the loaded level: a camera moves from
// its start to its end while it looks at a moving focus, the frames shown
// in a window between bursts of static, each from the fourth on written
// to "vidsrc" under the root as a numbered picture.
#pragma once

#include "frontend/briefinfo.h"

struct CameraShakeType {
    float offset[3];
    float target[3];
};

// The number of the next picture file.
extern i32 levelViewFrame;
extern CameraShakeType cameraShake;
// The running index of the frame damage into the dissolve table.
extern i32 postProcessIndex;

// How far along its path the camera is, 0 to 1: held at the start for
// startPause ticks and at the end for endPause.
float LevelViewPathFraction(const BriefingEffectType* effect);
// The shade table of a tinted grey copy of the 256-colour palette.
void BuildTintedShadeTable(const u8* palette, i32 red, i32 green, i32 blue, u16* table, i32 fogRed, i32 fogGreen,
                           i32 fogBlue);
// Shifted bands and noise lines over the rendered frame in the surface.
void PostProcessLevelView(BriefingEffectType* effect);
// The viewfinder over the locked frame (pitch in bytes) while
// viewfinderSwitch is set; the context is the effect.
void DrawViewfinder(u16* bits, i32 pitch, void* effect);
