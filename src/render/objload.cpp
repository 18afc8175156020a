/*
 * Loads the game's texture and object libraries and prepares what drawing needs from them: shade
 * tables, team texture variants, wrap masks, transparency flags and the troop frame table.
 * LoadObjects runs the steps in a fixed order. Textures come first, because the object reader
 * calls back into LoadObjectAnimTexture to resolve polygon names and sizes; the passes over
 * polygons come after the objects exist. The tables mostly hold pointers into the texture library,
 * so FreeObjects clears them together with it.
 */
#include "render/objload.h"

#include "platform/utils.h"
#include "session/globals.h"
#include "platform/debug.h"
#include "platform/mem.h"
#include "render/objlib.h"
#include "render/qmt3d.h"
#include "render/renddevs.h"
#include "render/texlib.h"
#include "render/textures.h"
#include "render/troops.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>

TextureLibType* textureLib;
u8* objectLibBlock;
u8 savedPalettes[OBJECT_PALETTES][768];
u8 paletteUsed[OBJECT_PALETTES];
u16* textureCLUTs[OBJECT_PALETTES];
TextureType* buildCursorTextures[BUILD_CURSORS];
TextureType* teamTextures[TEAM_TEXTURE_ROWS][TEAM_COLOURS];
TextureType teamtroops[TROOP_KINDS][TEAM_COLOURS][TROOP_FRAMES];

#define TEAM_ROW(base)                                                                                                 \
    {                                                                                                                  \
        base "_c", base "_r", base "_y", base "_m"                                                                     \
    }
// The row index is the team-texture number a polygon stores in place of a texture pointer, so the
// order matters. Row 0 is number 0, the same as a null texture. The devast1, devast3 and devast4
// rows appear twice; the name search stops at the first, so "devast1_r" gives 10, not 33.
const char* const teamTextureNames[TEAM_TEXTURE_ROWS][TEAM_COLOURS] = {
    {"NULL", "NULL", "NULL", "NULL"},
    {"teambird", "teamspdr", "teamcat", "teamcobr"},
    {"teambrd2", "teamspd2", "teamcat2", "teamcob2"},
    {"teambrd3", "teamspd3", "teamcat3", "teamcob3"},
    TEAM_ROW("attack1"),
    TEAM_ROW("attack2"),
    TEAM_ROW("attack5"),
    TEAM_ROW("attack8"),
    TEAM_ROW("attack9"),
    TEAM_ROW("biopr3"),
    TEAM_ROW("devast1"),
    TEAM_ROW("devast3"),
    TEAM_ROW("devast4"),
    TEAM_ROW("dock1"),
    TEAM_ROW("dock4"),
    TEAM_ROW("laser2"),
    TEAM_ROW("laser3"),
    TEAM_ROW("laser5"),
    TEAM_ROW("plastur6"),
    TEAM_ROW("plastur8"),
    TEAM_ROW("plastur5"),
    TEAM_ROW("repair1"),
    TEAM_ROW("trany3"),
    TEAM_ROW("trap11"),
    TEAM_ROW("trap12"),
    TEAM_ROW("trap1"),
    TEAM_ROW("trap4"),
    TEAM_ROW("trap7"),
    TEAM_ROW("trap9"),
    TEAM_ROW("water2"),
    TEAM_ROW("water5"),
    TEAM_ROW("water6"),
    TEAM_ROW("water7"),
    TEAM_ROW("devast1"),
    TEAM_ROW("devast3"),
    TEAM_ROW("devast4"),
    TEAM_ROW("land01"),
    TEAM_ROW("land05"),
    TEAM_ROW("land06"),
    TEAM_ROW("rep07"),
    TEAM_ROW("robm01"),
    TEAM_ROW("qcc04"),
    TEAM_ROW("silo07"),
    TEAM_ROW("silo05"),
};
#undef TEAM_ROW

const char* const troopAnimNames[TROOP_KINDS] = {
    "infant.flc", "bazook.flc", "grenad.flc", "flamtp.flc", "sapper.flc", "engeer.flc", "spefcs.flc", "hacker.flc",
    "libadr.flc", "batdrd.flc", "hebadr.flc", "fladrd.flc", "demdrn.flc", "cstbot.flc", "elimin.flc", "agent.flc"};

// Four bitmaps for troop kinds 0 to 7, then four for kinds 8 to 15; LoadSoftwareTroops relies on
// this order.
static const char* const teamBitmapNames[2 * TEAM_COLOURS] = {
    "human_b.bmp", "human_r.bmp", "human_y.bmp", "human_g.bmp", "qorn_c.bmp", "qorn_r.bmp", "qorn_y.bmp", "qorn_m.bmp"};
static const char* const buildCursorNames[BUILD_CURSORS] = {"buildw.flc", "buildr.flc", "buildy.flc"};

