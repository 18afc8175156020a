// Lines as runs of pixels: horizontal runs are fills, vertical and
// diagonal ones a fixed pointer stride, and only the run lengths take
// error arithmetic.
#include "platform/vbk/vbkdisplay.h"
#include "render/raster/pixels.h"
#include "render/raster/rasterlib.h"

#include <algorithm>
#include <utility>

// Moving an end point onto an edge clears that edge's bit; more moves
// than the four edges only happen when rounding brings a bit back.
static const int MAX_CLIP_MOVES = 8;

template <typename Pixel>
static u8* HRun(u8* pixel, i32 pitch, u32 colour, i32 length, i32 direction)
{
    Pixel* first = (Pixel*)pixel;
    length = std::max(length, 0);
    if (direction < 0)
        first -= length - 1;
    std::fill(first, first + length, (Pixel)colour);
    Pixel* next = direction < 0 ? first - 1 : first + length;
    return (u8*)next + pitch;
}

// At least one pixel, each stride bytes after the one before; returns
// where the next one would go.
template <typename Pixel>
static u8* StrideRun(u8* pixel, u32 colour, i32 length, std::ptrdiff_t stride)
{
    for (i32 i = std::max(length, 1); i > 0; i--) {
        *(Pixel*)pixel = (Pixel)colour;
        pixel += stride;
    }
    return pixel;
}

void* drawHRun(void* pixel, i32 pitch, u32 colour, i32 length, i32 direction)
{
    if (screenBpp == 16)
        return HRun<u16>((u8*)pixel, pitch, colour, length, direction);
    return HRun<u8>((u8*)pixel, pitch, colour, length, direction);
}

void* drawVRun(void* pixel, i32 pitch, u32 colour, i32 length, i32 xStep)
{
    if (screenBpp == 16)
        return StrideRun<u16>((u8*)pixel, colour, length, pitch) + 2 * xStep;
    return StrideRun<u8>((u8*)pixel, colour, length, pitch) + xStep;
}

void drawDiagRun(void* pixel, i32 pitch, u32 colour, i32 length, i32 xStep)
{
    if (RasterIs16Bit())
        StrideRun<u16>((u8*)pixel, colour, length, pitch + 2 * xStep);
    else
        StrideRun<u8>((u8*)pixel, colour, length, pitch + xStep);
}

// Run-length slices: every run but the first and last has whole or
// whole + 1 pixels, the choice made by an error term.
static void DrawSlices(u8* pixel, i32 pitch, u32 colour, i32 adx, i32 dy, i32 xStep)
{
    const int horizontal = adx > dy;
    const i32 longer = horizontal ? adx : dy, shorter = horizontal ? dy : adx;
    const i32 whole = longer / shorter;
    const i32 adjustUp = 2 * (longer % shorter), adjustDown = 2 * shorter;
    i32 error = longer % shorter - 2 * shorter + (whole & 1 ? shorter : 0);
    auto run = [&](i32 length) {
        pixel = (u8*)(horizontal ? drawHRun(pixel, pitch, colour, length, xStep)
                                 : drawVRun(pixel, pitch, colour, length, xStep));
    };
    run(whole / 2 + 1 - (adjustUp == 0 && !(whole & 1)));
    for (i32 i = 0; i < shorter - 1; i++) {
        error += adjustUp;
        i32 length = whole;
        if (error > 0) {
            length++;
            error -= adjustDown;
        }
        run(length);
    }
    run(whole / 2 + 1);
}

void drawLineUnclipped(void* bits, i32 pitch, u32 colour, i32 x0, i32 y0, i32 x1, i32 y1)
{
    if (y0 > y1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    const i32 dy = y1 - y0;
    u8* pixel = (u8*)bits + (std::ptrdiff_t)pitch * y0 + (std::ptrdiff_t)x0 * (RasterIs16Bit() ? 2 : 1);
    if (x0 == x1) {
        drawVRun(pixel, pitch, colour, dy + 1, 0);
        return;
    }
    const i32 dx = x1 - x0, adx = dx < 0 ? -dx : dx, xStep = dx < 0 ? -1 : 1;
    if (dy == 0)
        drawHRun(pixel, pitch, colour, adx + 1, xStep);
    else if (adx == dy)
        drawDiagRun(pixel, pitch, colour, adx + 1, xStep);
    else
        DrawSlices(pixel, pitch, colour, adx, dy, xStep);
}

int lineOutcode(i32 x, i32 y)
{
    return (x < rasterLib.clipLeft) | (x > rasterLib.clipRight - 1) << 1 | (y < rasterLib.clipTop) << 2 |
           (y > rasterLib.clipBottom - 1) << 3;
}

// An axis-parallel line: nothing when it misses the range across, else
// its ends clamped along.
static int ClampAlong(i32 across, i32 acrossLow, i32 acrossHigh, i32* a, i32* b, i32 low, i32 high)
{
    if (across < acrossLow || across > acrossHigh || (*a < low && *b < low) || (*a > high && *b > high))
        return 0;
    *a = std::clamp(*a, low, high);
    *b = std::clamp(*b, low, high);
    return 1;
}

struct LinePointType {
    double x, y;
    int code;
};

// Moves the point onto the first edge its outcode names, below, above, right, left.
static int MoveOntoEdge(LinePointType* point, const LinePointType& a, const LinePointType& b)
{
    const double right = rasterLib.clipRight - 1, bottom = rasterLib.clipBottom - 1;
    if (point->code & (8 | 4)) {
        double edgeY = point->code & 8 ? bottom : rasterLib.clipTop;
        if (b.y == a.y)
            return 0;
        point->x = a.x + (b.x - a.x) * (edgeY - a.y) / (b.y - a.y);
        point->y = edgeY;
    } else {
        double edgeX = point->code & 2 ? right : rasterLib.clipLeft;
        if (b.x == a.x)
            return 0;
        point->y = a.y + (b.y - a.y) * (edgeX - a.x) / (b.x - a.x);
        point->x = edgeX;
    }
    point->code = lineOutcode((i32)point->x, (i32)point->y);
    return 1;
}

void drawLine(void* bits, i32 pitch, u32 colour, i32 x0, i32 y0, i32 x1, i32 y1)
{
    const i32 left = rasterLib.clipLeft, top = rasterLib.clipTop;
    const i32 right = rasterLib.clipRight - 1, bottom = rasterLib.clipBottom - 1;
    if (right < left || bottom < top)
        return;
    if (x0 == x1) {
        if (ClampAlong(x0, left, right, &y0, &y1, top, bottom))
            drawLineUnclipped(bits, pitch, colour, x0, y0, x1, y1);
        return;
    }
    if (y0 == y1) {
        if (ClampAlong(y0, top, bottom, &x0, &x1, left, right))
            drawLineUnclipped(bits, pitch, colour, x0, y0, x1, y1);
        return;
    }
    LinePointType a = {(double)x0, (double)y0, lineOutcode(x0, y0)};
    LinePointType b = {(double)x1, (double)y1, lineOutcode(x1, y1)};
    for (int moves = 0; a.code | b.code; moves++) {
        if ((a.code & b.code) || moves == MAX_CLIP_MOVES)
            return;
        LinePointType* point = a.code ? &a : &b;
        if (!MoveOntoEdge(point, a, b))
            return;
    }
    drawLineUnclipped(bits, pitch, colour, (i32)a.x, (i32)a.y, (i32)b.x, (i32)b.y);
}
