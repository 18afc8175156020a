// The 3D device's Execute on any buffer: the first 16 bytes are the
// execute data (vertex offset and count, instruction offset and length),
// the rest the buffer. Nothing may be read or written out of bounds,
// whatever the counts, indices and states say.
#include "host/device3d.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Made once at start-up and shared by every run; only the execute buffer is created and released
// per input.
HostDirectDrawType* display;
HostSurfaceType* target;
HostSurfaceType* textureSurface;
HostD3DTextureType* texture;
HostDirect3DType* direct3D;
HostDevice3DType* device;
HostViewportType* viewport;

HostSurfaceType* MakeSurface(u32 width, u32 height, u32 caps, u32 alpha)
{
    HostSurfaceDescType desc = {};
    desc.size = sizeof(desc);
    desc.flags = HDDSD_CAPS | HDDSD_WIDTH | HDDSD_HEIGHT | HDDSD_PIXELFORMAT;
    desc.width = width;
    desc.height = height;
    desc.caps = caps | HDDSCAPS_SYSTEMMEMORY;
    // Both surfaces are 16 bits with five bits for each colour. The texture passes 0x8000, the one
    // bit the colour masks leave free, as its alpha mask; the target passes 0, which also leaves
    // out the alpha flag.
    desc.pixelFormat = {sizeof(HostPixelFormatType),
                        HDDPF_RGB | (alpha ? HDDPF_ALPHAPIXELS : 0u),
                        0,
                        16,
                        0x7C00,
                        0x03E0,
                        0x001F,
                        alpha};
    HostSurfaceType* surface = nullptr;
    HostCreateSurface(display, &desc, &surface);
    return surface;
}

// Copies the bytes out because the fuzzer's data need not be aligned for a u32.
u32 WordAt(const uint8_t* data)
{
    u32 value;
    std::memcpy(&value, data, sizeof(value));
    return value;
}

} // namespace

// The order matters: surfaces need the display, the colour key and texture need their surface, and
// the handle and viewport need the device.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    HostCreateDirectDraw(nullptr, &display);
    target = MakeSurface(40, 30, HDDSCAPS_OFFSCREENPLAIN | HDDSCAPS_3DDEVICE, 0);
    textureSurface = MakeSurface(8, 6, HDDSCAPS_TEXTURE, 0x8000);
    // Low and high ends are equal, so exactly one colour is keyed: full red and blue without
    // green.
    HostColourKeyType key = {0x7C1F, 0x7C1F};
    HostSetColourKey(textureSurface, HDDCKEY_SRCBLT, &key);
    HostQueryTexture(textureSurface, &texture);
    HostQueryDirect3D(display, &direct3D);
    HostQueryDevice3D(target, HostDevice3DGuid(), &device);
    u32 handle = 0;
    HostGetTextureHandle(texture, device, &handle); // handle 1
    HostCreateViewport(direct3D, &viewport);
    HostAddViewport(device, viewport);
    HostD3DViewportDataType data = {sizeof(data), 2, 3, 30, 40, 1, 1, 1, 1, 1, 2};
    HostSetViewport(viewport, &data);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const size_t HEADER = 16;
    // At least one byte must follow the header, so 17 bytes is the shortest input used and gives a
    // one-byte buffer.
    if (size <= HEADER || size > HEADER + 65536)
        return 0;
    HostExecuteBufferType* buffer = HostCreateExecuteBuffer((u32)(size - HEADER));
    HostExecuteBufferDescType desc = {};
    HostLockExecuteBuffer(buffer, &desc);
    // The lock fills in desc.data, so the copy has to stand between lock and unlock.
    std::memcpy(desc.data, data + HEADER, size - HEADER);
    HostUnlockExecuteBuffer(buffer);
    // The four header words go in unchecked, so offsets and counts may point far past the buffer.
    HostExecuteDataType execute = {48, WordAt(data), WordAt(data + 4), WordAt(data + 8), WordAt(data + 12), 0};
    HostSetExecuteData(buffer, &execute);
    HostBeginScene(device);
    HostExecute(device, buffer, viewport, HD3DEXECUTE_UNCLIPPED);
    HostEndScene(device);
    HostReleaseExecuteBuffer(buffer);
    return 0;
}
