/*
 * Reads an object library in the OBL layout: a header of four totals, a directory of fixed-size
 * entries, then object records found by the offset in each entry. ReadLibrary gets ReadOblLibrary
 * as its callback, which sizes one data block from the totals and then builds the objects in
 * directory order, their vertices and polygons taken from that block. The readers share one
 * cursor, so the order of their calls is the order of the fields in the file. Each reader returns
 * null on success or a fault text, and the first fault ends the load.
 */
#include "platform/bytestream.h"
#include "platform/debug.h"
#include "platform/mem.h"
#include "render/objlibread.h"

#include <cstring>

// An entry is the name followed by a 32-bit offset, 12 + 4 = 16 bytes. The sizes are 64-bit so
// that products with counts from the file are worked out without 32-bit overflow.
enum : u64 { OBL_HEADER_SIZE = 16, OBL_ENTRY_SIZE = 16, OBL_ENTRY_NAME_SIZE = 12, OBL_FRAME_BYTES = 6 };
enum : int { OBL_TEXTURE_NAME_SIZE = 256, OBL_FLAG_BYTES = 5 };

// The polygon flag that each of the five flag bytes sets.
static const u8 oblFlagBits[OBL_FLAG_BYTES] = {2, 1, QMTPOLY_TWO_SIDED, QMTPOLY_TRANSPARENT, 16};

// The name before the last full stop, cut to the object's name.
static void OblObjectName(const u8* entry, char* name)
{
    // One zeroed byte more than the name field, so a name that fills all twelve bytes is still
    // terminated for strrchr.
    char text[OBL_ENTRY_NAME_SIZE + 1] = {};
    std::memcpy(text, entry, OBL_ENTRY_NAME_SIZE);
    // Searching from the end keeps earlier stops: "a.b.obj" becomes "a.b". A name without a stop
    // is kept whole.
    char* dot = std::strrchr(text, '.');
    if (dot)
        *dot = 0;
    CopyString(name, text, QMT_OBJECT_NAME_SIZE);
}

// A corner's u and v are fractions of the texture's size.
static int ReadOblCorner(LibraryCursorType* cursor, QmtPolyVertexType* corner, i32 width, i32 height, int textured)
{
    float u, v;
    if (!CursorU16(cursor, &corner->index) || !CursorF32(cursor, &u) || !CursorF32(cursor, &v))
        return 0;
    // The fractions are read from the file even for an untextured corner, because the cursor must
    // step over them to reach the next corner.
    if (textured) {
        corner->u = ScaledTexel(u, width);
        corner->v = ScaledTexel(v, height);
    }
    return 1;
}

// Reads the fixed fields in file order and leaves the corners to ReadPolygonCorners, which gets
// the texture name and the reader for this layout's corners.
static const char* ReadOblPolygon(LibraryReadType* read, QmtObjectType* object, QmtPolyType* polygon)
{
    LibraryCursorType* cursor = &read->cursor;
    char texture[OBL_TEXTURE_NAME_SIZE];
    u8 flagBytes[OBL_FLAG_BYTES];
    if (!CursorText(cursor, texture, sizeof(texture)))
        return "a texture name is cut short or too long";
    if (!CursorU8(cursor, &polygon->red) || !CursorU8(cursor, &polygon->green) || !CursorU8(cursor, &polygon->blue) ||
        !CursorBytes(cursor, flagBytes, sizeof(flagBytes)) || !CursorU8(cursor, &polygon->shade) ||
        !CursorU8(cursor, &polygon->tile) || !CursorU8(cursor, &polygon->vertexCount))
        return "a polygon is cut short";
    polygon->flags = 0;
    // Any non-zero byte counts as set: the bytes 1, 0, 0, 0, 7 give 2 | 16 = 18.
    for (int i = 0; i < OBL_FLAG_BYTES; i++)
        if (flagBytes[i])
            polygon->flags |= oblFlagBits[i];
    return ReadPolygonCorners(read, object, polygon, texture, ReadOblCorner);
}

static const char* ReadOblSortLists(LibraryReadType* read, QmtObjectType* object)
{
    for (int list = 0; list < 4; list++) {
        i32 count;
        // Checked before the list is read, at two bytes an entry: a count of 3 with 5 bytes left
        // is refused, since 6 > 5. The negative test must come first, because the cast would turn
        // a negative count into a huge one.
        if (!CursorI32(&read->cursor, &count) || count < 0 || (u64)count * 2 > read->cursor.size - read->cursor.at)
            return "a sort list is cut short";
        const char* fault = ReadSortList(read, object, list, count);
        if (fault)
            return fault;
    }
    return nullptr;
}

