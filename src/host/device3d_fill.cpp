// The 3D device's filler: affine triangles and lines with Gouraud diffuse
// and specular colour, vertex fog, modulated textures (nearest or bilinear,
// wrapped or clamped), colour key and alpha blending. Pixel centres lie on
// whole coordinates; a triangle covers the pixels whose centres are inside
// it or on its top or left edge.
#include "host/device3d_fill.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

enum Channel { CH_RED, CH_GREEN, CH_BLUE, CH_ALPHA, CH_SRED, CH_SGREEN, CH_SBLUE, CH_FOG, CH_U, CH_V, CH_COUNT };
constexpr int COLOUR_CHANNELS = CH_U; // the channels kept within 0..255
constexpr double LINE_POINT_LIMIT = 65536.0;
constexpr float FIXED_ONE = 65536.0f, FIXED_LIMIT = 32000.0f, TEXEL_LIMIT = FIXED_LIMIT / 2;

struct AttributesType {
    float value[CH_COUNT];
};

AttributesType AttributesOf(const HostD3DTLVertexType& vertex, const HostFillStateType& state)
{
    AttributesType a;
    float alpha = (float)(vertex.colour >> 24);
    for (int i = 0; i < 4; i++) {
        int shift = i == CH_ALPHA ? 24 : 16 - 8 * i;
        a.value[i] = (float)((vertex.colour >> shift) & 0xFF);
        a.value[CH_SRED + i] = (float)((vertex.specular >> shift) & 0xFF);
        // Blended colours go premultiplied by their alpha.
        if (state.alphaBlend && i != CH_ALPHA)
            a.value[i] = a.value[i] * alpha / 255.0f;
    }
    const HostFillTextureType* texture = state.texture;
    a.value[CH_U] = texture ? vertex.tu * (float)texture->width : 0.0f;
    a.value[CH_V] = texture ? vertex.tv * (float)texture->height : 0.0f;
    return a;
}

// Within low..high, and low for a value that is not a number.
float Limit(float value, float low, float high)
{
    return value > low ? (value < high ? value : high) : low;
}

i32 ToFixed(float value)
{
    return (i32)(Limit(value, -FIXED_LIMIT, FIXED_LIMIT) * FIXED_ONE);
}

// The attributes of one pixel: diffuse red, green, blue and alpha, and
// specular red, green, blue and fog, each 8.8 in a 16-bit lane of a word,
// so that a step adds to all four lanes at once (a lane's step is signed:
// the carries between lanes cancel while every lane stays within 0..255);
// texel coordinates 16.16.
struct PixelAttributesType {
    u64 diffuse, extra;
    i32 u, v;
};

inline i32 LaneOf(u64 lanes, int lane)
{
    return (i32)((lanes >> (16 * lane + 8)) & 0xFF);
}

// Four colour values from `first` within 0..255, rounded to the nearest 8.8.
u64 PackLanes(const float* first)
{
    u64 lanes = 0;
    for (int k = 0; k < 4; k++)
        lanes |= (u64)(u16)(Limit(first[k], 0.0f, 255.99f) * 256.0f + 0.5f) << (16 * k);
    return lanes;
}

// Four signed steps, cut towards zero so that no lane passes its span's end.
u64 PackSteps(const float* step)
{
    u64 lanes = 0;
    for (int k = 0; k < 4; k++)
        lanes += (u64)(i64)(i32)(step[k] * 256.0f) << (16 * k);
    return lanes;
}

// The attributes of a point and their steps from the values there and one pixel on.
void PackAttributes(const float* first, const float* perPixel, PixelAttributesType* at, PixelAttributesType* step)
{
    *at = {PackLanes(first), PackLanes(first + CH_SRED), ToFixed(first[CH_U]), ToFixed(first[CH_V])};
    *step = {PackSteps(perPixel), PackSteps(perPixel + CH_SRED), ToFixed(perPixel[CH_U]), ToFixed(perPixel[CH_V])};
}

// a * b / 255, rounded, for a and b within 0..255.
inline i32 Scale255(i32 a, i32 b)
{
    return ((a * b + 128) * 257) >> 16;
}

inline i32 Expand5(u32 v)
{
    return (i32)((v << 3) | (v >> 2));
}

inline i32 Expand6(u32 v)
{
    return (i32)((v << 2) | (v >> 4));
}

struct RgbType {
    i32 red, green, blue;
};

inline RgbType Decode(u16 pixel, u8 rgb555)
{
    if (rgb555)
        return {Expand5((pixel >> 10) & 31), Expand5((pixel >> 5) & 31), Expand5(pixel & 31)};
    return {Expand5(pixel >> 11), Expand6((pixel >> 5) & 63), Expand5(pixel & 31)};
}

