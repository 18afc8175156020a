#include "render/engine.h"

#include "platform/debug.h"
#include "platform/vbk/vbkdisplay.h"
#include "render/raster/pelvane.h"

enum : int { ENGINE_FACE_COUNT = 4000 };

int SetupRasterLib()
{
    DebugPrintf("This graphics card supports RGB %s format\n", rgb555 ? "5:5:5" : "5:6:5");
    u32 flags = rgb555 ? RASTERLIB_16BIT | RASTERLIB_555 : RASTERLIB_16BIT;
    if (!setupFaceQueue(ENGINE_FACE_COUNT, flags, 0)) {
        DebugPrintf("SetupRasterLib: setupFaceQueue failed\n");
        return 0;
    }
    return 1;
}

ViewRectType viewRect = {0, 0, 485, 479}, screenWindow = {0, 0, 485, 479};
i32 viewCentreX = 242, viewCentreY = 239;
i32 viewWidth = 486, viewHeight = 480;
i32 levelViewsDrawn;

// Stand-ins until the engine is built: the view draws nothing.
int PlotLevelView()
{
    levelViewsDrawn++;
    return 1;
}

void ClearViewWindow(i32 fill)
{
    (void)fill;
}

// Stand-in until the engine loads its objects: no object palette is in use.
void AdjustObjectPalettes(i32 valueScale, u8 red, u8 green, u8 blue)
{
    (void)valueScale, (void)red, (void)green, (void)blue;
}
