// Pelvane, the software rasteriser: the per-frame face queue in depth
// order, the shade tables, and drawing the queue into a locked surface.
//
// Every 3D drawer fills face records from getNextFace and queues them;
// the software render device then draws the whole queue with
// drawFaceQueue, and the hardware device walks it from getFirstFace.
// The library's blocks come from the standard heap, not the pool.
#pragma once

#include "platform/types.h"

// Set-up flags.
enum : u32 {
    RASTERLIB_16BIT = 0x01,
    RASTERLIB_555 = 0x02,
    RASTERLIB_LIGHTING = 0x04,
};

// Face flags.
enum : u8 {
    RASTER_TEXTURED = 0x01,
    RASTER_SHADED = 0x02,
    RASTER_KEYED = 0x04,
    RASTER_TRANSLUCENT = 0x08,
    RASTER_TWOSIDED = 0x10,
    RASTER_INSIDE = 0x20,
    RASTER_VERTEXCOLOUR = 0x40,
    RASTER_FILTERED = 0x80,
};

// queueFace modes: bit 0 inserts by ascending depth key; without bits 0
// and 1 the face goes last with key 0xFFFF.
enum : int { FACEQUEUE_APPEND = 0, FACEQUEUE_SORTED = 1, FACEQUEUE_AFTER_LAST = 2 };

// queueFace results; every one but FACEQUEUE_QUEUED leaves the queue as it was.
enum : int {
    FACEQUEUE_QUEUED = 0,
    FACEQUEUE_BACKFACING = 1,
    FACEQUEUE_NO_HEIGHT = 2,
    FACEQUEUE_LEFT = 4,
    FACEQUEUE_RIGHT = 5,
    FACEQUEUE_ABOVE = 6,
    FACEQUEUE_BELOW = 7,
    FACEQUEUE_FULL = 8,
    FACEQUEUE_BAD_FACE = 9,
};

// Clip-code bits: the clip-rectangle edges a queued face's box crosses.
enum : u16 { CLIP_LEFT = 1, CLIP_RIGHT = 2, CLIP_TOP = 4, CLIP_BOTTOM = 8 };

enum : int {
    SHADE_LEVELS = 32,
    SHADE_UNSHADED = 16,
    SHADE_TABLE_ENTRIES = SHADE_LEVELS * 256,
    LIGHTING_LEVEL_ENTRIES = 65536,
    DITHER_TABLE_SIZE = 65536,
};

// One texture as the rasteriser reads it: frames, then rows of
// 2^sizeCode bytes, 8-bit palette indices when shadeTable is set and
// 16-bit pixels when it is null.
struct TextureType {
    u8 frames;
    u8 sizeCode;
    u8 height;
    u8 wrapMask;
    u8* texels;
    u16* shadeTable;
};

struct RasterVertexType {
    i16 x;
    i16 y;
    u16 u;
    u16 v;
    u16 shade;
    u16 spare;
    u32 colourWord;
};

// A projected screen position as a vertex holds it: held at the ends of
// the 16-bit range, since a wrapped far point folds its face across the screen.
inline i16 RasterScreenCoordinate(i32 value)
{
    return (i16)(value < -32768 ? -32768 : value > 32767 ? 32767 : value);
}

// vertices[0].v is the colour of an untextured face or a line,
// vertices[0].shade the face's shade level, and vertices[1].spare the
// clip code written by queueFace.
struct RasterFaceType {
    u8 flags;
    u8 vertexCount;
    RasterVertexType vertices[4];
    u16 depthKey;
    TextureType* texture;
    RasterFaceType* prev;
    RasterFaceType* next;
};

int setupFaceQueue(i32 maxFaces, u32 flags, i32 unused);
void shutdownRasterLib();

// The set-up flags in force (0 while the library is not set up).
u32 getRasterLibFlags();

void buildShadeTable(const u8* palette, u16* table, i32 fogRed, i32 fogGreen, i32 fogBlue);
u16* createShadeTable(const u8* palette);
void freeShadeTable(u16* table);
// A colour component (0 to 255) at a shade level, against one fog component.
i32 ShadeComponent(i32 component, i32 level, i32 fog);
// A colour in the library's 16-bit layout from 8-bit components.
u16 PackColour(i32 red, i32 green, i32 blue);

void resetFaceQueue(u16 left, u16 top, u16 right, u16 bottom);
RasterFaceType* getNextFace();
int queueFace(RasterFaceType* face, int mode);
int queueFaceInPlace(RasterFaceType* face, int mode);
// The clipping rectangle of the last reset.
void getFaceQueueClip(i16* left, i16* top, i16* right, i16* bottom);
u32 getFaceCount();
u32 getFacesSubmitted();
RasterFaceType* getFirstFace();
RasterFaceType* getFaceQueueBase();
// Records in the face storage, the list head included.
i32 getFaceQueueSize();
int getTextureSizeCode(i32 size, int is16Bit);
void* getLightingTable(i32 level);

void drawFaceQueue(void* bits, i32 pitch);
void drawFace(void* bits, i32 pitch, const RasterFaceType* face);
void drawPolygon(void* bits, i32 pitch, const RasterVertexType* vertices, int vertexCount, const TextureType* texture,
                 u16 colour, const void* table, u32 flags);