inline u16 Encode(i32 red, i32 green, i32 blue, u8 rgb555)
{
    if (rgb555)
        return (u16)(((red >> 3) << 10) | ((green >> 3) << 5) | (blue >> 3));
    return (u16)(((red >> 3) << 11) | ((green >> 2) << 5) | (blue >> 3));
}

inline i32 Address(i32 index, i32 size, u8 wrap)
{
    if (!wrap)
        return std::clamp(index, 0, size - 1);
    if ((size & (size - 1)) == 0)
        return index & (size - 1);
    i32 r = index % size;
    return r < 0 ? r + size : r;
}

inline u16 TexelAt(const HostFillTextureType& texture, i32 x, i32 y)
{
    u16 texel;
    std::memcpy(&texel, texture.texels + (std::size_t)y * (std::size_t)texture.pitch + (std::size_t)x * 2, 2);
    return texel;
}

// 1 where the texel shows, 0 where its alpha bit is clear or it is the key.
inline u32 TexelShows(const HostFillTextureType& texture, u16 texel)
{
    if (texture.keyed)
        return texel != texture.key;
    return texture.hasAlpha ? texel >> 15 : 1;
}

// A sampled colour, premultiplied by its alpha (0..255) when the texels' cover counts.
struct TexelType {
    i32 red, green, blue, alpha;
};

// A texel's red, green, blue and alpha (0..255) in the four 16-bit lanes of
// a word, all 0 where it does not show (with COVER), so that lanes of
// premultiplied colour can be mixed with one multiplication each.
// The lanes of a texel are the sum of those of its two bytes: each
// channel's expansion to 8 bits splits exactly between them.
struct LaneTablesType {
    u64 low[2][256], high[2][256]; // by layout: 5:6:5, 5:5:5
    static u64 LanesOf(RgbType rgb, u64 alpha)
    {
        return (u64)rgb.red | (u64)rgb.green << 16 | (u64)rgb.blue << 32 | alpha << 48;
    }
    LaneTablesType()
    {
        for (u8 layout = 0; layout < 2; layout++)
            for (u32 b = 0; b < 256; b++) {
                low[layout][b] = LanesOf(Decode((u16)b, layout), 0);
                high[layout][b] = LanesOf(Decode((u16)(b << 8), layout), 255);
            }
    }
};
const LaneTablesType laneTables;

template <bool COVER>
inline u64 Lanes(const HostFillTextureType& texture, u16 texel)
{
    u64 lanes = laneTables.low[texture.rgb555][texel & 0xFF] + laneTables.high[texture.rgb555][texel >> 8];
    return COVER ? lanes & (0 - (u64)TexelShows(texture, texel)) : lanes;
}

// Each lane from a towards b by fraction / 256.
inline u64 MixLanes(u64 a, u64 b, u32 fraction)
{
    return ((a * (256 - fraction) + b * fraction) >> 8) & 0x00FF00FF00FF00FFull;
}

// A pixel's colour lanes (its alpha lane 255).
inline u64 PixelLanes(u16 pixel, u8 rgb555)
{
    return laneTables.low[rgb555][pixel & 0xFF] + laneTables.high[rgb555][pixel >> 8];
}

// The same lanes as a vector of four, for products lane by lane.
typedef u16 LaneVectorType __attribute__((vector_size(8)));

inline LaneVectorType VectorOf(u64 lanes)
{
    LaneVectorType vector;
    std::memcpy(&vector, &lanes, sizeof(vector));
    return vector;
}

// Each lane of products of two values within 0..255, divided by 255.
inline LaneVectorType Div255(LaneVectorType products)
{
    return (products + (products >> 8) + 1) >> 8;
}

inline TexelType TexelOfLanes(u64 lanes)
{
    return {(i32)(lanes & 0xFF), (i32)((lanes >> 16) & 0xFF), (i32)((lanes >> 32) & 0xFF), (i32)(lanes >> 48)};
}

template <bool COVER>
inline u64 SampleNearest(const HostFillTextureType& texture, u8 wrap, i32 u, i32 v)
{
    u16 texel = TexelAt(texture, Address(u >> 16, texture.width, wrap), Address(v >> 16, texture.height, wrap));
    return Lanes<COVER>(texture, texel);
}

