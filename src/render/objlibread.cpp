/*
 * Loads an object library file into memory, lets a body reader turn it into store objects, and
 * undoes everything when that fails. ReadLibrary drives it: the file goes into a temporary block,
 * the body reader pulls values through a bounds-checked cursor, and geometry is carved from one
 * block whose three parts are counted down as they are taken. Faults travel up as text, null
 * meaning success. An object's vertex and polygon counts must be set before its corners and sort
 * lists are read, because indices are checked against them.
 */
#include "render/objlibread.h"

#include "platform/datafile.h"
#include "platform/debug.h"
#include "platform/mem.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

enum : u64 { LIBRARY_FILE_LIMIT = 0x7FFFFFFF };

int ReadLibraryFile(const char* fileName, const char* caller, const char* tag, LibraryFileType* file)
{
    std::FILE* stream = FileFOpen(fileName, "rb");
    if (!stream) {
        DebugPrintf("%s: Could not open file '%s'\n", caller, fileName);
        return 0;
    }
    // Stays -1 when the seek fails, so a failed seek and a failed ftell are both refused by the
    // same test below.
    long size = -1;
    if (std::fseek(stream, 0, SEEK_END) == 0)
        size = std::ftell(stream);
    std::rewind(stream);
    if (size < 0 || (u64)size > LIBRARY_FILE_LIMIT) {
        std::fclose(stream);
        DebugPrintf("%s: Could not read file '%s'\n", caller, fileName);
        return 0;
    }
    file->size = (u64)size;
    // The extra byte keeps the request above zero for an empty file; file->size still holds the
    // true length, so the cursor never reaches it.
    file->bytes = (u8*)AllocMem((u32)size + 1, tag, "qmt3d", __LINE__);
    if (!file->bytes) {
        std::fclose(stream);
        DebugPrintf("%s: Out of memory (%d bytes)\n", caller, (i32)size);
        return 0;
    }
    bool read = std::fread(file->bytes, 1, (size_t)size, stream) == (size_t)size;
    std::fclose(stream);
    if (!read) {
        FreeMem(file->bytes);
        DebugPrintf("%s: Could not read file '%s'\n", caller, fileName);
        return 0;
    }
    return 1;
}

int CursorSeek(LibraryCursorType* cursor, u64 offset)
{
    // An offset equal to the size is accepted; the next read of one byte or more then fails.
    if (offset > cursor->size)
        return 0;
    cursor->at = offset;
    return 1;
}

int CursorBytes(LibraryCursorType* cursor, void* dest, u64 count)
{
    // Comparing with what is left, rather than adding count to at, cannot overflow, and at never
    // passes size. A refused read leaves the cursor where it was.
    if (count > cursor->size - cursor->at)
        return 0;
    std::memcpy(dest, cursor->bytes + cursor->at, (size_t)count);
    cursor->at += count;
    return 1;
}

int CursorU8(LibraryCursorType* cursor, u8* value)
{
    return CursorBytes(cursor, value, 1);
}

int CursorU16(LibraryCursorType* cursor, u16* value)
{
    // Built byte by byte, low byte first, so neither the host's byte order nor the cursor's
    // alignment matters: 0x34 0x12 gives 0x1234.
    u8 bytes[2];
    if (!CursorBytes(cursor, bytes, 2))
        return 0;
    *value = (u16)(bytes[0] | bytes[1] << 8);
    return 1;
}

int CursorI16(LibraryCursorType* cursor, i16* value)
{
    u16 bits;
    if (!CursorU16(cursor, &bits))
        return 0;
    *value = (i16)bits;
    return 1;
}

int CursorI32(LibraryCursorType* cursor, i32* value)
{
    u8 bytes[4];
    if (!CursorBytes(cursor, bytes, 4))
        return 0;
    *value = (i32)((u32)bytes[0] | (u32)bytes[1] << 8 | (u32)bytes[2] << 16 | (u32)bytes[3] << 24);
    return 1;
}

int CursorF32(LibraryCursorType* cursor, float* value)
{
    i32 bits;
    if (!CursorI32(cursor, &bits))
        return 0;
    // The bits are copied, not converted: the integer 0x3F800000 becomes 1.0.
    std::memcpy(value, &bits, sizeof(*value));
    return 1;
}

int CursorText(LibraryCursorType* cursor, char* text, u64 limit)
{
    for (u64 i = 0; i < limit; i++) {
        u8 c;
        if (!CursorU8(cursor, &c))
            return 0;
        text[i] = (char)c;
        if (c == 0)
            return 1;
    }
    // No terminator within limit characters: the text is left unterminated and must not be used.
    return 0;
}

static const i64 BLOCK_LIMIT = 0x7FFFFFFF;

int AllocLibraryBlock(LibraryBlockType* block, i64 vertexBytes, i64 polygons, i64 sortEntries, const char* tag)
{
    *block = LibraryBlockType{};
    // Each total is bounded before it is multiplied, so the i64 sum below cannot overflow.
    if (vertexBytes < 0 || polygons < 0 || sortEntries < 0 || vertexBytes > BLOCK_LIMIT ||
        polygons > BLOCK_LIMIT / (i64)sizeof(QmtPolyType) || sortEntries > BLOCK_LIMIT / (i64)sizeof(QmtPolyType*))
        return 0;
    // Rounded up to 8 so that the polygon records after it, which hold pointers, are aligned: 13
    // vertex bytes take 16.
    i64 vertexArea = (vertexBytes + 7) & ~(i64)7;
    i64 size = vertexArea + polygons * (i64)sizeof(QmtPolyType) + sortEntries * (i64)sizeof(QmtPolyType*);
    block->size = (u64)size;
    if (size > BLOCK_LIMIT)
        return 0;
    block->base = (u8*)AllocMem((u32)size + 8, tag, "qmt3d", __LINE__);
    if (!block->base)
        return 0;
    std::memset(block->base, 0, (size_t)size + 8);
    block->vertexArea = block->base;
    block->vertexLeft = (u64)vertexBytes;
    block->polygonArea = (QmtPolyType*)(block->base + vertexArea);
    block->polygonsLeft = polygons;
    block->sortArea = (QmtPolyType**)(block->polygonArea + polygons);
    block->sortLeft = sortEntries;
    return 1;
}

