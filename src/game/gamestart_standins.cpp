#include "game/gamestart_standins.h"

#include "platform/debug.h"
#include "platform/mem.h"
#include "unitinfo/unitinfo.h"
#include "weapons/weapons.h"
#include "platform/vbk/vbkdisplay.h"
#include "render/raster/pelvane.h"

#include <algorithm>
#include <cstddef>

static void LogStandIn(const char* name)
{
    DebugPrintf("%s: not built yet, nothing done\n", name);
}

HostSurfaceType* LoadSurface(const char* name, i32 videoMemory, u32 caps, void (*restore)(void*), void* context)
{
    (void)videoMemory, (void)caps, (void)restore, (void)context;
    DebugPrintf("LoadSurface: could not open file '%s'\n", name);
    return nullptr;
}

void BlitSurfaceRect(HostSurfaceType* destination, const HostRectType* destinationRect, HostSurfaceType* source,
                     const HostRectType* sourceRect)
{
    (void)destination, (void)destinationRect, (void)source, (void)sourceRect;
}

void FlipScreen()
{
    HostFlip(frontBuffer, HDDFLIP_WAIT);
}

static u16* PixelAt(const HostSurfaceDescType& locked, i32 x, i32 y)
{
    return (u16*)((u8*)locked.surface + (std::ptrdiff_t)y * locked.pitch) + x;
}

// The part of the copy that lies inside both surfaces.
static int ClipCopy(const HostSurfaceType* source, const HostSurfaceType* dest, HostRectType* from, i32* toX, i32* toY)
{
    i32 shiftX = std::max({0, -from->left, -*toX});
    i32 shiftY = std::max({0, -from->top, -*toY});
    from->left += shiftX, *toX += shiftX;
    from->top += shiftY, *toY += shiftY;
    from->right = std::min({from->right, source->width, from->left + dest->width - *toX});
    from->bottom = std::min({from->bottom, source->height, from->top + dest->height - *toY});
    return from->right > from->left && from->bottom > from->top;
}

static void CopyLockedPixels(const HostSurfaceDescType& in, const HostSurfaceDescType& out, HostRectType from,
                             i32 toX, i32 toY, const u16* key)
{
    for (i32 y = from.top; y < from.bottom; y++) {
        const u16* source = PixelAt(in, from.left, y);
        u16* dest = PixelAt(out, toX, toY + y - from.top);
        for (i32 x = 0; x < from.right - from.left; x++)
            if (!key || source[x] != *key)
                dest[x] = source[x];
    }
}

static void CopyPixels(HostSurfaceType* source, HostSurfaceType* dest, HostRectType from, i32 toX, i32 toY,
                       const u16* key)
{
    if (!source || !dest || source->bpp != 16 || dest->bpp != 16 || !ClipCopy(source, dest, &from, &toX, &toY))
        return;
    HostSurfaceDescType in = {}, out = {};
    in.size = out.size = sizeof(in);
    if (HostLockSurface(source, nullptr, &in, HDDLOCK_WAIT) != HDD_OK)
        return;
    if (HostLockSurface(dest, nullptr, &out, HDDLOCK_WAIT) == HDD_OK) {
        CopyLockedPixels(in, out, from, toX, toY, key);
        HostUnlockSurface(dest);
    }
    HostUnlockSurface(source);
}

void SoftBlitRect(HostSurfaceType* source, HostSurfaceType* dest, i32 left, i32 top, i32 right, i32 bottom,
                  i32 destLeft, i32 destTop, i32 destRight, i32 destBottom)
{
    (void)destRight, (void)destBottom;
    CopyPixels(source, dest, HostRectType{left, top, right, bottom}, destLeft, destTop, nullptr);
}

void SoftBlitRectKeyed(HostSurfaceType* source, HostSurfaceType* dest, i32 left, i32 top, i32 right, i32 bottom,
                       i32 destLeft, i32 destTop, i32 destRight, i32 destBottom, u16 key)
{
    (void)destRight, (void)destBottom;
    CopyPixels(source, dest, HostRectType{left, top, right, bottom}, destLeft, destTop, &key);
}

