/*
 * Plays and writes FLIC animations. For reading, OpenFlic checks the header, and each
 * DecodeFlicFrame call finds the next frame, walks its chunks and hands each to a decoder from a
 * table, which draws into the caller's frame buffer or sets the palette. That buffer must be kept
 * between calls, because delta chunks change only parts of the picture before. The position of the
 * open file is state too: it marks the next frame from one call to the next. For writing, the
 * order is CreateFlicFile, WriteFlicFrame for each frame, then CloseFlicFile.
 */
#include "platform/flic.h"

#include "platform/byteorder.h"
#include "platform/datafile.h"
#include "platform/debug.h"
#include "platform/mem.h"

#include <algorithm>
#include <cstring>

// The header fields are stored as i16. Frame counts stop one short of this limit because frames +
// 1 is stored as well.
enum : i32 { FLIC_DIMENSION_LIMIT = 0x7FFF };

static bool SeekTo(std::FILE* file, u32 offset)
{
    return std::fseek(file, (long)offset, SEEK_SET) == 0;
}

// Sets just the two pointers that CloseFlic tests, so a record can be closed without ever having
// been opened.
void InitFlic(FlicType* flic)
{
    flic->file = nullptr;
    flic->readBuffer = nullptr;
}

void FreeFlicBuffer(FlicType* flic)
{
    if (flic->readBuffer)
        FreeMem(flic->readBuffer);
    flic->readBuffer = nullptr;
}

// Both pointers are cleared, so a second call does nothing.
void CloseFlic(FlicType* flic)
{
    if (flic->file)
        std::fclose(flic->file);
    flic->file = nullptr;
    FreeFlicBuffer(flic);
}

// Leaves the file at its end. An unknown size becomes 0, which makes ReadHeader refuse the file,
// since no first frame can lie within it.
static u32 SizeOfFile(std::FILE* file)
{
    long size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0)
        size = std::ftell(file);
    return size < 0 || size > 0x7FFFFFFF ? 0 : (u32)size;
}

// Takes the fields of a 128-byte header; false when they do not describe
// an animation that fits the file.
static bool ReadHeader(FlicType* flic, const u8* header)
{
    u32 frames = GetU16(header + 6), width = GetU16(header + 8), height = GetU16(header + 10);
    if (frames == 0 || width == 0 || height == 0 || frames >= FLIC_DIMENSION_LIMIT || width > FLIC_DIMENSION_LIMIT ||
        height > FLIC_DIMENSION_LIMIT)
        return false;
    // A file with FLI_MAGIC has its first frame right after the header; with another magic number
    // the offset is taken from byte 80.
    u32 first = GetU16(header + 4) == FLI_MAGIC ? FLIC_HEADER_SIZE : GetU32(header + 80);
    if (first < FLIC_HEADER_SIZE || first >= flic->fileSize)
        return false;
    flic->frames = (i16)frames;
    flic->width = (i16)width;
    flic->height = (i16)height;
    // At most 32767 * 32767 = 1073676289, which fits an i32.
    flic->frameSize = (i32)(width * height);
    flic->frame1Offset = (i32)first;
    // A value past the ring frame makes NextFramePosition start at the first frame on the first
    // decode.
    flic->currentFrame = (i16)(frames + 1);
    flic->changes = FLIC_CHANGED_NOTHING;
    std::memset(flic->palette, 0, sizeof(flic->palette));
    return true;
}

// Takes over the file: it is closed here on failure and by CloseFlic later. The record's old
// pointers are overwritten without being freed, so a record in use must be closed first.
int OpenFlicFile(FlicType* flic, std::FILE* file, const char* name)
{
    flic->file = nullptr;
    flic->readBuffer = (u8*)AllocMem(FLIC_READ_BUFFER_SIZE, "Flic read buffer", "flic", __LINE__);
    if (!flic->readBuffer) {
        std::fclose(file);
        return 0;
    }
    flic->file = file;
    flic->fileSize = SizeOfFile(file);
    u8 header[FLIC_HEADER_SIZE];
    if (!SeekTo(file, 0) || std::fread(header, 1, sizeof(header), file) != sizeof(header) ||
        !ReadHeader(flic, header)) {
        DebugPrintf("OpenFlic: Damaged header in '%s'\n", name);
        CloseFlic(flic);
        return 0;
    }
    return 1;
}

