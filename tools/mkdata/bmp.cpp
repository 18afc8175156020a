// Windows bitmaps (8 and 24 bits) and SB pictures.
#include "mkdata.h"

#include "platform/qmt/qmtpicture.h"

// Low byte first, whatever the host's own byte order: 2835 is 0x0B13, so four bytes come out as 13
// 0B 00 00. Bits above the requested bytes are dropped.
static void PutLittle(std::vector<u8>& out, u32 value, int bytes)
{
    for (int i = 0; i < bytes; i++)
        out.push_back((u8)(value >> 8 * i));
}

static std::vector<u8> BmpHeader(i32 width, i32 height, int bpp, bool topDown)
{
    // Bitmap rows are padded to a multiple of four bytes: 10 pixels of 24 bits take 30 bytes, and
    // the stride is 32.
    u32 stride = ((u32)width * bpp / 8 + 3) & ~3u;
    // Only 8-bit pictures have a colour table between the header and the pixels.
    u32 dataOffset = BMP_HEADER_SIZE + (bpp == 8 ? (u32)BMP_COLOUR_TABLE_SIZE : 0);
    std::vector<u8> out = {'B', 'M'};
    PutLittle(out, dataOffset + stride * (u32)height, 4);
    PutLittle(out, 0, 4);
    PutLittle(out, dataOffset, 4);
    PutLittle(out, 40, 4);
    PutLittle(out, (u32)width, 4);
    // A negative height tells a bitmap reader that the top row comes first.
    PutLittle(out, (u32)(topDown ? -height : height), 4);
    PutLittle(out, 1, 2);
    PutLittle(out, (u32)bpp, 2);
    PutLittle(out, 0, 4);
    PutLittle(out, stride * (u32)height, 4);
    PutLittle(out, 2835, 4);
    PutLittle(out, 2835, 4);
    PutLittle(out, bpp == 8 ? 256 : 0, 4);
    PutLittle(out, 0, 4);
    return out;
}

// Rows of bytesPerPixel bytes a pixel, top row first, in the file's order and padded.
static void PutBmpRows(std::vector<u8>& out, i32 width, i32 height, int bytesPerPixel, const std::vector<u8>& rows,
                       bool topDown)
{
    u32 length = (u32)width * bytesPerPixel, stride = (length + 3) & ~3u;
    for (i32 i = 0; i < height; i++) {
        // Bottom-up files start with the last row: at height 3, i = 0 takes row 2.
        i32 row = topDown ? i : height - 1 - i;
        out.insert(out.end(), rows.begin() + (std::size_t)row * length, rows.begin() + (std::size_t)(row + 1) * length);
        out.resize(out.size() + stride - length, 0);
    }
}

// The input has red first but bitmaps store blue first, so the outer bytes of each pixel change
// places. The input needs width * height * 3 bytes, as PutBmpRows copies whole rows unchecked.
std::vector<u8> MakeBmp24(i32 width, i32 height, const std::vector<u8>& rgb, bool topDown)
{
    std::vector<u8> out = BmpHeader(width, height, 24, topDown);
    std::vector<u8> bgr(rgb.size());
    for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) {
        bgr[i] = rgb[i + 2];
        bgr[i + 1] = rgb[i + 1];
        bgr[i + 2] = rgb[i];
    }
    PutBmpRows(out, width, height, 3, bgr, topDown);
    return out;
}

std::vector<u8> MakeBmp8(i32 width, i32 height, const std::vector<u8>& indices, const std::vector<u8>& palette,
                         bool topDown)
{
    std::vector<u8> out = BmpHeader(width, height, 8, topDown);
    // The palette holds 256 red, green, blue triples; each table entry is blue, green, red and a
    // zero byte.
    for (int i = 0; i < 256; i++) {
        out.push_back(palette[3 * i + 2]);
        out.push_back(palette[3 * i + 1]);
        out.push_back(palette[3 * i]);
        out.push_back(0);
    }
    PutBmpRows(out, width, height, 1, indices, topDown);
    return out;
}

static std::vector<u8> SbHeader(i32 width, i32 height, int bpp)
{
    std::vector<u8> out;
    PutLittle(out, (u32)width, 4);
    PutLittle(out, (u32)height, 4);
    PutLittle(out, (u32)bpp, 4);
    return out;
}

// Unlike the bitmaps, the palette keeps its byte order and the rows are neither padded nor turned
// over.
std::vector<u8> MakeSb8(i32 width, i32 height, const std::vector<u8>& indices, const std::vector<u8>& palette)
{
    std::vector<u8> out = SbHeader(width, height, 8);
    out.insert(out.end(), palette.begin(), palette.begin() + PALETTE_SIZE);
    out.insert(out.end(), indices.begin(), indices.end());
    return out;
}

std::vector<u8> MakeSb16(i32 width, i32 height, const std::vector<u16>& pixels)
{
    std::vector<u8> out = SbHeader(width, height, 16);
    for (u16 pixel : pixels)
        PutLittle(out, pixel, 2);
    return out;
}
