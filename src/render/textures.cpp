/*
 * Reads pictures and FLIC animations into one fixed table of records, with a parallel table of
 * short keys for finding them again. Both loaders go the same way: ReusedTexture makes the key and
 * may answer from the table, the file is read into its own block, the size is checked, and only
 * then are records appended. A nonzero frame count marks the record that owns a block, and
 * qmtFreeLoadedTextures relies on it. The folders must be set before the first load.
 */
#include "render/textures.h"

#include "platform/debug.h"
#include "platform/mem.h"
#include "platform/qmt/qmtflic.h"
#include "platform/qmt/qmtpicture.h"
#include "platform/vbk/vbkdisplay.h"

#include <cstdio>
#include <cstring>

// Both values go into a u8 of the record, so 255 is the most either can be.
enum : i32 { FRAME_COUNT_LIMIT = 255, TEXTURE_HEIGHT_LIMIT = 255 };

TextureType loadedTextures[LOADED_TEXTURE_LIMIT];
char loadedTextureNames[LOADED_TEXTURE_LIMIT][TEXTURE_KEY_SIZE];
i32 loadedTextureCount;
char textureDir8[TEXTURE_DIR_SIZE], textureDir[TEXTURE_DIR_SIZE];

void qmtSetTextureDirs(const char* folder8, const char* folder)
{
    CopyString(textureDir8, folder8, sizeof(textureDir8));
    CopyString(textureDir, folder, sizeof(textureDir));
}

// The name after its last backslash, up to its last full stop, cut to 8 characters.
static void TextureKey(const char* name, char* key)
{
    // The name units\longtexture.bmp gives the key longtext, so names alike in their first 8
    // characters share a key.
    const char* slash = std::strrchr(name, '\\');
    const char* start = slash ? slash + 1 : name;
    const char* dot = std::strrchr(start, '.');
    size_t length = dot ? (size_t)(dot - start) : std::strlen(start);
    length = length < TEXTURE_KEY_SIZE - 1 ? length : TEXTURE_KEY_SIZE - 1;
    std::memcpy(key, start, length);
    key[length] = 0;
}

TextureType* FindLoadedTexture(const char* key)
{
    // All frames of an animation carry its key, so scanning from the front lands on the first
    // frame, the one with the count. The comparison is case-sensitive.
    for (i32 i = 0; i < loadedTextureCount; i++)
        if (std::strcmp(loadedTextureNames[i], key) == 0)
            return &loadedTextures[i];
    return nullptr;
}

// log2 of the row length in bytes; 0 for an unsupported width.
static u8 SizeCodeOf(i32 width, bool wideTexels)
{
    // Width 64 gives 6 with one-byte texels and 7 with two-byte ones. Widths 1 and 256 give 0, as
    // only 2 to 128 are tried.
    for (u8 code = 1; code <= 7; code++)
        if (width == 1 << code)
            return (u8)(code + (wideTexels ? 1 : 0));
    return 0;
}

int CheckTextureHeight(const TextureType* texture, const char* name)
{
    for (i32 height = 1; height <= 128; height *= 2)
        if (texture->height == height)
            return 1;
    DebugPrintf("WARNING: Texture '%s' has invalid height %d\n", name, texture->height);
    return 0;
}

// The texture already loaded under the name's key when reuse asks for it;
// otherwise null, with full set after the caller's line when the table has
// no room.
static TextureType* ReusedTexture(const char* name, char* key, i32 reuse, const char* caller, int* full)
{
    TextureKey(name, key);
    // A match wins over a full table. The flag is written only when there is no room, so the
    // caller must clear it first.
    TextureType* found = reuse ? FindLoadedTexture(key) : nullptr;
    if (!found && loadedTextureCount == LOADED_TEXTURE_LIMIT) {
        DebugPrintf("%s: Too many textures! '%s'\n", caller, name);
        *full = 1;
    }
    return found;
}