int OpenFlic(FlicType* flic, const char* path)
{
    std::FILE* file = FileFOpen(path, "rb");
    if (!file) {
        flic->file = nullptr;
        flic->readBuffer = nullptr;
        return 0;
    }
    return OpenFlicFile(flic, file, path);
}

// The data of one chunk, read through the record's read buffer; every read
// stays inside the chunk.
struct ChunkReaderType {
    std::FILE* file;
    u8* buffer;
    // Bytes from next up to filled are buffered but not yet used; when the two are equal, the
    // buffer is empty.
    u32 filled, next;
    u32 unread; // bytes of the chunk not yet in the buffer
};

// Called only when the buffer is used up, since it overwrites it from the start. It fails when the
// chunk has no bytes left, so a decoder that asks for too much stops instead of reading the next
// chunk.
static bool Refill(ChunkReaderType* reader)
{
    u32 count = std::min(reader->unread, (u32)FLIC_READ_BUFFER_SIZE);
    if (count == 0 || std::fread(reader->buffer, 1, count, reader->file) != count)
        return false;
    reader->filled = count;
    reader->next = 0;
    reader->unread -= count;
    return true;
}

// A request may span several refills. A count of 0 succeeds without touching the file, even at the
// end of the chunk.
static bool ReadBytes(ChunkReaderType* reader, u8* dest, u32 count)
{
    while (count) {
        if (reader->next == reader->filled && !Refill(reader))
            return false;
        u32 piece = std::min(count, reader->filled - reader->next);
        std::memcpy(dest, reader->buffer + reader->next, piece);
        reader->next += piece;
        dest += piece;
        count -= piece;
    }
    return true;
}

static bool ReadByte(ChunkReaderType* reader, u8* value)
{
    return ReadBytes(reader, value, 1);
}

static bool ReadWord(ChunkReaderType* reader, u16* value)
{
    u8 bytes[2];
    if (!ReadBytes(reader, bytes, 2))
        return false;
    *value = GetU16(bytes);
    return true;
}

// Palette packets: skip and count (0 meaning 256) colours; the index runs
// modulo 256 from packet to packet, colours beyond entry 255 are dropped.
static bool DecodePalette(FlicType* flic, ChunkReaderType* reader, int shift)
{
    u16 packets;
    if (!ReadWord(reader, &packets))
        return false;
    u32 index = 0;
    for (u32 p = 0; p < packets; p++) {
        u8 skip, countByte;
        if (!ReadByte(reader, &skip) || !ReadByte(reader, &countByte))
            return false;
        u32 count = countByte ? countByte : 256;
        index += skip;
        // With skip 250 and count 10, entries 250 to 255 are set and four more colours are read
        // and dropped, so that the next packet is found in the right place. The index ends at 260
        // and wraps to 4.
        for (u32 c = 0; c < count; c++, index++) {
            u8 colour[3];
            if (!ReadBytes(reader, colour, 3))
                return false;
            if (index < 256)
                for (int k = 0; k < 3; k++)
                    flic->palette[index * 3 + k] = (u8)(colour[k] << shift);
        }
        index %= 256;
    }
    flic->changes = shift ? FLIC_CHANGED_PALETTE64 : FLIC_CHANGED_PALETTE256;
    return true;
}

// One packet of a line: count units of unit bytes at the column, either
// repeated from one unit or copied; false when it leaves the line.
static bool DecodePacket(ChunkReaderType* reader, u8* line, i32 width, i32* column, i32 count, bool repeat, i32 unit)
{
    i32 bytes = count * unit;
    // Tested before anything is written. At width 320 and column 316, three 2-byte units would end
    // at 322, so the packet is refused.
    if (*column + bytes > width)
        return false;
    u8* dest = line + *column;
    *column += bytes;
    if (!repeat)
        return ReadBytes(reader, dest, (u32)bytes);
    // Holds one unit, so unit may be 1 or 2. The pattern 10, 20 with a count of 3 gives 10 20 10
    // 20 10 20.
    u8 pattern[2];
    if (!ReadBytes(reader, pattern, (u32)unit))
        return false;
    for (i32 i = 0; i < bytes; i++)
        dest[i] = pattern[i % unit];
    return true;
}

// Packets of a column skip and a signed count: a negative count repeats
// one unit, a positive one copies units.
static bool DecodeSkipPackets(FlicType* flic, ChunkReaderType* reader, u8* line, u32 packets, i32 unit)
{
    i32 column = 0;
    for (u32 p = 0; p < packets; p++) {
        u8 skip, countByte;
        if (!ReadByte(reader, &skip) || !ReadByte(reader, &countByte))
            return false;
        column += skip;
        i32 count = (i8)countByte;
        if (!DecodePacket(reader, line, flic->width, &column, count < 0 ? -count : count, count < 0, unit))
            return false;
    }
    return true;
}

