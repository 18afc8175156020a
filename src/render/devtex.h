// Device textures: texture records converted once into 16-bit system
// surfaces for the 3D device, and the cache of those copied into video
// memory, a ring in least-recently-used order.
//
// The format follows the device profile: profile 1 takes 5:6:5 textures
// keyed with 0xF81F, every other one 1:5:5:5 textures whose top bit is the
// alpha. A record is cached exactly while its vramSurface is set.
#pragma once

#include "host/device3d.h"
#include "platform/types.h"
#include "platform/vbk/vbkdisplay.h"

struct TextureType;

enum : int { RENDDEV_TEXTURE_NAME_SIZE = 16, DEVICE_PROFILE_KEYED = 1 };
constexpr u16 DEVICE_TEXTURE_KEY = 0xF81F;

struct RendDevTextureType {
    char name[RENDDEV_TEXTURE_NAME_SIZE];
    TextureType* texture;
    HostSurfaceType* systemSurface;
    i32 lastFrame; // framecount of the last frame that drew it; -1 after conversion
    HostSurfaceType* vramSurface;
    HostD3DTextureType* d3dTexture;
    u32 handle;               // 0 after a failed caching
    RendDevTextureType* next; // towards less recently used records
    RendDevTextureType* prev; // towards more recently used records
};

extern RendDevTextureType* vramCacheHead;
extern i32 vramCacheCount;
extern i32 vramCacheBytes;

// The width of a converted texture (or of a 16-bit one): 1 << (sizeCode - 1).
i32 DeviceTextureWidth(const TextureType* texture);
// The height of a texture's video-memory surface: 24 rows take 32.
i32 DeviceTextureHeight(i32 height);
// Converts one texture; with no record given, one is allocated. 1 or 0.
int ConvertTextureToD3D(TextureType* texture, RendDevTextureType* record);
// Every loaded texture, troop frame, team texture and texture library at once.
int ConvertTexturesToD3D();
// Copies a converted texture into video memory, evicting the least
// recently used records while there is no room. 1 or 0 (logged).
int CacheVRAMTexture(RendDevTextureType* record);
// Makes the record the most recently used one of the ring.
void TouchVRAMTexture(RendDevTextureType* record);
void FlushVRAMTextureCache();
// Empties the ring; records still in it are evicted, so none is left
// marked cached outside it.
void ResetVRAMTextureCache();
// Evicts the record if cached and releases its system surface; for the
// owner of a texture that goes.
void ReleaseDeviceTexture(RendDevTextureType* record);

int Create1555TextureSurface(i32 width, i32 height, HostSurfaceType** surface, const char* name, u32 caps,
                             int inVideoMemory, RestoreCallbackType restore, u32 context);
int Create565TextureSurface(i32 width, i32 height, HostSurfaceType** surface, const char* name, u32 caps,
                            int inVideoMemory, RestoreCallbackType restore, u32 context);
void MakeVRAMTextureSurface(i32 width, i32 height, HostSurfaceType** surface);
