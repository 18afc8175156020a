// The 3D device's objects, handles and settings.
#include "host/device3d.h"

#include "host/device3d_state.h"
#include "host/display_state.h"

#include <algorithm>
#include <new>
#include <vector>

enum : u32 { DEFAULT_VIDEO_MEMORY = 16u << 20, DEFAULT_MAX_VERTEX_COUNT = 65535 };

// What the device reports about itself and which calls it is made to refuse;
// HostResetDevice3DSettings restores it as a whole.
struct Device3DSettingsType {
    int available;
    // Which of the two limits below the device description marks as present.
    u32 limitFlags;
    u32 maxBufferSize, maxVertexCount;
    // One result for each call; zero means that the call runs normally, as callers return any
    // other value at once.
    i32 forced[HD3DCALL_COUNT];
    // How many further lock attempts are answered as still drawing.
    int lockBusy;
    u32 videoMemory;
};

// The buffer size limit is flagged as present but is 0, which HostDeviceCreateExecuteBuffer takes
// as no limit.
static const Device3DSettingsType defaultSettings = {
    1, HD3DDD_MAXBUFFERSIZE | HD3DDD_MAXVERTEXCOUNT, 0, DEFAULT_MAX_VERTEX_COUNT, {}, 0, DEFAULT_VIDEO_MEMORY};
static Device3DSettingsType settings = defaultSettings;

// The single device's identity: HostFindDevice hands it out and HostQueryDevice3D accepts no
// other.
static const HostGuidType deviceGuid = {0x4B335244, 0x6576, 0x6963, {0x65, 0x20, 0x6F, 0x66, 0x20, 0x4B, 0x52, 0x53}};

// Textures by handle (handle n is entry n - 1), and the objects still held.
static std::vector<HostD3DTextureType*> textureHandles;
// Raised by MakeObject and lowered by FreeObject, so it returns to zero once every object made has
// been released.
static int objectsHeld;

int HostDevice3DAvailable()
{
    return settings.available;
}

void HostSetDevice3DAvailable(int on)
{
    settings.available = on != 0;
}

void HostSetDevice3DLimits(u32 flags, u32 maxBufferSize, u32 maxVertexCount)
{
    // Other bits are masked off because HostGetDevice3DDesc merges these flags into the ones it
    // reports.
    settings.limitFlags = flags & (HD3DDD_MAXBUFFERSIZE | HD3DDD_MAXVERTEXCOUNT);
    settings.maxBufferSize = maxBufferSize;
    settings.maxVertexCount = maxVertexCount;
}

void HostForceDevice3DFailure(HostD3DCall call, i32 result)
{
    // The check belongs here because HostForcedResult indexes the array without one. A result of 0
    // lifts an earlier forced failure.
    if (call >= 0 && call < HD3DCALL_COUNT)
        settings.forced[call] = result;
}

i32 HostForcedResult(HostD3DCall call)
{
    return settings.forced[call];
}

void HostSetExecuteLockBusy(int times)
{
    settings.lockBusy = std::max(times, 0);
}

void HostSetVideoMemory(u32 bytes)
{
    settings.videoMemory = bytes ? bytes : DEFAULT_VIDEO_MEMORY;
}

u32 HostVideoMemory()
{
    return settings.videoMemory;
}

void HostResetDevice3DSettings()
{
    // Only the settings go back; live objects, their count and the texture handles are untouched.
    settings = defaultSettings;
}

int HostDevice3DObjectsHeld()
{
    return objectsHeld;
}

// Copies the value to the heap. When memory runs out it returns null without throwing and leaves
// the count alone, so callers can answer with an error code.
template <typename T>
static T* MakeObject(const T& value)
{
    T* object = new (std::nothrow) T(value);
    if (object)
        objectsHeld++;
    return object;
}

