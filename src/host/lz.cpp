/*
 * Gives out handles that read as expanded data, whether or not the file is packed. HostLZOpenFile
 * finds a free slot of lzStates and PrepareState examines the header; HostLZRead then decodes
 * through ReadExpanded and NextExpandedByte, or reads a plain file directly. Each state keeps its
 * ring, flag bits and unfinished reference between calls, so a read may stop in the middle of a
 * copy and the next one carries on. A slot stays taken until HostLZClose.
 */
#include "host/lz.h"

#include "host/files.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

const u8 szddMagic[8] = {'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33};

namespace {

struct LzStateType {
    std::FILE* file;
    u8 compressed;
    u32 expandedSize;
    u32 produced;
    u8 flags;
    u8 flagBitsLeft;
    u32 copyFrom; // ring position of a reference being copied
    u32 copyLeft;
    u32 ringPos;
    u8 ring[SZDD_RING_SIZE];
};

LzStateType* lzStates[LZ_HANDLE_COUNT];

} // namespace

static LzStateType* StateOf(i32 handle)
{
    if (handle < 0 || handle >= LZ_HANDLE_COUNT)
        return nullptr;
    return lzStates[handle];
}

static i32 FreeHandle()
{
    for (i32 handle = 0; handle < LZ_HANDLE_COUNT; handle++)
        if (!lzStates[handle])
            return handle;
    return LZERROR_BADINHANDLE;
}

static u32 FileLength(std::FILE* file)
{
    struct stat info;
    if (fstat(fileno(file), &info) != 0 || info.st_size < 0 || info.st_size > 0x7FFFFFFF)
        return 0;
    return (u32)info.st_size;
}

// The most that packed bytes can expand to: a group of a flag byte and
// eight two-byte references makes eight copies of the longest length.
static u32 MostExpanded(u32 packedBytes)
{
    // The + 1 covers a last, partial group: 170 packed bytes give 11 groups and 11 * 8 * 18 = 1584
    // bytes. The product is 64-bit because it can outgrow 32 bits before the cap is applied.
    u64 groups = packedBytes / (1 + 8 * 2) + 1;
    u64 most = groups * 8 * SZDD_MAX_LENGTH;
    return most > 0xFFFFFFFF ? 0xFFFFFFFF : (u32)most;
}

// Reads the header of a compressed file, or rewinds a plain one; false for
// a compressed file that cannot be read.
static bool PrepareState(LzStateType* state)
{
    u8 header[SZDD_HEADER_SIZE];
    std::size_t got = std::fread(header, 1, sizeof(header), state->file);
    // A file shorter than the magic counts as plain. Reading the header has moved the position, so
    // it goes back to the start for HostLZRead.
    if (got < sizeof(szddMagic) || std::memcmp(header, szddMagic, sizeof(szddMagic)) != 0) {
        state->expandedSize = FileLength(state->file);
        return std::fseek(state->file, 0, SEEK_SET) == 0;
    }
    if (got < SZDD_HEADER_SIZE || header[8] != 'A')
        return false;
    state->compressed = 1;
    // The cast of header[13] keeps a top byte of 0x80 or more from being shifted into the sign bit
    // of an int.
    u32 claimed = header[10] | header[11] << 8 | header[12] << 16 | (u32)header[13] << 24;
    u32 length = FileLength(state->file);
    u32 packed = length > SZDD_HEADER_SIZE ? length - SZDD_HEADER_SIZE : 0;
    state->expandedSize = std::min(claimed, MostExpanded(packed));
    state->ringPos = SZDD_RING_START;
    std::memset(state->ring, ' ', sizeof(state->ring));
    return true;
}

i32 HostLZOpenFile(const char* name, HostOpenFileType* info, u16 style)
{
    (void)style;
    i32 handle = FreeHandle();
    std::FILE* file = handle >= 0 ? HostFileOpen(name, "rb") : nullptr;
    // The parentheses zero the state, so the first read finds no flag bits and no reference left
    // over and begins with a flag byte.
    LzStateType* state = file ? new LzStateType() : nullptr;
    if (state) {
        state->file = file;
        if (PrepareState(state)) {
            lzStates[handle] = state;
            if (info) {
                info->errorCode = 0;
                CopyString(info->pathName, name, sizeof(info->pathName));
            }
            return handle;
        }
        delete state;
    }
    if (file)
        std::fclose(file);
    if (info)
        info->errorCode = 2;
    return LZERROR_BADINHANDLE;
}

i32 HostLZInit(i32 handle)
{
    return StateOf(handle) ? handle : LZERROR_BADINHANDLE;
}

static void PutRing(LzStateType* state, u8 byte)
{
    state->ring[state->ringPos] = byte;
    state->ringPos = (state->ringPos + 1) % SZDD_RING_SIZE;
}

// The next expanded byte of a compressed file; -1 at the end of its stream.
static int NextExpandedByte(LzStateType* state)
{
    if (state->copyLeft == 0) {
        if (state->flagBitsLeft == 0) {
            int flags = std::fgetc(state->file);
            if (flags == EOF)
                return -1;
            state->flags = (u8)flags;
            state->flagBitsLeft = 8;
        }
        bool literal = state->flags & 1;
        state->flags >>= 1;
        state->flagBitsLeft--;
        int first = std::fgetc(state->file);
        if (first == EOF)
            return -1;
        if (literal) {
            PutRing(state, (u8)first);
            return first;
        }
        int second = std::fgetc(state->file);
        if (second == EOF)
            return -1;
        // For example, the bytes F0 F2 give the position 0x0F0 | 0xF00 = 4080 and the length 2 + 3
        // = 5.
        state->copyFrom = (u32)first | (u32)(second & 0xF0) << 4;
        state->copyLeft = (u32)(second & 0x0F) + SZDD_MIN_LENGTH;
    }
    // Each byte goes back into the ring before the next is fetched, so a reference may overlap its
    // own output: after a first literal 'A' stored at 4080, copying 5 bytes from 4080 yields five
    // more.
    u8 byte = state->ring[state->copyFrom];
    state->copyFrom = (state->copyFrom + 1) % SZDD_RING_SIZE;
    state->copyLeft--;
    PutRing(state, byte);
    return byte;
}

static i32 ReadExpanded(LzStateType* state, u8* out, i32 count)
{
    i32 done = 0;
    // produced counts across calls, so output ends at the expanded size even when the stream has
    // flag bits or bytes left.
    while (done < count && state->produced < state->expandedSize) {
        int byte = NextExpandedByte(state);
        if (byte < 0)
            break;
        out[done++] = (u8)byte;
        state->produced++;
    }
    return done;
}

i32 HostLZRead(i32 handle, void* buffer, i32 count)
{
    LzStateType* state = StateOf(handle);
    if (!state)
        return LZERROR_BADINHANDLE;
    if (count <= 0)
        return 0;
    if (state->compressed)
        return ReadExpanded(state, (u8*)buffer, count);
    std::size_t got = std::fread(buffer, 1, (std::size_t)count, state->file);
    if (got == 0 && std::ferror(state->file))
        return LZERROR_READ;
    return (i32)got;
}

i32 HostLZGetSize(i32 handle)
{
    LzStateType* state = StateOf(handle);
    if (!state)
        return LZERROR_BADINHANDLE;
    // Capped because a larger value would turn negative as an i32 and look like an error.
    return state->expandedSize > 0x7FFFFFFF ? 0x7FFFFFFF : (i32)state->expandedSize;
}

void HostLZClose(i32 handle)
{
    LzStateType* state = StateOf(handle);
    if (!state)
        return;
    std::fclose(state->file);
    delete state;
    // Emptying the slot lets FreeHandle give it out again and makes a second close do nothing.
    lzStates[handle] = nullptr;
}
