#include "render/texcache.h"

// Stand-ins until the tile texture cache is built: no tile is drawn, so
// nothing is cached.
void InitTileTextureCache()
{
}

void SeedTileTextureCache()
{
}

void FreeTileTextureCache()
{
}