TextureType* qmtLoadObjectTexture(const char* name, u8* palette, i32 reuse, i32 verbose)
{
    char key[TEXTURE_KEY_SIZE];
    int full = 0;
    TextureType* found = ReusedTexture(name, key, reuse, "qmtLoadObjectTexture", &full);
    if (found || full)
        return found;
    char path[2 * TEXTURE_DIR_SIZE];
    if (screenBpp == 8)
        std::snprintf(path, sizeof(path), "%s\\%s.bit", textureDir8, name);
    else
        std::snprintf(path, sizeof(path), "%s\\%s.bmp", textureDir, name);
    void* texels = nullptr;
    i32 width = 0, height = 0;
    int depth = qmtLoadBMPBuffer(path, &texels, &width, &height, palette, 1, 0, verbose);
    if (!depth || !texels) {
        if (verbose)
            DebugPrintf("qmtLoadObjectTexture: LoadBMPBuffer failed ('%s')\n", path);
        return nullptr;
    }
    u8 sizeCode = SizeCodeOf(width, depth == 16);
    if (sizeCode == 0 || height > TEXTURE_HEIGHT_LIMIT) {
        if (sizeCode == 0)
            DebugPrintf("qmtLoadObjectTexture: Texture has unsupported width ('%s')\n", path);
        else
            DebugPrintf("qmtLoadObjectTexture: Texture is too tall ('%s')\n", path);
        FreeMem(texels);
        return nullptr;
    }
    // The table takes over the texels here. The count of 1 makes this record their owner; width -
    // 1 fits a byte because no accepted width exceeds 128.
    TextureType* record = &loadedTextures[loadedTextureCount];
    *record = TextureType{1, sizeCode, (u8)height, (u8)(width - 1), (u8*)texels, nullptr};
    std::memcpy(loadedTextureNames[loadedTextureCount], key, sizeof(key));
    loadedTextureCount++;
    // This only warns: a picture 100 high is still kept.
    CheckTextureHeight(record, name);
    return record;
}

TextureType* LoadAnimTexture(const char* name, i32 verbose, i32 reuse)
{
    char key[TEXTURE_KEY_SIZE];
    int full = 0;
    TextureType* found = ReusedTexture(name, key, reuse, "qmtLoadObjectAnimTexture", &full);
    if (found || full)
        return found;
    bool wideTexels = screenBpp == 16;
    char path[2 * TEXTURE_DIR_SIZE];
    std::snprintf(path, sizeof(path), "%s\\%s.flc", screenBpp == 8 ? textureDir8 : textureDir, name);
    i32 width, height, frames;
    u8* block = qmtLoadFlicBuffer(path, &width, &height, &frames, verbose);
    if (!block) {
        if (verbose)
            DebugPrintf("LoadAnimTexture: Failed to load flic '%s'\n", path);
        return nullptr;
    }
    u8 sizeCode = SizeCodeOf(width, wideTexels);
    if (sizeCode == 0) {
        DebugPrintf("qmtLoadObjectAnimTexture: Texture has unsupported width ('%s')\n", path);
        FreeMem(block);
        return nullptr;
    }
    if (height > TEXTURE_HEIGHT_LIMIT) {
        DebugPrintf("qmtLoadObjectAnimTexture: Texture is too tall ('%s')\n", path);
        FreeMem(block);
        return nullptr;
    }
    // Every frame must find a record, and the first must hold their count.
    if (frames > FRAME_COUNT_LIMIT || frames > LOADED_TEXTURE_LIMIT - loadedTextureCount) {
        DebugPrintf("qmtLoadObjectAnimTexture: Too many textures! '%s'\n", name);
        FreeMem(block);
        return nullptr;
    }
    TextureType* first = &loadedTextures[loadedTextureCount];
    // The frames lie end to end in one block: at 64 x 64 with two-byte texels each takes 8192
    // bytes, and the third starts at 16384.
    size_t frameBytes = (size_t)width * height * (wideTexels ? 2 : 1);
    for (i32 k = 0; k < frames; k++) {
        TextureType* record = &loadedTextures[loadedTextureCount];
        *record = TextureType{(u8)(k == 0 ? frames : 0),      sizeCode, (u8)height, (u8)(width - 1),
                              block + (size_t)k * frameBytes, nullptr};
        std::memcpy(loadedTextureNames[loadedTextureCount], key, sizeof(key));
        loadedTextureCount++;
    }
    CheckTextureHeight(first, name);
    return first;
}

void qmtFreeLoadedTextures()
{
    // Later frames of an animation have a count of 0 and point into the first one's block, so they
    // must be passed over.
    for (i32 i = 0; i < loadedTextureCount; i++)
        if (loadedTextures[i].frames)
            FreeMem(loadedTextures[i].texels);
    loadedTextureCount = 0;
}
