#include "render/raster/pixels.h"

void* drawHRun(void* pixel, i32 pitch, u32 colour, i32 length, i32 direction)
{
    u16* at = (u16*)pixel;
    i32 step = direction < 0 ? -1 : 1;
    for (i32 i = 0; i < length; i++, at += step)
        *at = (u16)colour;
    return (u8*)at + pitch;
}

void* drawVRun(void* pixel, i32 pitch, u32 colour, i32 length, i32 xStep)
{
    u8* at = (u8*)pixel;
    for (i32 i = length > 0 ? length : 1; i > 0; i--) {
        *(u16*)at = (u16)colour;
        at += pitch;
    }
    return at + 2 * xStep;
}

void transparentBlit16(const void* source, i32 sourcePitch, void* dest, i32 destPitch, i32 width, i32 height)
{
    const u8* sourceRow = (const u8*)source;
    u8* destRow = (u8*)dest;
    for (i32 y = 0; y < height; y++) {
        const u16* from = (const u16*)sourceRow;
        u16* to = (u16*)destRow;
        for (i32 x = 0; x < width; x++)
            if (from[x])
                to[x] = from[x];
        sourceRow += sourcePitch;
        destRow += destPitch;
    }
}

void convert565To555(u16* pixels, i32 count)
{
    for (i32 i = 0; i < count; i++)
        pixels[i] = (u16)((pixels[i] & 0x001F) | (pixels[i] & 0xFFC0) >> 1);
}
