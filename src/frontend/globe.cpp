/*
 * Turns the outlines of "data\globe.dat" into lines on a locked surface. ReadGlobe checks the
 * whole block, fills the shared arrays with whole-number u, v pairs and has BuildGlobeVerts derive
 * a sphere and a flat position for each vertex. DrawGlobe then blends the two sets, applies the
 * matrix if one is given and queues the near segments, flushing the queue as it fills. The arrays
 * and the two counts belong together: FreeGlobe clears them all, and with no outlines DrawGlobe
 * draws nothing.
 */
#include "frontend/globe.h"

#include "host/display.h"
#include "platform/byteorder.h"
#include "platform/datafile.h"
#include "platform/debug.h"
#include "platform/matrix.h"
#include "platform/mem.h"
#include "platform/vbk/vbkdisplay.h"
#include "render/raster/pelvane.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

i32 globeBoundaryCount;
i32 globeVertexCount;
GlobeBoundType* globeBounds;
i32* globeVerts;
float* globe3DVerts;
float* globeFlatVerts;
float* globeTmpVerts;
float* globePlotVerts;

enum : u32 { GLOBE_OUTLINE_HEADER = 7, GLOBE_VERTEX_BYTES = 8 };

// 100000 / 131072 is 0.762939453125, so file values are stored as whole numbers from 0 to 100000,
// and the stored unit brings them back to 0..1: 65536 is kept as 50000 and read as 0.5.
#define GLOBE_COORDINATE_RANGE 131072.0f
#define GLOBE_STORE_SCALE 0.762939453125f
#define GLOBE_STORED_UNIT 0.00001f
// Projected positions are held here before they become pixel coordinates.
#define GLOBE_SCREEN_LIMIT 16000.0f

i32 StoreGlobeCoordinate(float value)
{
    // A negated test, so that NaN, which fails every comparison, also becomes 0 and never reaches
    // the integer cast.
    if (!(value >= 0.0f))
        value = 0.0f;
    if (value > GLOBE_COORDINATE_RANGE)
        value = GLOBE_COORDINATE_RANGE;
    return (i32)(value * GLOBE_STORE_SCALE);
}

static float GetF32(const u8* at)
{
    u32 bits = GetU32(at);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The total of the outlines' vertex counts; -1 when an outline runs past
// the data or the total is too large to hold.
static i64 CountGlobeVertices(const u8* data, u32 size, u32 outlines)
{
    // The sums are 64-bit because a count from the file times 8 can exceed 32 bits, and a wrapped
    // position could pass the size checks.
    u64 at = 4, total = 0;
    for (u32 i = 0; i < outlines; i++) {
        if (at + GLOBE_OUTLINE_HEADER > size)
            return -1;
        u32 count = GetU32(data + at);
        at += GLOBE_OUTLINE_HEADER + (u64)count * GLOBE_VERTEX_BYTES;
        total += count;
        if (at > size)
            return -1;
    }
    return (i64)total;
}

static int AllocGlobeArrays(i32 outlines, i32 vertices)
{
    u32 sets = (u32)vertices * 3 * (u32)sizeof(float);
    globeBounds = (GlobeBoundType*)AllocMem((u32)outlines * (u32)sizeof(GlobeBoundType), "Globe bounds", __FILE__,
                                            __LINE__);
    globeVerts = (i32*)AllocMem((u32)vertices * 2 * (u32)sizeof(i32), "Globe verts", __FILE__, __LINE__);
    globe3DVerts = (float*)AllocMem(sets, "Globe 3D verts", __FILE__, __LINE__);
    globeFlatVerts = (float*)AllocMem(sets, "Globe flat verts", __FILE__, __LINE__);
    globeTmpVerts = (float*)AllocMem(sets, "Globe tmp verts", __FILE__, __LINE__);
    globePlotVerts = (float*)AllocMem(sets, "Globe plot verts", __FILE__, __LINE__);
    return globeBounds && globeVerts && globe3DVerts && globeFlatVerts && globeTmpVerts && globePlotVerts;
}

// Does no bounds checks, so CountGlobeVertices must have accepted the same data first. The verts
// pointer of an outline leads into the shared globeVerts block and owns nothing.
static void FillGlobeArrays(const u8* data, u32 outlines)
{
    const u8* at = data + 4;
    i32* stored = globeVerts;
    for (u32 i = 0; i < outlines; i++) {
        GlobeBoundType& bound = globeBounds[i];
        bound.vertexCount = (i32)GetU32(at);
        bound.colour = DisplayPixel(at[4], at[5], at[6]);
        bound.verts = stored;
        at += GLOBE_OUTLINE_HEADER;
        for (i32 v = 0; v < 2 * bound.vertexCount; v++, at += 4)
            *stored++ = StoreGlobeCoordinate(GetF32(at));
    }
}

int ReadGlobe(const u8* data, u32 size)
{
    FreeGlobe();
    u32 outlines = size >= 4 ? GetU32(data) : 0;
    if (outlines == 0)
        return 0;
    DebugPrintf("Found %d globe boundaries...\n", (int)outlines);
    i64 total = CountGlobeVertices(data, size, outlines);
    // One vertex takes 56 bytes over the arrays: 8 for the stored pair and 12 in each of the four
    // float sets.
    if (total < 0 || total > (i64)(memPoolSize / 56)) {
        DebugPrintf("LoadGlobe: The outlines run past the end of the file or do not fit, none are drawn\n");
        return 0;
    }
    DebugPrintf("Globe data requires %d vertices\n", (int)total);
    if (!AllocGlobeArrays((i32)outlines, (i32)total)) {
        DebugPrintf("LoadGlobe: Out of memory for %d vertices, no outlines are drawn\n", (int)total);
        FreeGlobe();
        return 0;
    }
    // The counts are set only once all arrays exist, since the loops that build and draw trust
    // them.
    globeBoundaryCount = (i32)outlines;
    globeVertexCount = (i32)total;
    FillGlobeArrays(data, outlines);
    BuildGlobeVerts();
    return 1;
}

void LoadGlobe()
{
    FreeGlobe();
    std::FILE* file = FileFOpen("data\\globe.dat", "rb");
    if (!file) {
        DebugPrintf("Could not open globe bound file\n");
        return;
    }
    std::vector<u8> data;
    u8 chunk[4096];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0 && data.size() < UINT32_MAX / 2;)
        data.insert(data.end(), chunk, chunk + got);
    std::fclose(file);
    if (ReadGlobe(data.data(), (u32)data.size()))
        DebugPrintf("Loaded globe data OK\n");
}

