// The Liberation faces that the demo root's fonts and worded pictures are
// drawn from.
#pragma once

#include <SDL_ttf.h>

// The face at the point size whose line height is nearest the pixel
// height, with mono hinting; null (and a line on stderr) when no folder
// holds the file. TTF_Init must have been called.
TTF_Font* OpenDemoFace(const char* file, int pixelHeight);
