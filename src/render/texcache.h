// The tile texture cache of the level view.
#pragma once

void InitTileTextureCache();
// Fills the cache's dither table.
void SeedTileTextureCache();
void FreeTileTextureCache();
