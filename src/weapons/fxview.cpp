/*
 * Answers tile and depth questions for effect drawing, with MapTile turning world coordinates into
 * a tile or null off the map.
 */
#include "weapons/fxview.h"

#include "session/mode.h"
#include "render/lscape.h"
#include "world/fog.h"
#include "world/level.h"

static const LevelTileType* MapTile(i32 x, i32 y)
{
    i32 tx = x >> 10, ty = y >> 10;
    if (!level.tiles || tx < 0 || ty < 0 || tx >= level.width || ty >= level.height)
        return nullptr;
    return &level.tiles[ty * level.width + tx];
}

int IsTileSeen(i32 x, i32 y)
{
    // The map test comes first, so fog is not looked up off the map.
    return MapTile(x, y) && TileFogState(x, y, FOG_VISIBLE) != 0;
}

i32 ViewPointDepth(i32 x, i32 y, i32 z)
{
    return PointDepth((float)x, (float)y, (float)z, viewMatrix);
}

const LevelTileType* TileDrawnThisFrame(i32 x, i32 y)
{
    const LevelTileType* tile = MapTile(x, y);
    return tile && tile->lastDrawnFrame == framecount ? tile : nullptr;
}
