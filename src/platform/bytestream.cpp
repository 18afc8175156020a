/*
 * Gives one bounded way to read from a stdio file, a memory file, an LZ handle or a block of
 * memory. Each maker stores a read callback and the bytes available; ReadBytes checks requests
 * against them and advances the position, and the other readers go through it.
 */
#include "platform/bytestream.h"

#include "host/lz.h"
#include "platform/datafile.h"

#include <algorithm>
#include <sys/stat.h>

static u32 ReadStdio(ByteStreamType* stream, void* dest, u32 size)
{
    return (u32)std::fread(dest, 1, size, (std::FILE*)stream->source);
}

static u32 ReadMemFile(ByteStreamType* stream, void* dest, u32 size)
{
    return FileReadX(dest, 1, size, (MemFileType*)stream->source);
}

static u32 ReadLz(ByteStreamType* stream, void* dest, u32 size)
{
    // Capped because the count is passed signed; a negative result counts as no bytes.
    i32 got = HostLZRead(stream->lzHandle, dest, (i32)std::min<u32>(size, 0x7FFFFFFF));
    return got > 0 ? (u32)got : 0;
}

static u32 ReadMemory(ByteStreamType* stream, void* dest, u32 size)
{
    // Has no bounds check of its own and relies on the one in ReadBytes.
    std::memcpy(dest, stream->memory + stream->position, size);
    return size;
}

ByteStreamType StdioByteStream(std::FILE* file)
{
    struct stat info;
    long at = std::ftell(file);
    // Counts from the current offset: a 100-byte file at 40 gives 60. On failure the size is 0.
    u64 size = fstat(fileno(file), &info) == 0 && at >= 0 && info.st_size >= at ? (u64)(info.st_size - at) : 0;
    return ByteStreamType{ReadStdio, file, nullptr, -1, 0, size};
}

ByteStreamType MemFileByteStream(MemFileType* file)
{
    return ByteStreamType{ReadMemFile, file, nullptr, -1, 0, (u64)std::max(file->remaining, 0)};
}

ByteStreamType LzByteStream(i32 handle)
{
    return ByteStreamType{ReadLz, nullptr, nullptr, handle, 0, (u64)std::max(HostLZGetSize(handle), 0)};
}

ByteStreamType MemoryByteStream(const u8* data, u64 size)
{
    return ByteStreamType{ReadMemory, nullptr, data, -1, 0, size};
}

u64 BytesLeft(const ByteStreamType* stream)
{
    return stream->size - stream->position;
}

int ReadBytes(ByteStreamType* stream, void* dest, u32 size)
{
    if (size > BytesLeft(stream))
        return 0;
    u32 got = size ? stream->read(stream, dest, size) : 0;
    // A short read fails but still moves the position by what was read.
    stream->position += got;
    return got == size;
}

int SkipBytes(ByteStreamType* stream, u32 count)
{
    u8 scratch[256];
    while (count > 0) {
        u32 piece = std::min<u32>(count, sizeof(scratch));
        if (!ReadBytes(stream, scratch, piece))
            return 0;
        count -= piece;
    }
    return 1;
}

int ReadLittle16s(ByteStreamType* stream, u16* dest, u32 count)
{
    // The product is taken in 64 bits, as a count of 0x80000000 would wrap to 0 in 32.
    if ((u64)count * 2 > BytesLeft(stream) || !ReadBytes(stream, dest, count * 2))
        return 0;
    for (u32 i = 0; i < count; i++)
        dest[i] = ReadLittle16((const u8*)&dest[i]);
    return 1;
}

u32 ReadLittle32(const u8* bytes)
{
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | (u32)bytes[3] << 24;
}

u16 ReadLittle16(const u8* bytes)
{
    return (u16)(bytes[0] | bytes[1] << 8);
}
