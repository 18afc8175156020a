#include "world/fog.h"

#include "world/level.h"

#include <cstring>

enum : u8 { FOG_VISIBLE = 8 };

// Stand-in until the fog of war is built: every vertex is seen, as with
// the fog of war off.
void UpdateVisibility()
{
    if (fogState)
        std::memset(fogState, FOG_VISIBLE, LevelVertexCount());
}

// Stand-in until the fog of war is built: every vertex shows its own
// lighting shade.
void UpdateFogShade()
{
    if (!fogShade || !level.lighting)
        return;
    u32 count = LevelVertexCount();
    for (u32 i = 0; i < count; i++)
        fogShade[i] = level.lighting[i] & LIGHTING_SHADE_MASK;
}
