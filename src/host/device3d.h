// The host's own 3D device.
//
// It is reached as the game expects of its 3D service: a 3D object from the
// display object, the device from the back buffer, a viewport, a material
// and texture interfaces made from texture surfaces, each with its handle
// and a release. Execute buffers are blocks of transformed-and-lit vertices
// and instructions that the caller fills under a lock and describes with
// its execute data; Execute carries them out into the back buffer in the
// order given, with no depth test, through the host's own triangle filler.
// Execute reads only inside the bounds its execute data gives: anything
// outside them ends the call with HD3DERR_EXECUTE_FAILED and a log line.
//
// Settings let tests shrink or break the device: whether it is found, the
// capabilities it reports, the video-memory budget of the display, and a
// forced result for each call of the set-up.
#pragma once

#include "host/display.h"
#include "platform/types.h"

// 1 unless switched off (tests of a display without 3D): the display then
// reports no 3D driver and FindDevice finds nothing.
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

// The description of the host's device as its settings make it.
void HostGetDevice3DDesc(HostD3DDeviceDescType* desc);

// Results.
enum : i32 {
    HD3D_OK = 0,
    HD3DERR_NOINTERFACE = (i32)0x80004002,
    HD3DERR_OUTOFMEMORY = (i32)0x8007000E,
    HD3DERR_INVALIDPARAMS = (i32)0x80070057,
    HD3DERR_NOTFOUND = (i32)0x887600FF,
    HD3DERR_WASSTILLDRAWING = (i32)0x8876021C,
    HD3DERR_INVALID_DEVICE = (i32)0x887602C1,
    HD3DERR_EXECUTE_LOCKED = (i32)0x887602CA,
    HD3DERR_EXECUTE_NOT_LOCKED = (i32)0x887602CB,
    HD3DERR_EXECUTE_FAILED = (i32)0x887602CC,
    HD3DERR_SCENE_IN_SCENE = (i32)0x88760334,
    HD3DERR_SCENE_NOT_IN_SCENE = (i32)0x88760335,
};

// Instruction opcodes.
enum : u8 {
    HD3DOP_POINT = 1,
    HD3DOP_LINE = 2,
    HD3DOP_TRIANGLE = 3,
    HD3DOP_MATRIXLOAD = 4,
    HD3DOP_MATRIXMULTIPLY = 5,
    HD3DOP_STATETRANSFORM = 6,
    HD3DOP_STATELIGHT = 7,
    HD3DOP_STATERENDER = 8,
    HD3DOP_PROCESSVERTICES = 9,
    HD3DOP_TEXTURELOAD = 10,
    HD3DOP_EXIT = 11,
    HD3DOP_BRANCHFORWARD = 12,
    HD3DOP_SPAN = 13,
    HD3DOP_SETSTATUS = 14,
};

