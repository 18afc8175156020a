// The render-device table, its selection, and the 3D device's set-up.
#include "render/renddevs.h"

#include "session/globals.h"
#include "platform/debug.h"
#include "platform/vbk/vbkdisplay.h"
#include "platform/vbk/vbkdump.h"
#include "platform/vbk/vbkerror.h"
#include "render/devtex.h"

// Tracks which of three render devices is current and owns the global objects of the 3D one.
// InitRendDevs fills the table once, then SelectRenderingDevice switches between entries, calling
// SetupD3DRenderingDevice and ReleaseD3DRenderingDevice in pairs. A set-up that fails part way
// leaves what it made in the globals, and its caller must release them. The release reads
// renderDevice to decide about the texture cache, so callers change that index only afterwards.
// Host results go through vbkResult, from which the failure logs take their text.
RendDevType renderDevices[RENDER_DEVICE_COUNT];
i32 renderDevice;
HostDirect3DType* direct3D;

HostDevice3DType* d3dDevice;
HostViewportType* d3dViewport;
HostExecuteBufferType* d3dExecuteBuffer;
// Size in bytes of the whole execute buffer; the next field is the number of vertex slots at its
// front, with instructions after them.
i32 executeBufferSize;
i32 executeBufferVertices;
HostMaterialType* d3dMaterial;
u32 d3dMaterialHandle;
ViewportClipType viewportClip;

// The DEFAULT values serve when the device does not state a limit, the LIMITLESS ones when it
// states a limit of zero.
enum : i32 {
    DEFAULT_BUFFER_SIZE = 8192,
    DEFAULT_BUFFER_VERTICES = 1024,
    LIMITLESS_BUFFER_SIZE = 65536,
    LIMITLESS_BUFFER_VERTICES = 2048,
    TL_VERTEX_SIZE = sizeof(HostD3DTLVertexType),
};

static const char* const deviceNames[RENDER_DEVICE_COUNT] = {"Native software", "RGB software", "RGB hardware"};

static void MarkHardwareUnavailable()
{
    renderDevices[RENDER_DEVICE_RGB_SOFTWARE].available = 0;
    renderDevices[RENDER_DEVICE_HARDWARE].available = 0;
}

// Asks the host for an RGB hardware device and copies its GUID and description into the table.
// Finding none is no error: the entry is only marked unavailable, so it can't be selected.
static void FindHardwareDevice()
{
    HostD3DFindDeviceSearchType search = {};
    search.size = sizeof(search);
    search.flags = HD3DFDS_COLORMODEL | HD3DFDS_HARDWARE;
    search.hardware = 1;
    search.colourModel = HD3DCOLOR_RGB;
    HostD3DFindDeviceResultType result = {};
    result.size = sizeof(result);
    vbkResult = HostFindDevice(direct3D, &search, &result);
    RendDevType& hardware = renderDevices[RENDER_DEVICE_HARDWARE];
    if (vbkResult != HD3D_OK) {
        hardware.available = 0;
        DebugPrintf("InitRendDevs: Could not find a compatible hardware rendering device. '%s'\n",
                    vbkErrorString(vbkResult));
        return;
    }
    hardware.guid = result.guid;
    hardware.desc = result.hardwareDesc;
    hardware.available = 1;
    DebugPrintf("Compatible Hardware rendering device located\n");
}

int InitRendDevs()
{
    // Every entry starts unavailable, so the early returns below leave only the software device to
    // select.
    for (int i = 0; i < RENDER_DEVICE_COUNT; i++)
        renderDevices[i] = RendDevType{{}, {}, 0, deviceNames[i]};
    renderDevices[RENDER_DEVICE_SOFTWARE].available = 1;
    renderDevice = RENDER_DEVICE_SOFTWARE;
    if (!hardware3D) {
        DebugPrintf("InitRendDevs: Native rendering device only selected from command line\n");
        MarkHardwareUnavailable();
        return 1;
    }
    vbkResult = HostQueryDirect3D(directDraw, &direct3D);
    if (vbkResult != HD3D_OK) {
        DebugPrintf("InitRendDevs: Query interface failure '%s'\n", vbkErrorString(vbkResult));
        MarkHardwareUnavailable();
        return 1;
    }
    // The RGB software entry stays in the table, but SelectRenderingDevice refuses it.
    renderDevices[RENDER_DEVICE_RGB_SOFTWARE].available = 0;
    FindHardwareDevice();
    return 1;
}

