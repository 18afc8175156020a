// Engine object loading: the object texture library with its palettes and
// shade tables, the game's models, the team textures, the build-cursor
// textures and the troop animations in the four team colours.
#pragma once

#include "render/raster/pelvane.h"

struct TextureLibType;

enum : int {
    OBJECT_PALETTES = 24,
    TEAM_TEXTURE_ROWS = 44,
    TEAM_COLOURS = 4,
    TROOP_KINDS = 16,
    TROOP_FRAMES = 29,
    BUILD_CURSORS = 3,
    BUILD_CURSOR_FRAMES = 4,
};

// Placement allowed, refused, and harbour sites.
enum : int { BUILD_CURSOR_ALLOWED, BUILD_CURSOR_REFUSED, BUILD_CURSOR_HARBOUR };

extern TextureLibType* textureLib;
extern u8* objectLibBlock;
extern u8 savedPalettes[OBJECT_PALETTES][768];
extern u8 paletteUsed[OBJECT_PALETTES];
extern u16* textureCLUTs[OBJECT_PALETTES];
extern TextureType* buildCursorTextures[BUILD_CURSORS];
// The base names of the team textures, a row per team-texture number and a
// column per team colour; row 0 is a placeholder.
extern const char* const teamTextureNames[TEAM_TEXTURE_ROWS][TEAM_COLOURS];
extern TextureType* teamTextures[TEAM_TEXTURE_ROWS][TEAM_COLOURS];
extern const char* const troopAnimNames[TROOP_KINDS];
// The frames of each troop kind in each team colour; a frame without
// texels is missing.
extern TextureType teamtroops[TROOP_KINDS][TEAM_COLOURS][TROOP_FRAMES];

// Loads everything above for the current device; 0 (logged) when the
// texture library or the object library cannot be loaded.
int LoadObjects();
// Deletes the objects, their library block and the texture library, and
// empties the tables above.
void FreeObjects();
// The texture reference of a polygon's texture name: a team-texture number,
// a record of the texture library, or null; width and height in texels.
TextureType* LoadObjectAnimTexture(const char* name, i32* width, i32* height);
// Rebuilds the shade table of every object texture palette in use with the
// value scale (sixteenths) and the fog colour.
void AdjustObjectPalettes(i32 valueScale, u8 red, u8 green, u8 blue);