// Render states.
enum : u32 {
    HD3DRS_TEXTUREHANDLE = 1,
    HD3DRS_ANTIALIAS = 2,
    HD3DRS_TEXTUREADDRESS = 3,
    HD3DRS_TEXTUREPERSPECTIVE = 4,
    HD3DRS_WRAPU = 5,
    HD3DRS_WRAPV = 6,
    HD3DRS_ZENABLE = 7,
    HD3DRS_FILLMODE = 8,
    HD3DRS_SHADEMODE = 9,
    HD3DRS_LINEPATTERN = 10,
    HD3DRS_MONOENABLE = 11,
    HD3DRS_ROP2 = 12,
    HD3DRS_PLANEMASK = 13,
    HD3DRS_ZWRITEENABLE = 14,
    HD3DRS_ALPHATESTENABLE = 15,
    HD3DRS_LASTPIXEL = 16,
    HD3DRS_TEXTUREMAG = 17,
    HD3DRS_TEXTUREMIN = 18,
    HD3DRS_SRCBLEND = 19,
    HD3DRS_DESTBLEND = 20,
    HD3DRS_TEXTUREMAPBLEND = 21,
    HD3DRS_CULLMODE = 22,
    HD3DRS_ZFUNC = 23,
    HD3DRS_ALPHAREF = 24,
    HD3DRS_ALPHAFUNC = 25,
    HD3DRS_DITHERENABLE = 26,
    HD3DRS_ALPHABLENDENABLE = 27,
    HD3DRS_FOGENABLE = 28,
    HD3DRS_SPECULARENABLE = 29,
    HD3DRS_ZVISIBLE = 30,
    HD3DRS_SUBPIXEL = 31,
    HD3DRS_SUBPIXELX = 32,
    HD3DRS_STIPPLEDALPHA = 33,
    HD3DRS_FOGCOLOR = 34,
    HD3DRS_FOGTABLEMODE = 35,
    HD3DRS_FOGTABLESTART = 36,
    HD3DRS_FOGTABLEEND = 37,
    HD3DRS_FOGTABLEDENSITY = 38,
    HD3DRS_STIPPLEENABLE = 39,
    HD3DRS_EDGEANTIALIAS = 40,
    HD3DRS_COLORKEYENABLE = 41,
    HD3DRS_BORDERCOLOR = 43,
    HD3DRS_TEXTUREADDRESSU = 44,
    HD3DRS_TEXTUREADDRESSV = 45,
    HD3DRS_MIPMAPLODBIAS = 46,
    HD3DRS_ZBIAS = 47,
    HD3DRS_RANGEFOGENABLE = 48,
    HD3DRS_ANISOTROPY = 49,
    HD3DRS_FLUSHBATCH = 50,
    HD3DRS_STIPPLEPATTERN00 = 64,
    HD3DRS_STIPPLEPATTERNCOUNT = 32,
};

// Light states.
enum : u32 {
    HD3DLIGHTSTATE_MATERIAL = 1,
    HD3DLIGHTSTATE_AMBIENT = 2,
    HD3DLIGHTSTATE_COLORMODEL = 3,
    HD3DLIGHTSTATE_FOGMODE = 4,
    HD3DLIGHTSTATE_FOGSTART = 5,
    HD3DLIGHTSTATE_FOGEND = 6,
    HD3DLIGHTSTATE_FOGDENSITY = 7,
};

// Render-state values.
enum : u32 {
    HD3DCULL_NONE = 1,
    HD3DTADDRESS_WRAP = 1,
    HD3DTADDRESS_CLAMP = 3,
    HD3DFILL_SOLID = 3,
    HD3DSHADE_GOURAUD = 2,
    HD3DFILTER_NEAREST = 1,
    HD3DFILTER_LINEAR = 2,
    HD3DTBLEND_MODULATEALPHA = 4,
    HD3DBLEND_SRCALPHA = 5,
    HD3DBLEND_INVSRCALPHA = 6,
};

// Process-vertices flags, triangle edge flags and Execute flags.
enum : u32 {
    HD3DPROCESSVERTICES_TRANSFORM = 1,
    HD3DPROCESSVERTICES_COPY = 2,
    HD3DPROCESSVERTICES_OPMASK = 7,
    HD3DPROCESSVERTICES_UPDATEEXTENTS = 8,
    HD3DPROCESSVERTICES_NOCOLOR = 16,
};
enum : u16 { HD3DTRIFLAG_EDGE12 = 0x100, HD3DTRIFLAG_EDGE23 = 0x200, HD3DTRIFLAG_EDGE31 = 0x400 };
constexpr u32 HD3DEXECUTE_UNCLIPPED = 2;