template <typename T>
static void FreeObject(T* object)
{
    if (!object)
        return;
    objectsHeld--;
    delete object;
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
    // The size field belongs to the caller and has to survive the clearing, so it must be set
    // before the call.
    u32 size = desc->size;
    *desc = HostD3DDeviceDescType{};
    desc->size = size;
    desc->flags = HD3DDD_COLORMODEL | HD3DDD_DEVCAPS | HD3DDD_LIGHTINGCAPS | HD3DDD_BCLIPPING | HD3DDD_LINECAPS |
                  HD3DDD_TRICAPS | HD3DDD_DEVICERENDERBITDEPTH | HD3DDD_DEVICEZBUFFERBITDEPTH | settings.limitFlags;
    desc->colourModel = HD3DCOLOR_RGB;
    desc->devCaps = 0x01 | 0x10 | 0x40 | 0x100; // float TL vertices; buffers and textures in system memory
    desc->clipping = 1;
    desc->lightingCaps = {sizeof(HostD3DLightingCapsType), 0x01 | 0x04, 1, 8}; // point and directional, RGB
    desc->triCaps = TriangleCaps();
    desc->lineCaps = TriangleCaps();
    desc->renderBitDepth = HDDBD_16;
    desc->zBufferBitDepth = HDDBD_16;
    desc->maxBufferSize = settings.maxBufferSize;
    desc->maxVertexCount = settings.maxVertexCount;
}

const HostGuidType* HostDevice3DGuid()
{
    return &deviceGuid;
}

// The query and create calls here share an order: clear the output, check the arguments, apply a
// forced result, then do the work. A failure therefore leaves null in the output, and bad
// arguments are reported even when another result is forced.
i32 HostQueryDirect3D(HostDirectDrawType* directDraw, HostDirect3DType** out)
{
    *out = nullptr;
    if (!directDraw)
        return HD3DERR_INVALIDPARAMS;
    if (i32 forced = HostForcedResult(HD3DCALL_QUERYDIRECT3D))
        return forced;
    if (!settings.available)
        return HD3DERR_NOINTERFACE;
    *out = MakeObject(HostDirect3DType{directDraw});
    return *out ? HD3D_OK : HD3DERR_OUTOFMEMORY;
}

void HostReleaseDirect3D(HostDirect3DType* direct3D)
{
    FreeObject(direct3D);
}

i32 HostFindDevice(HostDirect3DType* direct3D, const HostD3DFindDeviceSearchType* search,
                   HostD3DFindDeviceResultType* result)
{
    if (!direct3D || !search || !result)
        return HD3DERR_INVALIDPARAMS;
    if (i32 forced = HostForcedResult(HD3DCALL_FINDDEVICE))
        return forced;
    // A criterion counts only when its flag is set, so a search with no flags matches. A search
    // flagged for hardware with hardware set to 0 asks for an emulated device and finds none.
    bool wantsOther = ((search->flags & HD3DFDS_COLORMODEL) && search->colourModel != HD3DCOLOR_RGB) ||
                      ((search->flags & HD3DFDS_HARDWARE) && !search->hardware) ||
                      ((search->flags & HD3DFDS_GUID) && !HostGuidEqual(&search->guid, &deviceGuid));
    if (!settings.available || wantsOther)
        return HD3DERR_NOTFOUND;
    result->guid = deviceGuid;
    result->hardwareDesc.size = sizeof(HostD3DDeviceDescType);
    HostGetDevice3DDesc(&result->hardwareDesc);
    // There is no software device to describe, so this description is blank apart from its size.
    result->emulationDesc = HostD3DDeviceDescType{};
    result->emulationDesc.size = sizeof(HostD3DDeviceDescType);
    return HD3D_OK;
}

i32 HostQueryDevice3D(HostSurfaceType* backBuffer, const HostGuidType* guid, HostDevice3DType** out)
{
    *out = nullptr;
    if (!backBuffer || !guid)
        return HD3DERR_INVALIDPARAMS;
    if (i32 forced = HostForcedResult(HD3DCALL_QUERYDEVICE))
        return forced;
    // The target must be a 16-bit surface created with the 3D device capability; anything else
    // counts as a missing interface.
    if (!settings.available || !HostGuidEqual(guid, &deviceGuid) || backBuffer->bpp != 16 ||
        !(backBuffer->caps & HDDSCAPS_3DDEVICE))
        return HD3DERR_NOINTERFACE;
    HostDevice3DType device = {};
    // The device only points to the surface, and releasing the device does not release it.
    device.target = backBuffer;
    device.state = {0, HD3DTADDRESS_WRAP, HD3DFILTER_NEAREST, 0, 0, 0, 0, 0};
    *out = MakeObject(device);
    return *out ? HD3D_OK : HD3DERR_OUTOFMEMORY;
}

