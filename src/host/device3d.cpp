#include "host/device3d.h"

#include "host/display.h"

#include <new>

struct HostExecuteBufferType {
    u8* bytes;
    u32 size;
    u8 locked;
    HostExecuteDataType data;
};

static int device3DAvailable = 0;

int HostDevice3DAvailable()
{
    return device3DAvailable;
}

void HostSetDevice3DAvailable(int on)
{
    device3DAvailable = on != 0;
}

// What the device does: RGB colour, Gouraud shading, keyed, blended and
// bilinear-filtered textures, a 16-bit target.
static HostD3DPrimCapsType TriangleCaps()
{
    HostD3DPrimCapsType caps = {};
    caps.size = sizeof(caps);
    caps.miscCaps = 0x70;          // no culling, clockwise, counter-clockwise
    caps.rasterCaps = 0x10 | 0x80; // Z test, vertex fog
    caps.zCmpCaps = 0xFF;          // every comparison
    caps.srcBlendCaps = 0x01 | 0x02 | 0x10 | 0x20;
    caps.destBlendCaps = 0x01 | 0x02 | 0x10 | 0x20;
    caps.alphaCmpCaps = 0xFF;
    caps.shadeCaps = 0x02 | 0x08 | 0x1000 | 0x4000; // flat and Gouraud RGB, alpha blending
    caps.textureCaps = 0x01 | 0x02 | 0x08;          // perspective, powers of two, transparency
    caps.textureFilterCaps = 0x01 | 0x02;           // nearest, linear
    caps.textureBlendCaps = 0x01 | 0x02 | 0x04 | 0x08 | 0x40;
    caps.textureAddressCaps = 0x01 | 0x04; // wrap, clamp
    return caps;
}

void HostGetDevice3DDesc(HostD3DDeviceDescType* desc)
{
    u32 size = desc->size;
    *desc = HostD3DDeviceDescType{};
    desc->size = size;
    desc->flags = HD3DDD_COLORMODEL | HD3DDD_DEVCAPS | HD3DDD_LIGHTINGCAPS | HD3DDD_BCLIPPING | HD3DDD_LINECAPS
                | HD3DDD_TRICAPS | HD3DDD_DEVICERENDERBITDEPTH | HD3DDD_DEVICEZBUFFERBITDEPTH
                | HD3DDD_MAXBUFFERSIZE | HD3DDD_MAXVERTEXCOUNT;
    desc->colourModel = HD3DCOLOR_RGB;
    desc->devCaps = 0x01 | 0x10 | 0x40 | 0x100; // float TL vertices; buffers and textures in system memory
    desc->clipping = 1;
    desc->lightingCaps = {sizeof(HostD3DLightingCapsType), 0x01 | 0x04, 1, 8}; // point and directional, RGB
    desc->triCaps = TriangleCaps();
    desc->lineCaps = TriangleCaps();
    desc->renderBitDepth = HDDBD_16;
    desc->zBufferBitDepth = HDDBD_16;
    desc->maxBufferSize = 0;
    desc->maxVertexCount = 65535;
}

HostExecuteBufferType* HostCreateExecuteBuffer(u32 bufferSize)
{
    if (bufferSize == 0)
        return nullptr;
    u8* bytes = new (std::nothrow) u8[bufferSize]();
    if (!bytes)
        return nullptr;
    return new HostExecuteBufferType{bytes, bufferSize, 0, {}};
}

void HostReleaseExecuteBuffer(HostExecuteBufferType* buffer)
{
    if (!buffer)
        return;
    delete[] buffer->bytes;
    delete buffer;
}

i32 HostLockExecuteBuffer(HostExecuteBufferType* buffer, HostExecuteBufferDescType* desc)
{
    if (buffer->locked)
        return HD3DERR_EXECUTE_LOCKED;
    buffer->locked = 1;
    desc->bufferSize = buffer->size;
    desc->data = buffer->bytes;
    return HD3D_OK;
}

i32 HostUnlockExecuteBuffer(HostExecuteBufferType* buffer)
{
    if (!buffer->locked)
        return HD3DERR_EXECUTE_NOT_LOCKED;
    buffer->locked = 0;
    return HD3D_OK;
}

i32 HostSetExecuteData(HostExecuteBufferType* buffer, const HostExecuteDataType* data)
{
    if (buffer->locked)
        return HD3DERR_EXECUTE_LOCKED;
    buffer->data = *data;
    return HD3D_OK;
}

i32 HostGetExecuteData(HostExecuteBufferType* buffer, HostExecuteDataType* data)
{
    if (buffer->locked)
        return HD3DERR_EXECUTE_LOCKED;
    *data = buffer->data;
    return HD3D_OK;
}
