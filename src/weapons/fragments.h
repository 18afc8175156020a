// Debris fragments and particles.
#pragma once

#include "platform/types.h"

void PollFragments();
void PollParticles();

// Per game: the particles.
void InitParticles();
void FreeParticles();

// Per run: the fragment list; 1 when made.
int InitFragments();
void FreeFragments();
// Queues the faces of the debris fragments.
void DrawFragments();
// Draws the particles into a locked surface (pitch in pixels).
void DrawParticles(u16* bits, i32 pitch);
