#include "game/modes_game.h"

#include "game/gamethread.h"
#include "game/mode.h"
#include "host/clock.h"
#include "platform/utils_surface.h"
#include "platform/vbk/vbkdisplay.h"

enum : u32 { THREAD_END_POLL_MS = 10 };
enum : u16 { MAGENTA_565 = 0xF81F, MAGENTA_555 = 0x7C1F };

const char* mapName;
i32 restartRequest;
i32 quitRequest;
i32 viewClearFrames;
i32 skipViewOnce = 1;
i32 optionsViewFrames;

void InitModeHandlers()
{
    restartRequest = quitRequest = 0;
    viewClearFrames = 0;
    skipViewOnce = 1;
    optionsViewFrames = 0;
    ResetMenuMode();
}

void WaitForGameThreadEnd()
{
    while (gameThreadAlive) {
        framecount++;
        HostSleep(THREAD_END_POLL_MS);
    }
}

u16 MagentaKey()
{
    return rgb555 ? (u16)MAGENTA_555 : (u16)MAGENTA_565;
}

void BltOrCopy(HostSurfaceType* source, HostSurfaceType* dest, i32 left, i32 top, i32 right, i32 bottom, i32 destLeft,
               i32 destTop, i32 destRight, i32 destBottom, i32 keyed)
{
    HostRectType from = {left, top, right, bottom};
    HostRectType to = {destLeft, destTop, destRight, destBottom};
    HostBltFxType fx = {};
    fx.size = sizeof(fx);
    fx.srcKeyOverride.low = fx.srcKeyOverride.high = MagentaKey();
    u32 flags = HDDBLT_WAIT | (keyed ? (u32)HDDBLT_KEYSRCOVERRIDE : 0u);
    if (HostBlt(dest, &to, source, &from, flags, keyed ? &fx : nullptr) == HDD_OK)
        return;
    if (keyed)
        SoftBlitRectKeyed(source, dest, left, top, right, bottom, destLeft, destTop, destRight, destBottom,
                          MagentaKey());
    else
        SoftBlitRect(source, dest, left, top, right, bottom, destLeft, destTop, destRight, destBottom);
}
