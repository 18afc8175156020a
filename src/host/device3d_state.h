// For the 3D device's own files only: its objects and settings.
#pragma once

#include "host/device3d.h"

struct HostDirect3DType {
    HostDirectDrawType* owner;
};

struct HostViewportType {
    HostD3DViewportDataType data;
    u8 isSet;
};

struct HostMaterialType {
    HostD3DMaterialDataType data;
    u32 handle;
};

struct HostD3DTextureType {
    HostSurfaceType* surface; // null once the surface was released
    u32 handle;               // 0 until asked for
};

// The render states that the filler follows.
struct HostD3DRenderStateType {
    u32 textureHandle;
    u32 textureAddress;
    u32 textureMag;
    u8 specular, fog, colourKey, alphaBlend;
    u32 fogColour;
};

struct HostDevice3DType {
    HostSurfaceType* target;
    HostViewportType* viewport; // the one added
    u8 inScene;
    HostD3DRenderStateType state;
};

struct HostExecuteBufferType {
    u8* bytes;
    u32 size;
    u8 locked;
    HostExecuteDataType data;
};

// The live texture of a handle, or null.
HostD3DTextureType* HostTextureOfHandle(u32 handle);
// The first forced result for the call, or 0.
i32 HostForcedResult(HostD3DCall call);
// Called as a surface goes: its texture interfaces draw nothing from now on.
void HostForgetTextureSurface(HostSurfaceType* surface);
