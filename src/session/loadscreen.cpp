/*
 * Draws start-up pictures and level-loading progress into the shared back and front buffers. The
 * percent argument doubles as a command: 0 reloads the pictures and -1 only releases them, so a
 * run of calls begins with 0 and ends with -1. Both progress displays share the bar drawing, which
 * turns to a plain fill when the bar picture is null.
 */
#include "session/loadscreen.h"

#include "platform/dx_draw.h"
#include "platform/vbk/vbkdisplay.h"
#include "platform/utils_surface.h"
#include "platform/vbk/vbksurface.h"

HostSurfaceType* loadScreenSurface;
HostSurfaceType* loadBarSurface;
HostSurfaceType* loadGraphSurface;

enum : i32 {
    BAR_FULL_WIDTH = 198,
    BAR_HEIGHT = 38,
    SCREEN_BAR_LEFT = 231,
    SCREEN_BAR_TOP = 416,
    BOX_LEFT = 280,
    BOX_TOP = 220,
    BOX_RIGHT = 480,
    BOX_BOTTOM = 260,
};

// Bar fill colours when the bar picture is missing: grey on the loading
// screen, blue in the stand-alone box.
static const u16 screenBarColour[2] = {0x632C, 0x318C};
static const u16 boxBarColour[2] = {0x0334, 0x0194};

HostSurfaceType* LoadPicture(const char* name)
{
    return LoadSurface(name, 0, 0, nullptr, 0);
}

static void ReleasePicture(HostSurfaceType** surface)
{
    releaseSurface(*surface);
    *surface = nullptr;
}

void ShowCentredSurface(HostSurfaceType* surface, i32 width, i32 height)
{
    // Centred on 640 by 480: a 400 by 300 picture gets left 120, top 90, right 520 and bottom 390.
    HostRectType destination = {320 - width / 2, 240 - height / 2, 0, 0};
    destination.right = destination.left + width;
    destination.bottom = destination.top + height;
    HostRectType source = {0, 0, width, height};
    vbkFillSurface(backBuffer, 0, -1, 0, 0, 0);
    HostWaitForVerticalBlank();
    vbkFillSurface(frontBuffer, 0, -1, 0, 0, 0);
    HostWaitForVerticalBlank();
    // The clears above have already run, so a null surface leaves both buffers blank.
    if (!surface)
        return;
    HostBlt(backBuffer, &destination, surface, &source, HDDBLT_WAIT, nullptr);
    HostBlt(frontBuffer, &destination, surface, &source, HDDBLT_WAIT, nullptr);
}

// Clamps first, so the bar never outgrows its picture. Multiplying before dividing matters in
// integers: 50 gives 50 * 198 / 100 = 99, while 50 / 100 would already be 0.
static i32 BarWidth(i32 percent)
{
    if (percent < 0)
        percent = 0;
    if (percent > 100)
        percent = 100;
    return percent * BAR_FULL_WIDTH / 100;
}

// The bar's first w pixels from the bar picture, or a fill without one.
static void DrawBar(HostSurfaceType* bar, i32 left, i32 top, i32 width, const u16 fillColours[2])
{
    HostRectType destination = {left, top, left + width, top + BAR_HEIGHT};
    if (!bar) {
        vbkFillSurface(backBuffer, fillColours[rgb555 ? 1 : 0], destination.left, destination.top, destination.right,
                       destination.bottom);
        return;
    }
    HostRectType source = {0, 0, width, BAR_HEIGHT};
    HostBlt(backBuffer, &destination, bar, &source, HDDBLT_WAIT, nullptr);
}

static void DrawLoadingScreen(i32 width)
{
    if (loadScreenSurface)
        vbkBltSurface(backBuffer, loadScreenSurface, 0, 0);
    DrawBar(loadBarSurface, SCREEN_BAR_LEFT, SCREEN_BAR_TOP, width, screenBarColour);
}

void ShowLoadingScreen(i32 percent)
{
    // A load releases first as well, so that a second 0 does not lose the surfaces of the first.
    if (percent == LOADING_RELEASE || percent == LOADING_LOAD) {
        ReleasePicture(&loadScreenSurface);
        ReleasePicture(&loadBarSurface);
    }
    if (percent == LOADING_RELEASE)
        return;
    if (percent == LOADING_LOAD) {
        loadScreenSurface = LoadPicture("qdata\\load.bmp");
        loadBarSurface = LoadPicture("qdata\\loadgraph.bmp");
    }
    i32 width = BarWidth(percent);
    DrawLoadingScreen(width);
    FlipScreen();
    // After the flip the other buffer is at the back, so the same drawing is repeated to keep both
    // alike.
    DrawLoadingScreen(width);
}

void ShowLoadingBar(i32 percent)
{
    if (percent == LOADING_RELEASE || percent == LOADING_LOAD)
        ReleasePicture(&loadGraphSurface);
    if (percent == LOADING_RELEASE)
        return;
    if (percent == LOADING_LOAD)
        loadGraphSurface = LoadPicture("qdata\\loadgraph.bmp");
    // The box is 200 by 40 and the bar at most 198 by 38, which leaves a one-pixel border.
    vbkFillSurface(backBuffer, 0, BOX_LEFT, BOX_TOP, BOX_RIGHT, BOX_BOTTOM);
    DrawBar(loadGraphSurface, BOX_LEFT + 1, BOX_TOP + 1, BarWidth(percent), boxBarColour);
}
