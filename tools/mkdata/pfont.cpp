// Proportional fonts (".pfo").
#include "mkdata.h"

// Low byte first whatever the host's byte order.
static void PutLittle32(std::vector<u8>& out, u32 value)
{
    for (int i = 0; i < 4; i++)
        out.push_back((u8)(value >> 8 * i));
}

// The header is four 32-bit words, then an offset and width per glyph, then the pixels of all
// glyphs, two bytes each.
std::vector<u8> MakePFont(u32 height, u16 mask, const std::vector<DemoGlyphType>& glyphs)
{
    std::vector<u8> out, data;
    PutLittle32(out, (u32)glyphs.size());
    PutLittle32(out, height);
    PutLittle32(out, mask);
    std::size_t dataSize = 0;
    for (const DemoGlyphType& glyph : glyphs)
        dataSize += glyph.pixels.size() * 2;
    PutLittle32(out, (u32)dataSize);
    for (const DemoGlyphType& glyph : glyphs) {
        // Counted in bytes from the start of the pixel data, not of the file: after a first glyph
        // of 10 pixels the second gets 20.
        PutLittle32(out, (u32)data.size());
        PutLittle32(out, glyph.width);
        for (u16 pixel : glyph.pixels)
            data.insert(data.end(), {(u8)pixel, (u8)(pixel >> 8)});
    }
    out.insert(out.end(), data.begin(), data.end());
    return out;
}