void BuildGlobeVerts()
{
    for (i32 i = 0; i < globeVertexCount; i++) {
        float u = (float)globeVerts[2 * i] * GLOBE_STORED_UNIT;
        float v = (float)globeVerts[2 * i + 1] * GLOBE_STORED_UNIT;
        // Longitude starts a quarter turn on and wraps at 360: u = 0.5 gives 270 degrees, and u =
        // 1 gives 450, so 90, the same as u = 0.
        float lon = u * 360.0f + 90.0f;
        if (lon < 0.0f)
            lon += 360.0f;
        if (lon > 360.0f)
            lon -= 360.0f;
        // The latitude is first a positive angle and gets its sign back below: v = 0.25 gives 45
        // degrees and a y of about -0.707.
        float a = std::fabs(2.0f * v - 1.0f) * 90.0f;
        float c = (float)std::cos((double)(a * DEGREES_TO_RADIANS));
        float s = (float)std::sin((double)(a * DEGREES_TO_RADIANS));
        if (v < 0.5f)
            s = -s;
        float* sphere = globe3DVerts + 3 * i;
        sphere[0] = (float)std::cos((double)(lon * DEGREES_TO_RADIANS)) * c;
        sphere[1] = s;
        sphere[2] = (float)std::sin((double)(lon * DEGREES_TO_RADIANS)) * c;
        float* flat = globeFlatVerts + 3 * i;
        // Half the flat map is 1.3076923 x 234, about 306 pixels, the distance from the centre at
        // 312 to the clip edges at 6 and 618.
        flat[0] = (2.0f * u - 1.0f) * GLOBE_FLAT_WIDTH;
        flat[1] = 2.0f * v - 1.0f;
        // A depth of -1 puts the whole flat map on the near side, so without a matrix
        // QueueGlobeOutline drops none of it.
        flat[2] = -1.0f;
    }
}

float* BlendGlobeVerts(i32 percent)
{
    // The two ends return the stored sets themselves, not copies, so the result must not be
    // written to. In between, 25 percent means a quarter sphere and three quarters flat.
    if (percent == 0)
        return globeFlatVerts;
    if (percent == 100)
        return globe3DVerts;
    float share = (float)percent / 100.0f;
    for (i32 i = 0; i < 3 * globeVertexCount; i++)
        globeTmpVerts[i] = globe3DVerts[i] * share + globeFlatVerts[i] * (1.0f - share);
    return globeTmpVerts;
}

