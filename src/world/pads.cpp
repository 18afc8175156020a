/*
 * Finds where a pad slot of a host unit lies in the world: the slot's offset is chosen by host
 * type, scaled, turned by the host's heading and added to its position.
 */
#include "world/pads.h"

#include "session/globals.h"
#include "platform/debug.h"
#include "platform/trig.h"
#include "unitinfo/unitinfo.h"
#include "world/units.h"

struct PadOffsetType {
    i32 x, y, height;
};

static const PadOffsetType airfieldPads[6] = {
    {10000, 12300, 0}, {-10300, 4600, 0}, {-2740, -12000, 0}, {-2740, 12300, 0}, {-10300, -4600, 0}, {10000, -12000, 0},
};
static const PadOffsetType hostPads[6] = {
    {0, -10200, 12700}, {0, 10200, 12700}, {-10500, 0, 12700}, {10500, 0, 12700}, {0, 0, 12700}, {-15000, -15000, 0},
};

enum : i32 { PAD_SCALE = 16, PAD_SCALE_DIVISOR = 100 };

i32 FindPadPosition(const UnitType* host, i32 slot, i32* x, i32* y, i32* z)
{
    // A slot outside 0 to 5 uses pad 0.
    const PadOffsetType& pad = (host->type == UTYPE_AIRFLD ? airfieldPads : hostPads)[slot >= 0 && slot < 6 ? slot : 0];
    // Scaled before turning, with fractions dropped: 12300 * 16 / 100 = 1968, and -2740 gives
    // -438.
    i32 ox = pad.x * PAD_SCALE / PAD_SCALE_DIVISOR, oy = pad.y * PAD_SCALE / PAD_SCALE_DIVISOR;
    i32 oz = pad.height * PAD_SCALE / PAD_SCALE_DIVISOR;
    // The sine and cosine are scaled by 4096, which the divisions below take out again.
    i64 c = Cosine4096(host->heading), s = Sine4096(host->heading);
    *x = host->x + (i32)((ox * c + oy * s) / 4096);
    *y = host->y + (i32)((oy * c - ox * s) / 4096);
    *z = host->z + oz;
    if (messageLog)
        DebugPrintf("FindPadPosition %d, %d, (%d,%d,%d)\n", (i32)host->type, slot, ox, oy, oz);
    return oz;
}
