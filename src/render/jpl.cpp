/*
 * Parses a JPL object library into objects whose vertices, polygons and sort lists are taken from
 * one block sized by the header's totals. The header is followed by a directory whose entries each
 * give an object's name and the offset of its record. A record is read front to back through one
 * shared cursor, so the order in which the readers are called is the file format itself. Each
 * reader of a record's parts returns null on success or a fault, and the first fault ends the
 * load. Animation data is stored straight after an object's vertices, where JplFrameEntry and
 * JplFrameRecord find it.
 */
#include "platform/bytestream.h"
#include "platform/debug.h"
#include "platform/mem.h"
#include "render/objlibread.h"

#include <cstring>

// A directory entry is the 28 bytes of the name and a 4-byte record offset, 32 in all.
enum : u64 { JPL_HEADER_SIZE = 20, JPL_ENTRY_SIZE = 32, JPL_ENTRY_NAME_SIZE = 28, JPL_TEXTURE_NAME_SIZE = 12 };
enum : u8 { JPL_POLY_SHADE = 10 };
static const float JPL_SUB_BOX_SCALE = 0.16f;

// The fields stand in the order ReadRecordHeader reads them; they are read one by one, so the
// struct's own padding does not matter.
struct JplRecordHeaderType {
    i16 vertices, polygons;
    i16 box[6];
    i16 radius, planRadius;
    i16 sortLengths[4];
    i16 frames;
};

// Valid only for an object with more than one frame, since ReadJplVertices reserves no space
// behind the vertices of a single-frame object.
static u8* FrameTableOf(const QmtObjectType* object)
{
    return (u8*)(object->vertices + object->vertexCount);
}

static u8* FrameRecordsOf(const QmtObjectType* object)
{
    // The records begin after the whole table, one entry for each frame.
    return FrameTableOf(object) + (u64)object->frameCount * JPL_FRAME_ENTRY_SIZE;
}

JplFrameEntryType JplFrameEntry(const QmtObjectType* object, i32 frame)
{
    const u8* bytes = FrameTableOf(object) + (u64)frame * JPL_FRAME_ENTRY_SIZE;
    JplFrameEntryType entry;
    // An entry is a 4-byte offset followed directly by a 2-byte count; copying the bytes avoids
    // reading from an address that may not be aligned.
    std::memcpy(&entry.offset, bytes, 4);
    std::memcpy(&entry.count, bytes + 4, 2);
    return entry;
}

JplFrameRecordType JplFrameRecord(const QmtObjectType* object, i32 frame, i32 record)
{
    JplFrameRecordType value;
    // The entry's offset is in bytes from the object's first record, as ReadFrameTable rebased it.
    // Neither the frame nor the record number is checked here, so the caller must keep them within
    // frameCount and the entry's count.
    u64 offset = JplFrameEntry(object, frame).offset + (u64)record * JPL_FRAME_RECORD_SIZE;
    std::memcpy(&value, FrameRecordsOf(object) + offset, sizeof(value));
    return value;
}

static int ReadRecordHeader(LibraryCursorType* cursor, JplRecordHeaderType* header)
{
    i16* fields[] = {&header->vertices, &header->polygons};
    for (i16* field : fields)
        if (!CursorI16(cursor, field))
            return 0;
    for (i16& value : header->box)
        if (!CursorI16(cursor, &value))
            return 0;
    if (!CursorI16(cursor, &header->radius) || !CursorI16(cursor, &header->planRadius))
        return 0;
    for (i16& length : header->sortLengths)
        if (!CursorI16(cursor, &length))
            return 0;
    return CursorI16(cursor, &header->frames);
}

