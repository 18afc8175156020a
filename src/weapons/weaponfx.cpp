/*
 * Fills weaponFX and animFXAnims, the tables of models, bitmaps and animations that weapons and
 * effects are drawn with. A file name's place in its list is its index in the table, and its
 * extension decides how it is loaded. Effect bitmaps and the entries of animFXAnims are looked for
 * in textureLib first and loaded from files only when missing there, so SetEffectTextureDirs
 * belongs before the loading. With a 3D device, textures loaded from files are converted and their
 * texel memory is released. A missing item is logged and leaves a null pointer, and loading goes
 * on.
 */
#include "weapons/weaponfx.h"

#include "platform/vbk/vbkdisplay.h"
#include "render/devtex.h"
#include "render/raster/pelvane.h"
#include "render/objload.h"
#include "render/qmt3d.h"
#include "render/renddevs.h"
#include "render/texlib.h"
#include "render/textures.h"
#include "platform/debug.h"
#include "platform/mem.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

enum : i32 { ANIM_FX_SIZE = 128, SHELL_BITMAP_SIZE = 24, NAME_SIZE = 32 };

WeaponFXType weaponFX[WEAPON_FX_COUNT];
AnimFXAnimType animFXAnims[ANIM_FX_EFFECTS];

// Entry 0 must stay the bitmap, because LoadWeaponEffect gives a size to that index alone.
const char* const weaponFXNames[WEAPON_FX_COUNT] = {
    "shell.bmp",    "rocket.obe",  "shell.obe",    "bigshell.obe", "bomb.obe",     "sam.obe",
    "mflash.obe",   "cruise.obe",  "mflash2.obe",  "gmissile.obe", "debris1.obe",  "grenade.obe",
    "lasbolt.obe",  "torpedo.obe", "lt_bolt.obe",  "lasboltg.obe", "slaymiss.obe", "slaytip.obe",
    "lasbolty.obe", "depth.obe",   "lasboltr.obe", "newshell.obe",
};

// The order is fixed by the FX_ numbers that index the table and by the frame timing in
// LoadAnimFXAnims, which picks entries by position.
const char* const animFXNames[ANIM_FX_EFFECTS] = {
    "shellhit.flc", "spanner.flc", "smktrail.flc", "lashit.flc",   "mghit.flc",   "explode2.flc",
    "whitsmok.flc", "demopak.flc", "bubble.flc",   "lasbeam.flc",  "dpth004.flc", "bluebeam.flc",
    "flam002.flc",  "flam004.flc", "ebeam1.flc",   "smallx.flc",   "tinyx.flc",   "devbeam1.bmp",
    "plasma.flc",   "tinyxg.flc",  "tinyxb.flc",   "laserblu.flc",
};

void SetEffectTextureDirs()
{
    char folder8[NAME_SIZE], folder[NAME_SIZE];
    std::snprintf(folder8, sizeof(folder8), "%s\\fx", "textr8");
    std::snprintf(folder, sizeof(folder), "%s\\fx", "textures");
    qmtSetTextureDirs(folder8, folder);
}

// The name without its extension, and the extension.
static const char* SplitName(const char* name, char* base)
{
    // The last dot counts. The result points into name, dot included, and is an empty string when
    // there is no dot.
    const char* dot = std::strrchr(name, '.');
    size_t length = dot ? (size_t)(dot - name) : std::strlen(name);
    // Cuts a long name to 31 characters so that the closing zero still fits in base.
    length = length < NAME_SIZE - 1 ? length : NAME_SIZE - 1;
    std::memcpy(base, name, length);
    base[length] = 0;
    return dot ? dot : "";
}

// A texel loaded in the display's layout as the 1:5:5:5 texels of the
// texture libraries: the key colour clear, every other colour opaque.
static u16 ToLibraryTexel(u16 texel)
{
    // The key colour has to be tested before the opaque bit is set, or it would be drawn as solid
    // magenta.
    if (texel == (rgb555 ? 0x7C1F : 0xF81F))
        return 0x7C1F;
    if (rgb555)
        return (u16)(texel | 0x8000);
    // Green loses its lowest bit going from 5:6:5 to 5:5:5: full green, 0x07E0, becomes 0x83E0.
    return (u16)(0x8000 | (texel >> 11) << 10 | ((texel >> 6) & 31) << 5 | (texel & 31));
}

static void ToLibraryTexels(TextureType* texture)
{
    // The width is a power of two kept as its exponent plus one: a sizeCode of 8 means 128 texels.
    i32 count = (1 << (texture->sizeCode - 1)) * texture->height;
    u16* texels = (u16*)texture->texels;
    for (i32 i = 0; i < count; i++)
        texels[i] = ToLibraryTexel(texels[i]);
}

