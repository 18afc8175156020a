// Blits of the host display: colour fills and stretched, keyed copies.
#include "host/display.h"

#include "host/display_state.h"

#include <algorithm>
#include <vector>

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
        row[x / 2] = (x & 1) ? (u8)((row[x / 2] & 0xF0) | (value & 0x0F)) : (u8)((row[x / 2] & 0x0F) | (value << 4));
        break;
    case 8:
        row[x] = (u8)value;
        break;
    default:
        for (i32 i = 0; i < bpp / 8; i++)
            row[x * (bpp / 8) + i] = (u8)(value >> (8 * i));
        break;
    }
}

static u8* RowOf(const HostSurfaceType* surface, i32 y)
{
    return surface->pixels + (std::size_t)y * (std::size_t)surface->pitch;
}

static bool IsInside(const HostRectType& rect, i32 width, i32 height)
{
    return rect.left >= 0 && rect.top >= 0 && rect.right <= width && rect.bottom <= height;
}

static bool IsEmpty(const HostRectType& rect)
{
    return rect.left >= rect.right || rect.top >= rect.bottom;
}

static HostRectType Intersect(HostRectType a, const HostRectType& b)
{
    a.left = std::max(a.left, b.left);
    a.top = std::max(a.top, b.top);
    a.right = std::min(a.right, b.right);
    a.bottom = std::min(a.bottom, b.bottom);
    return a;
}

// The part of the destination that is drawn: clipped by an attached
// clipper, else the whole rectangle, which must then lie on the surface.
static i32 ClipDestination(const HostSurfaceType* dest, const HostRectType& rect, HostRectType* clipped)
{
    HostRectType whole = {0, 0, dest->width, dest->height};
    if (!dest->clipper) {
        if (!IsInside(rect, dest->width, dest->height))
            return HDDERR_INVALIDRECT;
        *clipped = rect;
        return HDD_OK;
    }
    *clipped = Intersect(rect, whole);
    if (dest->clipper->hasList)
        *clipped = Intersect(*clipped, dest->clipper->bounds);
    return HDD_OK;
}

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

struct CopyType {
    const u8* pixels; // the source rectangle's rows, from its top
    i32 pitch;
    i32 bpp;
    HostRectType from; // columns of the source rectangle; rows counted from 0
    HostRectType to;   // the whole destination rectangle, before clipping
    const HostColourKeyType* key;
};

// A 16-bit copy of the same size: whole rows, or pixel by pixel past the key.
static void CopyRect16(HostSurfaceType* dest, const HostRectType& clipped, const CopyType& copy)
{
    i32 shiftX = copy.from.left - copy.to.left;
    for (i32 y = clipped.top; y < clipped.bottom; y++) {
        const u16* source = reinterpret_cast<const u16*>(copy.pixels + (std::size_t)(y - copy.to.top) * copy.pitch);
        u16* row = reinterpret_cast<u16*>(RowOf(dest, y));
        if (!copy.key) {
            std::copy(source + clipped.left + shiftX, source + clipped.right + shiftX, row + clipped.left);
            continue;
        }
        for (i32 x = clipped.left; x < clipped.right; x++) {
            u16 value = source[x + shiftX];
            if (value < copy.key->low || value > copy.key->high)
                row[x] = value;
        }
    }
}

static bool IsPlainCopy16(const HostSurfaceType* dest, const CopyType& copy)
{
    return copy.bpp == 16 && dest->bpp == 16 && copy.from.right - copy.from.left == copy.to.right - copy.to.left &&
           copy.from.bottom - copy.from.top == copy.to.bottom - copy.to.top;
}

// Nearest-pixel stretch of the source rectangle over the destination one.
static void CopyRect(HostSurfaceType* dest, const HostRectType& clipped, const CopyType& copy)
{
    if (IsPlainCopy16(dest, copy)) {
        CopyRect16(dest, clipped, copy);
        return;
    }
    i64 sourceWidth = copy.from.right - copy.from.left, sourceHeight = copy.from.bottom - copy.from.top;
    i64 destWidth = copy.to.right - copy.to.left, destHeight = copy.to.bottom - copy.to.top;
    for (i32 y = clipped.top; y < clipped.bottom; y++) {
        i32 sy = (i32)((y - copy.to.top) * sourceHeight / destHeight);
        const u8* source = copy.pixels + (std::size_t)sy * (std::size_t)copy.pitch;
        u8* row = RowOf(dest, y);
        for (i32 x = clipped.left; x < clipped.right; x++) {
            i32 sx = copy.from.left + (i32)((x - copy.to.left) * sourceWidth / destWidth);
            u32 value = PixelAt(source, sx, copy.bpp);
            if (copy.key && value >= copy.key->low && value <= copy.key->high)
                continue;
            PutPixel(row, x, dest->bpp, value);
        }
    }
}

static i32 CopyFrom(HostSurfaceType* dest, const HostRectType& clipped, const HostRectType& destRect,
                    HostSurfaceType* source, const HostRectType* sourceRect, u32 flags, const HostBltFxType* fx)
{
    if (source->lost)
        return HDDERR_SURFACELOST;
    if (source->locked)
        return HDDERR_SURFACEBUSY;
    if (source->bpp != dest->bpp)
        return HDDERR_INVALIDPIXELFORMAT;
    HostRectType from = sourceRect ? *sourceRect : HostRectType{0, 0, source->width, source->height};
    if (IsEmpty(from) || !IsInside(from, source->width, source->height))
        return HDDERR_INVALIDRECT;
    const HostColourKeyType* key = nullptr;
    if ((flags & HDDBLT_KEYSRCOVERRIDE) && fx)
        key = &fx->srcKeyOverride;
    else if ((flags & HDDBLT_KEYSRC) && source->hasSrcKey)
        key = &source->srcKey;
    // The source rows are copied first, so a surface can be blitted onto itself.
    i32 rows = from.bottom - from.top;
    std::vector<u8> sourceRows((std::size_t)rows * (std::size_t)source->pitch);
    for (i32 y = 0; y < rows; y++)
        std::copy(RowOf(source, from.top + y), RowOf(source, from.top + y) + source->pitch,
                  sourceRows.begin() + (std::ptrdiff_t)y * source->pitch);
    CopyType copy = {sourceRows.data(), source->pitch, source->bpp, from, destRect, key};
    CopyRect(dest, clipped, copy);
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
    HostRectType rect = destRect ? *destRect : HostRectType{0, 0, dest->width, dest->height};
    if (IsEmpty(rect))
        return HDDERR_INVALIDRECT;
    HostRectType clipped;
    i32 result = ClipDestination(dest, rect, &clipped);
    if (result != HDD_OK || IsEmpty(clipped))
        return result;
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
