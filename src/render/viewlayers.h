// The layers of the battle view that the weapons and the interface draw:
// each fills its entries in its Init and clears them in its Shutdown, and
// the view passes over an empty entry.
#pragma once

#include "platform/types.h"

struct QmtClipType;
struct UnitType;

struct ViewLayersType {
    // Once a drawn frame, after the fog's shade: the minimap follows what
    // is explored.
    void (*levelShown)();
    // The weapons' faces, queued after the units and the scenery: the
    // fragments, the missiles and the effect animations.
    void (*queueWeapons)();
    // Over a unit, at the unit drawer's key: the DEVASTATOR's discharge
    // (returns the next key), the spanner of a repair and a building's
    // demolition pack.
    i32 (*queueDischarge)(UnitType* unit, i32 key);
    void (*queueRepairSpanner)(i32 x, i32 y, i32 z, i32 key, i32 frame);
    void (*queueDemoPack)(i32 x, i32 y, i32 z, i32 key);
    // The missiles' light on the landscape's vertex colours (3D device
    // only), and its removal once the frame is rendered.
    void (*lightLandscape)();
    void (*unlightLandscape)();
    // The interface's faces over the objects: the building being placed.
    void (*queueInterface)();
    // The view has been drawn over the play area.
    void (*viewDrawn)();
    // Straight into the locked view (pitch in pixels): the particles.
    void (*drawParticles)(u16* bits, i32 pitch);
    // Straight into the locked view (pitch in bytes), last: the
    // interface's brackets and rubber band.
    void (*drawMarks)(u16* bits, i32 pitch, const QmtClipType* clip);
};

extern ViewLayersType viewLayers;