// Null for a line outside the frame, which the delta decoders treat as damage. The product is
// 64-bit before it is added to the pointer.
static u8* LineOf(FlicType* flic, u8* frameBuffer, i32 line)
{
    return line >= 0 && line < flic->height ? frameBuffer + (i64)line * flic->width : nullptr;
}

static bool DecodeLineDelta(FlicType* flic, ChunkReaderType* reader, u8* frameBuffer)
{
    u16 first, lines;
    if (!ReadWord(reader, &first) || !ReadWord(reader, &lines))
        return false;
    for (i32 line = first; line < (i32)first + lines; line++) {
        u8* dest = LineOf(flic, frameBuffer, line);
        u8 packets;
        if (!dest || !ReadByte(reader, &packets) || !DecodeSkipPackets(flic, reader, dest, packets, 1))
            return false;
    }
    return true;
}

static bool DecodeByteRun(FlicType* flic, ChunkReaderType* reader, u8* frameBuffer)
{
    for (i32 line = 0; line < flic->height; line++) {
        u8* dest = LineOf(flic, frameBuffer, line);
        u8 packets;
        if (!ReadByte(reader, &packets))
            return false;
        i32 column = 0;
        for (u32 p = 0; p < packets; p++) {
            u8 countByte;
            if (!ReadByte(reader, &countByte))
                return false;
            i32 count = (i8)countByte;
            // The sign works the other way round from the delta chunks: 5 repeats one byte five
            // times, while 0xFB (-5) copies five bytes.
            if (!DecodePacket(reader, dest, flic->width, &column, count < 0 ? -count : count, count > 0, 1))
                return false;
        }
    }
    return true;
}

// Line operations: 0x8000 hands the operation to the next word, 0xC000
// skips lines (not counted), anything else is the line's packet count.
static bool DecodeWordDelta(FlicType* flic, ChunkReaderType* reader, u8* frameBuffer)
{
    u16 operations;
    if (!ReadWord(reader, &operations))
        return false;
    i32 line = 0;
    for (u32 done = 0; done < operations;) {
        u16 word;
        if (!ReadWord(reader, &word))
            return false;
        if ((word & 0xC000) == 0xC000) {
            // Read as signed, such a word lies between -16384 and -1, so subtracting it always
            // moves down: 0xFFFE skips 2 lines. The test after it stops the line number from
            // growing without limit.
            line -= (i16)word;
            if (line > flic->height)
                return false;
            continue;
        }
        if ((word & 0xC000) == 0x8000)
            continue;
        u8* dest = LineOf(flic, frameBuffer, line);
        if (!dest || !DecodeSkipPackets(flic, reader, dest, word, 2))
            return false;
        line++;
        // Only lines with packets count as operations. A chunk made of other words alone still
        // ends, because the reader runs out of bytes.
        done++;
    }
    return true;
}

// Needs a full picture of width * height bytes; a shorter chunk fails after part of it may have
// been drawn.
static bool DecodeCopy(FlicType* flic, ChunkReaderType* reader, u8* frameBuffer)
{
    return ReadBytes(reader, frameBuffer, (u32)flic->frameSize);
}

static bool DecodePalette256(FlicType* flic, ChunkReaderType* reader, u8*)
{
    return DecodePalette(flic, reader, 0);
}

static bool DecodePalette64(FlicType* flic, ChunkReaderType* reader, u8*)
{
    return DecodePalette(flic, reader, 2);
}

// Black and postage-stamp chunks leave the frame as it was.
static bool SkipChunk(FlicType*, ChunkReaderType*, u8*)
{
    return true;
}

typedef bool (*ChunkDecoderType)(FlicType* flic, ChunkReaderType* reader, u8* frameBuffer);