// Converts the records loaded from first on for the 3D device; the frames
// of one animation share the texel block of their first.
static void ConvertNewTextures(i32 first)
{
    if (renderDevice == RENDER_DEVICE_SOFTWARE)
        return;
    for (i32 i = first; i < loadedTextureCount;) {
        // A still picture has 0 frames but fills one record; without the 1, the inner loop would
        // never advance i and this loop would not end.
        i32 frames = loadedTextures[i].frames ? loadedTextures[i].frames : 1;
        u8* block = loadedTextures[i].texels;
        // Advances i for both loops, and stops at the last record even if the frame count claims
        // more.
        for (i32 k = 0; k < frames && i < loadedTextureCount; k++, i++) {
            ToLibraryTexels(&loadedTextures[i]);
            ConvertTextureToD3D(&loadedTextures[i], nullptr);
        }
        // Freed once, after the whole animation: later frames read their texels from this block
        // while they are converted.
        FreeMem(block);
    }
}

// A bitmap from the object texture library, else loaded by its name.
static TextureType* LoadEffectBitmap(const char* name, const char* base)
{
    TextureType* texture = textureLib ? FindLibTexture(textureLib, name) : nullptr;
    if (texture)
        return texture;
    // Noted before loading so that only new records are converted; the texel blocks of those
    // converted earlier are already freed.
    i32 first = loadedTextureCount;
    texture = qmtLoadObjectTexture(base, nullptr, 1, 0);
    ConvertNewTextures(first);
    return texture;
}

static TextureType* LoadEffectAnimation(const char* base)
{
    i32 first = loadedTextureCount;
    TextureType* texture = LoadAnimTexture(base, 0, 1);
    ConvertNewTextures(first);
    return texture;
}

static void LoadWeaponEffect(i32 index)
{
    const char* name = weaponFXNames[index];
    char base[NAME_SIZE];
    const char* extension = SplitName(name, base);
    WeaponFXType& entry = weaponFX[index];
    // Cleared first, so a failed load leaves null pointers and not those of an earlier load.
    entry = WeaponFXType{};
    if (strcasecmp(extension, ".obe") == 0) {
        if (!(entry.object = qmtFindObject(base)))
            DebugPrintf("InitWeaponSystems: Could not find object '%s'\n", name);
        return;
    }
    if (strcasecmp(extension, ".bmp") == 0)
        entry.texture = LoadEffectBitmap(name, base);
    else if (strcasecmp(extension, ".flc") == 0)
        entry.texture = LoadEffectAnimation(base);
    else {
        DebugPrintf("InitWeaponSystems: Unknown file type '%s'\n", name);
        return;
    }
    if (!entry.texture)
        DebugPrintf("InitWeaponSystems: Could not load weaponfx '%s'\n", name);
    else if (index == 0)
        entry.width = entry.height = SHELL_BITMAP_SIZE;
}

void LoadWeaponFX()
{
    for (i32 i = 0; i < WEAPON_FX_COUNT; i++)
        LoadWeaponEffect(i);
}

// From the object texture library, else from the effects' texture folder.
static TextureType* FindAnimation(const char* name)
{
    TextureType* texture = textureLib ? FindLibTexture(textureLib, name) : nullptr;
    if (texture)
        return texture;
    char base[NAME_SIZE];
    const char* extension = SplitName(name, base);
    // Anything but .flc is taken for a bitmap here, with no error for an unknown extension; in
    // this list that is devbeam1.bmp alone.
    return strcasecmp(extension, ".flc") == 0 ? LoadEffectAnimation(base) : LoadEffectBitmap(name, base);
}

void LoadAnimFXAnims()
{
    for (i32 i = 0; i < ANIM_FX_EFFECTS; i++) {
        AnimFXAnimType& entry = animFXAnims[i];
        entry = AnimFXAnimType{};
        entry.width = entry.height = ANIM_FX_SIZE;
        // spanner, lashit and demopak hold each frame for two ticks, the rest for one.
        entry.frameTicks = i == 1 || i == 3 || i == 7 ? 2 : 1;
        entry.texture = FindAnimation(animFXNames[i]);
        if (!entry.texture) {
            DebugPrintf("InitAnimFX: Could not load animfx '%s'\n", animFXNames[i]);
            continue;
        }
        // Copied as it stands and possibly 0, so a user must test it before working out a last
        // frame, as MissileDraw_LASERTURRET does.
        entry.frameCount = entry.texture->frames;
    }
}
