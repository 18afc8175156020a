/*
 * Turns a decoded frame into packed RGB bytes, row by row. Palette frames go through a table
 * lookup. For the rest, FFmpeg's line reader unpacks each component by its format descriptor, the
 * samples are scaled to 8 bits into one of three channel rows, and the rows are merged as grey,
 * RGB or YUV. Nothing is kept between calls; the scratch rows live for one frame.
 */
#include "host/pixelconvert.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <cstring>
#include <vector>

static int IsPictureFormat(const AVPixFmtDescriptor* desc)
{
    // Hardware surfaces have no samples to read in memory, and float samples do not suit the
    // integer scaling below.
    const u64 unusable = AV_PIX_FMT_FLAG_HWACCEL | AV_PIX_FMT_FLAG_BITSTREAM | AV_PIX_FMT_FLAG_BAYER |
                         AV_PIX_FMT_FLAG_FLOAT;
    return desc && !(desc->flags & unusable) && desc->nb_components > 0;
}

// A sample of the given depth scaled to 8 bits; shallow samples repeat
// their high bits so that their largest value becomes 255.
static u8 To8Bits(u16 value, int depth)
{
    // Deep samples lose their low bits: the 10-bit 1023 becomes 1023 >> 2 = 255.
    if (depth >= 8)
        return (u8)(value >> (depth - 8));
    // The 5-bit 31 widens to 248, and 248 | (248 >> 5) = 255.
    u32 widened = (u32)value << (8 - depth);
    return (u8)(widened | (widened >> depth));
}

static u8 Clamp8(int value)
{
    return (u8)std::clamp(value, 0, 255);
}

// BT.601 in 16.16 fixed point.
static void YuvToRgb(int y, int u, int v, bool fullRange, u8* rgb)
{
    // Chroma is stored around 128, so 128 in both means no colour.
    u -= 128, v -= 128;
    int luma, red, greenU, greenV, blue;
    if (fullRange) {
        luma = y * 65536, red = 91881, greenU = 22554, greenV = 46802, blue = 116130;
    } else {
        // Studio luma runs from 16 to 235: 76309 is about 255 / 219 in 16.16, so 235 gives 255 and
        // 16 gives 0.
        luma = (y - 16) * 76309, red = 104597, greenU = 25675, greenV = 53279, blue = 132201;
    }
    // Half a unit, so that the shifts below round to the nearest value.
    luma += 32768;
    rgb[0] = Clamp8((luma + red * v) >> 16);
    rgb[1] = Clamp8((luma - greenU * u - greenV * v) >> 16);
    rgb[2] = Clamp8((luma + blue * u) >> 16);
}

static void ConvertPaletteRow(const AVFrame* frame, u32 y, u32 width, u8* out)
{
    // The signed product lets a negative line size, used for pictures stored bottom-up, step
    // backwards.
    const u8* indices = frame->data[0] + (std::ptrdiff_t)y * frame->linesize[0];
    for (u32 x = 0; x < width; x++) {
        u32 argb;
        // An entry is a 32-bit word in native byte order with alpha on top, which is dropped:
        // 0xFF102030 writes 10 20 30.
        std::memcpy(&argb, frame->data[1] + 4 * indices[x], 4);
        out[3 * x] = (u8)(argb >> 16);
        out[3 * x + 1] = (u8)(argb >> 8);
        out[3 * x + 2] = (u8)argb;
    }
}

// One component of a picture row at 8 bits a pixel; subsampled chroma is
// repeated over the pixels it covers.
static void ReadComponentRow(const AVFrame* frame, const AVPixFmtDescriptor* desc, int component, u32 y, u32 width,
                             std::vector<u16>& samples, u8* row)
{
    bool chroma = !(desc->flags & AV_PIX_FMT_FLAG_RGB) && (component == 1 || component == 2);
    int shiftX = chroma ? desc->log2_chroma_w : 0, shiftY = chroma ? desc->log2_chroma_h : 0;
    // Negating around the shift rounds up, so an odd last pixel still has its chroma: width 5 at
    // shift 1 gives 3 samples.
    int count = -((-(int)width) >> shiftX);
    const uint8_t* planes[4] = {frame->data[0], frame->data[1], frame->data[2], frame->data[3]};
    // The final 2 is the bytes per sample and must match the u16 elements of the vector.
    av_read_image_line2(samples.data(), planes, frame->linesize, desc, 0, (int)y >> shiftY, component, count, 0, 2);
    for (u32 x = 0; x < width; x++)
        row[x] = To8Bits(samples[x >> shiftX], desc->comp[component].depth);
}

static bool IsFullRange(const AVFrame* frame, const AVPixFmtDescriptor* desc)
{
    // The yuvj formats mean full range by themselves, even when the frame's range field does not
    // say so.
    return frame->color_range == AVCOL_RANGE_JPEG || std::strncmp(desc->name, "yuvj", 4) == 0;
}

static void ConvertComponentRows(const AVFrame* frame, const AVPixFmtDescriptor* desc, u8* out, u32 outLine, u32 width,
                                 u32 height)
{
    // With fewer than three components only the first is read, as grey; alpha is ignored.
    bool colour = desc->nb_components >= 3, rgb = desc->flags & AV_PIX_FMT_FLAG_RGB;
    bool fullRange = IsFullRange(frame, desc);
    std::vector<u16> samples(width);
    std::vector<u8> rows(3 * (std::size_t)width);
    u8* channel[3] = {rows.data(), rows.data() + width, rows.data() + 2 * width};
    for (u32 y = 0; y < height; y++) {
        for (int c = 0; c < (colour ? 3 : 1); c++)
            ReadComponentRow(frame, desc, c, y, width, samples, channel[c]);
        u8* line = out + (std::size_t)y * outLine;
        for (u32 x = 0; x < width; x++) {
            u8* pixel = line + 3 * x;
            if (!colour)
                pixel[0] = pixel[1] = pixel[2] = channel[0][x];
            else if (rgb)
                pixel[0] = channel[0][x], pixel[1] = channel[1][x], pixel[2] = channel[2][x];
            else
                YuvToRgb(channel[0][x], channel[1][x], channel[2][x], fullRange, pixel);
        }
    }
}

int ConvertFrameToRgb24(const AVFrame* frame, u8* out, u32 outLine, u32 width, u32 height)
{
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get((AVPixelFormat)frame->format);
    if (!IsPictureFormat(desc) || frame->width <= 0 || frame->height <= 0)
        return 0;
    // Pixels beyond the frame are not written, so that part of the output keeps what it held.
    width = std::min(width, (u32)frame->width);
    height = std::min(height, (u32)frame->height);
    // Palette samples are indices, not brightness, so they must not reach the component path.
    if (desc->flags & AV_PIX_FMT_FLAG_PAL) {
        for (u32 y = 0; y < height; y++)
            ConvertPaletteRow(frame, y, width, out + (std::size_t)y * outLine);
        return 1;
    }
    ConvertComponentRows(frame, desc, out, outLine, width, height);
    return 1;
}
