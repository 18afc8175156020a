// The QMT library's picture files and the loaders that turn them into
// pixel buffers in memory.
//
// Windows bitmaps: the 2-byte signature is skipped unchecked; of the next
// 52 header bytes the width (file offset 18), the height (22) and the bits
// per pixel (28) count. An 8-bit picture's table of 256 colours (blue,
// green, red, unused) follows at 54, then come the rows; a 24-bit
// picture's rows (blue, green, red) start at 54. Rows are padded to
// multiples of 4 bytes and stored bottom row first, or top row first when
// the height is negative.
//
// SB pictures: u32 width, height and bits per pixel (8 or 16); for 8 bits a
// palette of 256 red, green, blue entries; then the rows, top row first and
// unpadded: colour indices, or 16-bit 5:6:5 pixels.
//
// Buffers hold the picture top row first with unpadded rows; 16-bit ones
// hold display pixels (5:6:5, or 5:5:5 when rgb555 is set). They come from
// the pool untagged and the caller frees them with FreeMem.
#pragma once

#include "platform/bytestream.h"

enum : u32 { BMP_HEADER_SIZE = 54, BMP_COLOUR_TABLE_SIZE = 1024, PALETTE_SIZE = 768, SB_HEADER_SIZE = 12 };
enum : u64 { PICTURE_MAX_BYTES = 0x7FFFFFFF };

#define QMT_VERSION "980225.1"

struct BmpHeaderType {
    i32 width;
    i32 height; // the number of rows, whichever way they are stored
    i32 bpp;
    u8 topDown;
    u64 stride; // bytes of a file row, padding included
};

struct SbHeaderType {
    u32 width, height, bpp;
};

// A printf-form report line, such as vbkPrintf or DebugPrintf.
typedef void (*PictureReportType)(const char* format, ...);

int qmtInit();

// The data file opened for binary reading; null after the failure line
// (a format taking the name), or silently when failure is null.
std::FILE* qmtOpenPicture(const char* name, const char* failure);

// Reads the 54 header bytes; 0 when the stream ends first.
int ReadBmpHeader(ByteStreamType* stream, BmpHeaderType* header);
// 1 when the picture's sizes are positive and its colour table and rows
// fit what the stream still holds; else reports under the caller's name.
int CheckBmpFits(const BmpHeaderType* header, const ByteStreamType* stream, const char* caller, const char* name,
                 PictureReportType report);
// The picture row (0 the top) of the file's nth row.
i32 BmpPictureRow(const BmpHeaderType* header, i32 fileRow);
// The colour table into 256 red, green, blue entries; 0 when cut short.
int ReadBmpColourTable(ByteStreamType* stream, u8* palette);
// Reads the 12 header bytes; 0 when the stream ends first.
int ReadSbHeader(ByteStreamType* stream, SbHeaderType* header);
// As CheckBmpFits, for the palette and pixels of an SB picture of 8 or 16 bits.
int CheckSbFits(const SbHeaderType* header, const ByteStreamType* stream, const char* caller, const char* name,
                PictureReportType report);
// "%s: '%s' ends before its header says\n", with the caller and the name.
void ReportShortPicture(PictureReportType report, const char* caller, const char* name);

// 24-bit colour to 5:6:5: rounded (the buffer loaders), or with the low
// bits cut (the surface loaders).
u16 RoundTo565(u8 red, u8 green, u8 blue);
u16 CutTo565(u8 red, u8 green, u8 blue);
// Rewrites 5:6:5 pixels as 5:5:5 when the display is 5:5:5.
void ConvertForDisplay(u16* pixels, u64 count);
// Index 0 for every pixel whose palette colour is magenta (255, 0, 255).
void ClearMagentaPixels(u8* pixels, u64 count, const u8* palette);

// The result is 8 or 16 (the depth of the buffer) or 0. The width and the
// height are handed out once the header is read.
int qmtLoadBMPBuffer(const char* name, void** pixels, i32* width, i32* height, u8* palette, int magenta, int dither,
                     int verbose);
int qmtReadBMPBuffer(ByteStreamType* stream, const char* name, void** pixels, i32* width, i32* height, u8* palette,
                     int magenta, int dither);
// The result is 1 or 0.
int qmtLoadSBBuffer(const char* name, void** pixels, i32* width, i32* height, u8* palette, int magenta);
int qmtReadSBBuffer(ByteStreamType* stream, const char* name, void** pixels, i32* width, i32* height, u8* palette,
                    int magenta);
// Reads an SB picture (or its packed form) into the caller's buffer of
// capacity bytes: indices for 8 bits, display pixels for 16. 1 or 0; a
// picture larger than the buffer, of another depth or cut short fails
// with a log line.
int qmtLoadCompressedSBBuffer(const char* name, void* pixels, u64 capacity, i32* width, i32* height, u8* palette,
                              int zeroMagenta);
int qmtReadCompressedSBBuffer(ByteStreamType* stream, const char* name, void* pixels, u64 capacity, i32* width,
                              i32* height, u8* palette, int zeroMagenta);
