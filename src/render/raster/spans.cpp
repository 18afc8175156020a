// The span fillers: one loop per kind of face and screen depth.
//
// Textured fillers step 16.16 texel coordinates across each row by
// (right - left) / n, truncated. Without a wrap mask most of them keep v
// with a 15-bit fraction (17.15), which is the result of the packed
// fraction register they were designed around; with one, and in the
// keyed 16-bit and translucent fillers, v keeps all 16 bits. They shade
// four pixels at a time, working out the four texel offsets side by side.
#include "render/raster/spans.h"

#include <algorithm>
#include <cstring>

enum TexelAddressing { ADDRESS_PACKED, ADDRESS_WRAPPED, ADDRESS_DIRECT };

static const u16 KEY_565 = 0xF81F, KEY_555 = 0x7C1F;

template <typename Pixel>
static Pixel* RowPixels(u8* bits, i32 pitch, i32 y, i32 x)
{
    return (Pixel*)(bits + (std::ptrdiff_t)pitch * y) + x;
}

template <typename Texel>
static Texel LoadTexel(const u8* texels, u32 offset)
{
    Texel texel;
    std::memcpy(&texel, texels + offset, sizeof(Texel));
    return texel;
}

// 16.16 to 17.15: v and its step lose their lowest bit, the step rounding down.
static u32 PackV(u32 v)
{
    return v >> 1;
}

static u32 PackVStep(i32 dv)
{
    return (u32)(dv >> 1);
}

// Four lanes of texel coordinates or offsets (a GCC and Clang vector
// type): arithmetic on them becomes vector instructions where the
// machine has them, and per-lane code where it has not.
typedef u32 Lanes __attribute__((vector_size(16)));
static const i32 LANES = 4;

template <int Addressing, typename Texel, typename Coordinates>
static Coordinates TexelOffset(Coordinates u, Coordinates v, int rowShift, u32 wrapMask)
{
    if (Addressing == ADDRESS_PACKED)
        return ((v >> 15) << rowShift) + (u >> 16) * (u32)sizeof(Texel);
    if (Addressing == ADDRESS_WRAPPED)
        return (((v >> 16) & wrapMask) << rowShift) + ((u >> 16) & wrapMask) * (u32)sizeof(Texel);
    return ((v >> 16) << rowShift) + (u >> 16) * (u32)sizeof(Texel);
}

// Where a row starts in the texture, and its steps from one pixel to the next.
struct TexelWalk {
    u32 u, v, du, dv;
};

// A correctly rounded double quotient of these sizes never crosses an
// integer, so truncating it is the integer division, and cheaper. A row
// without pixels is divided by 1; its steps are never used.
template <int Addressing>
static TexelWalk RowWalk(const SpanRowType& row)
{
    double span = std::max(row.xRight - row.xLeft, 1);
    u32 du = (u32)(i32)((double)(i32)(row.uRight - row.uLeft) / span);
    i32 dv = (i32)((double)(i32)(row.vRight - row.vLeft) / span);
    if (Addressing == ADDRESS_PACKED)
        return {row.uLeft, PackV(row.vLeft), du, PackVStep(dv)};
    return {row.uLeft, row.vLeft, du, (u32)dv};
}

// How a filler reads its texture and lands each texel on the screen.
template <typename PixelType, typename Texel, int Addressing, typename Shade>
struct SpanShader {
    using Pixel = PixelType;
    const u8* texels;
    int rowShift;
    u32 wrapMask;
    Shade shade;

    void ShadePixel(Pixel* out, u32 u, u32 v) const
    {
        *out = shade(*out, LoadTexel<Texel>(texels, TexelOffset<Addressing, Texel>(u, v, rowShift, wrapMask)));
    }

    // Shades the four pixels from out, their texel coordinates in u and v.
    void ShadeFour(Pixel* out, Lanes u, Lanes v) const
    {
        Lanes offsets = TexelOffset<Addressing, Texel>(u, v, rowShift, wrapMask);
        for (int k = 0; k < LANES; k++)
            out[k] = shade(out[k], LoadTexel<Texel>(texels, offsets[k]));
    }
};