// The decoders share one signature so that DecodeChunks can call them alike; that is why some
// ignore parameters. A type not listed here makes the whole frame fail.
static const struct {
    u16 type;
    ChunkDecoderType decode;
} chunkDecoders[] = {
    {FLIC_CHUNK_PALETTE256, DecodePalette256},
    {FLIC_CHUNK_WORD_DELTA, DecodeWordDelta},
    {FLIC_CHUNK_PALETTE64, DecodePalette64},
    {FLIC_CHUNK_LINE_DELTA, DecodeLineDelta},
    {FLIC_CHUNK_BLACK, SkipChunk},
    {FLIC_CHUNK_BYTE_RUN, DecodeByteRun},
    {FLIC_CHUNK_COPY, DecodeCopy},
    {FLIC_CHUNK_STAMP, SkipChunk},
};

static ChunkDecoderType FindChunkDecoder(u16 type)
{
    for (const auto& entry : chunkDecoders)
        if (entry.type == type)
            return entry.decode;
    return nullptr;
}

// Decodes the chunks of a frame, from position up to end.
static bool DecodeChunks(FlicType* flic, u8* frameBuffer, u32 position, u32 end, u32 chunks)
{
    for (u32 c = 0; c < chunks; c++) {
        u8 header[FLIC_CHUNK_HEADER_SIZE];
        // The file is positioned anew for each chunk, because a decoder may leave bytes unread or
        // have buffered more than it used.
        if (position + FLIC_CHUNK_HEADER_SIZE > end || !SeekTo(flic->file, position) ||
            std::fread(header, 1, sizeof(header), flic->file) != sizeof(header)) {
            DebugPrintf("DecodeFlicFrame: Damaged frame %d\n", flic->currentFrame);
            return false;
        }
        u32 size = GetU32(header);
        u16 type = GetU16(header + 4);
        ChunkDecoderType decode = FindChunkDecoder(type);
        if (!decode) {
            DebugPrintf("DecodeFlicFrame: Unsupported chunk type %d in frame %d\n", type, flic->currentFrame);
            return false;
        }
        // For a size below the header's the subtraction wraps, but the test that follows refuses
        // such a chunk before the decoder can use the reader.
        ChunkReaderType reader = {flic->file, flic->readBuffer, 0, 0, size - FLIC_CHUNK_HEADER_SIZE};
        if (size < FLIC_CHUNK_HEADER_SIZE || size > end - position || !decode(flic, &reader, frameBuffer)) {
            DebugPrintf("DecodeFlicFrame: Damaged chunk type %d in frame %d\n", type, flic->currentFrame);
            return false;
        }
        position += size;
        // Chunks start at even file positions, and the pad byte is not part of the size: a chunk
        // of 777 bytes at 134 ends at 911, so the next starts at 912.
        position += position & 1;
    }
    return true;
}

// Moves to the next frame: on from the last one read, or back to the first
// after the ring frame. A file that ends where its ring frame would be
// starts again at the first frame.
static u32 NextFramePosition(FlicType* flic)
{
    long position = std::ftell(flic->file);
    bool noRingFrame = flic->currentFrame == flic->frames - 1 && position >= (long)flic->fileSize;
    if (flic->currentFrame < flic->frames && !noRingFrame && position >= 0) {
        flic->currentFrame++;
        return (u32)position;
    }
    flic->currentFrame = 0;
    return (u32)flic->frame1Offset;
}

// Returns the number of the frame drawn, or -1. After a failure the frame buffer and the palette
// may be partly changed, and the next call starts again at the first frame.
i32 DecodeFlicFrame(FlicType* flic, u8* frameBuffer)
{
    u32 start = NextFramePosition(flic);
    flic->changes = FLIC_CHANGED_NOTHING;
    u8 header[FLIC_FRAME_HEADER_SIZE];
    bool read = SeekTo(flic->file, start) && std::fread(header, 1, sizeof(header), flic->file) == sizeof(header);
    u32 size = read ? GetU32(header) : 0;
    // The size is compared with what is left of the file instead of being added to start, so a
    // huge value cannot wrap around and pass.
    if (!read || size < FLIC_FRAME_HEADER_SIZE || size > flic->fileSize - start) {
        DebugPrintf("DecodeFlicFrame: Damaged frame %d\n", flic->currentFrame);
        flic->currentFrame = flic->frames;
        return -1;
    }
    if (!DecodeChunks(flic, frameBuffer, start + FLIC_FRAME_HEADER_SIZE, start + size, GetU16(header + 6))) {
        flic->currentFrame = flic->frames;
        return -1;
    }
    // The chunk reads stop at varying places, so the file is moved to the end of the frame, where
    // NextFramePosition looks for the next one.
    SeekTo(flic->file, start + size);
    return flic->currentFrame;
}