void HostReleaseDevice3D(HostDevice3DType* device)
{
    FreeObject(device);
}

// The two formats of the device's textures: 5:6:5 and 1:5:5:5.
static HostSurfaceDescType TextureFormat(u32 red, u32 green, u32 blue, u32 alpha)
{
    HostSurfaceDescType desc = {};
    desc.size = sizeof(desc);
    desc.flags = HDDSD_CAPS | HDDSD_PIXELFORMAT;
    desc.caps = HDDSCAPS_TEXTURE;
    // An alpha mask of 0 also leaves out the alpha flag, so the 5:6:5 format is reported as plain
    // RGB.
    desc.pixelFormat = {
        sizeof(HostPixelFormatType), HDDPF_RGB | (alpha ? HDDPF_ALPHAPIXELS : 0u), 0, 16, red, green, blue, alpha};
    return desc;
}

i32 HostEnumTextureFormats(HostDevice3DType* device, HostTextureFormatCallbackType callback, void* context)
{
    if (!device || !callback)
        return HD3DERR_INVALIDPARAMS;
    if (i32 forced = HostForcedResult(HD3DCALL_ENUMTEXTUREFORMATS))
        return forced;
    // Each set of masks covers all 16 bits: 0xF800, 0x07E0 and 0x001F together make 0xFFFF, and in
    // the second format 0x8000 supplies the top bit as alpha.
    const HostSurfaceDescType formats[] = {TextureFormat(0xF800, 0x07E0, 0x001F, 0),
                                           TextureFormat(0x7C00, 0x03E0, 0x001F, 0x8000)};
    // A callback that returns zero ends the listing early, which still counts as success. The
    // descriptions are locals, so a callback must copy what it wants to keep.
    for (const HostSurfaceDescType& format : formats)
        if (!callback(&format, context))
            break;
    return HD3D_OK;
}

i32 HostGetDevice3DCaps(HostDevice3DType* device, HostD3DDeviceDescType* hardware, HostD3DDeviceDescType* emulation)
{
    if (!device || !hardware || !emulation)
        return HD3DERR_INVALIDPARAMS;
    if (i32 forced = HostForcedResult(HD3DCALL_GETCAPS))
        return forced;
    HostGetDevice3DDesc(hardware);
    // As with the hardware description, the caller's size is kept while the rest is cleared.
    u32 size = emulation->size;
    *emulation = HostD3DDeviceDescType{};
    emulation->size = size;
    return HD3D_OK;
}

i32 HostCreateViewport(HostDirect3DType* direct3D, HostViewportType** out)
{
    *out = nullptr;
    if (!direct3D)
        return HD3DERR_INVALIDPARAMS;
    if (i32 forced = HostForcedResult(HD3DCALL_CREATEVIEWPORT))
        return forced;
    *out = MakeObject(HostViewportType{});
    return *out ? HD3D_OK : HD3DERR_OUTOFMEMORY;
}

void HostReleaseViewport(HostViewportType* viewport)
{
    FreeObject(viewport);
}

i32 HostAddViewport(HostDevice3DType* device, HostViewportType* viewport)
{
    if (!device || !viewport)
        return HD3DERR_INVALIDPARAMS;
    if (i32 forced = HostForcedResult(HD3DCALL_ADDVIEWPORT))
        return forced;
    // Replaces any earlier viewport. The device does not own it, and HostReleaseDevice3D leaves it
    // alone.
    device->viewport = viewport;
    return HD3D_OK;
}

i32 HostSetViewport(HostViewportType* viewport, const HostD3DViewportDataType* data)
{
    if (!viewport || !data)
        return HD3DERR_INVALIDPARAMS;
    if (i32 forced = HostForcedResult(HD3DCALL_SETVIEWPORT))
        return forced;
    viewport->data = *data;
    // Tells a viewport that has received data from one still holding the zeros it was created
    // with.
    viewport->isSet = 1;
    return HD3D_OK;
}

