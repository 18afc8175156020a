/*
 * Reads boundary files into the level and writes the level's boundaries back out. Reading fills a
 * set held apart from the level, and the records are moved over once the whole file has been
 * accepted, so a damaged file leaves nothing behind; the map's rectangle then stands in for each
 * class. The level's size must be known before a read, because it gives the length of the tile
 * block that is skipped. Writing first builds the whole file in memory, in the same field order
 * that the reader steps through.
 */
#include "world/boundfile.h"

#include "host/files.h"
#include "platform/bytestream.h"
#include "platform/datafile.h"
#include "platform/debug.h"
#include "platform/mem.h"
#include "platform/ringlist.h"
#include "world/level.h"

#include <cmath>
#include <cstdio>

enum : u32 {
    BOUNDARY_HEADER_SIZE = 8,
    BOUNDARY_CORNER_SIZE = 20,
    BOUNDARY_EDGE_SIZE = 4,
    BOUNDARY_TAIL_SIZE = 20, // box and link word
    HARBOUR_RECORD_SIZE = 12,
    TILE_BLOCK_BYTES_PER_TILE = 3,
    MAX_HARBOUR_RECORDS = 255,
};
// The smallest polygon record: one corner.
enum : u32 { SMALLEST_POLYGON_SIZE = 4 + BOUNDARY_CORNER_SIZE + BOUNDARY_EDGE_SIZE + BOUNDARY_TAIL_SIZE };

static void FreeHarbourRing(HarbourLocationType* root)
{
    while (root->next != root) {
        HarbourLocationType* harbour = root->next;
        UnlinkFromRing(harbour);
        FreeMem(harbour);
    }
}

// The zeroed corner counts mark the list heads as headers. The heads then point at themselves
// inside the set, so a set must stay where it is: a plain copy would still link to the first one.
void InitBoundarySet(BoundarySetType* set)
{
    std::memset(set, 0, sizeof(*set));
    for (BoundaryListType& list : set->lists)
        list.next = list.prev = &list;
    set->harbours.next = set->harbours.prev = &set->harbours;
}

void FreeBoundarySet(BoundarySetType* set)
{
    for (BoundaryListType& list : set->lists)
        FreeBoundaryPolygons(&list);
    FreeHarbourRing(&set->harbours);
}

// Moves every record behind one root to the tail of another.
template <typename RecordType>
static void MoveRing(RecordType* from, RecordType* to)
{
    // Taking from the front and adding at the back keeps the records in file order, and no record
    // is allocated or copied.
    while (from->next != from) {
        RecordType* record = from->next;
        UnlinkFromRing(record);
        LinkAtTail(to, record);
    }
}

void UseBoundarySet(BoundarySetType* set)
{
    for (int c = 0; c < MOVEMENT_CLASS_COUNT; c++)
        if (level.boundaries[c])
            MoveRing(&set->lists[c], level.boundaries[c]);
    if (level.harbours)
        MoveRing(&set->harbours, level.harbours);
    // Polygons of a class for which the level has no list were not moved, and are released here.
    FreeBoundarySet(set);
}

// The old set must have been through InitBoundarySet, since records are linked to its heads. The
// level's harbours are not moved out, so the set's harbours join behind them.
void SwapInBoundarySet(BoundarySetType* set, BoundarySetType* old)
{
    for (int c = 0; c < MOVEMENT_CLASS_COUNT; c++)
        if (level.boundaries[c])
            MoveRing(level.boundaries[c], &old->lists[c]);
    UseBoundarySet(set);
}

void FreeHarbourLocations(HarbourLocationType* root)
{
    if (root)
        FreeHarbourRing(root);
}

// The value is written only after all four bytes have arrived; on a short read it keeps what it
// held.
static int ReadU32(ByteStreamType* in, u32* value)
{
    u8 bytes[4];
    if (!ReadBytes(in, bytes, sizeof(bytes)))
        return 0;
    *value = ReadLittle32(bytes);
    return 1;
}

static int ReadF32(ByteStreamType* in, float* value)
{
    u32 bits;
    if (!ReadU32(in, &bits))
        return 0;
    // Copies the bit pattern; a cast would convert the number instead.
    std::memcpy(value, &bits, sizeof(*value));
    return 1;
}

