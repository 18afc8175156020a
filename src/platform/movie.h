// Movie playback: one movie at a time, decoded into the surface
// "smacksurf" of twice the movie's height in the display's 16-bit format
// and put on the back buffer, stretched over the whole screen or copied
// with black lines between its lines; and whole movies played full screen.
#pragma once

#include "host/display.h"
#include "host/movie.h"

enum : u32 { KEY_RELEASE_POLL_MS = 10 };

extern HostSmackType* smack;
extern HostSurfaceType* smackSurface;
extern i32 smackWidth, smackHeight2;
extern i32 smackX, smackY;

// Opens a movie of the data files and makes its surface; where
// SmackerDoFrameDoubled puts it is (x, y). A missing or unreadable movie
// is logged and leaves no movie open.
void SmackerStart(const char* name, i32 x, i32 y);
// Decodes the next frame onto the even lines of the surface and stretches
// the surface over the whole back buffer; 1 when that frame was the last.
int SmackerDoFrame();
// Decodes the next frame and copies it to (smackX, smackY) on the back
// buffer, each line followed by a black line, clipped to the back buffer;
// 1 when that frame was the last.
int SmackerDoFrameDoubled();
// Returns when the next frame is due.
void SmackerWait();
void SmackerStop();
// Plays the movie full screen to its end, or until the left button or
// Escape is held; then waits for Escape to be released. Nothing happens
// while playMovies is off.
void PlaySmackFile(const char* name);
