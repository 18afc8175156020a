#include "platform/dx_sound.h"

// Stand-ins until sound is built: the game runs silent.
int InitDSound()
{
    return 1;
}

void ShutdownDSound()
{
}
