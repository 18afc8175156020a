// The picture effects: a picture that comes, holds and goes, a new
// background, a tinted copy of part of the background, and a sound.
#include "frontend/briefhandlers.h"

#include "frontend/briefdraw.h"
#include "frontend/briefing.h"
#include "frontend/brieftrans.h"
#include "platform/debug.h"
#include "platform/qmt/qmtsurface.h"
#include "platform/utils_surface.h"
#include "platform/vbk/vbkdisplay.h"
#include "platform/vbk/vbksound.h"
#include "platform/vbk/vbksurface.h"

#include <algorithm>

// Drives effects that show a surface through transitions, plus a sound that only has to be
// started. On its first call a picture effect loads or builds its surface and picks a target: the
// back buffer for images and tints, briefBackground for a new background. Images and tints then
// pass through RunPictureCycle, which uses elapsed as its state and frees the surface at the end.
// The background stops after its on-transition, since its result stays in the target.
enum : i32 {
    BACKGROUND_WIDTH = 613,
    BACKGROUND_HEIGHT = 430,
    TINT_SHADES = 32,
    TINT_BLINK_PERIOD = 15,
    TINT_BLINK_ON = 7,
};

// Draws one held tick, the only step in which the image and tint cycles differ.
typedef void (*HeldDrawType)(BriefingEffectType* effect);

static void DrawHeldPicture(BriefingEffectType* effect)
{
    DrawEffectPicture(effect, 0, 0);
}

// Clearing the pointer makes a second call do nothing, so error paths may call it whether or not a
// surface was made.
void ReleaseEffectSurface(BriefingEffectType* effect)
{
    if (effect->surface)
        releaseSurface(effect->surface);
    effect->surface = nullptr;
}

// The on-transition, duration - 1 held ticks and the off-transition; a
// duration of 0 holds until the page ends.
static int RunPictureCycle(BriefingEffectType* effect, HeldDrawType drawHeld)
{
    // While elapsed is 0 the on-transition is still running. Once it is done, the same tick goes
    // on to the hold or, with a duration of 1, straight to the off-transition.
    if (effect->elapsed == 0) {
        if (!ApplyTransition(effect, &effect->onTransition))
            return 1;
        effect->elapsed = 1;
    }
    // With a duration of 5, elapsed climbs from 1 to 5 over four held ticks, and then stays at 5
    // while the off-transition runs. A duration of 0 cannot match, because elapsed is already at
    // least 1.
    if (effect->elapsed == effect->duration) {
        if (!ApplyTransition(effect, &effect->offTransition))
            return 1;
        ReleaseEffectSurface(effect);
        return 0;
    }
    effect->elapsed++;
    drawHeld(effect);
    return 1;
}

int MakeEffectSurface(BriefingEffectType* effect, i32 width, i32 height, const char* name, u16 colour)
{
    if (!MakeVanillaSurface(width, height, &effect->surface, name, 0, 0, nullptr, 0)) {
        // Makes sure a failed creation leaves null behind, the value ReleaseEffectSurface tests
        // for.
        effect->surface = nullptr;
        return 0;
    }
    vbkFillSurface(effect->surface, colour, -1, 0, 0, 0);
    return 1;
}

int LoadEffectPicture(BriefingEffectType* effect, const char* handler)
{
    effect->surface = LoadSurface(effect->name, 0, 0, nullptr, 0);
    if (!effect->surface) {
        DebugPrintf("%s: Could not load image '%s'\n", handler, effect->name);
        return 0;
    }
    return 1;
}

int ProcessEffect_Image(BriefingEffectType* effect, int first)
{
    if (first) {
        if (!LoadEffectPicture(effect, "ProcessEffect_Image"))
            return 0;
        // The picture's own size replaces whatever the effect held before.
        effect->width = effect->surface->width;
        effect->height = effect->surface->height;
        effect->targetSurface = backBuffer;
    }
    return RunPictureCycle(effect, DrawHeldPicture);
}

