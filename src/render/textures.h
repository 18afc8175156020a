// Single loaded textures: pictures and FLIC animations read from the
// texture folder, kept in one table of records under their keys.
#pragma once

#include "render/raster/pelvane.h"

enum : int { LOADED_TEXTURE_LIMIT = 1600, TEXTURE_KEY_SIZE = 9, TEXTURE_DIR_SIZE = 256 };

extern TextureType loadedTextures[LOADED_TEXTURE_LIMIT];
extern char loadedTextureNames[LOADED_TEXTURE_LIMIT][TEXTURE_KEY_SIZE];
extern i32 loadedTextureCount;
extern char textureDir8[TEXTURE_DIR_SIZE], textureDir[TEXTURE_DIR_SIZE];

// The folders of the texture files on 8-bit displays and on the others.
void qmtSetTextureDirs(const char* folder8, const char* folder);
// The first record whose key is exactly the one given, or null.
TextureType* FindLoadedTexture(const char* key);
// The picture "<texture folder>\<name>.bmp" (".bit" on an 8-bit display)
// as one record; 8-bit pictures keep their indices and hand their palette
// to the caller when one is given. Null when it cannot be loaded (logged
// when verbose), is too wide or too tall, or the table is full. With reuse,
// a texture already loaded under the name's key is returned.
TextureType* qmtLoadObjectTexture(const char* name, u8* palette, i32 reuse, i32 verbose);
// The animation "<texture folder>\<name>.flc" as one record per frame, the
// first holding the frame count; null when it cannot be loaded (logged
// when verbose) or the table has no room for all its frames. With reuse,
// an animation already loaded under the name's key is returned.
TextureType* LoadAnimTexture(const char* name, i32 verbose, i32 reuse);
// Frees the texels of every first frame and empties the table.
void qmtFreeLoadedTextures();
// 1 when the height is a power of two from 1 to 128; otherwise warns, 0.
int CheckTextureHeight(const TextureType* texture, const char* name);
