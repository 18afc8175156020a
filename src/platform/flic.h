// FLIC animations (FLI and FLC): read frame by frame into an 8-bit frame
// buffer with a 256-colour palette, and a plain FLC writer.
//
// File header (128 bytes): u16 magic at 4 (0xAF11 marks FLI, anything else
// is read as FLC), u16 frames at 6, width at 8, height at 10, and for FLC
// the u32 offset of the first frame at 80 (an FLI's first frame is at 128).
// A frame is a 16-byte header (u32 size, u16 type, u16 chunk count, 8
// reserved bytes) and its chunks, each a u32 size (header included), a u16
// type and the data; a chunk that ends at an odd offset is followed by a
// pad byte. After the last frame comes the ring frame, which leads back to
// the first.
//
// Sizes and counts from the file are checked against it: a damaged or
// unknown chunk fails the decode with its log line, and nothing is written
// outside the frame buffer or the palette.
#pragma once

#include "platform/types.h"

#include <cstdio>

enum : u16 { FLI_MAGIC = 0xAF11, FLC_MAGIC = 0xAF12, FLIC_FRAME_TYPE = 0xF1FA };
enum : u32 { FLIC_HEADER_SIZE = 128, FLIC_FRAME_HEADER_SIZE = 16, FLIC_CHUNK_HEADER_SIZE = 6 };
enum : u32 { FLIC_READ_BUFFER_SIZE = 16384, FLIC_PALETTE_SIZE = 768 };

enum : u16 {
    FLIC_CHUNK_PALETTE256 = 4,
    FLIC_CHUNK_WORD_DELTA = 7,
    FLIC_CHUNK_PALETTE64 = 11,
    FLIC_CHUNK_LINE_DELTA = 12,
    FLIC_CHUNK_BLACK = 13,
    FLIC_CHUNK_BYTE_RUN = 15,
    FLIC_CHUNK_COPY = 16,
    FLIC_CHUNK_STAMP = 18,
};

// What the last decoded frame changed in the palette.
enum : u16 { FLIC_CHANGED_NOTHING = 0, FLIC_CHANGED_PALETTE64 = 1, FLIC_CHANGED_PALETTE256 = 2 };

struct FlicType {
    std::FILE* file;
    i16 frames;
    i16 width, height;
    i32 frameSize; // width * height: bytes of one frame
    i16 currentFrame;
    i32 frame1Offset;
    u32 fileSize;
    u8 palette[FLIC_PALETTE_SIZE]; // 256 colours of 8-bit red, green, blue
    u8* readBuffer;                // FLIC_READ_BUFFER_SIZE bytes from the pool
    u16 changes;
};

// Marks the record as holding no file and no read buffer.
void InitFlic(FlicType* flic);
// Takes a read buffer, opens the data file and reads its header; 1 or 0,
// holding nothing on failure.
int OpenFlic(FlicType* flic, const char* path);
// The same on a file already open, which the record then owns; name is for the log.
int OpenFlicFile(FlicType* flic, std::FILE* file, const char* name);
// Decodes the next frame into the frame buffer (frameSize bytes, holding
// the previous frame) and the palette. Frames run 0, 1, ... frames - 1,
// the ring frame (number frames), then 0 again. The number of the frame
// decoded, or -1 after its log line when the frame is damaged.
i32 DecodeFlicFrame(FlicType* flic, u8* frameBuffer);
void FreeFlicBuffer(FlicType* flic);
void CloseFlic(FlicType* flic);

// The writer: an FLC of frames, width and height taken from the record,
// each frame a copy chunk, the first with the record's palette.
bool CreateFlicFile(FlicType* flic, const char* path);
void WriteFlicFrame(FlicType* flic, const u8* pixels);
void CloseFlicFile(FlicType* flic);
