// The host's own 3D device: what is known of it before it draws.
//
// The display reports its primary driver as 3D-capable while the device is
// available. Execute buffers are blocks of vertices and instructions that
// the caller fills under a lock and describes with its execute data.
#pragma once

#include "platform/types.h"

// 0 until switched on: nothing draws through the device yet, so it is not
// offered (the tests that need it switch it on).
int HostDevice3DAvailable();
void HostSetDevice3DAvailable(int on);

constexpr u32 HD3DDD_COLORMODEL = 0x1;
constexpr u32 HD3DDD_DEVCAPS = 0x2;
constexpr u32 HD3DDD_TRANSFORMCAPS = 0x4;
constexpr u32 HD3DDD_LIGHTINGCAPS = 0x8;
constexpr u32 HD3DDD_BCLIPPING = 0x10;
constexpr u32 HD3DDD_LINECAPS = 0x20;
constexpr u32 HD3DDD_TRICAPS = 0x40;
constexpr u32 HD3DDD_DEVICERENDERBITDEPTH = 0x80;
constexpr u32 HD3DDD_DEVICEZBUFFERBITDEPTH = 0x100;
constexpr u32 HD3DDD_MAXBUFFERSIZE = 0x200;
constexpr u32 HD3DDD_MAXVERTEXCOUNT = 0x400;
constexpr u32 HD3DCOLOR_MONO = 1;
constexpr u32 HD3DCOLOR_RGB = 2;

struct HostD3DPrimCapsType {
    u32 size;
    u32 miscCaps, rasterCaps, zCmpCaps, srcBlendCaps, destBlendCaps, alphaCmpCaps, shadeCaps;
    u32 textureCaps, textureFilterCaps, textureBlendCaps, textureAddressCaps;
    u32 stippleWidth, stippleHeight;
};

struct HostD3DLightingCapsType {
    u32 size;
    u32 caps;          // light types
    u32 lightingModel; // 1 RGB, 2 mono
    u32 numLights;
};

struct HostD3DDeviceDescType {
    u32 size;
    u32 flags; // HD3DDD_*: which fields are valid
    u32 colourModel;
    u32 devCaps;
    u32 transformCaps;
    u32 clipping;
    HostD3DLightingCapsType lightingCaps;
    HostD3DPrimCapsType lineCaps, triCaps;
    u32 renderBitDepth, zBufferBitDepth; // HDDBD_* masks
    u32 maxBufferSize, maxVertexCount;
};

// The description of the host's device.
void HostGetDevice3DDesc(HostD3DDeviceDescType* desc);

struct HostExecuteDataType {
    u32 size;
    u32 vertexOffset, vertexCount;
    u32 instructionOffset, instructionLength;
    u32 hVertexOffset;
};

struct HostExecuteBufferDescType {
    u32 size;
    u32 flags;
    u32 caps;
    u32 bufferSize;
    void* data; // filled by a lock
};

struct HostExecuteBufferType;

enum : i32 {
    HD3D_OK = 0,
    HD3DERR_EXECUTE_LOCKED = (i32)0x887602CA,
    HD3DERR_EXECUTE_NOT_LOCKED = (i32)0x887602CB,
};

// Null when the size is 0 or memory is short.
HostExecuteBufferType* HostCreateExecuteBuffer(u32 bufferSize);
void HostReleaseExecuteBuffer(HostExecuteBufferType* buffer);
i32 HostLockExecuteBuffer(HostExecuteBufferType* buffer, HostExecuteBufferDescType* desc);
i32 HostUnlockExecuteBuffer(HostExecuteBufferType* buffer);
i32 HostSetExecuteData(HostExecuteBufferType* buffer, const HostExecuteDataType* data);
i32 HostGetExecuteData(HostExecuteBufferType* buffer, HostExecuteDataType* data);
