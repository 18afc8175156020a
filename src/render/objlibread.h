// The parts the object library readers share: the whole file in memory,
// bounded reads from it, and the objects made so far.
#pragma once

#include "render/objlib.h"

#include <vector>

struct LibraryFileType {
    u8* bytes;
    u64 size;
};

// The whole file in a temporary block; 0 after the caller's failure line.
int ReadLibraryFile(const char* fileName, const char* caller, const char* tag, LibraryFileType* file);

// Reads from a file held in memory; every read past the end fails.
struct LibraryCursorType {
    const u8* bytes;
    u64 size;
    u64 at;
};
int CursorSeek(LibraryCursorType* cursor, u64 offset);
int CursorBytes(LibraryCursorType* cursor, void* dest, u64 count);
int CursorU8(LibraryCursorType* cursor, u8* value);
int CursorI16(LibraryCursorType* cursor, i16* value);
int CursorU16(LibraryCursorType* cursor, u16* value);
int CursorI32(LibraryCursorType* cursor, i32* value);
int CursorF32(LibraryCursorType* cursor, float* value);
// A zero-terminated text of at most limit - 1 characters.
int CursorText(LibraryCursorType* cursor, char* text, u64 limit);

// The block that holds the geometry: vertices, frame data, polygons and
// sort lists each in their own part, sized from the header's totals.
struct LibraryBlockType {
    u8* base;
    u64 size;
    u8* vertexArea;
    u64 vertexLeft;
    QmtPolyType* polygonArea;
    i64 polygonsLeft;
    QmtPolyType** sortArea;
    i64 sortLeft;
};
// 0 when the totals are negative or too large for one block, or the pool
// has no room; size then holds what was asked for.
int AllocLibraryBlock(LibraryBlockType* block, i64 vertexBytes, i64 polygons, i64 sortEntries, const char* tag);
// Room from the vertex part, kept 4-aligned; null when it does not fit.
u8* TakeVertexBytes(LibraryBlockType* block, u64 count);
QmtPolyType* TakePolygons(LibraryBlockType* block, i32 count);
QmtPolyType** TakeSortEntries(LibraryBlockType* block, i32 count);

// What a reader works on: the file, the block and the objects made.
struct LibraryReadType {
    LibraryCursorType cursor;
    LibraryBlockType block;
    TextureResolver resolver;
    std::vector<QmtObjectType*> made;
};

// Reads one object after another from the library: reading the file, each
// object from its directory entry, and on any fault the report line (the
// fault's reason, or the out-of-memory line when it is empty) with every
// object made deleted and the block freed. The block, or null.
typedef const char* (*LibraryBodyReaderType)(LibraryReadType* read);
u8* ReadLibrary(const char* fileName, const char* caller, const char* tempTag, TextureResolver resolver,
                LibraryBodyReaderType readBody);

// A polygon's corners, after its vertex count: the texture resolved by
// name unless it is "none", then each corner's index and texel coordinates
// by the form's own reader. Null, or the fault.
typedef int (*CornerReaderType)(LibraryCursorType* cursor, QmtPolyVertexType* corner, i32 width, i32 height,
                                int textured);
const char* ReadPolygonCorners(LibraryReadType* read, const QmtObjectType* object, QmtPolyType* polygon,
                               const char* texture, CornerReaderType readCorner);

// A library object, created and linked at once so that a failure can
// delete it; vertices must be set before the next one is made.
QmtObjectType* CreateLibraryObject(std::vector<QmtObjectType*>& made);
void DeleteLibraryObjects(std::vector<QmtObjectType*>& made);

// One of the object's sort lists: its room from the block, then count
// polygon indices from the cursor, each pointed at its polygon. Null, or the
// fault.
const char* ReadSortList(LibraryReadType* read, QmtObjectType* object, int list, i32 count);

// A resolved texture coordinate: the fraction of the size, cut towards zero,
// anything outside becoming the last texel.
u16 ScaledTexel(float fraction, i32 size);
// "none" in any letter case names no texture.
int IsNoTexture(const char* name);
