// Decoded video frames to 24-bit red, green, blue rows, for any pixel
// format that FFmpeg describes: palettes, grey, packed or planar RGB and
// YUV with any chroma subsampling and depth. YUV is read as BT.601, in
// full range for JPEG-range frames and studio range otherwise.
#pragma once

#include "platform/types.h"

struct AVFrame;

// Writes the frame's top-left width x height pixels into rows of outLine
// bytes; 0 (writing nothing) for a format that holds no pictures, such as
// a hardware surface or a bitstream.
int ConvertFrameToRgb24(const AVFrame* frame, u8* out, u32 outLine, u32 width, u32 height);