// WHOLE_TILE is one repeat each way: the low four bits of a polygon's tile count repeats along u,
// the high four along v.
enum : u8 { WHOLE_TILE = 0x11, BUILD_CURSOR_WRAP = 0x1F };

// A frame count of 0 means a single still texture, which is still one record to process.
static i32 FramesOf(const TextureType* texture)
{
    return texture->frames ? texture->frames : 1;
}

static int IsPaletted()
{
    return textureLib->bitDepth != 16;
}

// Gives every frame of each texture the shade table of its palette; a
// texture on a palette past the last table is refused (no longer found).
static void AssignShadeTables()
{
    i32 highest = -1;
    for (i32 i = 0; i < textureLib->textureCount; i++) {
        TextureLibEntryType& entry = textureLib->entries[i];
        // The index comes from the palette's distance into the library's palette array; an entry
        // without a palette shares palette 0.
        i32 p = entry.palette ? (i32)((entry.palette - textureLib->palettes) / TEXLIB_PALETTE_SIZE) : 0;
        if (p >= OBJECT_PALETTES) {
            DebugPrintf("LoadObjects: texture '%s' uses palette %d, past the last of %d; not loaded\n", entry.name, p,
                        (i32)OBJECT_PALETTES);
            entry.name[0] = 0;
            continue;
        }
        // Set up once, on the first texture that uses the palette; later ones share the table.
        if (!paletteUsed[p]) {
            paletteUsed[p] = 1;
            std::memcpy(savedPalettes[p], entry.palette ? entry.palette : textureLib->palettes, 768);
            textureCLUTs[p] = createShadeTable(savedPalettes[p]);
        }
        highest = std::max(highest, p);
        // An animation's frames are consecutive records, and each carries its own shade table
        // pointer.
        for (i32 k = 0; k < FramesOf(entry.first); k++)
            entry.first[k].shadeTable = textureCLUTs[p];
    }
    DebugPrintf("Highest palette index used = %d\n", highest);
}

static void FindBuildCursors()
{
    for (int i = 0; i < BUILD_CURSORS; i++) {
        buildCursorTextures[i] = FindLibTexture(textureLib, buildCursorNames[i]);
        if (!buildCursorTextures[i])
            continue;
        for (i32 k = 0; k < std::min<i32>(BUILD_CURSOR_FRAMES, FramesOf(buildCursorTextures[i])); k++)
            buildCursorTextures[i][k].wrapMask = BUILD_CURSOR_WRAP;
    }
}

static void FindTeamTextures()
{
    for (int row = 0; row < TEAM_TEXTURE_ROWS; row++)
        for (int column = 0; column < TEAM_COLOURS; column++) {
            char name[32];
            std::snprintf(name, sizeof(name), "%s.bmp", teamTextureNames[row][column]);
            teamTextures[row][column] = FindLibTexture(textureLib, name);
            // Row 0 holds only the "NULL" placeholder, so a miss there is expected and not
            // reported.
            if (!teamTextures[row][column] && row > 0)
                DebugPrintf("** ERROR: Could not find team texture '%s'\n", teamTextureNames[row][column]);
        }
}

static i32 TexelWidth(const TextureType* texture)
{
    // Without a shade table the size code is one doubling above the width in texels. Size code 7
    // means 128 texels with a shade table and 64 without.
    return 1 << (texture->shadeTable || texture->sizeCode == 0 ? texture->sizeCode : texture->sizeCode - 1);
}

static void SetWrapMask(TextureType* texture, u8 mask)
{
    if (!texture)
        return;
    for (i32 k = 0; k < FramesOf(texture); k++)
        texture[k].wrapMask = mask;
}

// Calls the visitor with each texture record a polygon refers to: its own,
// or the four variants of its team texture.
template <typename Visitor>
static void ForEachPolygonTexture(const QmtPolyType* poly, Visitor visit)
{
    if (!IsTeamTexture(poly->texture)) {
        visit(poly->texture);
        return;
    }
    uintptr_t number = (uintptr_t)poly->texture;
    // A number past the table has no variants, so nothing is visited. Variants that were not found
    // are passed as null, so visitors must check.
    if (number >= TEAM_TEXTURE_ROWS)
        return;
    for (TextureType* variant : teamTextures[number])
        visit(variant);
}

template <typename Visitor>
static void ForEachTexturedPolygon(Visitor visit)
{
    // The list is circular and its head is not drawn from: the walk starts after the head and ends
    // on returning to it.
    QmtObjectType* head = qmtGetObjectList();
    for (QmtObjectType* object = head ? head->next : nullptr; object && object != head; object = object->next)
        for (i32 i = 0; i < object->polygonCount; i++)
            if (object->polygons[i].texture)
                visit(&object->polygons[i]);
}

