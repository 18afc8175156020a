#include "game/gamestart_standins.h"

#include "platform/debug.h"
#include "platform/mem.h"
#include "unitinfo/unitinfo.h"
#include "weapons/weapons.h"
#include "platform/vbk/vbkdisplay.h"
#include "render/raster/pelvane.h"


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

int qmtInit()
{
    LogStandIn("qmtInit");
    return 1;
}

void qmtPrintf(QmtFontType* font, i32 ignored, i32 x, i32 y, const char* format, ...)
{
    (void)font, (void)ignored, (void)x, (void)y, (void)format;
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

i32 menuFrame;
i32 menuPage;
i8 menuNextMode;

void ApplyOption(i32 option)
{
    (void)option;
}