// NaN and infinities fail too, which keeps them out of the box and length sums and makes the later
// casts to i32 well defined.
static int InRange(float value)
{
    return std::isfinite(value) && std::fabs(value) <= BOUNDARY_COORD_LIMIT;
}

// The corners of one polygon record whose corner count has been read.
static int ReadCorners(ByteStreamType* in, BoundaryListType* polygon)
{
    // The stored direction and cone angle, 12 bytes a corner, are passed over. A corner level with
    // the one before is moved by 4, up at odd and down at even indices, and the comparison sees
    // the earlier corner as already moved: y values 100, 100, 104 become 100, 104, 100.
    for (i32 i = 0; i < polygon->vertexCount; i++) {
        BoundaryVertexType& corner = polygon->vertices[i];
        if (!ReadF32(in, &corner.x) || !ReadF32(in, &corner.y) || !SkipBytes(in, BOUNDARY_CORNER_SIZE - 8))
            return 0;
        if (!InRange(corner.x) || !InRange(corner.y))
            return 0;
        // No two consecutive corners share a y, so no edge but the closing
        // one is horizontal.
        if (i > 0 && corner.y == polygon->vertices[i - 1].y)
            corner.y += (i & 1) ? 4.0f : -4.0f;
    }
    return SkipBytes(in, (u32)polygon->vertexCount * BOUNDARY_EDGE_SIZE + BOUNDARY_TAIL_SIZE);
}

static int ReadClass(ByteStreamType* in, int c, BoundaryListType* list, char* why, u32 whySize)
{
    u32 count;
    // Dividing the bytes left bounds the count without a product that could overflow: with 100
    // bytes left, at most 100 / 48 = 2 polygons are accepted.
    if (!ReadU32(in, &count) || count > BytesLeft(in) / SMALLEST_POLYGON_SIZE) {
        std::snprintf(why, whySize, "class %d has more polygons than the file holds", c);
        return 0;
    }
    for (u32 p = 0; p < count; p++) {
        u32 corners;
        // The sum is made in 64 bits because 24 bytes a corner would wrap 32 bits from 178956971
        // corners on. It also covers all that ReadCorners consumes, so a failure there means a
        // position out of range.
        if (!ReadU32(in, &corners) ||
            (u64)corners * (BOUNDARY_CORNER_SIZE + BOUNDARY_EDGE_SIZE) + BOUNDARY_TAIL_SIZE > BytesLeft(in)) {
            std::snprintf(why, whySize, "polygon %u of class %d has more corners than the file holds", p, c);
            return 0;
        }
        // A record with no corners would be taken for the list header and end walks early.
        if ((i32)corners < 1) {
            std::snprintf(why, whySize, "polygon %u of class %d has %d corners", p, c, (i32)corners);
            return 0;
        }
        // The polygon is in the list before its corners are read. After a failure it stays there
        // half filled, and the caller's FreeBoundarySet releases it.
        BoundaryListType* polygon = AddBoundaryPolygon(list, (i32)corners);
        if (!polygon) {
            std::snprintf(why, whySize, "out of memory");
            return 0;
        }
        if (!ReadCorners(in, polygon)) {
            std::snprintf(why, whySize, "polygon %u of class %d has a corner out of range", p, c);
            return 0;
        }
        // Has to follow the last corner, as the edges and normals depend on the moved y values.
        CalculateBoundaryEdges(polygon);
    }
    return 1;
}

