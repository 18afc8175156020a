// The render devices: the software rasteriser (device 0) or the host's
// 3D device fed with execute buffers (device 2), the set-up and release of
// the 3D device's objects, and the submission of a frame's face queue.
#pragma once

#include "host/device3d.h"

enum : int {
    RENDER_DEVICE_SOFTWARE = 0,
    RENDER_DEVICE_RGB_SOFTWARE = 1,
    RENDER_DEVICE_HARDWARE = 2,
    RENDER_DEVICE_COUNT = 3,
    // Room for one face: four vertices and two triangles clipped to seven each.
    FACE_VERTEX_ROOM = 18,
};

struct RendDevType {
    HostGuidType guid;
    HostD3DDeviceDescType desc;
    i32 available;
    const char* name;
};

struct ViewportClipType {
    float minX, maxX, minY, maxY;
};

extern RendDevType renderDevices[RENDER_DEVICE_COUNT];
extern i32 renderDevice;
extern HostDirect3DType* direct3D;

extern HostDevice3DType* d3dDevice;
extern HostViewportType* d3dViewport;
extern HostExecuteBufferType* d3dExecuteBuffer;
extern i32 executeBufferSize;
extern i32 executeBufferVertices;
extern HostMaterialType* d3dMaterial;
extern u32 d3dMaterialHandle;
extern ViewportClipType viewportClip;
// The distinct cached textures the last 3D frame drew, in percent of the cache.
extern i32 vramCacheUse;

// Fills the table from the display start-up's choice; always 1.
int InitRendDevs();
void ShutdownRendDevs();
// 1 when the device is current or was set up; a failed set-up leaves the
// software device current with nothing of the 3D device held.
int SelectRenderingDevice(i32 index);

int SetupD3DRenderingDevice(i32 index);
int ReleaseD3DRenderingDevice();
void EnumSupportedTextureFormats();
int ShowTextureFormat(const HostSurfaceDescType* desc, void* context);

// Draws the queued faces through the current device; 0 after a failure
// of the device (logged).
int RenderToDevice();
// The 3D device's viewport from the screen's top left: the play area while
// a game is drawn, the whole screen for the menu's icons. 0 without a device.
int SetDeviceViewport(i32 width, i32 height);
