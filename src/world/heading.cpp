/*
 * Converts between headings in quarter degrees and map directions, wrapping angles before they are
 * compared or used as a table index.
 */
#include "world/heading.h"

#include "platform/trig.h"

#define RADIANS_PER_QUARTER_DEGREE (TRIG_PI / 720.0)

i32 HeadingDifference(i32 to, i32 from)
{
    // From 1430 to 10 the wrapped difference is 20; the other way it is 1420, which becomes -20.
    i32 d = WrapAngle(to - from);
    return d > HALF_TURN ? d - FULL_TURN : d;
}

i32 HeadingTowards(i32 x0, i32 y0, i32 x1, i32 y1)
{
    double dx = (double)((i64)x1 - x0), dy = (double)((i64)y1 - y0);
    if (dx == 0 && dy == 0)
        return 0;
    double degrees = TrigAtan2(dy, dx) * (180.0 / TRIG_PI);
    // Turns an angle from +x into a heading from +y: straight along +x gives 90 * 4 = 360.
    return WrapAngle((i32)((90.0 - degrees) * 4.0));
}

struct HeadingSinesType {
    double sine[FULL_TURN], cosine[FULL_TURN];
    HeadingSinesType()
    {
        for (i32 h = 0; h < FULL_TURN; h++) {
            sine[h] = TrigSine(h * RADIANS_PER_QUARTER_DEGREE);
            cosine[h] = TrigCosine(h * RADIANS_PER_QUARTER_DEGREE);
        }
    }
};

// Every moving unit steps along its heading each frame: the sines of the
// headings are worked out once.
static const HeadingSinesType& HeadingSines()
{
    static const HeadingSinesType sines;
    return sines;
}

void StepAlongHeading(i32 heading, i32 distance, i32* dx, i32* dy)
{
    // Heading 180 and distance 100 give 70 on both axes.
    i32 h = WrapAngle(heading);
    *dx = (i32)(distance * HeadingSines().sine[h]);
    *dy = (i32)(distance * HeadingSines().cosine[h]);
}
