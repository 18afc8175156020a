// The staging screens' display: flipping the primary surfaces and clearing
// the back buffer.
#pragma once

// Flips the primary surfaces, waiting for the display.
void FlipStagingScreen();
// Fills the back buffer with black.
void ClearStagingScreen();
