#include "weapons/animfx.h"

AnimFXType* animFXListHead;

// Stand-in until the effects are built.
void PollAnimFX()
{
}