static void TileTexture(QmtPolyType* poly)
{
    // The mask keeps the low bits of a coordinate: size code 6 gives 63. It is set on every frame
    // of every team variant, as any of them may be shown on this polygon.
    ForEachPolygonTexture(poly, [](TextureType* texture) {
        if (texture)
            SetWrapMask(texture, (u8)((1 << texture->sizeCode) - 1));
    });
    // Scales the stored coordinates in place, so this must run once per loaded polygon. A tile of
    // 0x21 keeps u and doubles v: a corner at v 63 moves to 126.
    for (i32 i = 0; i < poly->vertexCount; i++) {
        poly->vertices[i].u = (u16)(poly->vertices[i].u * (poly->tile & 15));
        poly->vertices[i].v = (u16)(poly->vertices[i].v * (poly->tile >> 4));
    }
}

static void SetWrapMasks()
{
    // All masks are cleared in a pass of their own before any is set. In a single pass, a later
    // untiled polygon sharing a texture would clear the mask a tiled one needs.
    ForEachTexturedPolygon(
        [](QmtPolyType* poly) { ForEachPolygonTexture(poly, [](TextureType* texture) { SetWrapMask(texture, 0); }); });
    ForEachTexturedPolygon([](QmtPolyType* poly) {
        if (poly->tile != WHOLE_TILE)
            TileTexture(poly);
    });
}

static const TextureType* KeyScanTexture(const QmtPolyType* poly)
{
    if (!IsTeamTexture(poly->texture))
        return poly->texture;
    uintptr_t number = (uintptr_t)poly->texture;
    // The first team colour stands for all four, and may be null when it was not found.
    return number < TEAM_TEXTURE_ROWS ? teamTextures[number][0] : nullptr;
}

static void MarkColourKeyedPolygons()
{
    ForEachTexturedPolygon([](QmtPolyType* poly) {
        const TextureType* texture = KeyScanTexture(poly);
        if (!texture || !texture->texels)
            return;
        // Covers the first frame only. A single zero texel anywhere in it flags the whole polygon,
        // even if the polygon shows another part of the texture.
        size_t count = (size_t)TexelWidth(texture) * texture->height;
        if (std::find(texture->texels, texture->texels + count, 0) != texture->texels + count)
            poly->flags |= QMTPOLY_TRANSPARENT;
    });
}

static void ClearTroopTable()
{
    // The three-dimensional table is filled as one flat run of records.
    std::fill(&teamtroops[0][0][0], &teamtroops[0][0][0] + TROOP_KINDS * TEAM_COLOURS * TROOP_FRAMES, TextureType{});
}

// Copies up to the table's frames of a troop source; the frames it lacks stay empty.
static void CopyTroopFrames(const TextureType* source, TextureType* frames)
{
    i32 count = std::min<i32>(TROOP_FRAMES, FramesOf(source));
    std::copy(source, source + count, frames);
}

static void LoadSoftwareTroops()
{
    for (int kind = 0; kind < TROOP_KINDS; kind++)
        for (int team = 0; team < TEAM_COLOURS; team++) {
            TextureType* source = FindLibTexture(textureLib, troopAnimNames[kind]);
            // Kind 9 with team 2 gives 1 * 4 + 2 = 6, "qorn_y.bmp". Only this bitmap's shade table
            // is used.
            TextureType* palette = FindLibTexture(textureLib, teamBitmapNames[(kind / 8) * TEAM_COLOURS + team]);
            if (!source || !palette)
                continue;
            // The records are copied, not the texels: all teams share the same images and differ
            // only in shade table. The copies are therefore valid only as long as the library.
            CopyTroopFrames(source, teamtroops[kind][team]);
            for (TextureType& frame : teamtroops[kind][team])
                if (frame.texels)
                    frame.shadeTable = palette->shadeTable;
        }
}

static void LoadHardwareTroops()
{
    // Converted before any record is copied, so the table receives the records as the conversion
    // left them.
    ConvertTextureLib(textureLib);
    DebugPrintf("Converting troop textures...\n");
    for (int kind = 0; kind < TROOP_KINDS; kind++)
        for (int team = 0; team < TEAM_COLOURS; team++) {
            char name[32];
            // Drops the four characters of ".flc" and adds the team counted from 1: "infant.flc"
            // for team 0 becomes "infant_1.flc".
            std::snprintf(name, sizeof(name), "%.*s_%d.flc", (int)(std::strlen(troopAnimNames[kind]) - 4),
                          troopAnimNames[kind], team + 1);
            TextureType* source = FindLibTexture(textureLib, name);
            if (!source) {
                DebugPrintf("ERROR: Could not find troop source '%s'\n", name);
                continue;
            }
            CopyTroopFrames(source, teamtroops[kind][team]);
            for (int frame = 0; frame < TROOP_FRAMES; frame++)
                if (!teamtroops[kind][team][frame].texels)
                    DebugPrintf("Warning, teamtroops[%d][%d][%d] data is NULL\n", kind, team, frame);
        }
}