// The device's own objects go first, while renderDevice still names the 3D device, and the
// Direct3D interface they were created from goes last.
void ShutdownRendDevs()
{
    if (renderDevice != RENDER_DEVICE_SOFTWARE)
        ReleaseD3DRenderingDevice();
    renderDevice = RENDER_DEVICE_SOFTWARE;
    HostReleaseDirect3D(direct3D);
    direct3D = nullptr;
}

// Switching away from a working 3D device is not undone on failure: the old one is released before
// the new one is set up, so the software device ends up current.
int SelectRenderingDevice(i32 index)
{
    // Selecting the current device is a no-op that succeeds, without a look at its availability.
    if (index == renderDevice)
        return 1;
    if (index < 0 || index >= RENDER_DEVICE_COUNT || !renderDevices[index].available)
        return 0;
    if (renderDevice != RENDER_DEVICE_SOFTWARE)
        ReleaseD3DRenderingDevice();
    // Set before the set-up runs, so that the release after a failure still sees a 3D device and
    // empties any texture cache.
    renderDevice = index;
    if (index != RENDER_DEVICE_SOFTWARE && !SetupD3DRenderingDevice(index)) {
        ReleaseD3DRenderingDevice();
        renderDevice = RENDER_DEVICE_SOFTWARE;
        return 0;
    }
    return 1;
}

// Logs the failed step with the error text; always 0.
static int SetupFailure(const char* call)
{
    DebugPrintf("SetupD3DRenderingDevice: %s failure '%s'\n", call, vbkErrorString(vbkResult));
    return 0;
}

// Returns 0 without touching vbkResult when there is no viewport; otherwise vbkResult holds the
// host's answer for the caller to log.
int SetDeviceViewport(i32 width, i32 height)
{
    if (!d3dViewport)
        return 0;
    HostD3DViewportDataType data = {};
    data.size = sizeof(data);
    data.width = (u32)width;
    data.height = (u32)height;
    // Half the size in pixels per unit, so a width of 640 gives a scale of 320.
    data.scaleX = (float)data.width / 2.0f;
    data.scaleY = (float)data.height / 2.0f;
    data.maxX = 1.0f;
    data.maxY = 1.0f;
    data.minZ = 1.0f;
    data.maxZ = 65536.0f;
    vbkResult = HostSetViewport(d3dViewport, &data);
    return vbkResult == HD3D_OK;
}

// The buffer's size and vertex share from the device's limits; the
// vertices take at most half of it.
static void SizeExecuteBuffer(const HostD3DDeviceDescType& desc)
{
    if (desc.flags & HD3DDD_MAXBUFFERSIZE)
        executeBufferSize = desc.maxBufferSize ? (i32)desc.maxBufferSize : LIMITLESS_BUFFER_SIZE;
    else
        executeBufferSize = DEFAULT_BUFFER_SIZE;
    if (desc.flags & HD3DDD_MAXVERTEXCOUNT)
        executeBufferVertices = desc.maxVertexCount ? (i32)desc.maxVertexCount : LIMITLESS_BUFFER_VERTICES;
    else
        executeBufferVertices = DEFAULT_BUFFER_VERTICES;
    // Halves the vertex count until it fits. With 32-byte vertices the defaults of 8192 bytes and
    // 1024 vertices go to 512, 256 and then 128, which fill exactly 4096 bytes. The 64-bit product
    // keeps a large device limit from overflowing.
    while ((i64)executeBufferSize / 2 < (i64)executeBufferVertices * TL_VERTEX_SIZE)
        executeBufferVertices >>= 1;
    DebugPrintf("Execute buffer has size %d with %d vertices\n", executeBufferSize, executeBufferVertices);
}

static int SetWhiteMaterial()
{
    HostD3DMaterialDataType material = {};
    material.size = sizeof(material);
    material.diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    material.ambient = {1.0f, 1.0f, 1.0f, 1.0f};
    material.specular = {1.0f, 1.0f, 1.0f, 0.0f};
    material.power = 20.0f;
    material.rampSize = 64;
    vbkResult = HostSetMaterial(d3dMaterial, &material);
    return vbkResult == HD3D_OK;
}

