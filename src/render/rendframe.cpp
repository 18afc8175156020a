// Frame submission: the face queue drawn by the software rasteriser into
// the locked back buffer, or turned into execute buffers for the 3D
// device, executed in batches inside one scene.
#include "session/globals.h"
#include "session/mode.h"
#include "platform/debug.h"
#include "platform/vbk/vbkdisplay.h"
#include "platform/vbk/vbkerror.h"
#include "render/d3dclip.h"
#include "render/d3demit.h"
#include "render/devtex.h"
#include "render/raster/pelvane.h"
#include "render/renddevs.h"
#include "world/level.h"

#include <algorithm>

// Draws one frame through whichever device is current. On the 3D path, RenderDirect3D opens a
// scene, locks the execute buffer and writes the render states once, then SubmitFace adds each
// face's vertices at the front of the buffer and its instructions behind the vertex area. When
// either area runs short, FlushBatch executes what is there and locks the buffer again, so between
// faces it is always locked with a batch open. FrameType carries the write positions, and helpers
// that fail inside the scene end it themselves, so callers only pass the 0 on.
i32 vramCacheUse;

// INSTRUCTION_ROOM is the number of free instruction bytes SubmitFace demands before it starts a
// face.
enum : i32 { EXECUTE_DESC_SIZE = 20, EXECUTE_DATA_SIZE = 48, INSTRUCTION_ROOM = 256 };
// The edges of a triangle to draw as edges; a quad's diagonal is none.
enum : u16 {
    EDGES_ALL = HD3DTRIFLAG_EDGE12 | HD3DTRIFLAG_EDGE23 | HD3DTRIFLAG_EDGE31,
    EDGES_FIRST_HALF = HD3DTRIFLAG_EDGE12 | HD3DTRIFLAG_EDGE23,
    EDGES_SECOND_HALF = HD3DTRIFLAG_EDGE23 | HD3DTRIFLAG_EDGE31,
};
constexpr u32 OPAQUE = 255;

// Fog by shade level: 255 x k / 14 for the levels past 17.
static const u8 fogTable[SHADE_LEVELS] = {0, 0, 0,  0,  0,  0,  0,  0,   0,   0,   0,   0,   0,   0,   0,   0,
                                          0, 0, 18, 36, 55, 73, 91, 109, 128, 146, 164, 182, 200, 219, 237, 255};
// Grey level of vertex lighting by shade level.
static const u8 greyTable[SHADE_LEVELS] = {85,  95,  105, 115, 125, 135, 145, 155, 165, 175, 185,
                                           195, 205, 215, 225, 235, 245, 255, 255, 255, 255, 255,
                                           255, 255, 255, 255, 255, 255, 255, 255, 255, 255};

// One frame's walk through the locked execute buffer.
struct FrameType {
    // LockExecuteBuffer sets the buffer pointers afresh, so none may be kept across a FlushBatch.
    HostD3DTLVertexType* vertices;
    u8* instructions; // start of the instruction area
    u8* end;
    u8* at;
    u8* processRecord; // this batch's process-vertices record
    i32 n;             // vertices of the batch
    // The filter and addressing last sent to the device. They outlive a batch, because render
    // states carry over from one execution to the next.
    u8 filtered, wrapped;
};

// Widens a 16-bit screen colour to 8 bits a channel, leaving the low bits zero: 0xFFFF on a 565
// screen becomes 0xF8FCF8, and 0x7FFF on a 555 screen 0xF8F8F8.
static u32 RgbOf(u16 c)
{
    u32 red, green, blue = (u32)(c & 0x001F) << 3;
    if (rgb555) {
        red = (u32)(c & 0x7C00) >> 7;
        green = (u32)(c & 0x03E0) >> 2;
    } else {
        red = (u32)(c & 0xF800) >> 8;
        green = (u32)(c & 0x07E0) >> 3;
    }
    return red << 16 | green << 8 | blue;
}

// A blend level of the face as an alpha: 256 (opaque) is 255.
static u32 AlphaOf(u32 blend)
{
    return std::min(blend, OPAQUE);
}

// The top byte of the specular colour is the fog factor, where 255 means no fog. Shade 0 gives
// 255, and shade 18 gives 255 - 18 = 237. Shades past the table use its last entry.
static u32 FogAlpha(u16 shade)
{
    return (255u - fogTable[std::min<u16>(shade, SHADE_LEVELS - 1)]) << 24;
}