// The records of an execute buffer, little-endian, with these exact sizes:
// an instruction header followed by `count` records of `size` bytes.
struct HostD3DInstructionType {
    u8 opcode;
    u8 size;
    u16 count;
};
struct HostD3DStateType {
    u32 state;
    u32 value;
};
struct HostD3DTriangleType {
    u16 v1, v2, v3;
    u16 flags;
};
struct HostD3DLineType {
    u16 v1, v2;
};
struct HostD3DProcessVerticesType {
    u32 flags;
    u16 start; // first source vertex
    u16 dest;  // first vertex it becomes
    u32 count;
    u32 reserved;
};
// A transformed-and-lit vertex: colours are 0xAARRGGBB.
struct HostD3DTLVertexType {
    float sx, sy, sz, rhw;
    u32 colour, specular;
    float tu, tv;
};
static_assert(sizeof(HostD3DInstructionType) == 4 && sizeof(HostD3DStateType) == 8 &&
              sizeof(HostD3DTriangleType) == 8 && sizeof(HostD3DLineType) == 4 &&
              sizeof(HostD3DProcessVerticesType) == 16 && sizeof(HostD3DTLVertexType) == 32);

// A device search and its result.
constexpr u32 HD3DFDS_COLORMODEL = 0x1;
constexpr u32 HD3DFDS_GUID = 0x2;
constexpr u32 HD3DFDS_HARDWARE = 0x4;
struct HostD3DFindDeviceSearchType {
    u32 size;
    u32 flags;
    i32 hardware;
    u32 colourModel;
    HostGuidType guid;
};
struct HostD3DFindDeviceResultType {
    u32 size;
    HostGuidType guid;
    HostD3DDeviceDescType hardwareDesc;
    HostD3DDeviceDescType emulationDesc;
};

struct HostD3DViewportDataType {
    u32 size;
    u32 x, y, width, height;
    float scaleX, scaleY, maxX, maxY, minZ, maxZ;
};

struct HostD3DColourValueType {
    float r, g, b, a;
};
struct HostD3DMaterialDataType {
    u32 size;
    HostD3DColourValueType diffuse, ambient, specular, emissive;
    float power;
    u32 textureHandle;
    u32 rampSize;
};

struct HostExecuteDataType {
    u32 size;
    u32 vertexOffset, vertexCount;
    u32 instructionOffset, instructionLength;
    u32 hVertexOffset;
};

constexpr u32 HD3DDEB_BUFSIZE = 0x1;
constexpr u32 HD3DDEB_CAPS = 0x2;
constexpr u32 HD3DDEBCAPS_SYSTEMMEMORY = 0x1;
struct HostExecuteBufferDescType {
    u32 size;
    u32 flags;
    u32 caps;
    u32 bufferSize;
    void* data; // filled by a lock
};

struct HostDirect3DType;
struct HostDevice3DType;
struct HostViewportType;
struct HostMaterialType;
struct HostD3DTextureType;
struct HostExecuteBufferType;

// The calls of the set-up that a test can make fail.
enum HostD3DCall : int {
    HD3DCALL_QUERYDIRECT3D,
    HD3DCALL_FINDDEVICE,
    HD3DCALL_QUERYDEVICE,
    HD3DCALL_ENUMTEXTUREFORMATS,
    HD3DCALL_CREATEVIEWPORT,
    HD3DCALL_ADDVIEWPORT,
    HD3DCALL_SETVIEWPORT,
    HD3DCALL_GETCAPS,
    HD3DCALL_CREATEEXECUTEBUFFER,
    HD3DCALL_CREATEMATERIAL,
    HD3DCALL_SETMATERIAL,
    HD3DCALL_GETMATERIALHANDLE,
    HD3DCALL_QUERYTEXTURE,
    HD3DCALL_GETTEXTUREHANDLE,
    HD3DCALL_COUNT
};

