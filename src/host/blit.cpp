// Blits of the host display: colour fills and stretched, keyed, turned and
// blended copies.
#include "host/display.h"

#include "host/display_state.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

// Reads a pixel as a raw number, low byte first. At 4 bits the even pixel is the high half of the
// byte: 0xA3 holds 0xA at x = 0 and 0x3 at x = 1.
static u32 PixelAt(const u8* row, i32 x, i32 bpp)
{
    switch (bpp) {
    case 4:
        return (x & 1) ? row[x / 2] & 0x0F : row[x / 2] >> 4;
    case 8:
        return row[x];
    case 16:
        return (u32)row[2 * x] | ((u32)row[2 * x + 1] << 8);
    case 24:
        return (u32)row[3 * x] | ((u32)row[3 * x + 1] << 8) | ((u32)row[3 * x + 2] << 16);
    default:
        return (u32)row[4 * x] | ((u32)row[4 * x + 1] << 8) | ((u32)row[4 * x + 2] << 16) | ((u32)row[4 * x + 3] << 24);
    }
}

static void PutPixel(u8* row, i32 x, i32 bpp, u32 value)
{
    switch (bpp) {
    case 4:
        // Two pixels share the byte, so the other half is kept.
        row[x / 2] = (x & 1) ? (u8)((row[x / 2] & 0xF0) | (value & 0x0F)) : (u8)((row[x / 2] & 0x0F) | (value << 4));
        break;
    case 8:
        row[x] = (u8)value;
        break;
    default:
        // Low byte first, to match PixelAt: at 16 bits, 0x1234 at x = 1 puts 0x34 in byte 2 and
        // 0x12 in byte 3.
        for (i32 i = 0; i < bpp / 8; i++)
            row[x * (bpp / 8) + i] = (u8)(value >> (8 * i));
        break;
    }
}

static u8* RowOf(const HostSurfaceType* surface, i32 y)
{
    // Both factors are widened before the multiplication, so a large surface does not overflow 32
    // bits.
    return surface->pixels + (std::size_t)y * (std::size_t)surface->pitch;
}

static bool IsInside(const HostRectType& rect, i32 width, i32 height)
{
    // Right and bottom are exclusive, so a right edge of 640 still fits a surface 640 wide.
    return rect.left >= 0 && rect.top >= 0 && rect.right <= width && rect.bottom <= height;
}

// Reversed rectangles count as empty too, which is what Intersect yields for two that do not meet.
static bool IsEmpty(const HostRectType& rect)
{
    return rect.left >= rect.right || rect.top >= rect.bottom;
}

// Rectangles apart give a reversed result: columns 0 to 10 and 20 to 30 give left 20 and right 10.
// Test the result with IsEmpty before using its size.
static HostRectType Intersect(HostRectType a, const HostRectType& b)
{
    a.left = std::max(a.left, b.left);
    a.top = std::max(a.top, b.top);
    a.right = std::min(a.right, b.right);
    a.bottom = std::min(a.bottom, b.bottom);
    return a;
}

// What a blit may draw on: the surface, within an attached clip list.
static HostRectType DrawableArea(const HostSurfaceType* dest)
{
    HostRectType whole = {0, 0, dest->width, dest->height};
    // A clipper without a list limits drawing to the surface alone.
    if (dest->clipper && dest->clipper->hasList)
        return Intersect(whole, dest->clipper->bounds);
    return whole;
}

// The part of the destination that is drawn: clipped by an attached
// clipper, else the whole rectangle, which must then lie on the surface.
static i32 ClipDestination(const HostSurfaceType* dest, const HostRectType& rect, HostRectType* clipped)
{
    if (!dest->clipper) {
        if (!IsInside(rect, dest->width, dest->height))
            return HDDERR_INVALIDRECT;
        *clipped = rect;
        return HDD_OK;
    }
    *clipped = Intersect(rect, DrawableArea(dest));
    return HDD_OK;
}

