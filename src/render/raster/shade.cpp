// Shade tables and the 16-bit lighting lookup: a palette colour at one
// of 32 levels, 0 to 15 darkening and 16 to 31 blending towards the fog.
#include "platform/pixel16.h"
#include "platform/vbk/vbkdebug.h"
#include "render/raster/rasterlib.h"

#include <cstdlib>

// The fog colour for createShadeTable and the lighting lookup, so that paletted and 16-bit
// textures fade alike; buildShadeTable takes its own.
static const i32 FOG_RED = 195, FOG_GREEN = 197, FOG_BLUE = 200;

ShadeTableNodeType* shadeTableList;
u16* lightingLookup16;

i32 ShadeComponent(i32 component, i32 level, i32 fog)
{
    // The factor runs from 32/96 at level 0 to 92/96 at level 15, so 240 gives 80 and 230.
    if (level < SHADE_UNSHADED)
        return component * (4 * level + 32) / 96;
    i32 t = level - SHADE_UNSHADED;
    // No level returns the colour unchanged: level 16 gives 15/16 of it without fog, and level 31
    // gives 15/16 of the fog alone. With component 240 and fog 195, level 24 gives 97 + 105 = 202.
    return fog * t / 16 + component * (15 - t) / 16;
}

u16 PackColour(i32 red, i32 green, i32 blue)
{
    return PackPixel16(red, green, blue, RasterIs555());
}

static u16 ShadeColour(i32 red, i32 green, i32 blue, i32 level, i32 fogRed, i32 fogGreen, i32 fogBlue)
{
    return PackColour(ShadeComponent(red, level, fogRed), ShadeComponent(green, level, fogGreen),
                      ShadeComponent(blue, level, fogBlue));
}

void buildShadeTable(const u8* palette, u16* table, i32 fogRed, i32 fogGreen, i32 fogBlue)
{
    for (i32 level = 0; level < SHADE_LEVELS; level++)
        for (i32 i = 0; i < 256; i++)
            table[level * 256 + i] = ShadeColour(palette[3 * i], palette[3 * i + 1], palette[3 * i + 2], level, fogRed,
                                                 fogGreen, fogBlue);
}

u16* createShadeTable(const u8* palette)
{
    // The list owns the table, so it is released through freeShadeTable or FreeShadeTables and not
    // directly.
    u16* table = (u16*)std::malloc(SHADE_TABLE_ENTRIES * sizeof(u16));
    ShadeTableNodeType* node = (ShadeTableNodeType*)std::malloc(sizeof(ShadeTableNodeType));
    if (!table || !node) {
        vbkPrintf("raster.lib: Failed to allocate shade table\n");
        std::free(table);
        std::free(node);
        return nullptr;
    }
    node->table = table;
    node->next = shadeTableList;
    shadeTableList = node;
    buildShadeTable(palette, table, FOG_RED, FOG_GREEN, FOG_BLUE);
    return table;
}

// The node stays in the list with a null table, which FreeShadeTables can still free. A pointer
// that is not in the list is ignored.
void freeShadeTable(u16* table)
{
    if (!table)
        return;
    for (ShadeTableNodeType* node = shadeTableList; node; node = node->next)
        if (node->table == table) {
            std::free(table);
            node->table = nullptr;
            return;
        }
}

void FreeShadeTables()
{
    while (shadeTableList) {
        ShadeTableNodeType* next = shadeTableList->next;
        std::free(shadeTableList->table);
        std::free(shadeTableList);
        shadeTableList = next;
    }
}

// Every colour of the layout at every level; in 5:5:5 the entries with
// the top bit set stay 0.
int BuildLightingLookup()
{
    lightingLookup16 = (u16*)std::calloc((std::size_t)SHADE_LEVELS * LIGHTING_LEVEL_ENTRIES, sizeof(u16));
    if (!lightingLookup16)
        return 0;
    // Steps match the layout's precision, 5 bits of green or 6, so each 16-bit colour is computed
    // once per level. White is shaded from 248, not 255, in red and blue.
    i32 greenStep = RasterIs555() ? 8 : 4;
    for (i32 level = 0; level < SHADE_LEVELS; level++) {
        u16* entries = lightingLookup16 + level * LIGHTING_LEVEL_ENTRIES;
        for (i32 red = 0; red < 256; red += 8)
            for (i32 green = 0; green < 256; green += greenStep)
                for (i32 blue = 0; blue < 256; blue += 8)
                    entries[PackColour(red, green, blue)] = ShadeColour(red, green, blue, level, FOG_RED, FOG_GREEN,
                                                                        FOG_BLUE);
    }
    return 1;
}