// The four texels round the sample; with COVER only those that show
// count, which premultiplies the colour by the alpha.
template <bool COVER>
inline u64 SampleBilinear(const HostFillTextureType& texture, u8 wrap, i32 u, i32 v)
{
    u -= 32768;
    v -= 32768;
    u32 fu = (u32)(u >> 8) & 255, fv = (u32)(v >> 8) & 255;
    i32 x = u >> 16, y = v >> 16;
    u16 texels[4];
    if ((u32)x < (u32)(texture.width - 1) && (u32)y < (u32)(texture.height - 1)) {
        // Inside the texture: the four texels are two pairs side by side.
        const u8* at = texture.texels + (size_t)y * (size_t)texture.pitch + (size_t)x * 2;
        std::memcpy(&texels[0], at, 4);
        std::memcpy(&texels[2], at + texture.pitch, 4);
    } else {
        i32 x0 = Address(x, texture.width, wrap), x1 = Address(x + 1, texture.width, wrap);
        i32 y0 = Address(y, texture.height, wrap), y1 = Address(y + 1, texture.height, wrap);
        texels[0] = TexelAt(texture, x0, y0);
        texels[1] = TexelAt(texture, x1, y0);
        texels[2] = TexelAt(texture, x0, y1);
        texels[3] = TexelAt(texture, x1, y1);
    }
    u64 top = MixLanes(Lanes<COVER>(texture, texels[0]), Lanes<COVER>(texture, texels[1]), fu);
    u64 bottom = MixLanes(Lanes<COVER>(texture, texels[2]), Lanes<COVER>(texture, texels[3]), fu);
    return MixLanes(top, bottom, fv);
}

// 65536 x 255 / alpha: undoes the premultiplication of a keyed sample.
struct UnpremultiplyTableType {
    u32 factor[256];
    UnpremultiplyTableType()
    {
        factor[0] = 0;
        for (u32 a = 1; a < 256; a++)
            factor[a] = 65536u * 255u / a;
    }
};
const UnpremultiplyTableType unpremultiply;

// Adds the specular colour and mixes in the fog; the colour is scaled by
// `alpha` (premultiplied) and so are the specular and fog it gets.
inline void LightAndFog(const HostFillStateType& state, const PixelAttributesType& at, i32 alpha, i32& red, i32& green,
                        i32& blue)
{
    if (state.specular) {
        red += Scale255(LaneOf(at.extra, 0), alpha);
        green += Scale255(LaneOf(at.extra, 1), alpha);
        blue += Scale255(LaneOf(at.extra, 2), alpha);
    }
    i32 fog = LaneOf(at.extra, 3);
    if (state.fog && fog < 255) {
        i32 fogShare = Scale255(alpha, 255 - fog);
        red = Scale255(std::min(red, 255), fog) + Scale255(state.fogRed, fogShare);
        green = Scale255(std::min(green, 255), fog) + Scale255(state.fogGreen, fogShare);
        blue = Scale255(std::min(blue, 255), fog) + Scale255(state.fogBlue, fogShare);
    }
}

// Shades one pixel from its attributes (16.16) and writes it. Blending
// works on premultiplied colours, so no sample needs dividing.
template <bool TEXTURED, bool BILINEAR, bool BLEND>
inline void ShadePixel(const HostFillStateType& state, const PixelAttributesType& at, u16* pixel, u8 rgb555)
{
    LaneVectorType colour = VectorOf(at.diffuse) >> 8; // red, green, blue, alpha
    if constexpr (TEXTURED) {
        const HostFillTextureType& texture = *state.texture;
        bool keyed = state.colourKey && texture.keyed;
        bool cover = BLEND || keyed;
        u64 texel = BILINEAR ? (cover ? SampleBilinear<true>(texture, state.wrap, at.u, at.v)
                                      : SampleBilinear<false>(texture, state.wrap, at.u, at.v))
                             : (cover ? SampleNearest<true>(texture, state.wrap, at.u, at.v)
                                      : SampleNearest<false>(texture, state.wrap, at.u, at.v));
        if (keyed) {
            TexelType t = TexelOfLanes(texel);
            if (t.alpha < 128)
                return;
            u64 factor = unpremultiply.factor[t.alpha];
            texel = ((u64)t.red * factor >> 16) | ((u64)t.green * factor >> 16) << 16 |
                    ((u64)t.blue * factor >> 16) << 32 | (u64)255 << 48;
        }
        colour = Div255(VectorOf(texel) * colour);
    }
    // Without branches on the alpha, which changes from texel to texel: an
    // alpha of 0 gives back the pixel as it was.
    u16 alpha = BLEND ? colour[3] : 255;
    if (state.specular || state.fog) {
        i32 red = colour[0], green = colour[1], blue = colour[2];
        LightAndFog(state, at, alpha, red, green, blue);
        colour[0] = (u16)std::min(red, 255);
        colour[1] = (u16)std::min(green, 255);
        colour[2] = (u16)std::min(blue, 255);
    }
    if constexpr (BLEND)
        colour += Div255(VectorOf(PixelLanes(*pixel, rgb555)) * (u16)(255 - alpha));
    *pixel = Encode(std::min<i32>(colour[0], 255), std::min<i32>(colour[1], 255), std::min<i32>(colour[2], 255),
                    rgb555);
}