int ProcessEffect_Background(BriefingEffectType* effect, int first)
{
    if (first) {
        if (!LoadEffectPicture(effect, "ProcessEffect_Background"))
            return 0;
        effect->x = BRIEF_VIEW_LEFT;
        effect->y = BRIEF_VIEW_TOP;
        effect->width = BACKGROUND_WIDTH;
        effect->height = BACKGROUND_HEIGHT;
        effect->targetSurface = briefBackground;
    }
    // Here elapsed stays 0, so the transition is called each tick until it reports that it has
    // finished; no hold or off-transition follows.
    if (effect->elapsed == 0 && !ApplyTransition(effect, &effect->onTransition))
        return 1;
    ReleaseEffectSurface(effect);
    return 0;
}

int ProcessEffect_PlaySound(BriefingEffectType* effect, int first)
{
    // A buffer already present means the sample is loaded, so it is neither loaded nor started
    // again. The effect ends at once but keeps the sample in its record.
    if (first && !effect->sample.buffer) {
        if (vbkLoadSample(effect->name, &effect->sample))
            PlaySample(&effect->sample, 0);
        else
            effect->sample.buffer = nullptr;
    }
    return 0;
}

// The background's blue channel picks one of 32 shades of the effect's
// colour; what lies outside the background is left black.
static void TintFromBackground(const BriefingEffectType* effect, const LockedSurfaceType& from,
                               const LockedSurfaceType& to)
{
    u16 ramp[TINT_SHADES];
    // Averages the effect's colour with a grey ramp. A red of 200 runs from 100 at shade 0 to 224
    // at shade 31, and even 255 gives only 251, so the byte casts lose nothing.
    for (i32 i = 0; i < TINT_SHADES; i++)
        ramp[i] = HostColourOf(effect->surface, (u8)((effect->red + 8 * i) / 2), (u8)((effect->green + 8 * i) / 2),
                               (u8)((effect->blue + 8 * i) / 2));
    i64 left = (i64)effect->x + BRIEF_VIEW_LEFT, top = (i64)effect->y + BRIEF_VIEW_TOP;
    for (i32 row = 0; row < to.height; row++) {
        i64 sourceRow = top + row;
        // Skipped pixels keep the 0 with which MakeEffectSurface filled the surface.
        if (sourceRow < 0 || sourceRow >= from.height)
            continue;
        const u16* source = (const u16*)(from.pixels + sourceRow * from.pitch);
        u16* target = (u16*)(to.pixels + (i64)row * to.pitch);
        for (i32 column = 0; column < to.width; column++) {
            i64 sourceColumn = left + column;
            // Blue is the low five bits in both the 555 and the 565 layout, so one mask serves
            // either format.
            if (sourceColumn >= 0 && sourceColumn < from.width)
                target[column] = ramp[source[sourceColumn] & (TINT_SHADES - 1)];
        }
    }
}

// Samples the background once, when the effect starts, so later changes to it do not show in the
// tint. On a failed lock the new surface stays attached, and the caller must release it.
static int MakeTint(BriefingEffectType* effect)
{
    if (!MakeEffectSurface(effect, effect->width, effect->height, "Tint surface", 0)) {
        DebugPrintf("ProcessEffect_Tint: Could not load image '%s'\n", effect->name);
        return 0;
    }
    LockedSurfaceType from, to;
    if (!briefBackground || qmtLockSurface(briefBackground, 1, &from) != HDD_OK) {
        DebugPrintf("ProcessEffect_Tint: Could not lock the background\n");
        return 0;
    }
    if (qmtLockSurface(effect->surface, 1, &to) != HDD_OK) {
        qmtUnlockSurface(&from);
        DebugPrintf("ProcessEffect_Tint: Could not lock the tint surface\n");
        return 0;
    }
    TintFromBackground(effect, from, to);
    qmtUnlockSurface(&to);
    qmtUnlockSurface(&from);
    return 1;
}

// With its blink word set, the tint shows 7 ticks of every 15.
static void DrawHeldTint(BriefingEffectType* effect)
{
    if (effect->startVector.unit[2] != 0 && briefInfo->tick % TINT_BLINK_PERIOD < TINT_BLINK_ON)
        DrawEffectPicture(effect, 0, 0);
    else
        DrawEffectFrame(effect, 0, 0);
}

int ProcessEffect_Tint(BriefingEffectType* effect, int first)
{
    if (first) {
        effect->targetSurface = backBuffer;
        if (!MakeTint(effect)) {
            ReleaseEffectSurface(effect);
            return 0;
        }
    }
    return RunPictureCycle(effect, DrawHeldTint);
}
