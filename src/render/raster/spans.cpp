// The span fillers: one tight loop per kind of face and screen depth.
//
// Textured fillers step 16.16 texel coordinates across each row by
// (right - left) / n, truncated. Without a wrap mask most of them keep v
// with a 15-bit fraction (17.15), which is the result of the packed
// fraction register they were designed around; with one, and in the
// keyed 16-bit and translucent fillers, v keeps all 16 bits.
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

// 16.16 to 17.15, the fraction losing its lowest bit.
static u32 PackV(u32 v)
{
    return (v >> 16) << 15 | (v & 0xFFFF) >> 1;
}

static u32 PackVStep(i32 dv)
{
    return (u32)(dv >> 16) << 15 | ((u32)dv & 0xFFFF) >> 1;
}

template <int Addressing, typename Texel>
static u32 TexelOffset(u32 u, u32 v, int rowShift, u32 wrapMask)
{
    if (Addressing == ADDRESS_PACKED)
        return ((v >> 15) << rowShift) + (u >> 16) * (u32)sizeof(Texel);
    if (Addressing == ADDRESS_WRAPPED)
        return (((v >> 16) & wrapMask) << rowShift) + ((u >> 16) & wrapMask) * (u32)sizeof(Texel);
    return ((v >> 16) << rowShift) + (u >> 16) * (u32)sizeof(Texel);
}

// Walks every row's span and hands each pixel and its texel to write.
template <typename Pixel, typename Texel, int Addressing, typename Write>
static void FillTexturedRows(u8* bits, i32 pitch, const SpanTableType* spans, const TextureType* texture, Write write)
{
    const u8* texels = texture->texels;
    const int rowShift = texture->sizeCode;
    const u32 wrapMask = texture->wrapMask;
    for (i32 y = spans->top; y < spans->bottom; y++) {
        const SpanRowType& row = spans->rows[y - spans->top];
        i32 n = row.xRight - row.xLeft;
        if (n <= 0)
            continue;
        Pixel* out = RowPixels<Pixel>(bits, pitch, y, row.xLeft);
        // A correctly rounded double quotient of these sizes never crosses
        // an integer, so truncating it is the integer division, and cheaper.
        double span = n;
        u32 du = (u32)(i32)((double)(i32)(row.uRight - row.uLeft) / span);
        i32 dv = (i32)((double)(i32)(row.vRight - row.vLeft) / span);
        u32 u = row.uLeft;
        u32 v = Addressing == ADDRESS_PACKED ? PackV(row.vLeft) : row.vLeft;
        u32 vStep = Addressing == ADDRESS_PACKED ? PackVStep(dv) : (u32)dv;
        for (i32 i = 0; i < n; i++) {
            write(out[i], LoadTexel<Texel>(texels, TexelOffset<Addressing, Texel>(u, v, rowShift, wrapMask)));
            u += du;
            v += vStep;
        }
    }
}

// The packed path without a wrap mask, the wrapped path with one.
template <typename Pixel, typename Texel, typename Write>
static void FillWrappableRows(u8* bits, i32 pitch, const SpanTableType* spans, const TextureType* texture, Write write)
{
    if (texture->wrapMask)
        FillTexturedRows<Pixel, Texel, ADDRESS_WRAPPED>(bits, pitch, spans, texture, write);
    else
        FillTexturedRows<Pixel, Texel, ADDRESS_PACKED>(bits, pitch, spans, texture, write);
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
    FillWrappableRows<u16, u16>(bits, pitch, spans, texture, [](u16& pixel, u16 texel) { pixel = texel; });
}

static void WriteUnlessMagenta(u16& pixel, u16 texel)
{
    if (texel != KEY_565 && texel != KEY_555)
        pixel = texel;
}

void fillKeyedTexturedSpans16(u8* bits, i32 pitch, const SpanTableType* spans, const TextureType* texture)
{
    if (texture->wrapMask)
        FillTexturedRows<u16, u16, ADDRESS_WRAPPED>(bits, pitch, spans, texture, WriteUnlessMagenta);
    else
        FillTexturedRows<u16, u16, ADDRESS_DIRECT>(bits, pitch, spans, texture, WriteUnlessMagenta);
}

void fillLitTexturedSpans16(u8* bits, i32 pitch, const SpanTableType* spans, const TextureType* texture,
                            const u16* table)
{
    FillWrappableRows<u16, u16>(bits, pitch, spans, texture, [table](u16& pixel, u16 texel) { pixel = table[texel]; });
}

void fillPalettedTexturedSpans16(u8* bits, i32 pitch, const SpanTableType* spans, const TextureType* texture,
                                 const u16* table)
{
    FillWrappableRows<u16, u8>(bits, pitch, spans, texture, [table](u16& pixel, u8 texel) { pixel = table[texel]; });
}

void fillKeyedPalettedTexturedSpans16(u8* bits, i32 pitch, const SpanTableType* spans, const TextureType* texture,
                                      const u16* table)
{
    FillWrappableRows<u16, u8>(bits, pitch, spans, texture, [table](u16& pixel, u8 texel) {
        if (texel)
            pixel = table[texel];
    });
}

// Each channel of the result is the mean of texel and screen, rounded down.
template <u32 RedMask, u32 GreenMask, u16 Key>
static void BlendUnlessKey(u16& pixel, u16 texel)
{
    if (texel == Key)
        return;
    u32 sum = 0;
    for (u32 mask : {RedMask, GreenMask, 0x001Fu})
        sum |= (((texel & mask) + (pixel & mask)) >> 1) & mask;
    pixel = (u16)sum;
}

void fillTranslucentTexturedSpans555(u8* bits, i32 pitch, const SpanTableType* spans, const TextureType* texture)
{
    FillTexturedRows<u16, u16, ADDRESS_DIRECT>(bits, pitch, spans, texture, BlendUnlessKey<0x7C00, 0x03E0, KEY_555>);
}

void fillTranslucentTexturedSpans565(u8* bits, i32 pitch, const SpanTableType* spans, const TextureType* texture)
{
    FillTexturedRows<u16, u16, ADDRESS_DIRECT>(bits, pitch, spans, texture, BlendUnlessKey<0xF800, 0x07E0, KEY_565>);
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
    FillWrappableRows<u8, u8>(bits, pitch, spans, texture, [](u8& pixel, u8 texel) { pixel = texel; });
}

void fillShadedTexturedSpans8(u8* bits, i32 pitch, const SpanTableType* spans, const TextureType* texture,
                              const u8* table)
{
    FillWrappableRows<u8, u8>(bits, pitch, spans, texture, [table](u8& pixel, u8 texel) { pixel = table[texel]; });
}