// Locks the back buffer, waiting while it is busy, and hands its address and pitch to the
// rasteriser. The address holds only until the unlock.
static int RenderSoftware()
{
    HostSurfaceDescType desc = {};
    desc.size = SURFACE_DESC_SIZE;
    vbkResult = HostLockSurface(backBuffer, nullptr, &desc, HDDLOCK_WAIT);
    if (vbkResult != HDD_OK) {
        DebugPrintf("RenderToDevice: Lock failure '%s'\n", vbkErrorString(vbkResult));
        return 0;
    }
    drawFaceQueue(desc.surface, desc.pitch);
    HostUnlockSurface(backBuffer);
    return 1;
}

// Ends the scene after a failure; always 0.
static int FailInScene(const char* line)
{
    // The result of ending the scene is not stored, so vbkResult still describes the original
    // failure when it is logged. The line must hold one %s.
    HostEndScene(d3dDevice);
    DebugPrintf(line, vbkErrorString(vbkResult));
    return 0;
}

// On failure the scene has already been ended, so callers just return 0.
static int LockExecuteBuffer(FrameType& frame)
{
    HostExecuteBufferDescType desc = {};
    desc.size = EXECUTE_DESC_SIZE;
    // The host may still be reading the previous batch, so this spins until the buffer is free.
    do
        vbkResult = HostLockExecuteBuffer(d3dExecuteBuffer, &desc);
    while (vbkResult == HD3DERR_WASSTILLDRAWING);
    if (vbkResult != HD3D_OK)
        return FailInScene("RenderToDevice: Execute buffer lock failure '%s'\n");
    frame.vertices = (HostD3DTLVertexType*)desc.data;
    // The vertex area keeps its full size however few vertices a batch has. In a buffer of 8192
    // bytes with 128 vertices of 32 bytes, instructions start at byte 4096.
    frame.instructions = (u8*)desc.data + (size_t)executeBufferVertices * sizeof(HostD3DTLVertexType);
    frame.end = (u8*)desc.data + desc.bufferSize;
    return 1;
}

static void StartBatch(FrameType& frame)
{
    frame.n = 0;
    frame.at = frame.instructions;
}

// Each batch needs this record before its triangles, yet its vertex count is unknown until the
// batch ends. Its place is kept so that FlushBatch can fill in the count. The copy mode passes the
// vertices through untransformed, as they are already in screen coordinates.
static void EmitProcessVertices(FrameType& frame)
{
    EmitInstruction(&frame.at, HD3DOP_PROCESSVERTICES, sizeof(HostD3DProcessVerticesType), 1);
    frame.processRecord = frame.at;
    EmitRecord(&frame.at, HostD3DProcessVerticesType{HD3DPROCESSVERTICES_COPY, 0, 0, 0, 0});
}