int qmtInit()
{
    LogStandIn("qmtInit");
    return 1;
}

void qmtPrintf(QmtFontType* font, i32 ignored, i32 x, i32 y, const char* format, ...)
{
    (void)font, (void)ignored, (void)x, (void)y, (void)format;
}

i32 PFontStringWidth(PFontType* font, const char* text)
{
    (void)font, (void)text;
    return 0;
}

void PFontPrintfSurface(PFontType* font, HostSurfaceType* surface, i32 x, i32 y, const char* text, i32 colour)
{
    (void)font, (void)surface, (void)x, (void)y, (void)text, (void)colour;
}

QmtFontType* debugFont;

int SelectRenderingDevice(i32 device)
{
    LogStandIn("SelectRenderingDevice");
    (void)device;
    return 1;
}

int SetupEngine()
{
    LogStandIn("SetupEngine");
    return 1;
}

void ShutdownEngine()
{
    LogStandIn("ShutdownEngine");
    shutdownRasterLib();
}

MouseType mouse;
i32 sidebarRedrawFrames;

int InitFSInfo()
{
    LogStandIn("InitFSInfo");
    return 1;
}

int InitFSMap()
{
    LogStandIn("InitFSMap");
    return 1;
}

int InitRouteTest()
{
    LogStandIn("InitRouteTest");
    return 1;
}

void ShutdownFSInfo()
{
    LogStandIn("ShutdownFSInfo");
}

void ShutdownFSMap()
{
    LogStandIn("ShutdownFSMap");
}

void ShutdownRouteTest()
{
    LogStandIn("ShutdownRouteTest");
}

int LoadCursors(MouseType* mouseRecord, const char* folder)
{
    LogStandIn("LoadCursors");
    (void)mouseRecord, (void)folder;
    return 1;
}

void FreeCursors()
{
    LogStandIn("FreeCursors");
}

void SetCursorType(MouseType* mouseRecord, i32 type)
{
    mouseRecord->cursorType = (u8)type;
}

void ReadMouse(MouseType* mouseRecord)
{
    (void)mouseRecord;
}

void AnimCursor(MouseType* mouseRecord, i32 toFront, i32 page)
{
    (void)mouseRecord, (void)toFront, (void)page;
}

void RestoreCursor(MouseType* mouseRecord, i32 toFront, i32 page)
{
    (void)mouseRecord, (void)toFront, (void)page;
}

StatusVariableType statusVariables[STATUS_VARIABLE_COUNT];
i32 statusVariableCount;

void PlaySmackFile(const char* name)
{
    LogStandIn("PlaySmackFile");
    (void)name;
}

int InitWeaponSystems()
{
    LogStandIn("InitWeaponSystems");
    return 1;
}

void FreeWeaponSystems()
{
    LogStandIn("FreeWeaponSystems");
}

int InitHacking()
{
    LogStandIn("InitHacking");
    return 1;
}

void ShutdownHacking()
{
    LogStandIn("ShutdownHacking");
}

void InitActionNames()
{
    LogStandIn("InitActionNames");
}

void LoadSoundLibraries()
{
    LogStandIn("LoadSoundLibraries");
}

void FreeSoundLibraries()
{
    LogStandIn("FreeSoundLibraries");
}

void InitAmbientSounds()
{
    LogStandIn("InitAmbientSounds");
}

void FreeAmbientSounds()
{
    LogStandIn("FreeAmbientSounds");
}

void RemoveAllAmbientSounds()
{
}

void StartMissionAmbientSound()
{
}

void UpdateAmbientSounds()
{
}

i32 menuFrame;
i32 menuPage;
i8 menuNextMode;

void ApplyOption(i32 option)
{
    (void)option;
}

void StopRecording()
{
    LogStandIn("StopRecording");
}

void FreeRecordBuffer()
{
    LogStandIn("FreeRecordBuffer");
}
