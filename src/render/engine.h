// The 3D engine's set-up.
#pragma once

// Sets the software rasteriser up for the display's 16-bit layout; 1 on success.
int SetupRasterLib();