// The frame table, its offsets made relative to the first; the records of
// each frame must follow those of the one before.
static const char* ReadFrameTable(LibraryReadType* read, QmtObjectType* object, u32 recordTotal, u8* table)
{
    // `expected` counts the records of the frames so far. With counts of 10, 3 and 4 the rebased
    // offsets must be 0, 10 and 13 records, and the total must be 17.
    u32 base = 0, expected = 0;
    for (i32 f = 0; f < object->frameCount; f++) {
        u32 offset;
        u16 count;
        if (!CursorI32(&read->cursor, (i32*)&offset) || !CursorU16(&read->cursor, &count))
            return "the frame table is cut short";
        if (f == 0)
            base = offset;
        offset -= base;
        // The first frame must also have at least as many records as the object has vertices.
        if (offset != expected * JPL_FRAME_RECORD_SIZE || (f == 0 && count < object->vertexCount))
            return "the frame table does not match its records";
        expected += count;
        std::memcpy(table + (u64)f * JPL_FRAME_ENTRY_SIZE, &offset, 4);
        std::memcpy(table + (u64)f * JPL_FRAME_ENTRY_SIZE + 4, &count, 2);
    }
    return expected == recordTotal ? nullptr : "the frame table does not match its records";
}

static const char* ReadJplVertices(LibraryReadType* read, QmtObjectType* object, const JplRecordHeaderType* header)
{
    // The count comes from the file as a signed number, so negative values are refused before it
    // is used to work out sizes.
    if (header->vertices < 0 || header->vertices > QMT_OBJECT_VERTEX_LIMIT)
        return "an object has too many vertices";
    if (header->frames < 1)
        return "an object has no frames";
    object->vertexCount = header->vertices;
    object->frameCount = header->frames;
    u32 recordTotal = 0;
    // The record total is present in the file only when there is more than one frame; reading it
    // for a still object would shift everything after it.
    if (header->frames > 1 && !CursorI32(&read->cursor, (i32*)&recordTotal))
        return "an object record is cut short";
    u64 animBytes = header->frames > 1
                        ? (u64)header->frames * JPL_FRAME_ENTRY_SIZE + (u64)recordTotal * JPL_FRAME_RECORD_SIZE
                        : 0;
    // The stored total can be any 32-bit number. Comparing the 64-bit size with the file's length
    // refuses an impossible one before space is taken for it.
    if (animBytes > read->cursor.size)
        return "the frame records are cut short";
    u64 vertexBytes = (u64)header->vertices * sizeof(QmtVertexType);
    // Vertices and animation data are taken as one piece, which is what lets FrameTableOf find the
    // table from the vertex pointer alone.
    object->vertices = (QmtVertexType*)TakeVertexBytes(&read->block, vertexBytes + animBytes);
    if (!object->vertices)
        return "the vertices do not fit the header's totals";
    if (header->frames > 1) {
        const char* fault = ReadFrameTable(read, object, recordTotal, FrameTableOf(object));
        if (fault)
            return fault;
    }
    // In the file the vertices come after the frame table, although in memory they lie before it.
    // The frame records themselves follow much later, after the sort lists.
    for (i32 i = 0; i < object->vertexCount; i++) {
        i16 x, y, z;
        if (!CursorI16(&read->cursor, &x) || !CursorI16(&read->cursor, &y) || !CursorI16(&read->cursor, &z))
            return "the vertices are cut short";
        object->vertices[i] = QmtVertexType{x, y, z};
    }
    return nullptr;
}

static u16 ScaledByte(u8 value, i32 size)
{
    // For a texture 64 wide, 128 gives 128 * 64 / 255 = 32, while 255 gives 64 and is held at the
    // last texel, 63. A size of 0 gives 0.
    i32 scaled = value * size / 255;
    return (u16)(scaled < size ? scaled : (size > 0 ? size - 1 : 0));
}

// A corner's u and v are bytes, 255 the texture's last texel.
static int ReadJplCorner(LibraryCursorType* cursor, QmtPolyVertexType* corner, i32 width, i32 height, int textured)
{
    u8 u, v;
    // The u and v bytes are read for untextured polygons too, because they are in the file either
    // way and the cursor must move past them.
    if (!CursorU16(cursor, &corner->index) || !CursorU8(cursor, &u) || !CursorU8(cursor, &v))
        return 0;
    if (textured) {
        corner->u = ScaledByte(u, width);
        corner->v = ScaledByte(v, height);
    }
    return 1;
}