template <bool TEXTURED, bool BILINEAR, bool BLEND>
void FillSpan(const HostFillStateType& state, PixelAttributesType at, PixelAttributesType step, u16* pixel, i32 count,
              u8 rgb555)
{
    HostFillStateType shading = state; // a copy nothing else can point at
    for (i32 n = 0; n < count; n++, pixel++) {
        ShadePixel<TEXTURED, BILINEAR, BLEND>(shading, at, pixel, rgb555);
        at.diffuse += step.diffuse;
        at.extra += step.extra;
        // Coordinates far outside the texture wrap round rather than overflow.
        at.u = (i32)((u32)at.u + (u32)step.u);
        at.v = (i32)((u32)at.v + (u32)step.v);
    }
}

typedef void (*SpanFillerType)(const HostFillStateType&, PixelAttributesType, PixelAttributesType, u16*, i32, u8);

template <bool BLEND>
SpanFillerType ChooseSpanFillerOf(const HostFillStateType& state)
{
    if (!state.texture)
        return FillSpan<false, false, BLEND>;
    return state.bilinear ? FillSpan<true, true, BLEND> : FillSpan<true, false, BLEND>;
}

SpanFillerType ChooseSpanFiller(const HostFillStateType& state)
{
    return state.alphaBlend ? ChooseSpanFillerOf<true>(state) : ChooseSpanFillerOf<false>(state);
}

bool ClipIsEmpty(const HostFillTargetType& target)
{
    return target.left >= target.right || target.top >= target.bottom;
}

bool IsFinite(const HostD3DTLVertexType& v)
{
    return std::isfinite(v.sx) && std::isfinite(v.sy) && std::isfinite(v.tu) && std::isfinite(v.tv);
}

// An attribute plane: its value at a point and its change along x and y.
struct PlaneType {
    float originX, originY;
    AttributesType origin, perX, perY;
    float At(int channel, float x, float y) const
    {
        return origin.value[channel] + perX.value[channel] * (x - originX) + perY.value[channel] * (y - originY);
    }
};

// Attribute values at the two ends of a span, colours kept within 0..255.
void SpanStartAndStep(const PlaneType& plane, float x0, float x1, float y, PixelAttributesType* at,
                      PixelAttributesType* step)
{
    float length = x1 - x0, perPixel = length > 0.0f ? 1.0f / length : 0.0f;
    float first[CH_COUNT], change[CH_COUNT];
    for (int i = 0; i < CH_COUNT; i++) {
        first[i] = plane.At(i, x0, y);
        float last = first[i] + plane.perX.value[i] * length;
        // Colours within 0..255, texel coordinates where a span's steps cannot overflow.
        float low = i < COLOUR_CHANNELS ? 0.0f : -TEXEL_LIMIT, high = i < COLOUR_CHANNELS ? 255.0f : TEXEL_LIMIT;
        first[i] = Limit(first[i], low, high);
        last = Limit(last, low, high);
        change[i] = (last - first[i]) * perPixel;
    }
    PackAttributes(first, change, at, step);
}

float EdgeX(const HostD3DTLVertexType& from, const HostD3DTLVertexType& to, float y)
{
    return from.sx + (y - from.sy) * (to.sx - from.sx) / (to.sy - from.sy);
}

// The state without the specular colour or fog that no vertex has.
HostFillStateType WithoutUnusedTerms(const HostFillStateType& state, const HostD3DTLVertexType& a,
                                     const HostD3DTLVertexType& b, const HostD3DTLVertexType& c)
{
    HostFillStateType shading = state;
    shading.specular = state.specular && ((a.specular | b.specular | c.specular) & 0xFFFFFF) != 0;
    shading.fog = state.fog && (a.specular & b.specular & c.specular) >> 24 != 0xFF;
    return shading;
}

} // namespace