i32 HostCreateMaterial(HostDirect3DType* direct3D, HostMaterialType** out)
{
    *out = nullptr;
    if (!direct3D)
        return HD3DERR_INVALIDPARAMS;
    if (i32 forced = HostForcedResult(HD3DCALL_CREATEMATERIAL))
        return forced;
    *out = MakeObject(HostMaterialType{});
    return *out ? HD3D_OK : HD3DERR_OUTOFMEMORY;
}

void HostReleaseMaterial(HostMaterialType* material)
{
    FreeObject(material);
}

i32 HostSetMaterial(HostMaterialType* material, const HostD3DMaterialDataType* data)
{
    if (!material || !data)
        return HD3DERR_INVALIDPARAMS;
    if (i32 forced = HostForcedResult(HD3DCALL_SETMATERIAL))
        return forced;
    material->data = *data;
    return HD3D_OK;
}

i32 HostGetMaterialHandle(HostMaterialType* material, HostDevice3DType* device, u32* handle)
{
    *handle = 0;
    if (!material || !device)
        return HD3DERR_INVALIDPARAMS;
    if (i32 forced = HostForcedResult(HD3DCALL_GETMATERIALHANDLE))
        return forced;
    // Shared by all materials and raised before use, so the first handle is 1 and 0 can mean none.
    // A material keeps its handle on later calls, and releasing it does not give the number back,
    // unlike texture handles.
    static u32 nextMaterialHandle = 0;
    if (!material->handle)
        material->handle = ++nextMaterialHandle;
    *handle = material->handle;
    return HD3D_OK;
}

i32 HostQueryTexture(HostSurfaceType* surface, HostD3DTextureType** out)
{
    *out = nullptr;
    if (!surface)
        return HD3DERR_INVALIDPARAMS;
    if (i32 forced = HostForcedResult(HD3DCALL_QUERYTEXTURE))
        return forced;
    // Both texture formats the device lists are 16-bit, so a surface of another depth is refused
    // here.
    if (!(surface->caps & HDDSCAPS_TEXTURE) || surface->bpp != 16)
        return HD3DERR_NOINTERFACE;
    *out = MakeObject(HostD3DTextureType{surface, 0});
    return *out ? HD3D_OK : HD3DERR_OUTOFMEMORY;
}

void HostReleaseTexture(HostD3DTextureType* texture)
{
    // Empties the slot before the object is deleted, so a later lookup of the handle gives null,
    // not a dangling pointer. The list is not shortened, because other handles depend on their
    // positions.
    if (texture && texture->handle)
        textureHandles[texture->handle - 1] = nullptr;
    FreeObject(texture);
}

i32 HostGetTextureHandle(HostD3DTextureType* texture, HostDevice3DType* device, u32* handle)
{
    *handle = 0;
    if (!texture || !device)
        return HD3DERR_INVALIDPARAMS;
    if (i32 forced = HostForcedResult(HD3DCALL_GETTEXTUREHANDLE))
        return forced;
    // The handle is assigned on the first request and then kept, so asking again returns the same
    // number.
    if (!texture->handle) {
        // Reuses the lowest empty slot before growing the list. With handles 1, 2 and 3 given out
        // and 2 released, entry 1 is empty, and the next texture gets handle 2.
        auto freeSlot = std::find(textureHandles.begin(), textureHandles.end(), nullptr);
        // insert may reallocate the list, so the iterator it returns replaces the old one.
        if (freeSlot == textureHandles.end())
            freeSlot = textureHandles.insert(freeSlot, nullptr);
        *freeSlot = texture;
        texture->handle = (u32)(freeSlot - textureHandles.begin()) + 1;
    }
    *handle = texture->handle;
    return HD3D_OK;
}

