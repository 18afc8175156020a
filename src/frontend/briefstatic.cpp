#include "frontend/briefstatic.h"

#include "frontend/briefinfo.h"
#include "platform/debug.h"
#include "platform/qmt/qmtsurface.h"
#include "platform/vbk/vbkerror.h"
#include "ui/minimap.h"

#include <algorithm>

enum : i32 { NOISE_OFFSET_SCALE = 20, NOISE_LAST_PIXEL = WHITE_NOISE_PIXELS - 1 };

i32 whiteNoiseIndex;

i32 NextNoiseOffset(i32* index)
{
    *index = (*index + 1) % BRIEF_DISSOLVE_SIZE;
    const u8* table = briefInfo ? briefInfo->dissolveTable : nullptr;
    return table ? table[*index] * NOISE_OFFSET_SCALE : 0;
}

// count pixels of the noise from offset on, going on from its start where
// they would run past its end.
static void CopyNoise(u16* dest, i32 count, i64 offset)
{
    while (count > 0) {
        offset %= WHITE_NOISE_PIXELS;
        i32 run = (i32)std::min<i64>(count, WHITE_NOISE_PIXELS - offset);
        std::copy(whiteNoise + offset, whiteNoise + offset + run, dest);
        dest += run;
        count -= run;
        offset += run;
    }
}

void WhiteNoiseSurface(HostSurfaceType* surface, i32 x, i32 y, i32 w, i32 h)
{
    if (!whiteNoise || w <= 0 || h <= 0)
        return;
    LockedSurfaceType locked;
    if (qmtLockSurface(surface, 1, &locked) != HDD_OK) {
        DebugPrintf("WhiteNoiseSurface: Lock failure '%s'\n", vbkErrorString(vbkResult));
        return;
    }
    i32 first = std::max(0, -x), last = std::min(w, locked.width - x);
    i64 offset = NextNoiseOffset(&whiteNoiseIndex);
    for (i32 row = 0; row < h; row++) {
        i64 screenY = (i64)y + row;
        if (screenY >= 0 && screenY < locked.height && first < last) {
            u16* line = (u16*)(locked.pixels + screenY * locked.pitch) + x + first;
            CopyNoise(line, last - first, offset + first);
        }
        offset += w;
        if (offset + w > NOISE_LAST_PIXEL)
            offset = NextNoiseOffset(&whiteNoiseIndex);
    }
    qmtUnlockSurface(&locked);
}
