// The library's set-up and the per-frame face queue: a doubly linked
// list through one block of face records, record 0 its head, kept in
// ascending depth-key order with equal keys in the order queued.
#include "platform/random.h"
#include "platform/vbk/vbkdebug.h"
#include "render/raster/rasterlib.h"

#include <cstdlib>
#include <cstring>

static const char RASTERLIB_REVISION[] = "980108.1";

RasterLibType rasterLib;
u8* ditherTable;
SpanTableType spanTable;

int RasterIs16Bit()
{
    return (rasterLib.flags & RASTERLIB_16BIT) != 0;
}

int RasterIs555()
{
    return (rasterLib.flags & RASTERLIB_555) != 0;
}

u32 getRasterLibFlags()
{
    return rasterLib.flags;
}

// About one byte in eight is 1.
static void FillDitherTable()
{
    for (i32 i = 0; i < DITHER_TABLE_SIZE; i++)
        ditherTable[i] = VisualRandom(7) == 0;
}

// Serves both shutdown and a set-up that failed halfway, since std::free accepts null. Clearing
// the globals drops the cursors into the freed records and lets setupFaceQueue run again.
static void FreeLibraryBlocks()
{
    FreeShadeTables();
    std::free(rasterLib.faces);
    std::free(ditherTable);
    std::free(lightingLookup16);
    std::free(spanTable.rows);
    rasterLib = RasterLibType{};
    ditherTable = nullptr;
    lightingLookup16 = nullptr;
    spanTable = SpanTableType{};
}

// Room in the span table for every row of the clip rectangle.
static int GrowSpanTable(i32 rows)
{
    if (rows <= spanTable.rowCapacity)
        return 1;
    // Held in a separate pointer because a failed realloc leaves the old table allocated and in
    // use.
    SpanRowType* grown = (SpanRowType*)std::realloc(spanTable.rows, (std::size_t)rows * sizeof(SpanRowType));
    if (!grown)
        return 0;
    spanTable.rows = grown;
    spanTable.rowCapacity = rows;
    return 1;
}

static int FailSetup(const char* line)
{
    vbkPrintf("%s", line);
    FreeLibraryBlocks();
    return 0;
}

int setupFaceQueue(i32 maxFaces, u32 flags, i32 unused)
{
    (void)unused;
    vbkPrintf("Pelvane.lib {revision %s}\n", RASTERLIB_REVISION);
    // A second call without shutdownRasterLib in between returns 0 and leaves the running queue
    // alone.
    if (rasterLib.faces)
        return 0;
    rasterLib.flags = flags;
    // One record more than maxFaces is taken for the head, and the last is kept unlinked as the
    // spare: maxFaces 1000 gives records 0 to 1000, of which 1 to 999 can be queued.
    if (maxFaces > 0)
        rasterLib.faces = (RasterFaceType*)std::calloc((std::size_t)maxFaces + 1, sizeof(RasterFaceType));
    if (!rasterLib.faces)
        return FailSetup("raster.lib: Failed to allocate face queue\n");
    rasterLib.maxFaces = maxFaces;
    ditherTable = (u8*)std::malloc(DITHER_TABLE_SIZE);
    if (!ditherTable)
        return FailSetup("raster.lib: Failed to allocate dither table\n");
    FillDitherTable();
    if (!GrowSpanTable(480))
        return FailSetup("raster.lib: Failed to allocate span table\n");
    if ((flags & RASTERLIB_LIGHTING) && !BuildLightingLookup())
        return FailSetup("raster.lib: Failed to allocate 16-bit lighting lookup\n");
    resetFaceQueue(0, 0, 0, 0);
    return 1;
}

void shutdownRasterLib()
{
    FreeLibraryBlocks();
}

// Starts a frame. The edges are inclusive, so 0 to 479 needs 480 span rows, and they are stored
// signed, so 0xFFFF becomes -1. Old records are not cleared, only handed out again from record 1.
void resetFaceQueue(u16 left, u16 top, u16 right, u16 bottom)
{
    rasterLib.clipLeft = (i16)left;
    rasterLib.clipTop = (i16)top;
    rasterLib.clipRight = (i16)right;
    rasterLib.clipBottom = (i16)bottom;
    rasterLib.faceCount = 0;
    rasterLib.facesSubmitted = 0;
    rasterLib.queueLast = QueueCursorType{};
    rasterLib.inPlaceLast = QueueCursorType{};
    if (!rasterLib.faces)
        return;
    if (!GrowSpanTable(rasterLib.clipBottom - rasterLib.clipTop + 1))
        vbkPrintf("raster.lib: Failed to allocate span table\n");
    RasterFaceType* head = rasterLib.faces;
    head->prev = head;
    head->next = head;
    rasterLib.nextFree = head + 1;
}

