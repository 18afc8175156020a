// The demo root's weapon effects: the 3D objects that shells, rockets,
// bolts, flashes and debris are drawn with, and the effect animations
// (explosions, puffs, sparks, fire, smoke, beams) as small FLICs.
#pragma once

#include "flicfiles.h"

#include <string>

// The weapon effect objects, added to the demo object library.
int AddDemoWeaponFXModels();
// The frames of one effect animation, 32 x 32 palette indices each (0 is
// the transparent magenta), and its palette.
std::vector<FlicBytes> DemoEffectFrames(int effect);
std::vector<u8> DemoEffectPalette(int effect);
// "textures/fx/<effect>.flc" for every animated effect, and the effect
// bitmaps "shell.bmp" and "devbeam1.bmp" beside them.
int WriteDemoEffects(const std::string& root);
