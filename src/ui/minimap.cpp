/*
 * Builds the 64 x 64 map picture and draws it, turned and scaled about the camera, in the 128
 * pixel window of the sidebar. Set-up loads or generates the terrain picture, and UpdateMiniMap
 * copies that into a second picture, hides unexplored tiles and puts the unit dots on top.
 * DrawMiniMap then lays the second picture over the sidebar's backdrop as one textured square and
 * adds the cross, radar pulses, range rings and compass. Both stages do nothing useful before
 * SetupMiniMap has made the surfaces, and DrawMiniMap shows whatever the last UpdateMiniMap left.
 * The camera position, its heading and minimapScale feed the conversions between world and window
 * that the drawing shares.
 */
#include "ui/minimap.h"

#include "session/globals.h"
#include "session/gameframe.h"
#include "session/handover.h"
#include "session/mode.h"
#include "session/players.h"
#include "world/effectlist.h"
#include "platform/debug.h"
#include "platform/mem.h"
#include "platform/qmt/qmtfont.h"
#include "platform/random.h"
#include "platform/utils_surface.h"
#include "platform/vbk/vbkdisplay.h"
#include "platform/vbk/vbkerror.h"
#include "platform/vbk/vbksurface.h"
#include "render/engine.h"
#include "render/canvas2d.h"
#include "render/raster/pelvane.h"
#include "session/camera.h"
#include "ui/sidebar.h"
#include "unitinfo/unitinfo.h"
#include "world/fog.h"
#include "world/level.h"
#include "world/units.h"

#include <cmath>
#include <cstdio>
#include <cstring>

// Sidebar coordinates, whose x counts from the right edge of the play area. The centre is the
// corner plus half of the 128 pixel window: 13 + 64 = 77 and 37 + 64 = 101, so these must change
// together.
constexpr i32 WINDOW_LEFT = 13;
constexpr i32 WINDOW_TOP = 37;
constexpr i32 WINDOW_CENTRE_X = 77;
constexpr i32 WINDOW_CENTRE_Y = 101;
constexpr i32 RAMP_ENTRIES = 20;
constexpr i32 PULSE_ENTRIES = 9;
constexpr i32 UNSEEN_SHADE = 31;
// The noise window reads 128 x 128 = 16384 pixels from a random start, so the furthest read ends
// near 3000 + 16384 = 19384, inside the 19998 pixels of whiteNoise.
constexpr i32 NOISE_OFFSET_LIMIT = 3000;
constexpr i32 COMPASS_RADIUS = 54;
constexpr i32 UTYPE_LAST_SIDED = UTYPE_CRMISI;
constexpr i32 UTYPE_FIRST_SPECIAL = UTYPE_UNUSED;
constexpr i32 MOLE_BURROWED_FRAME = 30;
constexpr i32 MOLE_REACH = 64000;
constexpr i32 MISSILE_REACH = 51200;
constexpr i32 AIR_CATEGORY = 4;
constexpr i32 BUILDING_CATEGORY = 5;

HostSurfaceType* minimapSource;
HostSurfaceType* minimapSurface;
HostSurfaceType* minimapBackdrop;
u16* whiteNoise;

struct MiniMapColoursType {
    u16 greenRamp[RAMP_ENTRIES], cyanRamp[RAMP_ENTRIES], greyRamp[RAMP_ENTRIES];
    u16 pulse[PULSE_ENTRIES];
    u8 pulseMade;
    // Brightness of the centre cross and the amount StepCrossLevel adds to it, whose sign turns
    // round at the ends.
    i16 crossLevel, crossStep;
};
static MiniMapColoursType colours = {{}, {}, {}, {}, 0, 0, 64};

// Radar reach in world units: ground, sea and troops, then aircraft.
static const i32 radarUnitRange[2] = {20000, 30000};
static const i32 radarStationRange[2] = {40000, 60000};

// Full red and blue without green, in 5-5-5 or 5-6-5 pixels. CopyExploredTerrain marks unexplored
// tiles with it, and the map square is queued with RASTER_KEYED.
static u16 Magenta()
{
    return rgb555 ? 0x7C1F : 0xF81F;
}

static u16 White()
{
    return rgb555 ? 0x7FFF : 0xFFFF;
}

// The turn of the window: the camera's heading in radians.
struct TurnType {
    double c, s;
};

// cameraYaw counts quarter degrees, so 360 is a quarter turn; the factor turns degrees into
// radians.
static TurnType CameraTurn()
{
    double a = (double)cameraYaw / 4.0 * 0.017453292;
    return {std::cos(a), std::sin(a)};
}

