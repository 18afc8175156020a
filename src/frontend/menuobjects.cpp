// The menu's 3D icons: their texture library, with a private palette and
// shade table per palette, and their object library.
#include "frontend/menu.h"

#include "platform/debug.h"
#include "platform/mem.h"
#include "render/objlib.h"
#include "render/qmt3d.h"
#include "render/renddevs.h"
#include "render/texlib.h"

#include <cstdio>
#include <cstring>

TextureLibType* menuTextures;
u8* menuObjects;
u8 menuTexturesRefused;

// Marks the rows of menuPalettes and menuShadeTables in use; UnloadMenuObjects frees tables by
// this flag, so set it together with the table.
static u8 menuShadeMade[MENU_PALETTE_LIMIT];
static u8 menuPalettes[MENU_PALETTE_LIMIT][TEXLIB_PALETTE_SIZE];
static u16* menuShadeTables[MENU_PALETTE_LIMIT];

static const char* const menuObjectNames[] = {"qornp", "floppy", "humanico", "square", "computer"};

// Drops the folder part of the name and tries a .bmp entry, then a .flc one. On failure width and
// height stay unwritten. The width comes from a power of two: sizeCode 6 gives 64.
TextureType* FindMenuTexture(const char* name, i32* width, i32* height)
{
    if (!menuTextures || !name)
        return nullptr;
    const char* slash = std::strrchr(name, '\\');
    const char* base = slash ? slash + 1 : name;
    char file[64];
    // At most 40 characters of the name are used, so with the extension and the terminator it
    // needs 45 bytes of the 64.
    std::snprintf(file, sizeof(file), "%.40s.bmp", base);
    TextureType* texture = FindLibTexture(menuTextures, file);
    if (!texture) {
        std::snprintf(file, sizeof(file), "%.40s.flc", base);
        texture = FindLibTexture(menuTextures, file);
    }
    if (!texture)
        return nullptr;
    *width = 1 << texture->sizeCode;
    *height = texture->height;
    texture->wrapMask = 0;
    return texture;
}

// The palette block entry of every named texture, or -1 when the library
// has more palettes than the tables hold or a texture has none.
static i32 PaletteIndex(const TextureLibType* library, const TextureLibEntryType& entry)
{
    if (!entry.palette || !library->palettes)
        return -1;
    // A palette is known by its place in the library's block: an offset of two palette sizes gives
    // index 2, and one between two palettes is refused.
    std::ptrdiff_t offset = entry.palette - library->palettes;
    if (offset < 0 || offset % TEXLIB_PALETTE_SIZE)
        return -1;
    i32 index = (i32)(offset / TEXLIB_PALETTE_SIZE);
    return index < library->paletteCount && index < MENU_PALETTE_LIMIT ? index : -1;
}

// Must pass before ShadeTextures runs, which uses PaletteIndex as an array index without testing
// for -1.
static int LibraryFits(const TextureLibType* library)
{
    if (library->paletteCount > MENU_PALETTE_LIMIT) {
        DebugPrintf("LoadMenuTextures: '%s' has %d palettes, more than %d\n", library->name, library->paletteCount,
                    MENU_PALETTE_LIMIT);
        return 0;
    }
    for (i32 i = 0; i < library->textureCount; i++) {
        if (PaletteIndex(library, library->entries[i]) < 0) {
            DebugPrintf("LoadMenuTextures: Texture '%s' of '%s' has no palette\n", library->entries[i].name,
                        library->name);
            return 0;
        }
    }
    return 1;
}

static void ShadeTextures(TextureLibType* library)
{
    for (i32 i = 0; i < library->textureCount; i++) {
        const TextureLibEntryType& entry = library->entries[i];
        i32 p = PaletteIndex(library, entry);
        if (!menuShadeMade[p]) {
            menuShadeMade[p] = 1;
            // Textures with the same palette share one table, made from this private copy when the
            // first of them is met.
            std::memcpy(menuPalettes[p], entry.palette, TEXLIB_PALETTE_SIZE);
            menuShadeTables[p] = createShadeTable(menuPalettes[p]);
        }
        if (!entry.first)
            continue;
        for (i32 frame = 0; frame < entry.first->frames; frame++)
            entry.first[frame].shadeTable = menuShadeTables[p];
    }
}

// Undoes a partial load, so that a failed LoadMenuTextures leaves both library pointers null.
static int FailMenuTextures()
{
    UnloadMenuObjects();
    return 0;
}

int LoadMenuTextures()
{
    DebugPrintf("Loading menu texture library\n");
    menuTextures = qmtLoadTextureLib("qdata\\menu.tex");
    if (!menuTextures) {
        DebugPrintf("LoadMenuTextures(): qmtLoadTextureLib failure\n");
        return 0;
    }
    if (!LibraryFits(menuTextures)) {
        menuTexturesRefused = 1;
        return FailMenuTextures();
    }
    DebugPrintf("Loading menu objects\n");
    // The texture library has to be loaded by now, because FindMenuTexture, passed here as the
    // lookup, searches menuTextures.
    menuObjects = qmtLoadOBL("qdata\\menu.obl", FindMenuTexture);
    if (!menuObjects) {
        DebugPrintf("LoadMenuObjects: qmtLoadOBL failure\n");
        return FailMenuTextures();
    }
    ShadeTextures(menuTextures);
    // Conversion comes after shading, and the software renderer keeps the textures as loaded.
    if (renderDevice != RENDER_DEVICE_SOFTWARE)
        ConvertTextureLib(menuTextures);
    return 1;
}

// Copes with a half-finished load: palettes without a table are skipped, and the object part is
// left out when no object library was loaded.
void UnloadMenuObjects()
{
    for (i32 p = 0; p < MENU_PALETTE_LIMIT; p++) {
        if (!menuShadeMade[p])
            continue;
        freeShadeTable(menuShadeTables[p]);
        menuShadeTables[p] = nullptr;
        menuShadeMade[p] = 0;
    }
    DeleteTextureLib(menuTextures);
    menuTextures = nullptr;
    if (!menuObjects)
        return;
    // The named objects are deleted while their library's memory still exists; the block itself
    // goes last.
    for (const char* name : menuObjectNames)
        qmtDeleteObject(qmtFindObject(name));
    FreeMem(menuObjects);
    menuObjects = nullptr;
}