// Nothing is checked here, so the rectangle must already lie on the surface; ClipDestination sees
// to that.
static void FillRect(HostSurfaceType* dest, const HostRectType& rect, u32 colour)
{
    for (i32 y = rect.top; y < rect.bottom; y++) {
        u8* row = RowOf(dest, y);
        if (dest->bpp == 16) {
            u16* words = reinterpret_cast<u16*>(row);
            std::fill(words + rect.left, words + rect.right, (u16)colour);
        } else if (dest->bpp == 8) {
            std::fill(row + rect.left, row + rect.right, (u8)colour);
        } else {
            for (i32 x = rect.left; x < rect.right; x++)
                PutPixel(row, x, dest->bpp, colour);
        }
    }
}

// Rotation and blending asked of a copy.
struct EffectsType {
    int rotated;
    double cosine, sine; // of the angle
    int blended;
    i32 alpha; // 0 to 255
};

struct CopyType {
    const u8* pixels; // the source rectangle's rows, from its top
    i32 pitch;
    i32 bpp;
    HostRectType from; // columns of the source rectangle; rows counted from 0
    HostRectType to;   // the whole destination rectangle, before clipping
    const HostColourKeyType* key;
    EffectsType effects;
};

static bool IsKeyed(const CopyType& copy, u32 value)
{
    return copy.key && value >= copy.key->low && value <= copy.key->high;
}

static u32 BlendChannel(u32 source, u32 dest, u32 mask, int shift, i32 alpha)
{
    u32 s = (source & mask) >> shift, d = (dest & mask) >> shift;
    // Adding 127 rounds to the nearest value. With alpha 128, a source of 31 over 0 gives (3968 +
    // 127) / 255 = 16. Alpha 255 gives exactly the source and alpha 0 exactly the destination.
    return ((s * (u32)alpha + d * (u32)(255 - alpha) + 127) / 255) << shift;
}

// Each channel of the 16-bit layout weighted by alpha against the one under it.
static u16 Blend16(u16 source, u16 dest, i32 alpha, int rgb555)
{
    // Red and green sit differently in the 5-5-5 and 5-6-5 layouts; blue is the low five bits in
    // both.
    u32 red = rgb555 ? BlendChannel(source, dest, 0x7C00, 10, alpha) : BlendChannel(source, dest, 0xF800, 11, alpha);
    u32 green = rgb555 ? BlendChannel(source, dest, 0x03E0, 5, alpha) : BlendChannel(source, dest, 0x07E0, 5, alpha);
    return (u16)(red | green | BlendChannel(source, dest, 0x001F, 0, alpha));
}

static void Store(HostSurfaceType* dest, u8* row, i32 x, u32 value, const EffectsType& effects)
{
    // The casts to 16 bits lose nothing, because ReadBlend refuses blending on any other depth and
    // CopyFrom requires both depths to be equal.
    if (effects.blended)
        value = Blend16((u16)value, (u16)PixelAt(row, x, 16), effects.alpha, dest->rgb555);
    PutPixel(row, x, dest->bpp, value);
}

// Nearest-pixel stretch: the source column of a destination column and
// the source row, counted from the rectangle's top, of a destination row.
static i32 SourceColumn(const CopyType& copy, i32 x)
{
    // 64 bits keep the product from overflowing, and the width is not zero because HostBlt refuses
    // empty rectangles. With source columns 10 to 14 stretched over destination columns 100 to
    // 108, column 105 reads 10 + 5 * 4 / 8 = 12.
    i64 sourceWidth = copy.from.right - copy.from.left, destWidth = (i64)copy.to.right - copy.to.left;
    return copy.from.left + (i32)((x - copy.to.left) * sourceWidth / destWidth);
}

// Unlike SourceColumn this adds no offset, since copy.pixels already starts at the top row of the
// source rectangle.
static i32 SourceRow(const CopyType& copy, i32 y)
{
    i64 sourceHeight = copy.from.bottom - copy.from.top, destHeight = (i64)copy.to.bottom - copy.to.top;
    return (i32)((y - copy.to.top) * sourceHeight / destHeight);
}

static const u8* SourceRowAt(const CopyType& copy, i32 row)
{
    return copy.pixels + (std::size_t)row * (std::size_t)copy.pitch;
}