// The record at which nextFree stops when the queue is full. getNextFace can still return it for a
// caller to fill, and QueueFaceRecord then refuses it.
static RasterFaceType* SpareFace()
{
    return rasterLib.faces + rasterLib.maxFaces;
}

RasterFaceType* getNextFace()
{
    return rasterLib.faces ? rasterLib.nextFree : nullptr;
}

void getFaceQueueClip(i16* left, i16* top, i16* right, i16* bottom)
{
    *left = rasterLib.clipLeft;
    *top = rasterLib.clipTop;
    *right = rasterLib.clipRight;
    *bottom = rasterLib.clipBottom;
}

u32 getFaceCount()
{
    return rasterLib.faceCount;
}

u32 getFacesSubmitted()
{
    return rasterLib.facesSubmitted;
}

// With an empty queue this is the head itself, so a walk along next ends at getFaceQueueBase and
// not at null.
RasterFaceType* getFirstFace()
{
    return rasterLib.faces ? rasterLib.faces->next : nullptr;
}

RasterFaceType* getFaceQueueBase()
{
    return rasterLib.faces;
}

i32 getFaceQueueSize()
{
    return rasterLib.maxFaces;
}

// Gives the power of two for sizes 2 to 128, plus one at 16 bits: 64 gives 6 or 7. Other sizes, 1
// included, give 0.
int getTextureSizeCode(i32 size, int is16Bit)
{
    int code = 0;
    for (int power = 1; power <= 7; power++)
        if (size == 1 << power)
            code = power;
    return code ? code + (is16Bit != 0) : 0;
}

void* getLightingTable(i32 level)
{
    if (level < 0 || level >= SHADE_LEVELS)
        return nullptr;
    // The 8-bit lighting table is never built.
    if (!RasterIs16Bit() || !lightingLookup16)
        return nullptr;
    return lightingLookup16 + level * LIGHTING_LEVEL_ENTRIES;
}

struct FaceExtentType {
    i32 minX, maxX, minY, maxY;
    const RasterVertexType* top;
};

static FaceExtentType MeasureFace(const RasterFaceType* face)
{
    FaceExtentType extent = {0, 0, 0, 0, nullptr};
    // The null top tells QueueFaceRecord to skip the culling tests.
    if (face->vertexCount < 3)
        return extent;
    const RasterVertexType* v = face->vertices;
    extent = {v[0].x, v[0].x, v[0].y, v[0].y, &v[0]};
    for (int i = 1; i < face->vertexCount; i++) {
        if (v[i].x < extent.minX)
            extent.minX = v[i].x;
        if (v[i].x > extent.maxX)
            extent.maxX = v[i].x;
        if (v[i].y < extent.minY) {
            extent.minY = v[i].y;
            extent.top = &v[i];
        }
        if (v[i].y > extent.maxY)
            extent.maxY = v[i].y;
    }
    return extent;
}

static int OutsideResult(const FaceExtentType& extent)
{
    if (extent.minY == extent.maxY)
        return FACEQUEUE_NO_HEIGHT;
    if (extent.maxX < rasterLib.clipLeft)
        return FACEQUEUE_LEFT;
    if (extent.minX > rasterLib.clipRight)
        return FACEQUEUE_RIGHT;
    if (extent.maxY < rasterLib.clipTop)
        return FACEQUEUE_ABOVE;
    if (extent.minY > rasterLib.clipBottom)
        return FACEQUEUE_BELOW;
    return FACEQUEUE_QUEUED;
}

// With y growing downwards, a face whose vertices run from the top one
// down its left side faces the viewer.
static int IsBackFacing(const RasterFaceType* face, const RasterVertexType* top)
{
    int count = face->vertexCount;
    int t = (int)(top - face->vertices);
    return TurnAtTop(*top, face->vertices[PreviousVertex(t, count)], face->vertices[NextVertex(t, count)]) > 0;
}

// Stricter than ClipCode: a face touching the clip edge is not inside, though the edge sets no bit
// there.
static int IsInside(const FaceExtentType& extent)
{
    return extent.minY > rasterLib.clipTop && extent.maxY < rasterLib.clipBottom && extent.minX > rasterLib.clipLeft &&
           extent.maxX < rasterLib.clipRight;
}

