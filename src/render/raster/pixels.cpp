// The keyed 16-bit copy, the 5:6:5 to 5:5:5 converter and the
// nearest-colour search.
#include "render/raster/pixels.h"

// Both pitches count bytes, so rows advance on byte pointers and only the inner loop steps by
// pixel. Nothing is clipped here; the caller must pass a rectangle that lies on both surfaces.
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
    // Blue keeps its place, while red and green move down one bit and green's lowest bit is
    // dropped by the mask: 0xFFFF becomes 0x7FFF.
    for (i32 i = 0; i < count; i++)
        pixels[i] = (u16)((pixels[i] & 0x001F) | (pixels[i] & 0xFFC0) >> 1);
}

i32 colourDistance(i32 red1, i32 green1, i32 blue1, i32 red2, i32 green2, i32 blue2)
{
    i32 red = red1 - red2, green = green1 - green2, blue = blue1 - blue2;
    // Only the order of distances matters, so no root is taken. The largest result, 6 * 255 * 255
    // = 390150, fits easily.
    return 2 * red * red + 3 * green * green + blue * blue;
}

int findNearestColour(const u8* palette, i32 red, i32 green, i32 blue, u8 firstIndex)
{
    int best = firstIndex;
    i32 bestDistance = colourDistance(palette[3 * best], palette[3 * best + 1], palette[3 * best + 2], red, green,
                                      blue);
    for (int i = firstIndex + 1; i < 256; i++) {
        i32 distance = colourDistance(palette[3 * i], palette[3 * i + 1], palette[3 * i + 2], red, green, blue);
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}