static int ReadHarbours(ByteStreamType* in, HarbourLocationType* root, char* why, u32 whySize)
{
    // Uses the level's size; the width and height in the file's header are skipped unread.
    u32 tileBytes = (u32)level.width * (u32)level.height * TILE_BLOCK_BYTES_PER_TILE;
    u8 count;
    // A file that ends before the harbour count is accepted as one without harbours.
    if (!SkipBytes(in, tileBytes) || !ReadBytes(in, &count, 1))
        return 1;
    // One check for all the records, so the reads in the loop below cannot run short and their
    // results are not tested.
    if ((u64)count * HARBOUR_RECORD_SIZE > BytesLeft(in)) {
        std::snprintf(why, whySize, "its harbours run past its end");
        return 0;
    }
    for (u32 h = 0; h < count; h++) {
        float x = 0.0f, y = 0.0f;
        u32 heading = 0;
        ReadF32(in, &x);
        ReadF32(in, &y);
        ReadU32(in, &heading);
        if (!InRange(x) || !InRange(y)) {
            std::snprintf(why, whySize, "harbour %u lies out of range", h);
            return 0;
        }
        HarbourLocationType* harbour = (HarbourLocationType*)AllocMem(sizeof(HarbourLocationType), "Harbour location",
                                                                      __FILE__, __LINE__);
        if (!harbour) {
            std::snprintf(why, whySize, "out of memory");
            return 0;
        }
        // The fraction is cut towards zero: 12.75 becomes 12 and -12.75 becomes -12.
        harbour->x = (i32)x;
        harbour->y = (i32)y;
        harbour->heading = (i32)heading;
        LinkAtTail(root, harbour);
    }
    return 1;
}

int ReadBoundarySet(const char* fileName, BoundarySetType* set, char* why, u32 whySize)
{
    MemFileType* file = FileOpenX(fileName);
    if (!file)
        return 0;
    ByteStreamType in = MemFileByteStream(file);
    int read = SkipBytes(&in, BOUNDARY_HEADER_SIZE);
    if (!read)
        std::snprintf(why, whySize, "it ends in its header");
    // The first failure stops the loop and skips the harbours, so the reason it wrote is not
    // overwritten.
    for (int c = 0; read && c < MOVEMENT_CLASS_COUNT; c++)
        read = ReadClass(&in, c, &set->lists[c], why, whySize);
    if (read)
        read = ReadHarbours(&in, &set->harbours, why, whySize);
    FileCloseX(file);
    return read ? 1 : -1;
}

// Every class: the map's rectangle, its directions pointing into the map.
static void BuildFallbackBoundaries()
{
    float width = (float)level.width * 1024.0f, height = (float)level.height * 1024.0f;
    // The order decides which side is open: the edge from (0,0) to (width,0) has the left-hand
    // normal (0,1), towards larger y. Reversed, the directions would point off the map.
    const float corners[4][2] = {{0.0f, 0.0f}, {width, 0.0f}, {width, height}, {0.0f, height}};
    for (BoundaryListType* list : level.boundaries) {
        BoundaryListType* polygon = list ? AddBoundaryPolygon(list, 4) : nullptr;
        if (!polygon) {
            DebugPrintf("LoadBoundaries: Out of memory for the whole-map boundaries\n");
            // The remaining classes still get their rectangle.
            continue;
        }
        for (int i = 0; i < 4; i++) {
            polygon->vertices[i].x = corners[i][0];
            polygon->vertices[i].y = corners[i][1];
        }
        CalculateBoundaryEdges(polygon);
    }
}

int LoadBoundaries(const char* fileName)
{
    BoundarySetType set;
    InitBoundarySet(&set);
    char why[96] = "";
    int read = ReadBoundarySet(fileName, &set, why, sizeof(why));
    if (read == 1) {
        UseBoundarySet(&set);
        return 1;
    }
    // The set may hold the polygons read before the damage.
    FreeBoundarySet(&set);
    if (read == 0)
        DebugPrintf("LoadBoundaries: Could not load boundary file '%s', generating on the fly...\n", fileName);
    else
        DebugPrintf("LoadBoundaries: Damaged boundary file '%s' (%s), generating on the fly...\n", fileName, why);
    BuildFallbackBoundaries();
    return 0;
}

static void PutU32(std::vector<u8>* out, u32 value)
{
    // Lowest byte first, whatever the machine's own order: 260 goes out as 4, 1, 0, 0.
    for (int i = 0; i < 4; i++)
        out->push_back((u8)(value >> (8 * i)));
}

static void PutF32(std::vector<u8>* out, float value)
{
    u32 bits;
    std::memcpy(&bits, &value, sizeof(bits));
    PutU32(out, bits);
}