static u16 Load16(const u8* at)
{
    u16 value;
    // Copied bytewise, so the address need not be aligned for a u16.
    std::memcpy(&value, at, 2);
    return value;
}

// The pixels of the row past the key.
static void KeepRow16(u8* to, const u8* from, std::size_t bytes, const HostColourKeyType& key)
{
    for (std::size_t i = 0; i < bytes; i += 2) {
        u16 value = Load16(from + i);
        // Both ends of the key range are included. A keyed pixel gets the destination's own value
        // written back, so it does not change.
        u16 kept = value < key.low || value > key.high ? value : Load16(to + i);
        std::memcpy(to + i, &kept, 2);
    }
}

static void CopyRow16(u8* to, const u8* from, std::size_t bytes, const HostColourKeyType* key)
{
    // Without a key the row may overlap its own source, which memmove allows. Keyed copies within
    // one surface come here with staged source rows instead.
    if (key)
        KeepRow16(to, from, bytes, *key);
    else
        std::memmove(to, from, bytes);
}

// A 16-bit copy of the same size. Rows that move down within one surface
// go from the bottom up.
static void CopyRect16(HostSurfaceType* dest, const HostRectType& clipped, const CopyType& copy, bool bottomUp)
{
    // Turns a destination column into its source column, also when the left side was clipped: from
    // 10 to 100 the shift is -90, so a clipped left of 105 starts reading at 15.
    i32 shiftX = copy.from.left - copy.to.left;
    std::size_t bytes = 2 * (std::size_t)(clipped.right - clipped.left);
    for (i32 i = 0; i < clipped.bottom - clipped.top; i++) {
        // Moving rows down by one from the top would overwrite row 1 with row 0 before row 1 had
        // been read.
        i32 y = bottomUp ? clipped.bottom - 1 - i : clipped.top + i;
        const u8* source = SourceRowAt(copy, y - copy.to.top) + 2 * (std::size_t)(clipped.left + shiftX);
        CopyRow16(RowOf(dest, y) + 2 * (std::size_t)clipped.left, source, bytes, copy.key);
    }
}

// Bytes of a destination row whose source pixels follow one another.
struct ColumnRunType {
    // Offsets and length are in bytes, two to a pixel, counted from the start of the destination
    // and source rows.
    std::size_t to, from, bytes;
};

static std::vector<ColumnRunType> ColumnRuns(const HostRectType& clipped, const CopyType& copy)
{
    std::vector<ColumnRunType> runs;
    for (i32 x = clipped.left; x < clipped.right; x++) {
        std::size_t to = 2 * (std::size_t)x, from = 2 * (std::size_t)SourceColumn(copy, x);
        // A pixel joins the run only if it follows on in both rows. Two source pixels stretched
        // over four read 0, 0, 1, 1, which makes runs of one, two and one pixels.
        if (!runs.empty() && runs.back().to + runs.back().bytes == to && runs.back().from + runs.back().bytes == from)
            runs.back().bytes += 2;
        else
            runs.push_back({to, from, 2});
    }
    return runs;
}

// A 16-bit stretch, row by row in runs of source pixels that follow one another.
static void StretchRect16(HostSurfaceType* dest, const HostRectType& clipped, const CopyType& copy)
{
    // The columns map the same way in every row, so the runs are worked out once for the whole
    // copy.
    std::vector<ColumnRunType> runs = ColumnRuns(clipped, copy);
    for (i32 y = clipped.top; y < clipped.bottom; y++) {
        const u8* source = SourceRowAt(copy, SourceRow(copy, y));
        u8* row = RowOf(dest, y);
        for (const ColumnRunType& run : runs)
            CopyRow16(row + run.to, source + run.from, run.bytes, copy.key);
    }
}

// Fast 16-bit copies may be turned off, so that tests can hold them to the general one.
static int plainCopies = 1;

// When off, IsPlain16 fails for every copy, so 16-bit copies go through CopyRect, and those within
// one surface read staged rows.
void HostSetPlainBlitCopies(int on)
{
    plainCopies = on != 0;
}