// A tile is 1024 world units wide. The width is widened before the product, so a large map can't
// overflow 32 bits; the result is 0 without a level, which callers that divide by it must handle.
static i64 MapWidth()
{
    return (i64)level.width * 1024;
}

static i64 MapHeight()
{
    return (i64)level.height * 1024;
}

// The length of the whole map's side in window pixels. Zero becomes 1 because OffsetToWorld
// divides by it.
static i32 Scale()
{
    return minimapScale ? minimapScale : 1;
}

// Turns are rounded rather than cut towards zero, and offsets are floored
// one way and raised the other, so that a point taken back and forth lands
// within a pixel of where it started.
static i64 FloorDiv(i64 a, i64 b)
{
    // C++ division cuts towards zero, so the quotient is lowered by one when there is a remainder
    // and the signs differ: -7 / 2 gives -3 and then -4.
    i64 q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Turns an offset from the camera by the heading and places it about the window's centre. At a yaw
// of 360 the cosine is 0 and the sine 1, so the offset (10, 0) lands at (77, 91), straight above
// the centre.
static void OffsetToWindow(const TurnType& turn, i64 u, i64 v, i32* sx, i32* sy)
{
    *sx = WINDOW_CENTRE_X + (i32)std::lround(u * turn.c + v * turn.s);
    *sy = WINDOW_CENTRE_Y + (i32)std::lround(v * turn.c - u * turn.s);
}

// Scales a world distance from the camera to window pixels before the turn. On a map of 128 tiles,
// 131072 units, at scale 128, a point 10240 units away gives 10240 * 128 / 131072 = 10.
static i64 WorldToOffset(i32 world, i32 camera, i64 side)
{
    return FloorDiv(((i64)world - camera) * Scale(), side ? side : 1);
}

// Nothing is clipped here: a point far from the camera gives coordinates outside the window, and
// the caller has to cope with them. To reach the screen, add playAreaWidth to sx.
void MiniMapWorldToWindow(i32 worldX, i32 worldY, i32* sx, i32* sy)
{
    OffsetToWindow(CameraTurn(), WorldToOffset(worldX, cameraX, MapWidth()),
                   WorldToOffset(worldY, cameraY, MapHeight()), sx, sy);
}

// Negating before and after FloorDiv rounds up. With a side of 131072 and a scale of 100, offset 1
// gives 1311 rather than 1310, and WorldToOffset takes 1311 back to 1, where 1310 would fall to 0.
static i64 OffsetToWorld(i16 offset, i32 camera, i64 side)
{
    return camera - FloorDiv(-(i64)offset * side, Scale());
}

// The inverse of MiniMapWorldToWindow: the offset is turned back first and then scaled to world
// units. x and y are written even when the result is 0, so the caller must look at the result
// before using them.
int MiniMapPointToWorld(i32 sx, i32 sy, i32* x, i32* y)
{
    TurnType turn = CameraTurn();
    i32 dx = sx - WINDOW_CENTRE_X, dy = sy - WINDOW_CENTRE_Y;
    // The same turn as in OffsetToWindow with the sign of the sine reversed.
    i16 u = (i16)std::lround(dx * turn.c - dy * turn.s), v = (i16)std::lround(dy * turn.c + dx * turn.s);
    i64 width = MapWidth(), height = MapHeight();
    i64 worldX = OffsetToWorld(u, cameraX, width), worldY = OffsetToWorld(v, cameraY, height);
    *x = (i32)worldX, *y = (i32)worldY;
    // Tested on the 64-bit values, so a coordinate that didn't fit x or y can't pass by wrapping.
    // The map's borders themselves count as outside.
    return worldX > 0 && worldX < width && worldY > 0 && worldY < height;
}

// Set-up ------------------------------------------------------------------

static void MakeRamps()
{
    // Entry 0 is the brightest. The steps are chosen to stay above zero up to entry 19, where the
    // grey is 200 - 171 = 29; a ramp of more than 23 entries would take the grey negative.
    for (i32 i = 0; i < RAMP_ENTRIES; i++) {
        colours.greenRamp[i] = DisplayPixel(160 - 8 * i, 255 - 8 * i, 160 - 8 * i);
        colours.cyanRamp[i] = DisplayPixel(160 - 8 * i, 255 - 5 * i, 255 - 8 * i);
        colours.greyRamp[i] = DisplayPixel(200 - 9 * i, 200 - 9 * i, 200 - 9 * i);
    }
}

// Nine greys from 128 to 128 + 14 * 8 = 240, matching the indices 0 to 8 that DotColour can
// produce.
static void MakePulseTable()
{
    for (i32 i = 0; i < PULSE_ENTRIES; i++)
        colours.pulse[i] = DisplayPixel(128 + 14 * i, 128 + 14 * i, 128 + 14 * i);
    colours.pulseMade = 1;
}

// The buffer belongs to this code until FreeMiniMap. One random value serves the three channels,
// which keeps the pixel grey.
static int MakeWhiteNoise()
{
    whiteNoise = (u16*)AllocMem(WHITE_NOISE_PIXELS * sizeof(u16), "Whitenoise", __FILE__, __LINE__);
    if (!whiteNoise)
        return 0;
    for (i32 i = 0; i < WHITE_NOISE_PIXELS; i++) {
        i32 grey = (i32)VisualRandom(255);
        whiteNoise[i] = DisplayPixel(grey, grey, grey);
    }
    return 1;
}

// "Maps\" and the level's map path with ".bms" from its last point.
static void MiniMapFileName(char* name, std::size_t size)
{
    char path[LEVEL_MAP_PATH_SIZE + 1];
    // The field is copied at its full size and closed by hand, so a path that fills it without an
    // end zero is still a proper string.
    std::memcpy(path, level.mapPath, LEVEL_MAP_PATH_SIZE);
    path[LEVEL_MAP_PATH_SIZE] = 0;
    // Only the last point is cut at, so "a.b.map" leaves "a.b", and a path without a point is kept
    // whole.
    if (char* dot = std::strrchr(path, '.'))
        *dot = 0;
    std::snprintf(name, size, "Maps\\%s.bms", path);
}

// A picture of another size than 64 x 64 counts as missing.
static HostSurfaceType* LoadMiniMapPicture(const char* name)
{
    HostSurfaceType* picture = LoadSurface(name, 0, 0, nullptr, 0);
    // The later loops step through 64 rows of 64 pixels without asking the surface for its size,
    // so another size mustn't get past this test.
    if (picture && (picture->width != MINIMAP_SIDE || picture->height != MINIMAP_SIDE)) {
        DebugPrintf("SetupMiniMap: '%s' is %dx%d, not %dx%d\n", name, picture->width, picture->height, MINIMAP_SIDE,
                    MINIMAP_SIDE);
        releaseSurface(picture);
        picture = nullptr;
    }
    return picture;
}

static HostSurfaceType* MakeMiniMapSurface(const char* name)
{
    HostSurfaceType* surface = nullptr;
    if (!MakeVanillaSurface(MINIMAP_SIDE, MINIMAP_SIDE, &surface, name, 0, 0, nullptr, 0))
        return nullptr;
    return surface;
}

// A picture on disk is loaded twice, because the source must stay clean while the other is redrawn
// with fog and dots. Without one, two empty surfaces are made and the source is filled from the
// tiles. On failure, a surface already made stays in its global for FreeMiniMap to release.
static int SetupMiniMapPictures()
{
    // "Maps\", ".bms" and the end zero need ten characters beyond the longest path, so 16 extra
    // leave the name uncut.
    char name[LEVEL_MAP_PATH_SIZE + 16];
    MiniMapFileName(name, sizeof(name));
    minimapSource = LoadMiniMapPicture(name);
    if (minimapSource) {
        minimapSurface = LoadMiniMapPicture(name);
        return minimapSurface != nullptr;
    }
    DebugPrintf("Could not load minimap - generating stand-in\n");
    minimapSource = MakeMiniMapSurface("Minimap source");
    minimapSurface = MakeMiniMapSurface("Minimap");
    if (!minimapSource || !minimapSurface)
        return 0;
    // Needs the level's tiles and their textures in place, so these must be loaded before
    // SetupMiniMap for the generated picture to show anything.
    ShowTerrain();
    return 1;
}

// Overwrites the globals without releasing what they held, so FreeMiniMap has to come between two
// set-ups. A result of 0 can leave part of the set-up made, which FreeMiniMap gives back.
int SetupMiniMap()
{
    colours.crossLevel = 0;
    colours.crossStep = 64;
    if (!SetupMiniMapPictures())
        return 0;
    MakeRamps();
    return MakeWhiteNoise();
}

// The pointers are cleared because the update and drawing code takes null to mean there is nothing
// to show. minimapBackdrop isn't released here, since it is the sidebar's.
void FreeMiniMap()
{
    releaseSurface(minimapSource);
    releaseSurface(minimapSurface);
    minimapSource = minimapSurface = nullptr;
    if (whiteNoise)
        FreeMem(whiteNoise);
    whiteNoise = nullptr;
}

// The terrain --------------------------------------------------------------

// The tile column or row that picture pixel p samples: on maps wider than
// the picture every other tile, on narrower ones each tile twice.
static i32 SampledTile(i32 p, i32 side)
{
    // Multiplying before dividing spreads the samples evenly: with 96 tiles, pixels 0 to 3 take
    // tiles 0, 1, 3 and 4. For p up to 63 the result stays below side.
    return p * side / MINIMAP_SIDE;
}

// The first texel stands for the whole tile. It is an index into the row of 256 display pixels
// that the shade table holds for SHADE_UNSHADED; a tile whose texture isn't there comes out as 0,
// black.
static u16 TileColour(i32 tx, i32 ty)
{
    const LevelTileType& tile = level.tiles[ty * level.width + tx];
    const TextureType* texture = tile.texture < TILE_TEXTURE_SLOTS ? tileTextures[tile.texture] : nullptr;
    if (!texture || !texture->texels || !texture->shadeTable)
        return 0;
    return texture->shadeTable[SHADE_UNSHADED * 256 + texture->texels[0]];
}

void ShowTerrain()
{
    if (!minimapSource || !level.tiles || level.width <= 0 || level.height <= 0)
        return;
    HostSurfaceDescType desc = {};
    i32 result = HostLockSurface(minimapSource, nullptr, &desc, HDDLOCK_WAIT);
    if (result != HDD_OK) {
        DebugPrintf("ShowTerrain: minimapsrc->Lock returned '%s'\n", vbkErrorString(result));
        return;
    }
    for (i32 y = 0; y < MINIMAP_SIDE; y++) {
        // The pitch is in bytes and can exceed the row's own length, so the step is made on a byte
        // pointer.
        u16* row = (u16*)((u8*)desc.surface + (i64)y * desc.pitch);
        for (i32 x = 0; x < MINIMAP_SIDE; x++)
            row[x] = TileColour(SampledTile(x, level.width), SampledTile(y, level.height));
    }
    HostUnlockSurface(minimapSource);
}

// One frame's picture ------------------------------------------------------

struct MiniMapCanvasType {
    // Points into the locked minimapSurface, so it holds only until UpdateMiniMap unlocks it.
    u16* pixels;
    i32 pitch; // in pixels
};

// Dots of several pixels can reach past the picture at the map's edges; the test here lets the
// callers ignore that.
static void PutPixel(const MiniMapCanvasType& canvas, i32 x, i32 y, u16 colour)
{
    if (x >= 0 && y >= 0 && x < MINIMAP_SIDE && y < MINIMAP_SIDE)
        canvas.pixels[y * canvas.pitch + x] = colour;
}

// Rewrites the whole picture, which also wipes the dots of the frame before. Tiles with
// UNSEEN_SHADE turn magenta; when there is no fogShade, the terrain shows everywhere.
static void CopyExploredTerrain(const MiniMapCanvasType& canvas, const HostSurfaceDescType& source)
{
    u16 magenta = Magenta();
    // The fog table is stepped with one more entry a row than the map has tiles; using level.width
    // alone would slant the fog across the picture.
    i32 stride = level.width + 1;
    for (i32 y = 0; y < MINIMAP_SIDE; y++) {
        const u16* from = (const u16*)((const u8*)source.surface + (i64)y * source.pitch);
        u16* to = canvas.pixels + y * canvas.pitch;
        const u8* shades = fogShade ? fogShade + (i64)SampledTile(y, level.height) * stride : nullptr;
        for (i32 x = 0; x < MINIMAP_SIDE; x++)
            to[x] = shades && shades[SampledTile(x, level.width)] == UNSEEN_SHADE ? magenta : from[x];
    }
}

// The picture pixel of a world coordinate along a side of the map; -1 off the map.
static i32 DotPixel(i32 world, i32 side)
{
    // The shift turns world units into tiles. On a side of 128 tiles, world 70000 is tile 68 and
    // lands on pixel 68 * 64 / 128 = 34.
    if (world < 0 || side <= 0 || (world >> 10) >= side)
        return -1;
    return (world >> 10) * MINIMAP_SIDE / side;
}

// A map tile covers one picture pixel, or two by two on narrow maps.
static i32 DotSize()
{
    // Taken from the width for both directions and rounded down: 32 tiles give 2, 48 give 1.
    return level.width > 0 && level.width < MINIMAP_SIDE ? MINIMAP_SIDE / level.width : 1;
}

// dx and dy count whole dots rather than pixels, so the larger marks of buildings keep their shape
// on narrow maps.
static void PutDot(const MiniMapCanvasType& canvas, i32 worldX, i32 worldY, i32 dx, i32 dy, u16 colour)
{
    i32 x = DotPixel(worldX, level.width), y = DotPixel(worldY, level.height);
    if (x < 0 || y < 0)
        return;
    i32 size = DotSize();
    for (i32 j = 0; j < size; j++)
        for (i32 i = 0; i < size; i++)
            PutPixel(canvas, x + (dx * size) + i, y + (dy * size) + j, colour);
}

// Decides by kind, before any question of sight. Types between the sided and the special ones are
// listed just for their owner. The command centre type and UNIT_SPECIALVISIBLE units pass even
// inside a carrier, but nothing without hit points does.
static int ListedOnMiniMap(const UnitType* unit)
{
    if (unit->hitPoints <= 0)
        return 0;
    int sided = unit->type <= UTYPE_LAST_SIDED || unit->type >= UTYPE_FIRST_SPECIAL || unit->owner == localPlayer;
    return (!unit->inCarrier && sided) || unit->type == UTYPE_COMCENT || (unit->flags & UNIT_SPECIALVISIBLE);
}

static int WithinRadar(const UnitType* unit, UnitType* const* sources, i32 count, const i32* ranges)
{
    // The comparison picks the entry: 1, the longer reach, for aircraft and 0 for the rest,
    // including units without info.
    double range = ranges[unit->info && unit->info->category == AIR_CATEGORY];
    for (i32 i = 0; i < count; i++) {
        const UnitType* radar = sources[i];
        if (radar->owner != localPlayer)
            continue;
        // Squared distances in doubles spare the root and can't overflow as 32-bit products would.
        double dx = (double)unit->x - radar->x, dy = (double)unit->y - radar->y;
        if (dx * dx + dy * dy < range * range)
            return 1;
    }
    return 0;
}

// Radar, an effect of the local player on the owner, or a visible tile can each reveal a unit.
// Radar is tried just for foreign units whose cloak isn't 100. IsUnitHidden has the last word on
// foreign units, so it overrides all three.
static int SeenOnMiniMap(UnitType* unit)
{
    int foreign = unit->owner != localPlayer;
    int seen = 0;
    if (foreign && unit->cloak != 100)
        seen = WithinRadar(unit, radarUnits, radarUnitCount, radarUnitRange) ||
               WithinRadar(unit, radarStations, radarStationCount, radarStationRange);
    // The bounds come before the lookup because both numbers index playerEffectCounts.
    if (!seen && localPlayer >= 0 && localPlayer < 5 && unit->owner < 5 &&
        playerEffectCounts[localPlayer][unit->owner] > 0)
        seen = 1;
    if (!seen)
        seen = TileFogState(unit->x, unit->y, FOG_VISIBLE) != 0;
    if (foreign && IsUnitHidden(unit, 1))
        return 0;
    return seen;
}

static u16 DotColour(const UnitType* unit)
{
    i32 frame = gframecount;
    if (unit->type == UTYPE_COMCENT) {
        // Runs from 7 down to -8, one step every four game frames, and its size is the index: the
        // dot fades from entry 7 to 0, brightens to 8 and starts again after 64 frames.
        i32 level = 7 - ((frame >> 2) & 15);
        return colours.pulse[level < 0 ? -level : level];
    }
    // Blinks black for four frames and the owner's colour for the next four.
    if ((unit->flags & (UNIT_BEINGATTACKED | UNIT_BERSERKER)) && !(frame & 4))
        return 0;
    return (u16)players[unit->owner < MAX_PLAYERS ? unit->owner : 0].colour;
}

static void MarkTunnelHead(const MiniMapCanvasType& canvas, const UnitType* unit)
{
    PutDot(canvas, GetMoleHoleX(unit), GetMoleHoleY(unit), 0, 0, White());
}

static void DrawUnitDot(const MiniMapCanvasType& canvas, const UnitType* unit)
{
    u16 colour = DotColour(unit);
    PutDot(canvas, unit->x, unit->y, 0, 0, colour);
    if (unit->info && unit->info->category == BUILDING_CATEGORY) {
        PutDot(canvas, unit->x, unit->y, 1, 0, colour);
        PutDot(canvas, unit->x, unit->y, 0, 1, colour);
        PutDot(canvas, unit->x, unit->y, 1, 1, colour);
    }
    if (unit->type == UTYPE_SEABASEB && unit->z >= level.minHeight) {
        PutDot(canvas, unit->x, unit->y, 2, 0, colour);
        for (i32 dx = 0; dx < 3; dx++)
            PutDot(canvas, unit->x, unit->y, dx, 2, colour);
    }
    if (unit->type == UTYPE_MOLE && unit->animFrame != 0)
        MarkTunnelHead(canvas, unit);
}

static void DrawUnitDots(const MiniMapCanvasType& canvas)
{
    for (i32 i = 0; i < displayUnitCount; i++) {
        UnitType* unit = &displayUnits[i];
        if (!ListedOnMiniMap(unit))
            continue;
        // Drawn without asking SeenOnMiniMap, so the hole of a burrowed mole shows even where the
        // unit itself doesn't.
        if (unit->type == UTYPE_MOLE && unit->animFrame == MOLE_BURROWED_FRAME)
            MarkTunnelHead(canvas, unit);
        if (SeenOnMiniMap(unit))
            DrawUnitDot(canvas, unit);
    }
}

// Both surfaces stay locked during the copy, and the source is let go before the dots are drawn.
// The order matters: the copy covers the whole picture and would erase dots drawn earlier.
void UpdateMiniMap()
{
    if (!colours.pulseMade)
        MakePulseTable();
    if (!minimapSurface || !minimapSource || level.width <= 0 || level.height <= 0)
        return;
    HostSurfaceDescType target = {}, source = {};
    i32 result = HostLockSurface(minimapSurface, nullptr, &target, HDDLOCK_WAIT);
    if (result != HDD_OK) {
        DebugPrintf("UpdateMiniMap: minimap->Lock returned '%s'\n", vbkErrorString(result));
        return;
    }
    result = HostLockSurface(minimapSource, nullptr, &source, HDDLOCK_WAIT);
    if (result != HDD_OK) {
        DebugPrintf("UpdateMiniMap: minimapsrc->Lock returned '%s'\n", vbkErrorString(result));
        // The first lock is already held here and must be given back before leaving.
        HostUnlockSurface(minimapSurface);
        return;
    }
    MiniMapCanvasType canvas = {(u16*)target.surface, target.pitch / 2};
    CopyExploredTerrain(canvas, source);
    HostUnlockSurface(minimapSource);
    DrawUnitDots(canvas);
    HostUnlockSurface(minimapSurface);
}

// The window ---------------------------------------------------------------

static i32 ScreenLeft()
{
    return playAreaWidth + WINDOW_LEFT;
}

// Puts the sidebar's own picture back under the map, which clears last frame's square, circles and
// letters from the window. The two rectangles differ just by playAreaWidth.
static void CopyWindowFrame()
{
    if (!minimapBackdrop)
        return;
    HostRectType from = {WINDOW_LEFT, WINDOW_TOP, WINDOW_LEFT + MINIMAP_WINDOW_SIDE, WINDOW_TOP + MINIMAP_WINDOW_SIDE};
    HostRectType to = {ScreenLeft(), WINDOW_TOP, ScreenLeft() + MINIMAP_WINDOW_SIDE, WINDOW_TOP + MINIMAP_WINDOW_SIDE};
    HostBlt(backBuffer, &to, minimapBackdrop, &from, HDDBLT_WAIT, nullptr);
}

// The picture's pixels in the contiguous rows a texture needs.
static u16 mapTexels[MINIMAP_SIDE * MINIMAP_SIDE];

// The pixels are copied out so that the surface needn't stay locked while the rasteriser reads
// them. The texture points into mapTexels, so its content changes with the next call.
static int TakeMapTexture(TextureType* texture)
{
    HostSurfaceDescType desc = {};
    if (HostLockSurface(minimapSurface, nullptr, &desc, HDDLOCK_WAIT) != HDD_OK)
        return 0;
    for (i32 y = 0; y < MINIMAP_SIDE; y++)
        std::memcpy(mapTexels + y * MINIMAP_SIDE, (u8*)desc.surface + (i64)y * desc.pitch, MINIMAP_SIDE * 2);
    HostUnlockSurface(minimapSurface);
    *texture = {1, (u8)getTextureSizeCode(MINIMAP_SIDE, 1), MINIMAP_SIDE, 0, (u8*)mapTexels, nullptr};
    return 1;
}

static void SetVertex(RasterVertexType* vertex, i32 sx, i32 sy, u16 u, u16 v)
{
    *vertex = {};
    vertex->x = (i16)(playAreaWidth + sx);
    vertex->y = (i16)sy;
    vertex->u = u, vertex->v = v;
}

// Queues the picture as one four-cornered face and then its outline as four lines. The texture
// corners run in the same order as the given corners, so both must start at the map's top left and
// go the same way round. When no face is left, the remaining lines are dropped.
static void QueueMapSquare(const i32 (*corners)[2], TextureType* texture)
{
    static const u16 texels[4][2] = {{0, 0}, {63, 0}, {63, 63}, {0, 63}};
    if (RasterFaceType* face = getNextFace()) {
        face->flags = RASTER_TEXTURED | RASTER_KEYED | RASTER_TWOSIDED;
        face->vertexCount = 4;
        for (i32 k = 0; k < 4; k++)
            SetVertex(&face->vertices[k], corners[k][0], corners[k][1], texels[k][0], texels[k][1]);
        face->texture = texture;
        face->depthKey = 0;
        queueFace(face, FACEQUEUE_APPEND);
    }
    // 12 of 31 in red and blue, with green to match in either pixel format. The lines have no
    // texture, and this colour travels in the v of their first vertex.
    u16 grey = rgb555 ? 0x318C : 0x632C;
    for (i32 k = 0; k < 4; k++) {
        RasterFaceType* line = getNextFace();
        if (!line)
            return;
        line->flags = 0;
        line->vertexCount = 2;
        SetVertex(&line->vertices[0], corners[k][0], corners[k][1], 0, grey);
        // The mask takes corner 3 back to corner 0, closing the outline.
        SetVertex(&line->vertices[1], corners[(k + 1) & 3][0], corners[(k + 1) & 3][1], 0, 0);
        line->texture = nullptr;
        line->depthKey = 0;
        queueFace(line, FACEQUEUE_APPEND);
    }
}

static void DrawMapSquare()
{
    // The queue is limited to the window with its last pixel included, hence the - 1; the turned
    // square is often larger than the window.
    resetFaceQueue((u16)ScreenLeft(), WINDOW_TOP, (u16)(ScreenLeft() + MINIMAP_WINDOW_SIDE - 1),
                   WINDOW_TOP + MINIMAP_WINDOW_SIDE - 1);
    static TextureType texture;
    if (!minimapSurface || !TakeMapTexture(&texture))
        return;
    // Just the map's first corner is converted; the others lie Scale() pixels from it, so rounding
    // can't make the square uneven.
    i64 side = Scale(), ox = WorldToOffset(0, cameraX, MapWidth()), oy = WorldToOffset(0, cameraY, MapHeight());
    TurnType turn = CameraTurn();
    i32 corners[4][2];
    const i64 offsets[4][2] = {{ox, oy}, {ox + side, oy}, {ox + side, oy + side}, {ox, oy + side}};
    for (i32 k = 0; k < 4; k++)
        OffsetToWindow(turn, offsets[k][0], offsets[k][1], &corners[k][0], &corners[k][1]);
    QueueMapSquare(corners, &texture);
    RasteriseSurface(backBuffer);
}

// The window's pixels in the locked back buffer.
struct WindowCanvasType {
    u16* pixels; // the window's top-left pixel
    i32 pitch;   // in bytes
};

// Takes sidebar coordinates and shifts them to the window's corner. PlotCircle wants the pitch in
// pixels and gets the window's size as its bounds.
static void Circle(const WindowCanvasType& window, u16 colour, i32 sx, i32 sy, i32 radius)
{
    PlotCircle(window.pixels, window.pitch / 2, MINIMAP_WINDOW_SIDE, MINIMAP_WINDOW_SIDE, colour, sx - WINDOW_LEFT,
               sy - WINDOW_TOP, radius);
}

// Eight single pixels, two and four away from the centre on both axes, with the centre left free.
// Equal red and green make them yellow. No clipping is needed, since the centre is (64, 64) in the
// window.
static void DrawCentreCross(const WindowCanvasType& window)
{
    u16 colour = DisplayPixel(colours.crossLevel, colours.crossLevel, 0);
    i32 cx = WINDOW_CENTRE_X - WINDOW_LEFT, cy = WINDOW_CENTRE_Y - WINDOW_TOP;
    for (i32 d : {2, 4}) {
        const i32 points[4][2] = {{cx - d, cy}, {cx + d, cy}, {cx, cy - d}, {cx, cy + d}};
        for (const auto& p : points)
            *(u16*)((u8*)window.pixels + (i64)p[1] * window.pitch + p[0] * 2) = colour;
    }
}

static void PulseRadars(const WindowCanvasType& window, UnitType* const* sources, i32 count, const i32* ranges,
                        double grow, i32 t)
{
    i64 width = MapWidth() ? MapWidth() : 1;
    // Hundred-frame spells alternate: green circles for the ground reach, then cyan ones for the
    // longer aircraft reach.
    int wide = framecount % 200 >= 100;
    u16 colour = wide ? colours.cyanRamp[t] : colours.greenRamp[t];
    i64 reach = (i64)(grow * ranges[wide]);
    for (i32 i = 0; i < count; i++) {
        const UnitType* radar = sources[i];
        if (radar->owner != localPlayer || radar->inCarrier)
            continue;
        i32 sx, sy;
        MiniMapWorldToWindow(radar->x, radar->y, &sx, &sy);
        // World units become pixels by the map's width: a reach of 20000 at scale 128 on 131072
        // units gives a radius of 19.
        Circle(window, colour, sx, sy, (i32)(reach * Scale() / width));
    }
}

static void DrawRadarPulses(const WindowCanvasType& window)
{
    i32 t = framecount % 100;
    // A pulse fills the first 20 of every 100 frames. The test also keeps t inside the 20 ramp
    // entries.
    if (t >= 20)
        return;
    // The circle grows fast and then slows: the share of the full reach is 0 at t = 0, 0.75 at 10
    // and 0.9975 at 19.
    double f = 1.0 - 0.05 * t, grow = 1.0 - f * f;
    PulseRadars(window, radarUnits, radarUnitCount, radarUnitRange, grow, t);
    PulseRadars(window, radarStations, radarStationCount, radarStationRange, grow, t);
}

static void DrawRangeRings(const WindowCanvasType& window)
{
    i64 width = MapWidth() ? MapWidth() : 1;
    // Runs from 19 to -18, so its size stays within the ramp and the rings brighten and fade over
    // 38 frames.
    i32 level = 19 - framecount % 38;
    u16 colour = colours.greyRamp[level < 0 ? -level : level];
    for (i32 i = 0; i < markedUnitCount; i++) {
        const UnitType* unit = markedUnits[i];
        i64 reach = unit->type == UTYPE_MOLE ? MOLE_REACH : MISSILE_REACH;
        i32 sx, sy;
        MiniMapWorldToWindow(unit->x, unit->y, &sx, &sy);
        Circle(window, colour, sx, sy, (i32)(reach * Scale() / width));
    }
}

static void DrawMarkers()
{
    HostSurfaceDescType desc = {};
    if (HostLockSurface(backBuffer, nullptr, &desc, HDDLOCK_WAIT) != HDD_OK) {
        DebugPrintf("Error locking backbuffer for minimap\n");
        return;
    }
    // The offset across is doubled because a pixel is two bytes and the sum is made on a byte
    // pointer.
    WindowCanvasType window = {(u16*)((u8*)desc.surface + (i64)WINDOW_TOP * desc.pitch + ScreenLeft() * 2), desc.pitch};
    DrawCentreCross(window);
    DrawRadarPulses(window);
    DrawRangeRings(window);
    HostUnlockSurface(backBuffer);
}

// Letter k stands k quarter turns on from east, turned against the heading as the map is. At yaw
// 0, E is on the right, S below, W on the left and N above.
static void DrawCompass()
{
    if (!smallFont)
        return;
    double a = (double)cameraYaw / 4.0 * 0.017453292;
    const double quarter = 3.14159265358979 / 2;
    for (i32 k = 0; k < 4; k++) {
        double b = -a + k * quarter;
        qmtPrintf(smallFont, 0, playAreaWidth + 72 + (i32)(COMPASS_RADIUS * std::cos(b)),
                  96 + (i32)(COMPASS_RADIUS * std::sin(b)), "%c", "ESWN"[k]);
    }
}

// An overshoot is taken back by the reversed step, so the level stays within 0 to 192 and its end
// values last two frames: 0, 64, 128, 192, 192, 128, 64, 0, 0.
static void StepCrossLevel()
{
    colours.crossLevel = (i16)(colours.crossLevel + colours.crossStep);
    if (colours.crossLevel < 0 || colours.crossLevel > 255) {
        colours.crossStep = (i16)-colours.crossStep;
        colours.crossLevel = (i16)(colours.crossLevel + colours.crossStep);
    }
}

// The layers go from back to front, so the backdrop has to come first and the compass letters
// last. The cross steps once per call, which ties its pulse to the display rate.
void DrawMiniMap()
{
    if (!backBuffer)
        return;
    CopyWindowFrame();
    DrawMapSquare();
    DrawMarkers();
    DrawCompass();
    StepCrossLevel();
}

void ShowWhiteNoise()
{
    if (!whiteNoise || !backBuffer)
        return;
    HostSurfaceDescType desc = {};
    if (HostLockSurface(backBuffer, nullptr, &desc, HDDLOCK_WAIT) != HDD_OK)
        return;
    // A new starting point each time makes the fixed buffer flicker like live noise.
    u32 offset = VisualRandom(NOISE_OFFSET_LIMIT);
    u8* window = (u8*)desc.surface + (i64)WINDOW_TOP * desc.pitch + ScreenLeft() * 2;
    for (i32 row = 0; row < MINIMAP_WINDOW_SIDE; row++)
        std::memcpy(window + (i64)row * desc.pitch, whiteNoise + offset + row * MINIMAP_WINDOW_SIDE,
                    MINIMAP_WINDOW_SIDE * 2);
    HostUnlockSurface(backBuffer);
}
