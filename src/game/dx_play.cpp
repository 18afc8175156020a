#include "game/dx_play.h"

// Stand-ins until the network transport is built: no sessions exist.
int InitDPlay()
{
    return 1;
}

void ShutdownDPlay()
{
}