static const char* ReadJplPolygon(LibraryReadType* read, QmtObjectType* object, QmtPolyType* polygon)
{
    LibraryCursorType* cursor = &read->cursor;
    // The extra zero byte ends a name that fills all 12 characters.
    char texture[JPL_TEXTURE_NAME_SIZE + 1] = {};
    u8 flags, tileU, tileV;
    if (!CursorBytes(cursor, texture, JPL_TEXTURE_NAME_SIZE) || !CursorU8(cursor, &polygon->red) ||
        !CursorU8(cursor, &polygon->green) || !CursorU8(cursor, &polygon->blue) || !CursorU8(cursor, &flags) ||
        !CursorU8(cursor, &tileU) || !CursorU8(cursor, &tileV) || !CursorU8(cursor, &polygon->vertexCount))
        return "a polygon is cut short";
    polygon->flags = (u8)((flags & 1 ? QMTPOLY_TWO_SIDED : 0) | (flags & 2 ? QMTPOLY_TRANSPARENT : 0));
    polygon->shade = JPL_POLY_SHADE;
    // The tile number is row * 16 + column: a tileV of 2 and a tileU of 3 give 35. The result is
    // kept to 8 bits.
    polygon->tile = (u8)(tileV * 16 + tileU);
    return ReadPolygonCorners(read, object, polygon, texture, ReadJplCorner);
}

static const char* ReadJplSortLists(LibraryReadType* read, QmtObjectType* object, const JplRecordHeaderType* header)
{
    // The four lists lie one after another in the file, with their lengths already known from the
    // record header.
    for (int list = 0; list < 4; list++) {
        i32 count = header->sortLengths[list];
        if (count < 0)
            return "a sort list has a negative length";
        const char* fault = ReadSortList(read, object, list, count);
        if (fault)
            return fault;
    }
    return nullptr;
}

static const char* ReadFrameRecords(LibraryReadType* read, QmtObjectType* object)
{
    if (object->frameCount < 2)
        return nullptr;
    JplFrameEntryType last = JplFrameEntry(object, object->frameCount - 1);
    // ReadFrameTable has made sure that the frames follow each other without gaps, so the last
    // entry gives the total: an offset of 13 records and a count of 4 make 17.
    u64 count = last.offset / JPL_FRAME_RECORD_SIZE + last.count;
    u8* records = FrameRecordsOf(object);
    for (u64 i = 0; i < count; i++) {
        JplFrameRecordType record;
        if (!CursorI16(&read->cursor, &record.index) || !CursorI16(&read->cursor, &record.x) ||
            !CursorI16(&read->cursor, &record.y) || !CursorI16(&read->cursor, &record.z))
            return "the frame records are cut short";
        // Checked while loading, so that a stored record's index can be used on the object's
        // vertices directly.
        if (record.index < 0 || record.index >= object->vertexCount)
            return "a frame record's vertex is not in its object";
        std::memcpy(records + i * JPL_FRAME_RECORD_SIZE, &record, sizeof(record));
    }
    return nullptr;
}

static const char* ReadSubBoxes(LibraryReadType* read, QmtObjectType* object)
{
    i32 count;
    // A sub-box is six 4-byte floats, hence 24 bytes. The negative test comes first because the
    // cast to unsigned would turn such a count into a huge one.
    if (!CursorI32(&read->cursor, &count) || count < 0 || (u64)count * 24 > read->cursor.size - read->cursor.at)
        return "the sub-boxes are cut short";
    if (count == 0)
        return nullptr;
    // Sub-boxes get an allocation of their own, as the header's totals do not count them for the
    // shared block.
    object->subBoxes = (float*)AllocMem((u32)count * 24, "BBoxes", "qmt3d", __LINE__);
    if (!object->subBoxes)
        return "";
    object->subBoxCount = count;
    for (i32 i = 0; i < count * 6; i++) {
        // The result need not be tested: the check above has already found enough bytes for every
        // box.
        CursorF32(&read->cursor, &object->subBoxes[i]);
        object->subBoxes[i] *= JPL_SUB_BOX_SCALE;
    }
    return nullptr;
}