// The frame count, width and height must be set in the record beforehand, as they go into the
// header now. The count is not corrected later, so it has to match the number of WriteFlicFrame
// calls. Bytes 0 to 3 stay 0 until CloseFlicFile.
bool CreateFlicFile(FlicType* flic, const char* path)
{
    flic->file = std::fopen(path, "wb");
    if (!flic->file) {
        std::printf("FATAL ERROR: Could not create '%s'\n", path);
        return false;
    }
    u8 header[FLIC_HEADER_SIZE] = {};
    static const u8 serial[4] = {0x42, 0x49, 0x4C, 0x46};
    PutU16(header + 4, FLC_MAGIC);
    PutU16(header + 6, (u16)flic->frames);
    PutU16(header + 8, (u16)flic->width);
    PutU16(header + 10, (u16)flic->height);
    PutU16(header + 12, 8);
    PutU16(header + 14, 3);
    PutU32(header + 16, 40);
    std::memcpy(header + 26, serial, 4);
    std::memcpy(header + 34, serial, 4);
    PutU16(header + 38, (u16)(flic->width / 10));
    PutU16(header + 40, (u16)(flic->height / 10));
    // The first frame follows the header directly; ReadHeader takes the offset from the same
    // place.
    PutU32(header + 80, FLIC_HEADER_SIZE);
    std::fwrite(header, 1, sizeof(header), flic->file);
    flic->currentFrame = 0;
    return true;
}

// Appends a chunk with its header, and a pad byte when its size is odd.
static void AppendChunk(u8* frame, u32* used, u16 type, const u8* data, u32 size, const u8* prefix, u32 prefixSize)
{
    u8* chunk = frame + *used;
    PutU32(chunk, FLIC_CHUNK_HEADER_SIZE + prefixSize + size);
    PutU16(chunk + 4, type);
    if (prefixSize)
        std::memcpy(chunk + FLIC_CHUNK_HEADER_SIZE, prefix, prefixSize);
    std::memcpy(chunk + FLIC_CHUNK_HEADER_SIZE + prefixSize, data, size);
    *used += FLIC_CHUNK_HEADER_SIZE + prefixSize + size;
    // The pad byte is left out of the chunk's size, as DecodeChunks expects. It also gives each
    // frame an even length, so positions that are even within a frame are even in the file too.
    if (*used & 1)
        frame[(*used)++] = 0;
}

// The picture is stored whole, with no deltas. The palette goes out with the first frame only, so
// it must be set before that call, and later changes to it are not written.
void WriteFlicFrame(FlicType* flic, const u8* pixels)
{
    u32 pixelBytes = (u32)flic->width * (u32)flic->height;
    // Room for both chunks with a pad byte each, the 4-byte palette prefix, the palette and the
    // pixels. Later frames need less, as they have no palette chunk.
    u32 capacity = FLIC_FRAME_HEADER_SIZE + 2 * (FLIC_CHUNK_HEADER_SIZE + 1) + 4 + FLIC_PALETTE_SIZE + pixelBytes;
    // The brackets set the block to 0, so frame header bytes that are not filled in below are
    // written as 0.
    u8* frame = new u8[capacity]();
    u32 used = FLIC_FRAME_HEADER_SIZE;
    u16 chunks = 1;
    if (flic->currentFrame == 0) {
        static const u8 onePacket[4] = {1, 0, 0, 0}; // one packet: skip 0, 256 colours
        AppendChunk(frame, &used, FLIC_CHUNK_PALETTE256, flic->palette, FLIC_PALETTE_SIZE, onePacket, 4);
        chunks = 2;
    }
    AppendChunk(frame, &used, FLIC_CHUNK_COPY, pixels, pixelBytes, nullptr, 0);
    PutU32(frame, used);
    PutU16(frame + 4, FLIC_FRAME_TYPE);
    PutU16(frame + 6, chunks);
    std::fwrite(frame, 1, used, flic->file);
    delete[] frame;
    flic->currentFrame++;
}

// The file must still be at its end, after the last frame, because the position is taken as the
// file size and written to the first 4 bytes. A failed ftell gives -1, which is stored as 0.
void CloseFlicFile(FlicType* flic)
{
    long size = std::ftell(flic->file);
    u8 bytes[4];
    PutU32(bytes, (u32)std::max(size, 0L));
    SeekTo(flic->file, 0);
    std::fwrite(bytes, 1, 4, flic->file);
    std::fclose(flic->file);
    flic->file = nullptr;
}
