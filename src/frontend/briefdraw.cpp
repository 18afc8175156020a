#include "frontend/briefdraw.h"

static void PlotClipped(u16* pixels, i32 pitch, i32 width, i32 height, u16 colour, i32 x, i32 y)
{
    if (x >= 0 && x < width && y >= 0 && y < height)
        pixels[(i64)y * pitch + x] = colour;
}

void PlotCircle(u16* pixels, i32 pitch, i32 width, i32 height, u16 colour, i32 centreX, i32 centreY, i32 radius)
{
    i32 x = 0, y = radius, d = 1 - radius, straight = 3, diagonal = 5 - 2 * radius;
    for (;;) {
        const i32 offsets[8][2] = {{x, y}, {y, x}, {y, -x}, {x, -y}, {-x, -y}, {-y, -x}, {-y, x}, {-x, y}};
        for (const auto& offset : offsets)
            PlotClipped(pixels, pitch, width, height, colour, centreX + offset[0], centreY + offset[1]);
        if (y < x)
            return;
        if (d < 0) {
            d += straight;
            straight += 2, diagonal += 2;
        } else {
            d += diagonal;
            straight += 2, diagonal += 4;
            y--;
        }
        x++;
    }
}