// Written once a frame, into the first batch only; later batches rely on the device keeping these
// states.
static void EmitFrameHeader(FrameType& frame)
{
    bool keyed = deviceProfile == DEVICE_PROFILE_KEYED;
    // The depth test is off, so faces cover each other in queue order. Nearest filtering and
    // clamped addressing must agree with the zeros that filtered and wrapped start from.
    const HostD3DStateType states[] = {
        {HD3DRS_CULLMODE, HD3DCULL_NONE},
        {HD3DRS_TEXTUREPERSPECTIVE, 0},
        {HD3DRS_TEXTUREADDRESS, HD3DTADDRESS_CLAMP},
        {HD3DRS_ZENABLE, 0},
        {HD3DRS_FILLMODE, HD3DFILL_SOLID},
        {HD3DRS_SHADEMODE, HD3DSHADE_GOURAUD},
        {HD3DRS_MONOENABLE, 0},
        {HD3DRS_ZWRITEENABLE, 0},
        {HD3DRS_TEXTUREMIN, HD3DFILTER_NEAREST},
        {HD3DRS_TEXTUREMAG, HD3DFILTER_NEAREST},
        {HD3DRS_DITHERENABLE, 1},
        {HD3DRS_TEXTUREMAPBLEND, HD3DTBLEND_MODULATEALPHA},
        {HD3DRS_WRAPU, 0},
        {HD3DRS_WRAPV, 0},
        {HD3DRS_SPECULARENABLE, deviceProfile == 1 || deviceProfile == 2 ? 0u : 1u},
        {HD3DRS_FOGCOLOR, RgbOf(fogColour)},
        {HD3DRS_FOGENABLE, 1},
        {HD3DRS_COLORKEYENABLE, keyed ? 1u : 0u},
        {HD3DRS_ALPHABLENDENABLE, keyed ? 0u : 1u},
        {HD3DRS_SRCBLEND, HD3DBLEND_SRCALPHA},
        {HD3DRS_DESTBLEND, HD3DBLEND_INVSRCALPHA},
    };
    // A keyed device is not sent the last two states, the blend factors, so those two must stay at
    // the end of the array: 19 of the 21 are sent.
    u16 count = (u16)(keyed ? ARRAY_COUNT(states) - 2 : ARRAY_COUNT(states));
    EmitInstruction(&frame.at, HD3DOP_STATERENDER, sizeof(HostD3DStateType), count);
    for (u16 i = 0; i < count; i++)
        EmitRecord(&frame.at, states[i]);
    EmitInstruction(&frame.at, HD3DOP_STATELIGHT, sizeof(HostD3DStateType), 2);
    EmitRecord(&frame.at, HostD3DStateType{HD3DLIGHTSTATE_AMBIENT, 0xFFFFFF});
    EmitRecord(&frame.at, HostD3DStateType{HD3DLIGHTSTATE_MATERIAL, d3dMaterialHandle});
}

// Executes the batch and starts the next; 0 (logged, scene ended) on failure.
static int FlushBatch(FrameType& frame)
{
    EmitInstruction(&frame.at, HD3DOP_EXIT, 0, 0);
    u32 count = (u32)frame.n;
    // The count and the closing instruction have to be written before the unlock, after which the
    // buffer's memory is no longer ours to touch.
    std::memcpy(frame.processRecord + offsetof(HostD3DProcessVerticesType, count), &count, sizeof(count));
    u32 length = (u32)(frame.at - frame.instructions);
    vbkResult = HostUnlockExecuteBuffer(d3dExecuteBuffer);
    if (vbkResult != HD3D_OK)
        return FailInScene("RenderToDevice: Execute buffer unlock failure '%s'\n");
    HostExecuteDataType data = {
        EXECUTE_DATA_SIZE, 0, count, (u32)(executeBufferVertices * sizeof(HostD3DTLVertexType)), length, 0};
    // Unclipped execution relies on EmitPrimitives having clipped everything to the viewport
    // already.
    vbkResult = HostSetExecuteData(d3dExecuteBuffer, &data);
    if (vbkResult == HD3D_OK)
        vbkResult = HostExecute(d3dDevice, d3dExecuteBuffer, d3dViewport, HD3DEXECUTE_UNCLIPPED);
    if (vbkResult != HD3D_OK) {
        HostEndScene(d3dDevice);
        DebugPrintf("RenderToDevice: Execute failure '%s' (%d, %d)\n", vbkErrorString(vbkResult), frame.n, (int)length);
        return 0;
    }
    // Success leaves the buffer locked with an empty batch begun, so even after the last flush
    // RenderDirect3D has one more unlock to do.
    if (!LockExecuteBuffer(frame))
        return 0;
    StartBatch(frame);
    EmitProcessVertices(frame);
    return 1;
}

// Filter and addressing states, only where they change between textured faces.
static void TrackTextureStates(FrameType& frame, const RasterFaceType* face)
{
    u8 filtered = (face->flags & RASTER_FILTERED) != 0;
    if (filtered != frame.filtered) {
        u32 filter = filtered ? HD3DFILTER_LINEAR : HD3DFILTER_NEAREST;
        EmitInstruction(&frame.at, HD3DOP_STATERENDER, sizeof(HostD3DStateType), 2);
        EmitRecord(&frame.at, HostD3DStateType{HD3DRS_TEXTUREMIN, filter});
        EmitRecord(&frame.at, HostD3DStateType{HD3DRS_TEXTUREMAG, filter});
        frame.filtered = filtered;
    }
    // Addressing follows the texture's wrap mask, the same field that chooses the wrapped path in
    // the software span fillers.
    u8 wrapped = face->texture->wrapMask != 0;
    if (wrapped != frame.wrapped) {
        EmitRenderState(&frame.at, HD3DRS_TEXTUREADDRESS, wrapped ? HD3DTADDRESS_WRAP : HD3DTADDRESS_CLAMP);
        frame.wrapped = wrapped;
    }
}