void HostFillTriangle(const HostFillTargetType& target, const HostFillStateType& state, const HostD3DTLVertexType& a,
                      const HostD3DTLVertexType& b, const HostD3DTLVertexType& c)
{
    if (ClipIsEmpty(target) || !IsFinite(a) || !IsFinite(b) || !IsFinite(c))
        return;
    float e1x = b.sx - a.sx, e1y = b.sy - a.sy, e2x = c.sx - a.sx, e2y = c.sy - a.sy;
    float area = e1x * e2y - e2x * e1y;
    if (area == 0.0f || !std::isfinite(area))
        return;
    HostFillStateType shading = WithoutUnusedTerms(state, a, b, c);
    PlaneType plane = {a.sx, a.sy, AttributesOf(a, shading), {}, {}};
    AttributesType atB = AttributesOf(b, shading), atC = AttributesOf(c, shading);
    for (int i = 0; i < CH_COUNT; i++) {
        float d1 = atB.value[i] - plane.origin.value[i], d2 = atC.value[i] - plane.origin.value[i];
        plane.perX.value[i] = (d1 * e2y - d2 * e1y) / area;
        plane.perY.value[i] = (d2 * e1x - d1 * e2x) / area;
    }
    const HostD3DTLVertexType* v[3] = {&a, &b, &c};
    std::sort(v, v + 3, [](const HostD3DTLVertexType* p, const HostD3DTLVertexType* q) { return p->sy < q->sy; });
    const HostD3DTLVertexType &top = *v[0], &middle = *v[1], &bottom = *v[2];
    float firstRow = Limit(std::ceil(top.sy), (float)target.top, (float)target.bottom);
    float endRow = Limit(std::ceil(bottom.sy), (float)target.top, (float)target.bottom);
    SpanFillerType fill = ChooseSpanFiller(shading);
    PixelAttributesType at, step;
    for (i32 y = (i32)firstRow; y < (i32)endRow; y++) {
        float fy = (float)y;
        float longX = EdgeX(top, bottom, fy);
        float shortX = fy < middle.sy ? EdgeX(top, middle, fy) : EdgeX(middle, bottom, fy);
        float left = Limit(std::ceil(std::min(longX, shortX)), (float)target.left, (float)target.right);
        float right = Limit(std::ceil(std::max(longX, shortX)), (float)target.left, (float)target.right);
        if (!(left < right))
            continue;
        SpanStartAndStep(plane, left, right - 1.0f, fy, &at, &step);
        u16* row = (u16*)(target.pixels + (std::size_t)y * (std::size_t)target.pitch);
        fill(shading, at, step, row + (i32)left, (i32)right - (i32)left, target.rgb555);
    }
}

void HostFillLine(const HostFillTargetType& target, const HostFillStateType& state, const HostD3DTLVertexType& a,
                  const HostD3DTLVertexType& b)
{
    if (ClipIsEmpty(target) || !IsFinite(a) || !IsFinite(b))
        return;
    double dx = (double)b.sx - a.sx, dy = (double)b.sy - a.sy;
    double steps = std::ceil(std::max(std::fabs(dx), std::fabs(dy)));
    // Only the stretch of the line within a pixel of the clip rectangle is walked.
    double t0 = 0.0, t1 = 1.0;
    auto limit = [&](double p, double q) {
        if (p == 0.0)
            return q >= 0.0;
        double t = q / p;
        if (p < 0.0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        return t0 <= t1;
    };
    if (!limit(-dx, a.sx - (target.left - 1.0)) || !limit(dx, target.right - a.sx) ||
        !limit(-dy, a.sy - (target.top - 1.0)) || !limit(dy, target.bottom - a.sy))
        return;
    AttributesType from = AttributesOf(a, state), to = AttributesOf(b, state);
    auto fill = ChooseSpanFiller(state);
    const float none[CH_COUNT] = {};
    float values[CH_COUNT];
    PixelAttributesType at, step;
    // One point a pixel along the stretch, however far apart the ends are.
    i64 count = (i64)std::min(std::ceil((t1 - t0) * steps), (double)LINE_POINT_LIMIT);
    for (i64 k = 0; k <= count; k++) {
        double t = count > 0 ? t0 + (t1 - t0) * (double)k / (double)count : t0;
        i32 x = (i32)std::lround(a.sx + dx * t), y = (i32)std::lround(a.sy + dy * t);
        if (x < target.left || x >= target.right || y < target.top || y >= target.bottom)
            continue;
        for (int k = 0; k < CH_COUNT; k++)
            values[k] = from.value[k] + (float)t * (to.value[k] - from.value[k]);
        PackAttributes(values, none, &at, &step);
        u16* pixel = (u16*)(target.pixels + (std::size_t)y * (std::size_t)target.pitch) + x;
        fill(state, at, step, pixel, 1, target.rgb555);
    }
}