HostD3DTextureType* HostTextureOfHandle(u32 handle)
{
    // Handle 0 means none and would wrap to a huge index below. With three entries, handle 3 is
    // the last valid one and 4 gives null.
    if (handle == 0 || handle > textureHandles.size())
        return nullptr;
    HostD3DTextureType* texture = textureHandles[handle - 1];
    // A texture whose surface has been forgotten is treated like an unknown handle, so callers can
    // rely on a surface being there.
    return texture && texture->surface ? texture : nullptr;
}

// Detaches the surface without deleting the textures: their handles stay taken until
// HostReleaseTexture, but HostTextureOfHandle no longer returns them.
void HostForgetTextureSurface(HostSurfaceType* surface)
{
    for (HostD3DTextureType* texture : textureHandles)
        if (texture && texture->surface == surface)
            texture->surface = nullptr;
}

i32 HostBeginScene(HostDevice3DType* device)
{
    if (!device)
        return HD3DERR_INVALIDPARAMS;
    // Scenes do not nest; each begin must be matched by an end before the next.
    if (device->inScene)
        return HD3DERR_SCENE_IN_SCENE;
    device->inScene = 1;
    return HD3D_OK;
}

i32 HostEndScene(HostDevice3DType* device)
{
    if (!device)
        return HD3DERR_INVALIDPARAMS;
    if (!device->inScene)
        return HD3DERR_SCENE_NOT_IN_SCENE;
    device->inScene = 0;
    return HD3D_OK;
}

HostExecuteBufferType* HostCreateExecuteBuffer(u32 bufferSize)
{
    if (bufferSize == 0)
        return nullptr;
    // The trailing parentheses zero the bytes, so a new buffer has no leftover memory in it.
    u8* bytes = new (std::nothrow) u8[bufferSize]();
    if (!bytes)
        return nullptr;
    HostExecuteBufferType* buffer = MakeObject(HostExecuteBufferType{bytes, bufferSize, 0, {}});
    // The bytes have no owner until the object exists, so they must be freed here when it could
    // not be made.
    if (!buffer)
        delete[] bytes;
    return buffer;
}

void HostReleaseExecuteBuffer(HostExecuteBufferType* buffer)
{
    if (!buffer)
        return;
    // The bytes are a separate allocation that FreeObject knows nothing about, and the pointer to
    // them is lost once the object is gone.
    delete[] buffer->bytes;
    FreeObject(buffer);
}

i32 HostDeviceCreateExecuteBuffer(HostDevice3DType* device, const HostExecuteBufferDescType* desc,
                                  HostExecuteBufferType** out)
{
    *out = nullptr;
    if (!device || !desc || !(desc->flags & HD3DDEB_BUFSIZE))
        return HD3DERR_INVALIDPARAMS;
    if (i32 forced = HostForcedResult(HD3DCALL_CREATEEXECUTEBUFFER))
        return forced;
    HostD3DDeviceDescType limits = {};
    // Checks against the description that callers are given, so the reported and the enforced
    // limit cannot differ. With a limit of 4096, a size of 4096 passes and 4097 is refused; a
    // limit of 0 allows any size.
    HostGetDevice3DDesc(&limits);
    if ((limits.flags & HD3DDD_MAXBUFFERSIZE) && limits.maxBufferSize && desc->bufferSize > limits.maxBufferSize)
        return HD3DERR_INVALIDPARAMS;
    *out = HostCreateExecuteBuffer(desc->bufferSize);
    return *out ? HD3D_OK : HD3DERR_OUTOFMEMORY;
}

i32 HostLockExecuteBuffer(HostExecuteBufferType* buffer, HostExecuteBufferDescType* desc)
{
    if (buffer->locked)
        return HD3DERR_EXECUTE_LOCKED;
    // Comes after the locked test, so locking a buffer twice does not use up a busy answer. With a
    // count of 2, two attempts are refused and the third succeeds.
    if (settings.lockBusy > 0) {
        settings.lockBusy--;
        return HD3DERR_WASSTILLDRAWING;
    }
    buffer->locked = 1;
    desc->bufferSize = buffer->size;
    // Hands out the buffer's own memory, not a copy: writes go straight into it, and the pointer
    // is valid only until the buffer is released.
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
    // The execute data can be set or read only while the buffer is unlocked, so a caller that has
    // filled the bytes must unlock first.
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