// The n >= 4 pixels of a span four at a time, the last four overlapping
// the four before. Blending fillers shade the last four first, from the
// screen as it was, and store them last; the others write the same pixel
// however often they shade it, so they shade them last.
template <bool Blends, typename Shader>
static void ShadeFours(const Shader& shader, typename Shader::Pixel* out, i32 n, const TexelWalk& walk)
{
    Lanes u = {walk.u, walk.u + walk.du, walk.u + 2 * walk.du, walk.u + 3 * walk.du};
    Lanes v = {walk.v, walk.v + walk.dv, walk.v + 2 * walk.dv, walk.v + 3 * walk.dv};
    const u32 back = (u32)(n - LANES);
    const Lanes lastU = u + back * walk.du, lastV = v + back * walk.dv;
    typename Shader::Pixel last[LANES];
    if constexpr (Blends) {
        std::memcpy(last, out + back, sizeof last);
        shader.ShadeFour(last, lastU, lastV);
    }
    for (u32 i = 0; i < back; i += LANES, u += LANES * walk.du, v += LANES * walk.dv)
        shader.ShadeFour(out + i, u, v);
    if constexpr (Blends)
        std::memcpy(out + back, last, sizeof last);
    else
        shader.ShadeFour(out + back, lastU, lastV);
}

// Four pixels at a time, or one at a time in spans shorter than four.
template <bool Blends, typename Shader>
static void ShadeSpan(const Shader& shader, typename Shader::Pixel* out, i32 n, const TexelWalk& walk)
{
    if (n >= LANES) {
        ShadeFours<Blends>(shader, out, n, walk);
        return;
    }
    for (i32 i = 0; i < n; i++)
        shader.ShadePixel(out + i, walk.u + (u32)i * walk.du, walk.v + (u32)i * walk.dv);
}

// Shades every row's span: shade(pixel, texel) gives each pixel anew. Shades
// are lambdas or function objects, never function pointers, so that each
// filler's loop has its own shade inlined.
template <typename Pixel, typename Texel, int Addressing, bool Blends = false, typename Shade>
static void FillTexturedRows(u8* bits, i32 pitch, const SpanTableType* spans, const TextureType* texture, Shade shade)
{
    const SpanShader<Pixel, Texel, Addressing, Shade> shader = {texture->texels, texture->sizeCode, texture->wrapMask,
                                                                shade};
    const i32 top = spans->top, rows = spans->bottom - top;
    // Each row's steps are divided out before the row above it is drawn,
    // so the divisions are done by the time the row is reached.
    TexelWalk next = rows > 0 ? RowWalk<Addressing>(spans->rows[0]) : TexelWalk{};
    for (i32 r = 0; r < rows; r++) {
        const SpanRowType& row = spans->rows[r];
        TexelWalk walk = next;
        if (r + 1 < rows)
            next = RowWalk<Addressing>(spans->rows[r + 1]);
        i32 n = row.xRight - row.xLeft;
        if (n > 0)
            ShadeSpan<Blends>(shader, RowPixels<Pixel>(bits, pitch, top + r, row.xLeft), n, walk);
    }
}

// The packed path without a wrap mask, the wrapped path with one.
template <typename Pixel, typename Texel, typename Shade>
static void FillWrappableRows(u8* bits, i32 pitch, const SpanTableType* spans, const TextureType* texture, Shade shade)
{
    if (texture->wrapMask)
        FillTexturedRows<Pixel, Texel, ADDRESS_WRAPPED>(bits, pitch, spans, texture, shade);
    else
        FillTexturedRows<Pixel, Texel, ADDRESS_PACKED>(bits, pitch, spans, texture, shade);
}

// Calls fill(pixels, n, row) for every non-empty span.
template <typename Pixel, typename Fill>
static void FillRows(u8* bits, i32 pitch, const SpanTableType* spans, Fill fill)
{
    for (i32 y = spans->top; y < spans->bottom; y++) {
        const SpanRowType& row = spans->rows[y - spans->top];
        i32 n = row.xRight - row.xLeft;
        if (n > 0)
            fill(RowPixels<Pixel>(bits, pitch, y, row.xLeft), n, y - spans->top);
    }
}

void fillFlatSpans16(u8* bits, i32 pitch, const SpanTableType* spans, u16 colour)
{
    FillRows<u16>(bits, pitch, spans, [colour](u16* out, i32 n, i32) { std::fill(out, out + n, colour); });
}

void fillTexturedSpans16(u8* bits, i32 pitch, const SpanTableType* spans, const TextureType* texture)
{
    FillWrappableRows<u16, u16>(bits, pitch, spans, texture, [](u16, u16 texel) { return texel; });
}

