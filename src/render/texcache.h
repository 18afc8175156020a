// The tile texture cache of the level view.
#pragma once

struct TextureType;

void InitTileTextureCache();
// Fills the cache's dither table.
void SeedTileTextureCache();
void FreeTileTextureCache();
// Evicts every texture held in video memory.
void FlushVRAMTextureCache();
// Logs how many of the table's textures the level uses.
void CountUsedTextures(TextureType** table);