// Writes the face's vertices from slot frame.n on but does not advance it; EmitPrimitives does
// that.
static void WriteVertices(FrameType& frame, const RasterFaceType* face, u32 alpha)
{
    const TextureType* texture = face->texture;
    bool vertexColour = (face->flags & RASTER_VERTEXCOLOUR) != 0;
    float width = texture ? (float)DeviceTextureWidth(texture) : 0.0f;
    float height = texture ? (float)DeviceTextureHeight(texture->height) : 0.0f;
    // A face without a texture carries its 16-bit colour in the first vertex's v. Textured faces
    // use white, which leaves the texels unchanged when modulated.
    u32 faceColour = texture ? 0xFFFFFF : RgbOf(face->vertices[0].v);
    for (int i = 0; i < face->vertexCount; i++) {
        const RasterVertexType& source = face->vertices[i];
        HostD3DTLVertexType& v = frame.vertices[frame.n + i];
        v.sx = (float)source.x;
        v.sy = (float)source.y;
        v.sz = (float)face->depthKey;
        v.rhw = 0.0f;
        v.colour = alpha << 24 | faceColour;
        v.specular = vertexColour ? FogAlpha(source.shade) : 0xFF000000u;
        if (texture && vertexColour) {
            u32 grey = greyTable[std::min<u16>(source.shade, SHADE_LEVELS - 1)];
            v.colour = alpha << 24 | grey << 16 | grey << 8 | grey;
            // The low 24 bits of colourWord are added as specular colour, below the fog factor in
            // the top byte.
            v.specular |= source.colourWord & 0xFFFFFF;
        }
        // Dividing by one more than the size keeps a coordinate equal to it below 1: 64 over 65 is
        // about 0.985.
        v.tu = texture ? (float)source.u / (width + 1.0f) : 0.0f;
        v.tv = texture ? (float)source.v / (height + 1.0f) : 0.0f;
    }
}

// The texture's handle, caching it on first use and keeping the ring in use order.
static u32 UseTexture(RendDevTextureType* record)
{
    if (!record->vramSurface) {
        vramCacheUse += CacheVRAMTexture(record);
    } else {
        if (record->lastFrame != framecount) {
            record->lastFrame = framecount;
            vramCacheUse++;
        }
        TouchVRAMTexture(record);
    }
    return record->handle;
}

static bool AllInside(const FrameType& frame, i32 first, i32 count)
{
    for (i32 i = 0; i < count; i++)
        if (!PointInViewport(&frame.vertices[first + i]))
            return false;
    return true;
}

// Takes the vertices WriteVertices has just stored. One vertex outside sends the whole primitive
// through the clipper.
static void EmitPrimitives(FrameType& frame, i32 count)
{
    i32 v = frame.n;
    // Advanced before clipping, because the clipper puts its new vertices at frame.n, which must
    // lie past the face's own.
    frame.n += count;
    bool inside = AllInside(frame, v, count);
    if (count == 2) {
        if (inside)
            EmitLine(&frame.at, v, v + 1);
        else
            frame.n += ClipLineToViewport(&frame.at, frame.vertices, frame.vertices + frame.n, v, v + 1);
        return;
    }
    if (inside) {
        EmitInstruction(&frame.at, HD3DOP_TRIANGLE, sizeof(HostD3DTriangleType), (u16)(count - 2));
        if (count == 3) {
            EmitTriangle(&frame.at, v + 2, v + 1, v, EDGES_ALL);
        } else {
            // The shared diagonal runs from v to v + 2. It is edge 31 of this triangle and edge 12
            // of the next, and each flag set leaves it out.
            EmitTriangle(&frame.at, v + 2, v + 1, v, EDGES_FIRST_HALF);
            EmitTriangle(&frame.at, v + 2, v, v + 3, EDGES_SECOND_HALF);
        }
        return;
    }
    // Each call returns the number of vertices it added, so the second triangle's go after the
    // first's. At worst a quad takes 4 + 7 + 7 = 18 slots, the FACE_VERTEX_ROOM checked
    // beforehand.
    frame.n += ClipTriangleToViewport(&frame.at, frame.vertices, frame.vertices + frame.n, v + 2, v + 1, v);
    if (count == 4)
        frame.n += ClipTriangleToViewport(&frame.at, frame.vertices, frame.vertices + frame.n, v + 2, v, v + 3);
}