struct TexelUnlessMagenta {
    u16 operator()(u16 pixel, u16 texel) const { return texel != KEY_565 && texel != KEY_555 ? texel : pixel; }
};

void fillKeyedTexturedSpans16(u8* bits, i32 pitch, const SpanTableType* spans, const TextureType* texture)
{
    if (texture->wrapMask)
        FillTexturedRows<u16, u16, ADDRESS_WRAPPED>(bits, pitch, spans, texture, TexelUnlessMagenta{});
    else
        FillTexturedRows<u16, u16, ADDRESS_DIRECT>(bits, pitch, spans, texture, TexelUnlessMagenta{});
}

void fillLitTexturedSpans16(u8* bits, i32 pitch, const SpanTableType* spans, const TextureType* texture,
                            const u16* table)
{
    FillWrappableRows<u16, u16>(bits, pitch, spans, texture, [table](u16, u16 texel) { return table[texel]; });
}

void fillPalettedTexturedSpans16(u8* bits, i32 pitch, const SpanTableType* spans, const TextureType* texture,
                                 const u16* table)
{
    FillWrappableRows<u16, u8>(bits, pitch, spans, texture, [table](u16, u8 texel) { return table[texel]; });
}

void fillKeyedPalettedTexturedSpans16(u8* bits, i32 pitch, const SpanTableType* spans, const TextureType* texture,
                                      const u16* table)
{
    FillWrappableRows<u16, u8>(bits, pitch, spans, texture,
                               [table](u16 pixel, u8 texel) { return texel ? table[texel] : pixel; });
}

// Each channel of the result is the mean of texel and screen, rounded
// down: the bits both have, and half the bits only one has, each
// channel's lowest bit dropped before the halving so that it cannot
// reach the channel below.
template <u16 Channels, u16 LowestBits, u16 Key>
struct BlendUnlessKey {
    u16 operator()(u16 pixel, u16 texel) const
    {
        if (texel == Key)
            return pixel;
        return (u16)((pixel & texel & Channels) + (((pixel ^ texel) & (Channels & ~LowestBits)) >> 1));
    }
};

void fillTranslucentTexturedSpans555(u8* bits, i32 pitch, const SpanTableType* spans, const TextureType* texture)
{
    FillTexturedRows<u16, u16, ADDRESS_DIRECT, true>(bits, pitch, spans, texture,
                                                     BlendUnlessKey<0x7FFF, 0x0421, KEY_555>{});
}

void fillTranslucentTexturedSpans565(u8* bits, i32 pitch, const SpanTableType* spans, const TextureType* texture)
{
    FillTexturedRows<u16, u16, ADDRESS_DIRECT, true>(bits, pitch, spans, texture,
                                                     BlendUnlessKey<0xFFFF, 0x0821, KEY_565>{});
}

void fillTranslucentSpans16(u8* bits, i32 pitch, const SpanTableType* spans, const u16* table)
{
    FillRows<u16>(bits, pitch, spans, [table](u16* out, i32 n, i32) {
        for (i32 i = 0; i < n; i++)
            out[i] = table[out[i]];
    });
}

void fillStippledSpans16(u8* bits, i32 pitch, const SpanTableType* spans, const u8* mask, u32 maskStart, u16 colour)
{
    FillRows<u16>(bits, pitch, spans, [=](u16* out, i32 n, i32 row) {
        u32 start = maskStart + 45 * (u32)row;
        for (i32 i = 0; i < n; i++)
            if (mask[(start + (u32)i) % DITHER_TABLE_SIZE])
                out[i] = colour;
    });
}

void fillFlatSpans8(u8* bits, i32 pitch, const SpanTableType* spans, u16 colour)
{
    FillRows<u8>(bits, pitch, spans, [colour](u8* out, i32 n, i32) { std::memset(out, (u8)colour, (std::size_t)n); });
}

void fillTexturedSpans8(u8* bits, i32 pitch, const SpanTableType* spans, const TextureType* texture)
{
    FillWrappableRows<u8, u8>(bits, pitch, spans, texture, [](u8, u8 texel) { return texel; });
}

void fillShadedTexturedSpans8(u8* bits, i32 pitch, const SpanTableType* spans, const TextureType* texture,
                              const u8* table)
{
    FillWrappableRows<u8, u8>(bits, pitch, spans, texture, [table](u8, u8 texel) { return table[texel]; });
}
