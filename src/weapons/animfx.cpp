#include "weapons/animfx.h"

AnimFXType* animFXListHead;

// Stand-in until the effects are built.
void PollAnimFX()
{
}

// Stand-ins until the effects are built: no effect is ever live.
void InitAnimFX()
{
}

void FreeAnimFX()
{
}
