// Debris fragments and particles.
#pragma once

void PollFragments();
void PollParticles();
