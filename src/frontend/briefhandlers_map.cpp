// The effects on the satellite map: its view moved and zoomed, icons and
// labels shown and hidden, and the rings flashed around an icon.
#include "frontend/briefhandlers.h"

#include "frontend/briefing.h"
#include "frontend/briefmap.h"
#include "frontend/bricons.h"
#include "platform/debug.h"
#include "platform/qmt/qmtsurface.h"
#include "platform/vbk/vbkdisplay.h"
#include "render/canvas2d.h"
#include "world/level.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Handles script effects that act on the map through shared state. Scrolling and zooming only set
// targets in briefInfo, and the icon and label switches only set flags on the named icon; these
// all return 0, so they finish in one call. The flash lasts longer: its first call finds the icon
// and aims the map at it, then each call draws shrinking rings on the locked back buffer and
// stores a smaller scale for the next.
enum : i32 {
    FLASH_RINGS = 6,
    FLASH_NEAR_SIZE = 38912,
    FLASH_FAR_SIZE = 51200,
};

// Applied both from ring to ring and from tick to tick, so each ring takes the size its inner
// neighbour had to grow from: ring 0 next tick is as large as ring 1 now.
static const float FLASH_RING_SHRINK = 0.85f;
static const float FLASH_LEAST_RADIUS = 1024.0f; // world units

int ProcessEffect_ScrollMap(BriefingEffectType* effect, int)
{
    briefInfo->targetX = effect->x;
    briefInfo->targetY = effect->y;
    return 0;
}

int ProcessEffect_ZoomMap(BriefingEffectType* effect, int)
{
    // For a zoom, colourKey carries the wanted view size, which is raised to the least allowed
    // one.
    briefInfo->targetSize = effect->colourKey < BRIEF_ZOOM_MIN ? BRIEF_ZOOM_MIN : effect->colourKey;
    return 0;
}

int ProcessEffect_ShowIcon(BriefingEffectType* effect, int, int show)
{
    if (BrIcon* icon = FindBrIcon(effect->name))
        icon->visible = (u8)show;
    return 0;
}

int ProcessEffect_ShowLabel(BriefingEffectType* effect, int, int show)
{
    if (BrIcon* icon = FindBrIcon(effect->name))
        icon->labelVisible = (u8)show;
    return 0;
}

// The flash keeps its ring scale in the colour-key word.
static float FlashScale(const BriefingEffectType* effect)
{
    float scale;
    // Copies the bits unchanged; an ordinary conversion to the integer field would cut 0.85 down
    // to 0.
    std::memcpy(&scale, &effect->colourKey, sizeof(scale));
    return scale;
}

static void SetFlashScale(BriefingEffectType* effect, float scale)
{
    std::memcpy(&effect->colourKey, &scale, sizeof(scale));
}

static int StartFlash(BriefingEffectType* effect)
{
    effect->icon = FindBrIcon(effect->name);
    if (!effect->icon)
        return 0;
    SetFlashScale(effect, 1.0f);
    briefInfo->targetX = effect->icon->x;
    briefInfo->targetY = effect->icon->y;
    // Alternates between the two sizes so that successive flashes change the zoom. Any other
    // current target goes to the near size.
    briefInfo->targetSize = briefInfo->targetSize == FLASH_NEAR_SIZE ? FLASH_FAR_SIZE : FLASH_NEAR_SIZE;
    return 1;
}

// From the effect's colour at ring 0 to white at ring 5.
static u16 RingColour(const BriefingEffectType* effect, i32 ring)
{
    // With a base of 55 the six rings get 55, 95, 135, 175, 215 and 255.
    auto channel = [ring](i32 base) { return (u8)(base + (255 - base) * ring / (FLASH_RINGS - 1)); };
    return HostColourOf(backBuffer, channel(effect->red), channel(effect->green), channel(effect->blue));
}

// The rings into the viewport of the locked back buffer; 1 when one was drawn.
static int DrawRings(const BriefingEffectType* effect, const LockedSurfaceType& locked, float scale)
{
    float mapWidth = (float)level.width * 1024.0f;
    i32 cx, cy;
    MapToScreen(effect->icon->x, effect->icon->y, &cx, &cy);
    i32 width = std::min<i32>(BRIEF_VIEW_WIDTH, locked.width - BRIEF_VIEW_LEFT);
    i32 height = std::min<i32>(BRIEF_VIEW_HEIGHT, locked.height - BRIEF_VIEW_TOP);
    u16* view = (u16*)(locked.pixels + (i64)BRIEF_VIEW_TOP * locked.pitch) + BRIEF_VIEW_LEFT;
    int drawn = 0;
    float ringScale = scale;
    for (i32 ring = 0; ring < FLASH_RINGS; ring++, ringScale *= FLASH_RING_SHRINK) {
        float radius = mapWidth * ringScale;
        // Ring 0 is the largest, so once it falls below the limit nothing is drawn and the effect
        // ends. On a level 64 wide that happens when the scale drops below 1/64, after 26 drawn
        // ticks.
        if (std::fabs(radius) < FLASH_LEAST_RADIUS)
            continue;
        // The map width cancels out here, leaving the viewport width times the ring's scale. It
        // matters only for the cut-off above.
        i32 pixels = (i32)(radius * ((float)BRIEF_VIEW_WIDTH / mapWidth));
        // The pointer already starts at the viewport's corner, so the centre is made relative to
        // it.
        PlotCircle(view, locked.pitch / 2, width, height, RingColour(effect, ring), cx - BRIEF_VIEW_LEFT,
                   cy - BRIEF_VIEW_TOP, pixels);
        drawn = 1;
    }
    return drawn;
}

int ProcessEffect_FlashIcon(BriefingEffectType* effect, int first)
{
    if (first && !StartFlash(effect))
        return 0;
    // Rejects a zero width before DrawRings divides by it.
    if (level.width <= 0 || !effect->icon)
        return 0;
    LockedSurfaceType locked;
    if (qmtLockSurface(backBuffer, 1, &locked) != HDD_OK) {
        DebugPrintf("ProcessEffect_FlashIcon: Could not lock back buffer\n");
        return 0;
    }
    float scale = FlashScale(effect);
    int drawn = DrawRings(effect, locked, scale);
    qmtUnlockSurface(&locked);
    SetFlashScale(effect, scale * FLASH_RING_SHRINK);
    return drawn;
}
