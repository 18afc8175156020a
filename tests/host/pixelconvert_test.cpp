/*
 * Paints small two-coloured frames in a range of libavutil pixel formats, converts them with
 * ConvertFrameToRgb24 and compares the output with the expected red, green and blue. PaintedFrame
 * builds the input, Convert runs the conversion into a pre-filled buffer, and ExpectPicture checks
 * both the picture and the margin around it. Palette frames are built by hand, because their
 * colours live in a second plane. The formats expected to be refused get a frame without pixel
 * memory, and their output must stay exactly as it was filled.
 */
#include "host/pixelconvert.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
}

#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The output is 6x3 for a 4x2 picture, so two columns at the right and one row at the bottom
// reveal a write past the picture.
enum : int { W = 4, H = 2, OUT_W = 6, OUT_H = 3, UNTOUCHED = 0xAB };

struct RgbType {
    int red, green, blue;
};

// A 4x2 frame whose left two columns hold one set of component values
// and whose right two hold another, written through the format's own
// description so that subsampled planes get one sample per half.
AVFrame* PaintedFrame(AVPixelFormat format, const u16 left[3], const u16 right[3])
{
    AVFrame* frame = av_frame_alloc();
    frame->format = format;
    frame->width = W;
    frame->height = H;
    EXPECT_EQ(av_frame_get_buffer(frame, 0), 0);
    // The line writer ORs the samples of packed formats into what is there.
    for (AVBufferRef* buffer : frame->buf)
        if (buffer)
            std::memset(buffer->data, 0, buffer->size);
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(format);
    // The descriptor numbers components by meaning, not by place in memory: component 0 of an RGB
    // format is red. That is why RGB24, BGR0 and GBRP can share the same triples in the table
    // below.
    for (int c = 0; c < desc->nb_components; c++) {
        bool chroma = !(desc->flags & AV_PIX_FMT_FLAG_RGB) && (c == 1 || c == 2);
        // YUV420P shifts both ways by 1, giving 2x1 chroma samples, one for each half. YUV422P10LE
        // shifts the width alone and keeps both rows.
        int width = chroma ? W >> desc->log2_chroma_w : W, height = chroma ? H >> desc->log2_chroma_h : H;
        std::vector<u16> line(width);
        for (int x = 0; x < width; x++)
            line[x] = x < width / 2 ? left[c] : right[c];
        // The last argument is the byte size of one source sample. It must match the u16 line,
        // whatever depth the format itself stores.
        for (int y = 0; y < height; y++)
            av_write_image_line2(line.data(), frame->data, frame->linesize, desc, 0, y, c, width, 2);
    }
    return frame;
}

std::vector<u8> Convert(const AVFrame* frame, int* result)
{
    std::vector<u8> out(OUT_W * 3 * OUT_H, UNTOUCHED);
    *result = ConvertFrameToRgb24(frame, out.data(), OUT_W * 3, OUT_W, OUT_H);
    return out;
}

void ExpectPicture(const std::vector<u8>& out, RgbType left, RgbType right, int slack, const char* name)
{
    for (int y = 0; y < OUT_H; y++)
        for (int x = 0; x < OUT_W; x++) {
            const u8* pixel = &out[(y * OUT_W + x) * 3];
            if (x >= W || y >= H) {
                EXPECT_EQ(pixel[0] & pixel[1] & pixel[2], UNTOUCHED) << name << " wrote outside at " << x << "," << y;
                continue;
            }
            RgbType want = x < W / 2 ? left : right;
            EXPECT_LE(std::abs(pixel[0] - want.red), slack) << name << " red at " << x << "," << y;
            EXPECT_LE(std::abs(pixel[1] - want.green), slack) << name << " green at " << x << "," << y;
            EXPECT_LE(std::abs(pixel[2] - want.blue), slack) << name << " blue at " << x << "," << y;
        }
}

