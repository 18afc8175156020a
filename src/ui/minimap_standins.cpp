// Stand-ins until the minimap is built: no pictures, the window stays blank.
#include "ui/minimap.h"

u16* whiteNoise;

int SetupMiniMap()
{
    return 1;
}

void FreeMiniMap()
{
}

void UpdateMiniMap()
{
}

void DrawMiniMap()
{
}

void ShowWhiteNoise()
{
}