// Settings. The reported description holds the size and count bits given;
// a forced result (0 clears it) is answered by every later call of that kind.
void HostSetDevice3DLimits(u32 flags, u32 maxBufferSize, u32 maxVertexCount);
void HostForceDevice3DFailure(HostD3DCall call, i32 result);
// The next locks of an execute buffer answer HD3DERR_WASSTILLDRAWING.
void HostSetExecuteLockBusy(int times);
// The display's video memory in bytes; 0 restores the default.
void HostSetVideoMemory(u32 bytes);
u32 HostVideoMemory();
// Restores every setting of the device (not the display's pixel format).
void HostResetDevice3DSettings();
// Objects of the device not yet released (for tests of the clean-up).
int HostDevice3DObjectsHeld();
// Called by every Execute with the buffer as it is executed (for tests); null stops it.
typedef void (*HostExecuteRecorderType)(const u8* bytes, u32 size, const HostExecuteDataType* data);
void HostSetExecuteRecorder(HostExecuteRecorderType recorder);

// The 3D object of a display object, and the device of a back buffer.
i32 HostQueryDirect3D(HostDirectDrawType* directDraw, HostDirect3DType** out);
void HostReleaseDirect3D(HostDirect3DType* direct3D);
i32 HostFindDevice(HostDirect3DType* direct3D, const HostD3DFindDeviceSearchType* search,
                   HostD3DFindDeviceResultType* result);
// The GUID of the host's device, as FindDevice gives it.
const HostGuidType* HostDevice3DGuid();
i32 HostQueryDevice3D(HostSurfaceType* backBuffer, const HostGuidType* guid, HostDevice3DType** out);
void HostReleaseDevice3D(HostDevice3DType* device);

// The callback returns 1 to go on.
typedef int (*HostTextureFormatCallbackType)(const HostSurfaceDescType* desc, void* context);
i32 HostEnumTextureFormats(HostDevice3DType* device, HostTextureFormatCallbackType callback, void* context);
i32 HostGetDevice3DCaps(HostDevice3DType* device, HostD3DDeviceDescType* hardware, HostD3DDeviceDescType* emulation);

i32 HostCreateViewport(HostDirect3DType* direct3D, HostViewportType** out);
void HostReleaseViewport(HostViewportType* viewport);
i32 HostAddViewport(HostDevice3DType* device, HostViewportType* viewport);
i32 HostSetViewport(HostViewportType* viewport, const HostD3DViewportDataType* data);

i32 HostCreateMaterial(HostDirect3DType* direct3D, HostMaterialType** out);
void HostReleaseMaterial(HostMaterialType* material);
i32 HostSetMaterial(HostMaterialType* material, const HostD3DMaterialDataType* data);
i32 HostGetMaterialHandle(HostMaterialType* material, HostDevice3DType* device, u32* handle);

// A texture interface of a texture surface; the surface must outlive it.
i32 HostQueryTexture(HostSurfaceType* surface, HostD3DTextureType** out);
void HostReleaseTexture(HostD3DTextureType* texture);
i32 HostGetTextureHandle(HostD3DTextureType* texture, HostDevice3DType* device, u32* handle);

i32 HostBeginScene(HostDevice3DType* device);
i32 HostEndScene(HostDevice3DType* device);

// Null when the size is 0 or memory is short.
HostExecuteBufferType* HostCreateExecuteBuffer(u32 bufferSize);
void HostReleaseExecuteBuffer(HostExecuteBufferType* buffer);
i32 HostDeviceCreateExecuteBuffer(HostDevice3DType* device, const HostExecuteBufferDescType* desc,
                                  HostExecuteBufferType** out);
i32 HostLockExecuteBuffer(HostExecuteBufferType* buffer, HostExecuteBufferDescType* desc);
i32 HostUnlockExecuteBuffer(HostExecuteBufferType* buffer);
i32 HostSetExecuteData(HostExecuteBufferType* buffer, const HostExecuteDataType* data);
i32 HostGetExecuteData(HostExecuteBufferType* buffer, HostExecuteDataType* data);
// Carries out the buffer into the device's back buffer, clipped to the
// viewport and the surface whatever the flags say.
i32 HostExecute(HostDevice3DType* device, HostExecuteBufferType* buffer, HostViewportType* viewport, u32 flags);