// Each step needs objects from the ones before it. A failure returns 0 at once and frees nothing;
// SelectRenderingDevice then calls ReleaseD3DRenderingDevice.
int SetupD3DRenderingDevice(i32 index)
{
    // Cleared first, so that after a failure the release finds null, not a stale pointer, for
    // whatever was not reached.
    d3dExecuteBuffer = nullptr;
    d3dViewport = nullptr;
    d3dDevice = nullptr;
    d3dMaterial = nullptr;
    if ((vbkResult = HostQueryDevice3D(backBuffer, &renderDevices[index].guid, &d3dDevice)) != HD3D_OK)
        return SetupFailure("QueryInterface");
    DebugPrintf("D3DDevice OK\n");
    EnumSupportedTextureFormats();
    if ((vbkResult = HostCreateViewport(direct3D, &d3dViewport)) != HD3D_OK)
        return SetupFailure("CreateViewport");
    // The viewport has to belong to a device before its data can be set.
    if ((vbkResult = HostAddViewport(d3dDevice, d3dViewport)) != HD3D_OK)
        return SetupFailure("AddViewport");
    if (!SetDeviceViewport(playAreaWidth, screenHeight))
        return SetupFailure("SetViewport");
    HostD3DDeviceDescType hardware = {}, emulation = {};
    hardware.size = emulation.size = sizeof(HostD3DDeviceDescType);
    if ((vbkResult = HostGetDevice3DCaps(d3dDevice, &hardware, &emulation)) != HD3D_OK)
        return SetupFailure("GetCaps");
    EnumSupportedTextureFormats();
    SizeExecuteBuffer(hardware);
    // With fewer slots than one face may need, even an empty batch could not take a face, so the
    // device is refused.
    if (executeBufferVertices < FACE_VERTEX_ROOM) {
        DebugPrintf("SetupD3DRenderingDevice: Execute buffer holds only %d vertices\n", executeBufferVertices);
        return 0;
    }
    HostExecuteBufferDescType bufferDesc = {};
    bufferDesc.size = sizeof(bufferDesc);
    bufferDesc.flags = HD3DDEB_BUFSIZE | HD3DDEB_CAPS;
    bufferDesc.caps = HD3DDEBCAPS_SYSTEMMEMORY;
    bufferDesc.bufferSize = (u32)executeBufferSize;
    if ((vbkResult = HostDeviceCreateExecuteBuffer(d3dDevice, &bufferDesc, &d3dExecuteBuffer)) != HD3D_OK)
        return SetupFailure("CreateExecuteBuffer");
    if ((vbkResult = HostCreateMaterial(direct3D, &d3dMaterial)) != HD3D_OK)
        return SetupFailure("CreateMaterial");
    if (!SetWhiteMaterial())
        return SetupFailure("SetMaterial");
    // The handle is what the frame header later puts into the light state, so the material must be
    // filled in and tied to this device by now.
    if ((vbkResult = HostGetMaterialHandle(d3dMaterial, d3dDevice, &d3dMaterialHandle)) != HD3D_OK)
        return SetupFailure("GetHandle");
    // The bounds are inclusive, so a play area 640 wide ends at 639. RenderDirect3D replaces them
    // with the face queue's clip on each call.
    viewportClip = {0.0f, (float)(playAreaWidth - 1), 0.0f, (float)(screenHeight - 1)};
    return 1;
}

// Also runs after a partial set-up, when some of these pointers are null. Clearing them afterwards
// keeps SetDeviceViewport from using a viewport that is gone.
int ReleaseD3DRenderingDevice()
{
    HostReleaseExecuteBuffer(d3dExecuteBuffer);
    HostReleaseViewport(d3dViewport);
    HostReleaseDevice3D(d3dDevice);
    HostReleaseMaterial(d3dMaterial);
    d3dExecuteBuffer = nullptr;
    d3dViewport = nullptr;
    d3dDevice = nullptr;
    d3dMaterial = nullptr;
    // Skipped once renderDevice names the software device, which is why callers change the index
    // after this call.
    if (renderDevice != RENDER_DEVICE_SOFTWARE && vramCacheHead) {
        DebugPrintf("Cleaning up VRAM texture cache\n");
        ResetVRAMTextureCache();
    }
    return 1;
}

// Serves the log alone: a failure is reported but does not stop the set-up.
void EnumSupportedTextureFormats()
{
    DebugPrintf("\nSupported texture formats :");
    DebugPrintf("\n---------------------------\n");
    vbkResult = HostEnumTextureFormats(d3dDevice, ShowTextureFormat, nullptr);
    if (vbkResult != HD3D_OK)
        DebugPrintf("EnumSupportedTextureFormats: EnumTextureFormats failure '%s'\n", vbkErrorString(vbkResult));
}

// Enumeration callback; returning 1 asks the host to go on to the next format.
int ShowTextureFormat(const HostSurfaceDescType* desc, void* context)
{
    (void)context;
    DebugPrintf("Texture format :\n");
    vbkShowSurfaceDesc(desc, DebugPrintf);
    DebugPrintf("\n");
    return 1;
}