static void PutPolygon(std::vector<u8>* out, const BoundaryListType* polygon)
{
    PutU32(out, (u32)polygon->vertexCount);
    for (i32 i = 0; i < polygon->vertexCount; i++) {
        const BoundaryVertexType& corner = polygon->vertices[i];
        for (float value : {corner.x, corner.y, corner.dirX, corner.dirY, corner.coneAngle})
            PutF32(out, value);
    }
    for (i32 i = 0; i < polygon->vertexCount; i++)
        PutF32(out, polygon->edgeLengths[i]);
    for (float value : {polygon->minX, polygon->minY, polygon->maxX, polygon->maxY})
        PutF32(out, value);
    // With the four box values this word makes up the 20 bytes of BOUNDARY_TAIL_SIZE that the
    // reader skips.
    PutU32(out, 0);
}

static void PutClass(std::vector<u8>* out, int c, const BoundaryListType* list)
{
    i32 count = (i32)CountRing(list);
    DebugPrintf("Writing terrain class #%d @+%d\n", c, (i32)out->size());
    PutU32(out, (u32)count);
    // Used in the log alone, and counts down: three polygons are logged as 2, 1, 0.
    i32 number = count - 1;
    for (const BoundaryListType* polygon = FirstPolygon(list); polygon; polygon = NextPolygon(polygon), number--) {
        DebugPrintf("Writing boundary %d with %d verts @+%d\n", number, polygon->vertexCount, (i32)out->size());
        PutPolygon(out, polygon);
    }
}

// A zero byte per tile, then per tile its corner's height, row by row.
static void PutTileBlock(std::vector<u8>* out, const BoundaryFileSourceType& source)
{
    i32 tiles = source.width * source.height;
    out->insert(out->end(), (std::size_t)tiles, 0);
    for (i32 row = 0; row < source.height; row++)
        for (i32 column = 0; column < source.width; column++) {
            // A row of heights holds one more entry than there are tiles, so the step is width +
            // 1: with 4 tiles a row, row 1 starts at entry 5. The last column and the last row of
            // vertices are not written.
            u16 height = source.heights ? source.heights[row * (source.width + 1) + column] : 0;
            out->push_back((u8)height);
            out->push_back((u8)(height >> 8));
        }
}

static void PutHarbours(std::vector<u8>* out, const HarbourLocationType* root)
{
    u32 count = CountRing(root);
    if (count > MAX_HARBOUR_RECORDS) {
        DebugPrintf("SaveBoundaries: Only the first %d of %u harbours are written\n", MAX_HARBOUR_RECORDS, count);
        // The count is stored in one byte; 256 would be written as 0.
        count = MAX_HARBOUR_RECORDS;
    }
    out->push_back((u8)count);
    const HarbourLocationType* harbour = root;
    for (u32 h = 0; h < count; h++) {
        // Steps before writing, so the root itself is not written, and with a count of zero it is
        // not touched and may be null.
        harbour = harbour->next;
        PutF32(out, (float)harbour->x);
        PutF32(out, (float)harbour->y);
        PutU32(out, (u32)harbour->heading);
    }
}

void FormatBoundaryFile(const BoundaryFileSourceType& source, std::vector<u8>* out)
{
    PutU32(out, (u32)source.width);
    PutU32(out, (u32)source.height);
    for (int c = 0; c < MOVEMENT_CLASS_COUNT; c++)
        PutClass(out, c, source.lists[c]);
    PutTileBlock(out, source);
    PutHarbours(out, source.harbours);
}

void SaveBoundaries(const char* fileName)
{
    std::FILE* file = HostFileOpen(fileName, "wb");
    if (!file) {
        DebugPrintf("SaveBoundaries: Could not write file '%s'\n", fileName);
        return;
    }
    std::vector<u8> bytes;
    FormatBoundaryFile(
        BoundaryFileSourceType{level.boundaries, level.harbours, level.width, level.height, level.heights}, &bytes);
    size_t written = std::fwrite(bytes.data(), 1, bytes.size(), file);
    // Closing comes first in the test so that it happens after a short write as well. Buffered
    // bytes may reach the disk only then, so its result counts as much as the number written.
    if (std::fclose(file) != 0 || written != bytes.size())
        DebugPrintf("SaveBoundaries: Could not write file '%s'\n", fileName);
}
