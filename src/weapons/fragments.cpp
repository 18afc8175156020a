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
