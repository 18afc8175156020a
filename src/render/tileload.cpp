/*
 * Loads the texture library of a terrain and binds the map's tile names to its textures.
 * FindTileTextures fills tileTextures slot by slot, and the first name found also triggers the
 * shade table that the whole library shares. Slot 0 is the fallback for later slots, so the load
 * stops when its texture is missing or unfit. After such a stop the library is still in
 * tileTextureLib, where FreeTileTextures finds it.
 */
#include "render/tileload.h"

#include "platform/debug.h"
#include "render/raster/pelvane.h"
#include "render/texcache.h"
#include "render/texlib.h"
#include "world/level.h"
#include "world/levelsteps.h"

#include <cstdio>
#include <cstring>

static const char* const terrainNames[TERRAIN_TYPE_COUNT] = {"alpine",   "far_east", "desert",
                                                             "lowlands", "pacific",  "urban"};

// Entry 0 gives the shade table of every texture of the library.
static int ShadeTileLibrary()
{
    if (tileTextureLib->paletteCount < 1 || !tileTextureLib->palettes) {
        DebugPrintf("LoadKRM: Tile library '%s' has no palette\n", tileTextureLib->name);
        return 0;
    }
    // The library's first palette becomes the level's palette, and the shades are worked out from
    // that copy.
    std::memcpy(levelPalette, tileTextureLib->palettes, sizeof(levelPalette));
    tileShadeTable = createShadeTable(levelPalette);
    if (!tileShadeTable) {
        DebugPrintf("LoadKRM: Out of memory for the tile shade table\n");
        return 0;
    }
    for (i32 i = 0; i < tileTextureLib->textureCount; i++)
        tileTextureLib->entries[i].first->shadeTable = tileShadeTable;
    return 1;
}

// The tile pass and its cache read every tile texture as 32 x 32 palette indices.
static int IsTileShaped(const TextureType* texture)
{
    // The size code speaks only for the row length, so the height is tested apart. A library of
    // another depth fails at slot 0 and ends the load.
    return tileTextureLib->bitDepth == 8 && texture->sizeCode == getTextureSizeCode(TILE_SIDE, 0) &&
           texture->height == TILE_SIDE;
}

static int FindTileTextures(const TileTextureNameType* names, u32 count)
{
    for (u32 i = 0; i < count; i++) {
        const char* name = names[i].name;
        TextureType* texture = FindLibTexture(tileTextureLib, name);
        if (!texture && i == 0) {
            DebugPrintf("LoadKRM: First tile texture '%s' is not in the tile library\n", name);
            return 0;
        }
        if (!texture) {
            DebugPrintf("LoadKRM: Warning - could not find tile texture '%s'\n", name);
            tileTextures[i] = tileTextures[0];
            continue;
        }
        // Done once, at slot 0; later names find the shade table already set on their textures.
        if (i == 0 && !ShadeTileLibrary())
            return 0;
        if (!IsTileShaped(texture) && i == 0) {
            DebugPrintf("LoadKRM: First tile texture '%s' is not 32 x 32 with 8-bit texels\n", name);
            return 0;
        }
        if (!IsTileShaped(texture)) {
            DebugPrintf("LoadKRM: Warning - tile texture '%s' is not 32 x 32 with 8-bit texels\n", name);
            tileTextures[i] = tileTextures[0];
            continue;
        }
        // A slot that fell back to texture 0 needs nothing here, since that mask was cleared at
        // slot 0.
        texture->wrapMask = 0;
        tileTextures[i] = texture;
    }
    return 1;
}

i32 LoadTileTextures(i32 terrainType, const TileTextureNameType* names, u32 count)
{
    char libraryName[64];
    std::snprintf(libraryName, sizeof(libraryName), "data\\%s.tex", terrainNames[terrainType]);
    tileTextureLib = qmtLoadTextureLib(libraryName);
    if (!tileTextureLib) {
        DebugPrintf("LoadKRM: qmtLoadTextureLib failure\n");
        return 0;
    }
    if (!FindTileTextures(names, count))
        return 0;
    // Conversion follows the matching, so the shape tests see the library as it was loaded.
    ConvertTextureLib(tileTextureLib);
    return tileTextureLib->textureCount;
}

void FreeTileTextures()
{
    if (tileTextureLib)
        DeleteTextureLib(tileTextureLib);
    tileTextureLib = nullptr;
    // The library's entries shared this one table, so it is freed once, after they are gone.
    freeShadeTable(tileShadeTable);
    tileShadeTable = nullptr;
    std::memset(tileTextures, 0, sizeof(tileTextures));
}