static bool IsPlain16(const HostSurfaceType* dest, const CopyType& copy)
{
    // A colour key does not rule out the fast path, as CopyRow16 handles it.
    return plainCopies && copy.bpp == 16 && dest->bpp == 16 && !copy.effects.blended && !copy.effects.rotated;
}

static bool IsSameSize(const CopyType& copy)
{
    return copy.from.right - copy.from.left == copy.to.right - copy.to.left &&
           copy.from.bottom - copy.from.top == copy.to.bottom - copy.to.top;
}

// Nearest-pixel stretch of the source rectangle over the destination one, pixel by pixel.
static void CopyRect(HostSurfaceType* dest, const HostRectType& clipped, const CopyType& copy)
{
    for (i32 y = clipped.top; y < clipped.bottom; y++) {
        const u8* source = SourceRowAt(copy, SourceRow(copy, y));
        u8* row = RowOf(dest, y);
        for (i32 x = clipped.left; x < clipped.right; x++) {
            u32 value = PixelAt(source, SourceColumn(copy, x), copy.bpp);
            // The key is compared with the raw source value, before any blending.
            if (!IsKeyed(copy, value))
                Store(dest, row, x, value, copy.effects);
        }
    }
}

static i32 ToI32(double value)
{
    // Converting a double outside the range of i32 is undefined, so the value is clamped first.
    return (i32)std::clamp(value, -2147483648.0, 2147483647.0);
}

// The pixels that the destination rectangle covers once turned about its centre.
static HostRectType RotatedBounds(const HostRectType& rect, const EffectsType& effects)
{
    double halfWidth = ((double)rect.right - rect.left) / 2, halfHeight = ((double)rect.bottom - rect.top) / 2;
    double centreX = rect.left + halfWidth, centreY = rect.top + halfHeight;
    // Each half side adds its share along the axis. A 100 by 20 rectangle turned by 90 degrees
    // reaches 50 * 0 + 10 * 1 = 10 sideways and 50 up and down.
    double reachX = std::fabs(halfWidth * effects.cosine) + std::fabs(halfHeight * effects.sine);
    double reachY = std::fabs(halfWidth * effects.sine) + std::fabs(halfHeight * effects.cosine);
    return {ToI32(std::floor(centreX - reachX)), ToI32(std::floor(centreY - reachY)),
            ToI32(std::ceil(centreX + reachX)), ToI32(std::ceil(centreY + reachY))};
}

// Each destination pixel's centre is turned back onto the unturned
// rectangle, and from there onto the source like an unturned stretch.
static void CopyRotated(HostSurfaceType* dest, const HostRectType& area, const CopyType& copy)
{
    double destWidth = (double)copy.to.right - copy.to.left, destHeight = (double)copy.to.bottom - copy.to.top;
    double centreX = copy.to.left + destWidth / 2, centreY = copy.to.top + destHeight / 2;
    double stepX = (copy.from.right - copy.from.left) / destWidth,
           stepY = (copy.from.bottom - copy.from.top) / destHeight;
    double cosine = copy.effects.cosine, sine = copy.effects.sine;
    for (i32 y = area.top; y < area.bottom; y++) {
        u8* row = RowOf(dest, y);
        // The added half takes the pixel's centre, not its corner, so the turn is even about the
        // rectangle's centre.
        double dy = y + 0.5 - centreY;
        for (i32 x = area.left; x < area.right; x++) {
            double dx = x + 0.5 - centreX;
            // At 90 degrees u is destWidth / 2 - dy, so pixels above the centre read the right
            // side of the source: the picture turns anticlockwise.
            double u = dx * cosine - dy * sine + destWidth / 2, v = dx * sine + dy * cosine + destHeight / 2;
            // The area is the bounding box of the turned rectangle, so its corners can fall
            // outside the picture; those pixels stay as they were.
            if (u < 0 || v < 0 || u >= destWidth || v >= destHeight)
                continue;
            // Rounding can bring u * stepX up to the full source width when u is just below
            // destWidth, so the column is held to the last one.
            i32 sx = copy.from.left + std::min((i32)(u * stepX), copy.from.right - copy.from.left - 1);
            i32 sy = std::min((i32)(v * stepY), copy.from.bottom - copy.from.top - 1);
            u32 value = PixelAt(SourceRowAt(copy, sy), sx, copy.bpp);
            if (!IsKeyed(copy, value))
                Store(dest, row, x, value, copy.effects);
        }
    }
}