TEST(PixelConvertTest, EveryKindOfPictureFormatComesOutAsRedGreenBlue)
{
    // Painted values are in the format's own depth, expected ones in 8 bits. For RGB555LE, 16 of
    // 31 becomes 16 * 255 / 31 = 131.6, hence 132. The YUV rows allow a slack of 2 for rounding in
    // the colour matrix.
    struct {
        AVPixelFormat format;
        u16 left[3], right[3];
        RgbType leftRgb, rightRgb;
        int slack;
    } cases[] = {
        {AV_PIX_FMT_RGB24, {255, 0, 0}, {0, 10, 255}, {255, 0, 0}, {0, 10, 255}, 0},
        {AV_PIX_FMT_BGR0, {255, 0, 0}, {0, 10, 255}, {255, 0, 0}, {0, 10, 255}, 0},
        {AV_PIX_FMT_GBRP, {255, 0, 0}, {0, 10, 255}, {255, 0, 0}, {0, 10, 255}, 0},
        {AV_PIX_FMT_RGB565LE, {31, 0, 0}, {0, 63, 31}, {255, 0, 0}, {0, 255, 255}, 0},
        {AV_PIX_FMT_RGB555LE, {16, 0, 31}, {0, 31, 0}, {132, 0, 255}, {0, 255, 0}, 0},
        {AV_PIX_FMT_GRAY8, {0, 0, 0}, {200, 0, 0}, {0, 0, 0}, {200, 200, 200}, 0},
        {AV_PIX_FMT_GRAY16LE, {0x4000, 0, 0}, {0xFFFF, 0, 0}, {64, 64, 64}, {255, 255, 255}, 0},
        // Studio-range red and white; full-range red and white.
        {AV_PIX_FMT_YUV420P, {81, 90, 240}, {235, 128, 128}, {255, 0, 0}, {255, 255, 255}, 2},
        {AV_PIX_FMT_YUV444P, {81, 90, 240}, {16, 128, 128}, {255, 0, 0}, {0, 0, 0}, 2},
        {AV_PIX_FMT_YUVJ420P, {76, 85, 255}, {255, 128, 128}, {255, 0, 0}, {255, 255, 255}, 2},
        {AV_PIX_FMT_YUV422P10LE, {324, 360, 960}, {940, 512, 512}, {255, 0, 0}, {255, 255, 255}, 2},
    };
    for (const auto& c : cases) {
        const char* name = av_get_pix_fmt_name(c.format);
        AVFrame* frame = PaintedFrame(c.format, c.left, c.right);
        int result = 0;
        std::vector<u8> out = Convert(frame, &result);
        EXPECT_EQ(result, 1) << name;
        ExpectPicture(out, c.leftRgb, c.rightRgb, c.slack, name);
        av_frame_free(&frame);
    }
}

TEST(PixelConvertTest, APaletteFrameTakesItsColoursFromItsPalette)
{
    AVFrame* frame = av_frame_alloc();
    frame->format = AV_PIX_FMT_PAL8;
    frame->width = W;
    frame->height = H;
    ASSERT_EQ(av_frame_get_buffer(frame, 0), 0);
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++)
            frame->data[0][y * frame->linesize[0] + x] = x < W / 2 ? 1 : 200;
    // A palette entry is one 32-bit number with alpha on top, so 0xFF102030 means red 0x10, green
    // 0x20, blue 0x30. Only the two entries the pixels refer to are set.
    u32* palette = (u32*)frame->data[1];
    palette[1] = 0xFF102030;
    palette[200] = 0xFFF0E0D0;
    int result = 0;
    std::vector<u8> out = Convert(frame, &result);
    EXPECT_EQ(result, 1);
    ExpectPicture(out, {0x10, 0x20, 0x30}, {0xF0, 0xE0, 0xD0}, 0, "pal8");
    av_frame_free(&frame);
}

TEST(PixelConvertTest, FormatsThatHoldNoPictureWriteNothing)
{
    // No av_frame_get_buffer here: the data pointers stay null, so the format has to be refused
    // before a pixel is read.
    for (AVPixelFormat format : {AV_PIX_FMT_VAAPI, AV_PIX_FMT_MONOBLACK, AV_PIX_FMT_BAYER_RGGB8}) {
        AVFrame* frame = av_frame_alloc();
        frame->format = format;
        frame->width = W;
        frame->height = H;
        int result = 1;
        std::vector<u8> out = Convert(frame, &result);
        EXPECT_EQ(result, 0) << av_get_pix_fmt_name(format);
        EXPECT_EQ(out, std::vector<u8>(out.size(), UNTOUCHED)) << av_get_pix_fmt_name(format);
        av_frame_free(&frame);
    }
}

} // namespace