static const char* ReadJplObject(LibraryReadType* read, const u8* entry)
{
    QmtObjectType* object = CreateLibraryObject(read->made);
    if (!object)
        return "";
    // One byte longer than the stored name, so that it ends in a zero even when all 28 characters
    // are used.
    char name[JPL_ENTRY_NAME_SIZE + 1] = {};
    std::memcpy(name, entry, JPL_ENTRY_NAME_SIZE);
    CopyString(object->name, name, sizeof(object->name));
    object->flags = QMTOBJ_LIBRARY;
    JplRecordHeaderType header;
    // The last four bytes of the entry are the record's position; from here on the record is read
    // in sequence.
    if (!CursorSeek(&read->cursor, ReadLittle32(entry + JPL_ENTRY_NAME_SIZE)) ||
        !ReadRecordHeader(&read->cursor, &header))
        return "an object record lies outside the file";
    // The file stores each axis as a minimum and maximum pair, so the pointers follow that order.
    i32* box[6] = {&object->minX, &object->maxX, &object->minY, &object->maxY, &object->minZ, &object->maxZ};
    for (int i = 0; i < 6; i++)
        *box[i] = header.box[i];
    object->radius = header.radius;
    object->planRadius = header.planRadius;
    // This has to come before the later parts: the frame records need the frame table and the
    // vertex count it sets.
    const char* fault = ReadJplVertices(read, object, &header);
    if (fault)
        return fault;
    object->polygons = TakePolygons(&read->block, header.polygons);
    if (!object->polygons)
        return "the polygons do not fit the header's totals";
    object->polygonCount = header.polygons;
    for (i32 i = 0; i < object->polygonCount; i++)
        if ((fault = ReadJplPolygon(read, object, &object->polygons[i])) != nullptr)
            return fault;
    if ((fault = ReadJplSortLists(read, object, &header)) != nullptr || (fault = ReadFrameRecords(read, object)))
        return fault;
    return ReadSubBoxes(read, object);
}

static const char* ReadJplLibrary(LibraryReadType* read)
{
    // In order: objects, vertices, polygons, sort list entries and animation bytes.
    i32 totals[5];
    for (i32& total : totals)
        if (!CursorI32(&read->cursor, &total))
            return "the header is cut short";
    i32 objects = totals[0];
    DebugPrintf("  Library has %d objects, %d vertices, %d anim bytes, %d polygons and %d sortlist entries\n", objects,
                totals[1], totals[4], totals[2], totals[3]);
    // The subtraction cannot go below zero, because the five totals just read are the 20 bytes of
    // the header.
    if (objects < 0 || (u64)objects * JPL_ENTRY_SIZE > read->cursor.size - JPL_HEADER_SIZE)
        return "the directory lies outside the file";
    if (totals[1] < 0 || totals[2] < 0 || totals[3] < 0 || totals[4] < 0)
        return "the header's totals are negative";
    // Each object's vertex part may take up to 3 bytes of alignment.
    i64 vertexBytes = (i64)totals[1] * (i64)sizeof(QmtVertexType) + totals[4] + 3 * (i64)objects;
    if (!AllocLibraryBlock(&read->block, vertexBytes, totals[2], totals[3], "JPL Data buffer"))
        return "";
    for (i32 i = 0; i < objects; i++) {
        // Entries are addressed from the start of the file, as the cursor moves off to each record
        // in turn: entry 2 is at 20 + 2 * 32 = 84.
        const char* fault = ReadJplObject(read, read->cursor.bytes + JPL_HEADER_SIZE + (u64)i * JPL_ENTRY_SIZE);
        if (fault)
            return fault;
    }
    return nullptr;
}

static const char* ReadJplLibraryAndReport(LibraryReadType* read)
{
    const char* fault = ReadJplLibrary(read);
    if (!fault) {
        // What is left of the vertex bytes, the polygons and the sort entries is subtracted from
        // the block's size.
        u64 used = read->block.size - read->block.vertexLeft - (u64)read->block.polygonsLeft * sizeof(QmtPolyType) -
                   (u64)read->block.sortLeft * sizeof(QmtPolyType*);
        DebugPrintf("Finished library, using %d of %d bytes of data\n", (i32)used, (i32)read->block.size);
    }
    return fault;
}

u8* LoadJPL(const char* fileName, TextureResolver resolver)
{
    DebugPrintf("\nLoading JPL library '%s'...\n\n", fileName);
    return ReadLibrary(fileName, "LoadJPL", "LoadJPL tmp buffer", resolver, ReadJplLibraryAndReport);
}