static const char* ReadOblVertices(LibraryReadType* read, QmtObjectType* object, i32 count)
{
    // Refusing the count here keeps the size calculation below from seeing a negative number.
    // PlotObject projects into tables of the same limit.
    if (count < 0 || count > QMT_OBJECT_VERTEX_LIMIT)
        return "an object has too many vertices";
    object->vertices = (QmtVertexType*)TakeVertexBytes(&read->block, (u64)count * sizeof(QmtVertexType));
    if (!object->vertices)
        return "the vertices do not fit the header's totals";
    object->vertexCount = count;
    for (i32 i = 0; i < count; i++) {
        QmtVertexType* v = &object->vertices[i];
        if (!CursorI32(&read->cursor, &v->x) || !CursorI32(&read->cursor, &v->y) || !CursorI32(&read->cursor, &v->z))
            return "the vertices are cut short";
    }
    return nullptr;
}

static const char* ReadOblObject(LibraryReadType* read, const u8* entry)
{
    // The object is made before its record is read, so a later fault leaves it in place, partly
    // filled.
    QmtObjectType* object = CreateLibraryObject(read->made);
    // The caller tests the pointer, not the text, so this return stops the load as well.
    if (!object)
        return "";
    OblObjectName(entry, object->name);
    object->flags = QMTOBJ_LIBRARY;
    LibraryCursorType* cursor = &read->cursor;
    i32 polygons, vertices;
    i32* box[6] = {&object->minX, &object->maxX, &object->minY, &object->maxY, &object->minZ, &object->maxZ};
    i16 radius, planRadius;
    u16 frames, unused;
    // The offset fills the last four bytes of the entry, is little-endian and counts from the
    // start of the file.
    if (!CursorSeek(cursor, ReadLittle32(entry + OBL_ENTRY_NAME_SIZE)) || !CursorI32(cursor, &polygons) ||
        !CursorI32(cursor, &vertices))
        return "an object record lies outside the file";
    for (i32* value : box)
        if (!CursorI32(cursor, value))
            return "an object record is cut short";
    // The last value is read just to move the cursor past its two bytes.
    if (!CursorI16(cursor, &radius) || !CursorI16(cursor, &planRadius) || !CursorU16(cursor, &frames) ||
        !CursorU16(cursor, &unused))
        return "an object record is cut short";
    object->radius = radius;
    object->planRadius = planRadius;
    object->frameCount = 0;
    const char* fault = ReadOblVertices(read, object, vertices);
    if (fault)
        return fault;
    // Frame data has no meaning here: the object is static.
    u64 frameBytes = (u64)vertices * frames * OBL_FRAME_BYTES;
    // ReadOblVertices has already refused a negative vertex count, so the product is sound: 100
    // vertices with 10 frames skip 6000 bytes.
    if (!CursorSeek(cursor, cursor->at + frameBytes))
        return "the frame data is cut short";
    // The sort lists hold polygon pointers but come before the polygons in the file, so the array
    // has to be claimed first and filled last.
    object->polygons = TakePolygons(&read->block, polygons);
    if (!object->polygons)
        return "the polygons do not fit the header's totals";
    object->polygonCount = polygons;
    fault = ReadOblSortLists(read, object);
    // A sort-list fault keeps this loop from starting, and a polygon fault ends it, so the first
    // fault is the one returned.
    for (i32 i = 0; !fault && i < polygons; i++)
        fault = ReadOblPolygon(read, object, &object->polygons[i]);
    return fault;
}

static const char* ReadOblLibrary(LibraryReadType* read)
{
    i32 totals[4];
    for (i32& total : totals)
        if (!CursorI32(&read->cursor, &total))
            return "the header is cut short";
    i32 objects = totals[0];
    // The header has just been read in full, so the file has at least its 16 bytes and the
    // subtraction cannot wrap. Three objects need 48 bytes after it.
    if (objects < 0 || (u64)objects * OBL_ENTRY_SIZE > read->cursor.size - OBL_HEADER_SIZE)
        return "the directory lies outside the file";
    if (totals[1] < 0 || totals[2] < 0 || totals[3] < 0)
        return "the header's totals are negative";
    // The vertex total is widened before the multiplication, as the byte count can exceed 32 bits.
    if (!AllocLibraryBlock(&read->block, (i64)totals[1] * (i64)sizeof(QmtVertexType), totals[2], totals[3],
                           "OBL Data buffer"))
        return "";
    for (i32 i = 0; i < objects; i++) {
        // Entries are addressed from the start of the file rather than through the cursor, which
        // reading each object moves elsewhere.
        const char* fault = ReadOblObject(read, read->cursor.bytes + OBL_HEADER_SIZE + (u64)i * OBL_ENTRY_SIZE);
        if (fault)
            return fault;
    }
    return nullptr;
}

u8* qmtLoadOBL(const char* fileName, TextureResolver resolver)
{
    return ReadLibrary(fileName, "qmtLoadOBL", "qmtLoadOBL tmp buffer", resolver, ReadOblLibrary);
}
