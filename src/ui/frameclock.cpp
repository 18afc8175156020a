#include "ui/frameclock.h"

#include "host/clock.h"

#include <algorithm>
#include <cmath>

static const double REFERENCE_FRAME_MS = 1000.0 / 30.0;
// A stalled frame (a dialog, a panel, a slow disc) moves no further than this.
static const u32 LONGEST_FRAME_MS = 100;

static u32 lastFrameTick;
static int frameClockStarted;
static double frameScale = 1.0;

// A frame within the tick's resolution of the reference counts as exactly one.
static double ScaleOf(u32 elapsed)
{
    if (std::fabs(elapsed - REFERENCE_FRAME_MS) < 1.0)
        return 1.0;
    return std::min(elapsed, LONGEST_FRAME_MS) / REFERENCE_FRAME_MS;
}

void StartFrameClock()
{
    frameClockStarted = 0;
    frameScale = 1.0;
}

void TickFrameClock()
{
    u32 now = HostGetTicks();
    if (!frameClockStarted) {
        frameClockStarted = 1;
        frameScale = 1.0;
    } else {
        frameScale = ScaleOf(now - lastFrameTick);
    }
    lastFrameTick = now;
}

double FrameScale()
{
    return frameScale;
}

double EasedPart(double referencePart)
{
    return 1.0 - std::pow(1.0 - referencePart, frameScale);
}

static double ThirdsPart()
{
    return EasedPart(1.0 / 3.0);
}

i32 EasedThird(i32 gap)
{
    if (frameScale == 1.0)
        return gap / 3;
    i32 step = (i32)(gap * ThirdsPart());
    return step ? step : gap > 0 ? 1 : gap < 0 ? -1 : 0;
}

float EasedThird(float gap)
{
    if (frameScale == 1.0)
        return gap / 3.0f;
    return (float)(gap * ThirdsPart());
}
