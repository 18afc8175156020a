// Bytes read in order from a stdio file, a memory file, an LZ file or
// memory, knowing how many the source holds, so that readers can check the
// sizes a file's header gives against the file before they trust them.
#pragma once

#include "platform/types.h"

#include <cstdio>

struct MemFileType;

struct ByteStreamType {
    // The number of bytes read, at most size.
    u32 (*read)(ByteStreamType* stream, void* dest, u32 size);
    void* source;
    const u8* memory;
    i32 lzHandle;
    u64 position;
    u64 size;
};

// Read from the current position of the file, whose size is taken from it.
ByteStreamType StdioByteStream(std::FILE* file);
ByteStreamType MemFileByteStream(MemFileType* file);
// An opened LZ handle (its expanded data).
ByteStreamType LzByteStream(i32 handle);
ByteStreamType MemoryByteStream(const u8* data, u64 size);

// 1 when all size bytes were read, else 0.
int ReadBytes(ByteStreamType* stream, void* dest, u32 size);
int SkipBytes(ByteStreamType* stream, u32 count);
u64 BytesLeft(const ByteStreamType* stream);
// count little-endian 16-bit values; 1 when all were read.
int ReadLittle16s(ByteStreamType* stream, u16* dest, u32 count);

// A little-endian value from bytes.
u32 ReadLittle32(const u8* bytes);
u16 ReadLittle16(const u8* bytes);