// Bit 0 is left, 1 right, 2 top and 3 bottom. With a clip of 0 to 639 by 0 to 479, a face over x
// -5 to 100 and y 470 to 500 gives 1 + 8 = 9.
static u16 ClipCode(const FaceExtentType& extent)
{
    return (u16)((extent.minX < rasterLib.clipLeft) | (extent.maxX > rasterLib.clipRight) << 1 |
                 (extent.minY < rasterLib.clipTop) << 2 | (extent.maxY > rasterLib.clipBottom) << 3);
}

static int HasTextureProblems(const RasterFaceType* face)
{
    const TextureType* texture = face->texture;
    return !texture || texture->sizeCode > 8 || texture->height < 1 || !texture->texels;
}

// Links the face before the first face whose key is greater than its own.
static void InsertSorted(RasterFaceType* face, const QueueCursorType& last)
{
    RasterFaceType* head = rasterLib.faces;
    // Begins at the last face queued through the same cursor, so faces with nearby keys need few
    // steps. Each loop tests for the head before it reads a key, as the head takes no part in the
    // order.
    RasterFaceType* at = head->next == head || !last.face ? head->next : last.face;
    if (at != head && at->depthKey > face->depthKey) {
        do
            at = at->prev;
        while (at != head && at->depthKey > face->depthKey);
        // The backward walk stops on a key not above the new one, so the insertion point is one
        // step forward. Adding 20 to 10, 20, 30 from the 30 stops at 20 and links before 30,
        // behind its equal.
        at = at->next;
    } else {
        while (at != head && at->depthKey <= face->depthKey)
            at = at->next;
    }
    face->next = at;
    face->prev = at->prev;
    at->prev->next = face;
    at->prev = face;
}

static void LinkByMode(RasterFaceType* face, int mode, const QueueCursorType& last)
{
    if (!(mode & FACEQUEUE_SORTED)) {
        // One above the last key puts the face behind that one: 200 gives 201. 0xFFFF stays as it
        // is, because wrapping to 0 would move the face to the front.
        if (mode & FACEQUEUE_AFTER_LAST)
            face->depthKey = last.depthKey == 0xFFFF ? 0xFFFF : (u16)(last.depthKey + 1);
        else
            face->depthKey = 0xFFFF;
    }
    InsertSorted(face, last);
}

static int QueueFaceRecord(RasterFaceType* face, int mode, int copy, QueueCursorType* last)
{
    rasterLib.facesSubmitted++;
    // Has to precede MeasureFace, which reads as many vertices as the count says.
    if (face->vertexCount > 4)
        return FACEQUEUE_BAD_FACE;
    if (!rasterLib.faces)
        return FACEQUEUE_FULL;
    FaceExtentType extent = MeasureFace(face);
    if (extent.top) {
        int outside = OutsideResult(extent);
        if (outside)
            return outside;
        if (!(face->flags & RASTER_TWOSIDED) && IsBackFacing(face, extent.top))
            return FACEQUEUE_BACKFACING;
    }
    if (copy && (face->flags & RASTER_TEXTURED) && HasTextureProblems(face)) {
        vbkPrintf("raster.lib: Possible texture problems\n");
        return FACEQUEUE_BAD_FACE;
    }
    RasterFaceType* record = rasterLib.nextFree;
    if (record == SpareFace())
        return FACEQUEUE_FULL;
    // An in-place face must be the record getNextFace returns now, since nothing is copied and
    // that record is the one linked.
    if (!copy && face != record)
        return FACEQUEUE_BAD_FACE;
    // queueFace may also be given the next free record itself, and memcpy must not copy a block
    // onto itself.
    if (face != record)
        std::memcpy(record, face, sizeof(RasterFaceType));
    // Advanced only after every refusal, so a rejected face leaves the record for the next one.
    rasterLib.nextFree++;
    rasterLib.faceCount++;
    if (extent.top && IsInside(extent))
        record->flags |= RASTER_INSIDE;
    else
        record->flags &= (u8)~RASTER_INSIDE;
    record->vertices[1].spare = ClipCode(extent);
    // LinkByMode may rewrite the key, so the cursor is updated after it.
    LinkByMode(record, mode, *last);
    *last = {record, record->depthKey};
    return FACEQUEUE_QUEUED;
}

int queueFace(RasterFaceType* face, int mode)
{
    return QueueFaceRecord(face, mode, 1, &rasterLib.queueLast);
}

// Both queue calls share one list but keep separate cursors, so FACEQUEUE_AFTER_LAST refers to the
// last face queued by the same call.
int queueFaceInPlace(RasterFaceType* face, int mode)
{
    return QueueFaceRecord(face, mode, 0, &rasterLib.inPlaceLast);
}
