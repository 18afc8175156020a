/*
 * Fills rectangles with stored white noise and uses that for the bursts that open and close an
 * effect's window. WhiteNoiseRect steps an index through the dissolve table to vary where in the
 * noise its rows begin. The bursts overwrite the effect's own surface before drawing it.
 */
#include "frontend/briefstatic.h"

#include "frontend/briefinfo.h"
#include "frontend/brieftrans.h"
#include "platform/debug.h"
#include "platform/qmt/qmtsurface.h"
#include "platform/vbk/vbkerror.h"
#include "platform/vbk/vbksurface.h"
#include "ui/minimap.h"

#include <algorithm>

enum : i32 { NOISE_OFFSET_SCALE = 20, NOISE_LAST_PIXEL = WHITE_NOISE_PIXELS - 1 };

i32 whiteNoiseIndex;

// Steps before reading, so an index of 0 reads entry 1 first. The index must not be negative;
// without a table it still moves on, but the offset is 0.
i32 NextNoiseOffset(i32* index)
{
    *index = (*index + 1) % BRIEF_DISSOLVE_SIZE;
    const u8* table = briefInfo ? briefInfo->dissolveTable : nullptr;
    return table ? table[*index] * NOISE_OFFSET_SCALE : 0;
}

void CopyWhiteNoise(u16* dest, i32 count, i64 offset)
{
    while (count > 0) {
        // A run that reached the end of the noise leaves offset equal to its size, which this
        // turns into 0 for the next run.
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
    WhiteNoiseRect(surface, x, y, w, h, &whiteNoiseIndex);
}

void WhiteNoiseRect(HostSurfaceType* surface, i32 x, i32 y, i32 w, i32 h, i32* index)
{
    if (!whiteNoise || w <= 0 || h <= 0)
        return;
    LockedSurfaceType locked;
    if (qmtLockSurface(surface, 1, &locked) != HDD_OK) {
        DebugPrintf("WhiteNoiseSurface: Lock failure '%s'\n", vbkErrorString(vbkResult));
        return;
    }
    // Columns of the rectangle inside the surface: x = -10 with w = 50 starts at column 10, x =
    // 620 on a 640 wide surface stops before column 20.
    i32 first = (i32)std::clamp<i64>(-(i64)x, 0, w), last = (i32)std::clamp<i64>((i64)locked.width - x, 0, w);
    i64 offset = NextNoiseOffset(index);
    for (i32 row = 0; row < h; row++) {
        i64 screenY = (i64)y + row;
        if (screenY >= 0 && screenY < locked.height && first < last) {
            u16* line = (u16*)(locked.pixels + screenY * locked.pitch) + x + first;
            CopyWhiteNoise(line, last - first, offset + first);
        }
        // Clipped rows advance the offset too, so clipping does not alter the noise in the visible
        // ones.
        offset += w;
        if (offset + w > NOISE_LAST_PIXEL)
            offset = NextNoiseOffset(index);
    }
    qmtUnlockSurface(&locked);
}

void WhiteNoiseEffect(BriefingEffectType* effect)
{
    WhiteNoiseSurface(effect->surface, 0, 0, effect->width, effect->height);
    DrawEffectPicture(effect, 0, 0);
}

static void BlackEffect(BriefingEffectType* effect)
{
    vbkFillSurface(effect->surface, 0, -1, 0, 0, 0);
    DrawEffectPicture(effect, 0, 0);
}

int OpeningStatic(BriefingEffectType* effect)
{
    WhiteNoiseEffect(effect);
    return ++effect->onTransition.progress < OPENING_STATIC_TICKS;
}

int ClosingStatic(BriefingEffectType* effect)
{
    // The test is for equality, so progress must start below 20 and the calls must stop at the 0
    // return.
    if (++effect->onTransition.progress != CLOSING_STATIC_TICKS) {
        WhiteNoiseEffect(effect);
        return 1;
    }
    BlackEffect(effect);
    return 0;
}
