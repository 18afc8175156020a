// Debris fragments and particles.
#pragma once

void PollFragments();
void PollParticles();

// Per game: the particles.
void InitParticles();
void FreeParticles();