int LoadObjects()
{
    qmtDeleteAllObjects();
    qmtFreeLoadedTextures();
    DebugPrintf("Loading texture library\n");
    textureLib = qmtLoadTextureLib(hardware3D ? "data\\objects_16.tex" : "data\\objects.tex");
    if (!textureLib) {
        DebugPrintf("LoadObjects: qmtLoadTextureLib failure\n");
        return 0;
    }
    // Runs before the lookups by name, so that textures it refuses are not found by them, and
    // before anything asks for a texel width, which depends on the shade table.
    if (IsPaletted())
        AssignShadeTables();
    FindBuildCursors();
    // Must come before the objects: the resolver takes a team texture's size from this table.
    FindTeamTextures();
    DebugPrintf("Loading objects\n");
    objectLibBlock = LoadJPL("data\\objects.jpl", LoadObjectAnimTexture);
    if (!objectLibBlock) {
        DebugPrintf("LoadObjects: qmtLoadOBL failure\n");
        return 0;
    }
    // Needs the loaded polygons, and comes before the troop records are copied.
    SetWrapMasks();
    // Only paletted textures are scanned for texel 0; in a 16-bit library no polygon is flagged
    // here.
    if (IsPaletted())
        MarkColourKeyedPolygons();
    ClearTroopTable();
    if (renderDevice == RENDER_DEVICE_SOFTWARE)
        LoadSoftwareTroops();
    else
        LoadHardwareTroops();
    return 1;
}

void FreeObjects()
{
    // The objects' geometry lies in objectLibBlock, so they are deleted before it is freed.
    qmtDeleteAllObjects();
    FreeMem(objectLibBlock);
    objectLibBlock = nullptr;
    if (textureLib)
        DeleteTextureLib(textureLib);
    textureLib = nullptr;
    ForgetTroopAnimations();
    std::fill(&teamTextures[0][0], &teamTextures[0][0] + TEAM_TEXTURE_ROWS * TEAM_COLOURS, nullptr);
    ClearTroopTable();
    std::fill(buildCursorTextures, buildCursorTextures + BUILD_CURSORS, nullptr);
    std::fill(textureCLUTs, textureCLUTs + OBJECT_PALETTES, nullptr);
    // Cleared along with the tables: a palette still marked as used would be skipped by the next
    // AssignShadeTables, which would then hand out the null table.
    std::fill(paletteUsed, paletteUsed + OBJECT_PALETTES, 0);
}

static const char* BaseName(const char* name)
{
    const char* slash = std::strrchr(name, '\\');
    return slash ? slash + 1 : name;
}

static void GiveSize(const TextureType* texture, i32* width, i32* height)
{
    *width = TexelWidth(texture);
    *height = texture->height;
}

TextureType* LoadObjectAnimTexture(const char* name, i32* width, i32* height)
{
    name = BaseName(name);
    // Team names are tried before the library, and any of a row's four names gives the same row:
    // "dock1_r" and "dock1_y" both give 13.
    for (uintptr_t row = 0; row < TEAM_TEXTURE_ROWS; row++)
        for (const char* teamName : teamTextureNames[row])
            if (strcasecmp(name, teamName) == 0) {
                // When the first colour was not found, width and height keep the caller's values.
                if (teamTextures[row][0])
                    GiveSize(teamTextures[row][0], width, height);
                // The row number itself is returned as the pointer and must not be dereferenced;
                // IsTeamTexture tells the two apart. The name "NULL" gives row 0, a null pointer,
                // so its polygon has no texture.
                return (TextureType*)row;
            }
    if (!textureLib)
        return nullptr;
    char file[64];
    TextureType* texture = nullptr;
    // These two names go straight to the ".flc" animation, even if a ".bmp" of the same name
    // exists. Other names try the still image first.
    if (strcasecmp(name, "rotor") != 0 && strcasecmp(name, "lndcrftb") != 0) {
        std::snprintf(file, sizeof(file), "%s.bmp", name);
        texture = FindLibTexture(textureLib, file);
    }
    if (!texture) {
        std::snprintf(file, sizeof(file), "%s.flc", name);
        texture = FindLibTexture(textureLib, file);
    }
    if (texture)
        GiveSize(texture, width, height);
    return texture;
}

void AdjustObjectPalettes(i32 valueScale, u8 red, u8 green, u8 blue)
{
    // Works on the shade tables already handed out, so the textures' pointers stay as they are.
    // With a 16-bit library no palette is marked as used by the load and nothing is adjusted.
    for (int p = 0; p < OBJECT_PALETTES; p++)
        if (paletteUsed[p] && textureCLUTs[p])
            AdjustPaletteHSV(savedPalettes[p], 16, 16, valueScale, textureCLUTs[p], red, green, blue);
}
