#include "render/overlays.h"

// Stand-ins until the developer overlays are built: none draws anything.
void DrawActionOverlay()
{
}

void DrawFlagOverlay()
{
}

void DrawAIStateOverlay()
{
}

void DrawMissionFlagOverlay()
{
}

void DrawHitPointOverlay()
{
}

void DrawUnitTypeOverlay()
{
}

void DrawRadiusOverlay()
{
}

void DrawAIListOverlay()
{
}

void DrawGuidOverlay()
{
}

void DrawGenPointOverlay(i32 mode)
{
    (void)mode;
}

void DrawUnitByteOverlay()
{
}
