#include "weapons/fragments.h"

// Stand-ins until the effects are built.
void PollFragments()
{
}

void PollParticles()
{
}

void InitParticles()
{
}

void FreeParticles()
{
}

// Stand-ins until the fragments and particles are built: there are none to draw.
int InitFragments()
{
    return 1;
}

void FreeFragments()
{
}

void DrawFragments()
{
}

void DrawParticles(u16* bits, i32 pitch)
{
    (void)bits, (void)pitch;
}