static int SubmitFace(FrameType& frame, RasterFaceType* face)
{
    // A face that is not a line, triangle or quad is skipped, and 1 keeps the frame going.
    if (face->vertexCount < 2 || face->vertexCount > 4)
        return 1;
    // Checked before anything of the face is written, so a face never straddles two batches.
    if ((executeBufferVertices - frame.n < FACE_VERTEX_ROOM || frame.end - frame.at < INSTRUCTION_ROOM) &&
        !FlushBatch(frame))
        return 0;
    bool translucent = (face->flags & RASTER_TRANSLUCENT) != 0;
    // In a translucent face the first vertex's colourWord is the blend level, not a specular
    // colour.
    u32 alpha = translucent ? AlphaOf(face->vertices[0].colourWord) : OPAQUE;
    if (face->texture) {
        TrackTextureStates(frame, face);
        // The level has been read, so it is cleared before WriteVertices could add it to the
        // specular colour. This changes the queued face itself.
        if (translucent)
            face->vertices[0].colourWord = 0;
    }
    WriteVertices(frame, face, alpha);
    // On this path texels points to the texture's device record, not to pixels. Handle 0 turns
    // texturing off for a plain face.
    u32 handle = face->texture ? UseTexture((RendDevTextureType*)face->texture->texels) : 0;
    EmitRenderState(&frame.at, HD3DRS_TEXTUREHANDLE, handle);
    EmitPrimitives(frame, face->vertexCount);
    return 1;
}

static int RenderDirect3D()
{
    i16 left, top, right, bottom;
    getFaceQueueClip(&left, &top, &right, &bottom);
    // Set even when the queue is empty, since this happens before the early return.
    viewportClip = {(float)left, (float)right, (float)top, (float)bottom};
    u32 faces = getFaceCount();
    if (faces == 0)
        return 1;
    vbkResult = HostBeginScene(d3dDevice);
    if (vbkResult != HD3D_OK) {
        DebugPrintf("RenderToDevice: BeginScene failure '%s'\n", vbkErrorString(vbkResult));
        return 0;
    }
    FrameType frame = {};
    if (!LockExecuteBuffer(frame))
        return 0;
    StartBatch(frame);
    EmitFrameHeader(frame);
    EmitProcessVertices(frame);
    frame.filtered = 0;
    frame.wrapped = 0;
    RasterFaceType* face = getFirstFace();
    // Stops at the count or at the end of the list, whichever comes first. A failed SubmitFace has
    // already ended the scene.
    for (u32 i = 0; i < faces && face; i++, face = face->next)
        if (!SubmitFace(frame, face))
            return 0;
    // Runs the last, partly filled batch. If no face added a vertex, nothing is executed and the
    // buffer is just unlocked.
    if (frame.n > 0 && !FlushBatch(frame))
        return 0;
    vbkResult = HostUnlockExecuteBuffer(d3dExecuteBuffer);
    if (vbkResult != HD3D_OK)
        return FailInScene("RenderToDevice: Execute buffer unlock failure '%s'\n");
    vbkResult = HostEndScene(d3dDevice);
    if (vbkResult != HD3D_OK) {
        DebugPrintf("RenderToDevice: EndScene failure '%s'\n", vbkErrorString(vbkResult));
        return 0;
    }
    // Until here vramCacheUse is a count of textures; 30 used of 120 cached becomes 25. An empty
    // cache skips the division by zero.
    if (vramCacheCount > 0)
        vramCacheUse = vramCacheUse * 100 / vramCacheCount;
    return 1;
}

int RenderToDevice()
{
    // Reset for both paths, so a frame drawn in software reports no cache use.
    vramCacheUse = 0;
    if (renderDevice == RENDER_DEVICE_SOFTWARE)
        return RenderSoftware();
    return RenderDirect3D();
}