u8* TakeVertexBytes(LibraryBlockType* block, u64 count)
{
    if (count > block->vertexLeft)
        return nullptr;
    u8* taken = block->vertexArea;
    // Taking 6 bytes uses up 8, so the next piece starts 4-aligned. The cap lets the last piece
    // fit when the total is not a multiple of 4: with 2 left, taking 2 uses 2, not 4.
    u64 used = (count + 3) & ~(u64)3;
    used = used < block->vertexLeft ? used : block->vertexLeft;
    block->vertexArea += used;
    block->vertexLeft -= used;
    return taken;
}

QmtPolyType* TakePolygons(LibraryBlockType* block, i32 count)
{
    if (count < 0 || count > block->polygonsLeft)
        return nullptr;
    QmtPolyType* taken = block->polygonArea;
    block->polygonArea += count;
    block->polygonsLeft -= count;
    return taken;
}

QmtPolyType** TakeSortEntries(LibraryBlockType* block, i32 count)
{
    if (count < 0 || count > block->sortLeft)
        return nullptr;
    QmtPolyType** taken = block->sortArea;
    block->sortArea += count;
    block->sortLeft -= count;
    return taken;
}

QmtObjectType* CreateLibraryObject(std::vector<QmtObjectType*>& made)
{
    QmtObjectType* object = qmtCreateObject();
    if (object)
        made.push_back(object);
    return object;
}

void DeleteLibraryObjects(std::vector<QmtObjectType*>& made)
{
    for (QmtObjectType* object : made)
        qmtDeleteObject(object);
    made.clear();
}

const char* ReadSortList(LibraryReadType* read, QmtObjectType* object, int list, i32 count)
{
    object->sortLists[list] = TakeSortEntries(&read->block, count);
    if (!object->sortLists[list])
        return "the sort lists do not fit the header's totals";
    object->sortListCounts[list] = count;
    for (i32 i = 0; i < count; i++) {
        u16 index;
        if (!CursorU16(&read->cursor, &index))
            return "a sort list is cut short";
        // Checked before the address is formed, so each stored pointer lies within the object's
        // own polygons.
        if (index >= object->polygonCount)
            return "a sort list names a polygon the object does not have";
        object->sortLists[list][i] = &object->polygons[index];
    }
    return nullptr;
}

u16 ScaledTexel(float fraction, i32 size)
{
    i32 last = size > 0 ? size - 1 : 0;
    float scaled = (float)size * fraction;
    // Written as a negated comparison so that NaN also ends at the last texel. With size 64, 0.5
    // gives 32 and 1.0 gives 63; with size 0 the result is 0.
    if (!(scaled >= 0.0f) || scaled >= (float)size)
        return (u16)last;
    return (u16)(i32)scaled;
}

int IsNoTexture(const char* name)
{
    return strcasecmp(name, "none") == 0;
}

const char* ReadPolygonCorners(LibraryReadType* read, const QmtObjectType* object, QmtPolyType* polygon,
                               const char* texture, CornerReaderType readCorner)
{
    if (polygon->vertexCount != 3 && polygon->vertexCount != 4)
        return "a polygon has neither 3 nor 4 vertices";
    i32 width = 0, height = 0;
    // For "none" the resolver is not called, and the corner reader gets a size of 0 by 0 and
    // textured as 0.
    polygon->texture = IsNoTexture(texture) ? nullptr : read->resolver(texture, &width, &height);
    for (int i = 0; i < polygon->vertexCount; i++) {
        if (!readCorner(&read->cursor, &polygon->vertices[i], width, height, polygon->texture != nullptr))
            return "a polygon is cut short";
        if (polygon->vertices[i].index >= object->vertexCount)
            return "a polygon's vertex is not in its object";
    }
    return nullptr;
}

u8* ReadLibrary(const char* fileName, const char* caller, const char* tempTag, TextureResolver resolver,
                LibraryBodyReaderType readBody)
{
    LibraryFileType file;
    if (!ReadLibraryFile(fileName, caller, tempTag, &file))
        return nullptr;
    // The block starts zeroed, so a fault before its allocation is seen below as a null base.
    LibraryReadType read = {{file.bytes, file.size, 0}, {}, resolver, {}};
    const char* fault = readBody(&read);
    // Freed on success too: objects must not keep pointers into the file's bytes.
    FreeMem(file.bytes);
    if (!fault)
        return read.block.base;
    // An empty fault text means memory ran out; a null base then tells that it was the geometry
    // block, whose requested size can be reported.
    if (*fault)
        DebugPrintf("%s: '%s' refused: %s\n", caller, fileName, fault);
    else if (!read.block.base)
        DebugPrintf("%s: Out of memory (%d bytes)\n", caller, (i32)read.block.size);
    else
        DebugPrintf("%s: out of memory\n", caller);
    // Objects go before the block, since their polygons and sort lists lie inside it.
    DeleteLibraryObjects(read.made);
    FreeMem(read.block.base);
    return nullptr;
}