// Applies three rows of four floats, with the offset in the fourth column. The result has its own
// array because verts may be one of the stored sets, which later frames need unchanged.
static float* TransformGlobeVerts(const float* verts, const float* m)
{
    for (i32 i = 0; i < globeVertexCount; i++) {
        const float* p = verts + 3 * i;
        float* out = globePlotVerts + 3 * i;
        out[0] = m[0] * p[0] + m[1] * p[1] + m[2] * p[2] + m[3];
        out[1] = m[4] * p[0] + m[5] * p[1] + m[6] * p[2] + m[7];
        out[2] = m[8] * p[0] + m[9] * p[1] + m[10] * p[2] + m[11];
    }
    return globePlotVerts;
}

static i16 ScreenCoordinate(i32 centre, float value)
{
    float offset = value * (float)GLOBE_RADIUS;
    // NaN ends up at the lower limit here. With the offset held to 16000 the sum is at most 16312
    // and fits an i16.
    if (!(offset > -GLOBE_SCREEN_LIMIT))
        offset = -GLOBE_SCREEN_LIMIT;
    if (offset > GLOBE_SCREEN_LIMIT)
        offset = GLOBE_SCREEN_LIMIT;
    return (i16)(centre + (i32)offset);
}

static void QueueGlobeLine(const float* a, const float* b, u32 colour)
{
    RasterFaceType face{};
    face.vertexCount = 2;
    face.vertices[0].x = ScreenCoordinate(GLOBE_CENTRE_X, a[0]);
    face.vertices[0].y = ScreenCoordinate(GLOBE_CENTRE_Y, a[1]);
    face.vertices[1].x = ScreenCoordinate(GLOBE_CENTRE_X, b[0]);
    face.vertices[1].y = ScreenCoordinate(GLOBE_CENTRE_Y, b[1]);
    face.vertices[0].v = (u16)colour;
    queueFace(&face, FACEQUEUE_APPEND);
}

static void FlushGlobeQueue(const HostSurfaceDescType& desc)
{
    drawFaceQueue(desc.surface, desc.pitch);
    resetFaceQueue(GLOBE_CLIP_LEFT, GLOBE_CLIP_TOP, GLOBE_CLIP_RIGHT, GLOBE_CLIP_BOTTOM);
}

// The near segments of one outline; a long outline goes in pieces so the
// queue never overflows.
static void QueueGlobeOutline(const GlobeBoundType& bound, const float* verts, const HostSurfaceDescType& desc)
{
    // The stored pairs hold two numbers per vertex and the positions three: an outline starting at
    // stored number 40 starts at vertex 20, float 60 of verts.
    i32 first = (i32)(bound.verts - globeVerts) / 2;
    i32 piece = 0;
    for (i32 i = 0; i + 1 < bound.vertexCount; i++) {
        const float* a = verts + 3 * (first + i);
        const float* b = a + 3;
        // One near end is enough, so segments that cross the rim are drawn whole.
        if (a[2] <= 0.0f || b[2] <= 0.0f)
            QueueGlobeLine(a, b, bound.colour);
        // Skipped segments count too. With the flush above 800 in DrawGlobe, at most 800 + 3200 =
        // 4000 lines wait in the queue.
        if (++piece == GLOBE_PIECE_VERTICES) {
            FlushGlobeQueue(desc);
            piece = 0;
        }
    }
}

void DrawGlobe(HostSurfaceType* surface, const float* matrix, i32 percent)
{
    HostSurfaceDescType desc{};
    desc.size = sizeof desc;
    if (HostLockSurface(surface, nullptr, &desc, HDDLOCK_WAIT) != 0)
        return;
    if (globeBoundaryCount > 0) {
        const float* verts = BlendGlobeVerts(percent);
        if (matrix)
            verts = TransformGlobeVerts(verts, matrix);
        resetFaceQueue(GLOBE_CLIP_LEFT, GLOBE_CLIP_TOP, GLOBE_CLIP_RIGHT, GLOBE_CLIP_BOTTOM);
        i32 queued = 0;
        for (i32 i = 0; i < globeBoundaryCount; i++) {
            QueueGlobeOutline(globeBounds[i], verts, desc);
            queued += globeBounds[i].vertexCount;
            if (queued > GLOBE_DRAW_BATCH) {
                FlushGlobeQueue(desc);
                queued = 0;
            }
        }
        drawFaceQueue(desc.surface, desc.pitch);
    }
    HostUnlockSurface(surface);
}

void FreeGlobe()
{
    FreeMem(globeBounds);
    FreeMem(globeVerts);
    FreeMem(globe3DVerts);
    FreeMem(globeFlatVerts);
    FreeMem(globeTmpVerts);
    FreeMem(globePlotVerts);
    globeBounds = nullptr;
    globeVerts = nullptr;
    globe3DVerts = nullptr;
    globeFlatVerts = nullptr;
    globeTmpVerts = nullptr;
    globePlotVerts = nullptr;
    globeBoundaryCount = 0;
    globeVertexCount = 0;
}