// Right angles turn exactly.
static void SetAngle(i32 hundredths, EffectsType* effects)
{
    // The remainder keeps the sign, so negative angles are moved up by a full turn: -9000 becomes
    // 27000, the fourth entry, with cosine 0 and sine -1.
    i32 angle = hundredths % 36000;
    if (angle < 0)
        angle += 36000;
    static const double rightAngles[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    // The library's cosine of a right angle is not exactly 0, and the small remainder could widen
    // the bounds or shift pixels by one.
    if (angle % 9000 == 0) {
        effects->cosine = rightAngles[angle / 9000][0];
        effects->sine = rightAngles[angle / 9000][1];
        return;
    }
    double radians = angle * 3.14159265358979323846 / 18000;
    effects->cosine = std::cos(radians);
    effects->sine = std::sin(radians);
}

constexpr u32 ALPHA_FLAGS = HDDBLT_ALPHADEST | HDDBLT_ALPHADESTCONSTOVERRIDE | HDDBLT_ALPHASRC |
                            HDDBLT_ALPHASRCCONSTOVERRIDE;

static i32 ReadBlend(const HostSurfaceType* dest, u32 flags, const HostBltFxType* fx, EffectsType* effects)
{
    // Of the alpha flags, only a constant source alpha is carried out; a request without it is
    // refused, not drawn unblended.
    if (!(flags & HDDBLT_ALPHASRCCONSTOVERRIDE))
        return HDDERR_UNSUPPORTED;
    if (!fx || fx->alphaSrcConst < 0 || fx->alphaSrcConst > 255)
        return HDDERR_INVALIDPARAMS;
    // A constant destination alpha is accepted only when it is 0, and blending only on 16-bit
    // surfaces.
    if (dest->bpp != 16 || ((flags & HDDBLT_ALPHADESTCONSTOVERRIDE) && fx->alphaDestConst != 0))
        return HDDERR_UNSUPPORTED;
    effects->blended = 1;
    effects->alpha = fx->alphaSrcConst;
    return HDD_OK;
}

// Blending and turning can be asked for together. With neither flag the copy keeps the angle of 0
// set here, and fx may be null.
static i32 ReadEffects(const HostSurfaceType* dest, u32 flags, const HostBltFxType* fx, EffectsType* effects)
{
    *effects = EffectsType{0, 1, 0, 0, 0};
    if (flags & ALPHA_FLAGS) {
        i32 result = ReadBlend(dest, flags, fx, effects);
        if (result != HDD_OK)
            return result;
    }
    if (flags & HDDBLT_ROTATIONANGLE) {
        if (!fx)
            return HDDERR_INVALIDPARAMS;
        effects->rotated = 1;
        SetAngle(fx->rotationAngle, effects);
    }
    return HDD_OK;
}

// Rows are copied at their full pitch, so the pitch and column numbers of the source still fit the
// copy; only the row count starts anew at from.top.
static std::vector<u8> StagedRows(const HostSurfaceType* source, const HostRectType& from)
{
    i32 rows = from.bottom - from.top;
    std::vector<u8> staged((std::size_t)rows * (std::size_t)source->pitch);
    for (i32 y = 0; y < rows; y++)
        std::copy(RowOf(source, from.top + y), RowOf(source, from.top + y) + source->pitch,
                  staged.begin() + (std::ptrdiff_t)y * source->pitch);
    return staged;
}

static i32 CopyFrom(HostSurfaceType* dest, const HostRectType& clipped, const HostRectType& destRect,
                    HostSurfaceType* source, const HostRectType* sourceRect, u32 flags, const HostBltFxType* fx)
{
    if (source->lost)
        return HDDERR_SURFACELOST;
    if (source->locked)
        return HDDERR_SURFACEBUSY;
    // Pixel values are copied raw, with no conversion, so both surfaces need the same depth.
    if (source->bpp != dest->bpp)
        return HDDERR_INVALIDPIXELFORMAT;
    HostRectType from = sourceRect ? *sourceRect : HostRectType{0, 0, source->width, source->height};
    if (IsEmpty(from) || !IsInside(from, source->width, source->height))
        return HDDERR_INVALIDRECT;
    EffectsType effects;
    i32 result = ReadEffects(dest, flags, fx, &effects);
    if (result != HDD_OK)
        return result;
    // A turned rectangle can cover pixels outside the unturned one, so its area is worked out
    // afresh from the bounds instead of taken from clipped.
    HostRectType area = effects.rotated ? Intersect(RotatedBounds(destRect, effects), DrawableArea(dest)) : clipped;
    if (IsEmpty(area))
        return HDD_OK;
    const HostColourKeyType* key = nullptr;
    // An override key in fx goes before the surface's own. Without fx the override flag has no
    // effect, and the surface's key may still apply.
    if ((flags & HDDBLT_KEYSRCOVERRIDE) && fx)
        key = &fx->srcKeyOverride;
    else if ((flags & HDDBLT_KEYSRC) && source->hasSrcKey)
        key = &source->srcKey;
    CopyType copy = {RowOf(source, from.top), source->pitch, source->bpp, from, destRect, key, effects};
    // Within one surface only whole-row moves read the source in place; other
    // copies read rows copied first.
    bool sameMemory = source->pixels == dest->pixels;
    bool rowMoves = IsPlain16(dest, copy) && IsSameSize(copy);
    std::vector<u8> staged;
    // Stretching, turning, keying or blending within one surface could read pixels already
    // overwritten, so these copies read from staged rows. The vector is declared outside this
    // block because copy.pixels points into it until the copy is done.
    if (sameMemory && !(rowMoves && !key)) {
        staged = StagedRows(source, from);
        copy.pixels = staged.data();
    }
    if (effects.rotated)
        CopyRotated(dest, area, copy);
    else if (rowMoves)
        CopyRect16(dest, area, copy, sameMemory && !key && destRect.top > from.top);
    else if (IsPlain16(dest, copy))
        StretchRect16(dest, area, copy);
    else
        CopyRect(dest, area, copy);
    return HDD_OK;
}

i32 HostBlt(HostSurfaceType* dest, const HostRectType* destRect, HostSurfaceType* source,
            const HostRectType* sourceRect, u32 flags, const HostBltFxType* fx)
{
    if (!dest)
        return HDDERR_INVALIDOBJECT;
    if (dest->lost)
        return HDDERR_SURFACELOST;
    if (dest->locked)
        return HDDERR_SURFACEBUSY;
    // No rectangle means the whole surface.
    HostRectType rect = destRect ? *destRect : HostRectType{0, 0, dest->width, dest->height};
    if (IsEmpty(rect))
        return HDDERR_INVALIDRECT;
    HostRectType clipped;
    i32 result = ClipDestination(dest, rect, &clipped);
    // A turned copy may still reach into the drawable area.
    bool turnedCopy = (flags & HDDBLT_ROTATIONANGLE) && !(flags & HDDBLT_COLORFILL);
    // A copy or fill clipped away entirely succeeds without drawing, and its source is not even
    // checked. Without a clipper, a rectangle reaching off the surface is an error instead.
    if (result != HDD_OK || (IsEmpty(clipped) && !turnedCopy))
        return result;
    // A fill comes before any copy: it ignores the source and the angle and covers the clipped,
    // unturned rectangle.
    if (flags & HDDBLT_COLORFILL) {
        if (!fx)
            return HDDERR_INVALIDPARAMS;
        FillRect(dest, clipped, fx->fillColour);
        return HDD_OK;
    }
    if (!source)
        return HDDERR_INVALIDPARAMS;
    return CopyFrom(dest, clipped, rect, source, sourceRect, flags, fx);
}
