#include "render/devtex.h"

#include "render/raster/pelvane.h"

#include <cstdio>

int ConvertTextureToD3D(TextureType* texture, RendDevTextureType* record)
{
    if (!record)
        return 0;
    i32 width = 1 << (texture->shadeTable || texture->sizeCode == 0 ? texture->sizeCode : texture->sizeCode - 1);
    *record = RendDevTextureType {};
    record->texture = texture;
    record->lastFrame = -1;
    std::snprintf(record->name, sizeof(record->name), "Tex %dx%d", width, texture->height);
    texture->texels = (u8*)record;
    if (texture->shadeTable)
        texture->sizeCode++;
    return 1;
}

void ResetVRAMTextureCache() { }
