/*
 * Works out what the local player sees and keeps it in two vertex grids, fogState for the fog and
 * specialVisibility for a sight timer with detector bits. UpdateVisibility ages the timers, lays a
 * round mask for each display unit that gives sight, adds revealing effects and finally blanks the
 * map's border. The masks must have been loaded by LoadSightMasks, or units see nothing.
 * UpdateFogShade turns the fog into shades for display, while the tile queries and IsUnitHidden
 * read the grids by position.
 */
#include "world/fog.h"

#include "session/globals.h"
#include "session/gameframe.h"
#include "session/mode.h"
#include "session/players.h"
#include "world/effectlist.h"
#include "platform/debug.h"
#include "platform/mem.h"
#include "platform/qmt/qmtpicture.h"
#include "unitinfo/unitinfo.h"
#include "world/level.h"
#include "world/units.h"

#include <atomic>
#include <cstdio>
#include <cstring>

u8 sharedSightEnabled;

namespace {

// The window thread lays the fog while the game thread looks it up for the
// wakes and trails it emits: each byte is stored and loaded whole.
void SetFog(i32 vertex, u8 state)
{
    std::atomic_ref<u8>(fogState[vertex]).store(state, std::memory_order_relaxed);
}

u8 GridByte(const u8* grid, i32 index)
{
    // The atomic reference needs a non-const byte, hence the cast; the grid is only read.
    return std::atomic_ref<u8>(const_cast<u8&>(grid[index])).load(std::memory_order_relaxed);
}

// The special-visibility grid is laid and looked up the same way.
void SetSpecial(i32 vertex, u8 value)
{
    std::atomic_ref<u8>(specialVisibility[vertex]).store(value, std::memory_order_relaxed);
}

void AddSpecial(i32 vertex, u8 bits)
{
    // Or-ing keeps the bits that other units have already laid on the vertex.
    std::atomic_ref<u8>(specialVisibility[vertex]).fetch_or(bits, std::memory_order_relaxed);
}

enum : u8 { ACTION_PATROLLING = 7, ACTION_INFILTRATING = 13 };
// Mask pixels below 16 are in sight, exactly 16 is merely explored, and higher ones leave the
// vertex alone.
enum : u8 { MASK_IN_SIGHT_BELOW = 16, MASK_EXPLORED = 16 };
enum : i32 { DETECTOR_RADIUS = 8, REVEAL_RADIUS = 8, SIGHT_DECAY_FRAMES = 8, FOG_SHADE_EVERY = 5 };

i32 MaskIndex(i32 radius)
{
    // Radii 2, 4, 6 and 8 map to masks 0 to 3; others have no mask.
    return radius == 2 || radius == 4 || radius == 6 || radius == 8 ? radius / 2 - 1 : -1;
}

i32 VertexIndex(i32 vx, i32 vy)
{
    // A row has one vertex more than it has tiles: at width 64, vertex (3, 2) is 2 x 65 + 3 = 133.
    return vy * (level.width + 1) + vx;
}

// The vertices of a mask laid with its first pixel on (left, top), within
// rows 0..lastRow and columns 0..lastColumn; visit gets the vertex index
// and the pixel.
template <typename Visit>
void LayMask(const u8* mask, i32 radius, i32 left, i32 top, i32 lastColumn, i32 lastRow, Visit visit)
{
    // Always odd, so the mask has a centre pixel at (radius, radius).
    i32 side = 2 * radius + 1;
    for (i32 i = 0; i < side; i++) {
        i32 vy = top + i;
        if (vy < 0 || vy > lastRow)
            continue;
        for (i32 j = 0; j < side; j++) {
            i32 vx = left + j;
            if (vx >= 0 && vx <= lastColumn)
                visit(VertexIndex(vx, vy), mask[i * side + j]);
        }
    }
}

void DecaySightTimers(u32 vertices)
{
    for (u32 i = 0; i < vertices; i++) {
        u8 timer = GridByte(specialVisibility, (i32)i) >> SIGHT_TIMER_SHIFT;
        // Writing back the timer alone also wipes the detector bits, so a detector that moved away
        // or died stops counting. Units still in place lay theirs again later in the same update.
        SetSpecial((i32)i, timer ? (u8)((timer - 1) << SIGHT_TIMER_SHIFT) : 0);
        // Fog falls back only as the timer runs out; a vertex whose timer is already 0 keeps its
        // state.
        if (timer == 1)
            SetFog((i32)i, FOG_EXPLORED);
    }
}

int IsCarriedOrStored(const UnitType& unit)
{
    u8 where = unit.params[UNIT_PARAM_BYTES - 1];
    // The last parameter byte is consulted only while UNIT_AUTOCONTROL is set.
    return (unit.flags & UNIT_AUTOCONTROL) && (where == 1 || where == 8);
}

int SharesSight(u8 owner)
{
    if (owner >= MAX_PLAYERS || localPlayer < 0 || localPlayer >= MAX_PLAYERS)
        return 0;
    // The alliance has to stand in both directions; the range checks above protect both lookups.
    return sharedSightEnabled && players[localPlayer].allies[owner] && players[owner].allies[localPlayer];
}

int GivesSight(const UnitType& unit)
{
    if (unit.owner == localPlayer)
        return 1;
    // In a network game shared sight alone decides for other players' units, and the flags below
    // are not consulted.
    if (networkGame)
        return SharesSight(unit.owner);
    if (unit.flags & UNIT_SPECIALVISIBLE)
        return 1;
    if (!(unit.flags & UNIT_ATTACKING))
        return 0;
    // An attacking unit of another owner gives sight when its targetGuid leads to one of the local
    // player's units.
    const UnitType* steering = FindDisplayUnit(unit.targetGuid);
    return steering && steering->owner == localPlayer;
}

u8 DetectorBits(const UnitType& unit)
{
    u8 bits = 0;
    switch (unit.type) {
    case UTYPE_SAPPER:
    case UTYPE_DEMDRN:
        bits = SIGHT_MINE_DETECTION;
        break;
    case UTYPE_SPYPNL:
    case UTYPE_RECFLY:
        bits = unit.flags & UNIT_ONPAD ? 0 : SIGHT_SENSOR;
        break;
    case UTYPE_MOBRAD:
    case UTYPE_SENTIN:
        bits = SIGHT_SENSOR;
        break;
    case UTYPE_MINESW:
    case UTYPE_SEEKER:
        bits = SIGHT_SEA_MINE_DETECTION | SIGHT_SONAR;
        break;
    case UTYPE_ANSUBH:
    case UTYPE_HUNKIL:
    case UTYPE_SUBMAR:
    case UTYPE_HUNTER:
        bits = SIGHT_SONAR;
        break;
    default:
        break;
    }
    // Added to whatever the type gives, so a patrolling unit of any type lays this bit.
    if (unit.action == ACTION_PATROLLING)
        bits |= SIGHT_PATROL;
    return bits;
}

void LaySight(const u8* mask, i32 radius, i32 cx, i32 cy)
{
    LayMask(mask, radius, cx - radius, cy - radius, level.width - 1, level.height, [](i32 vertex, u8 pixel) {
        if (pixel < MASK_IN_SIGHT_BELOW) {
            SetFog(vertex, FOG_VISIBLE);
            AddSpecial(vertex, SIGHT_TIMER_FULL);
        } else if (pixel == MASK_EXPLORED && fogState[vertex] < FOG_EXPLORED) {
            SetFog(vertex, FOG_EXPLORED);
        }
    });
}

void MarkDetectors(u8 bits, i32 cx, i32 cy)
{
    // Detectors reach the same 8 vertices whatever the unit's own visibility is.
    const u8* mask = SightMask(DETECTOR_RADIUS);
    if (!bits || !mask)
        return;
    LayMask(mask, DETECTOR_RADIUS, cx - DETECTOR_RADIUS, cy - DETECTOR_RADIUS, level.width - 1, level.height,
            [bits](i32 vertex, u8 pixel) {
                if (pixel < MASK_IN_SIGHT_BELOW)
                    AddSpecial(vertex, bits);
            });
}

void SeeFromUnit(const UnitType& unit)
{
    if ((unit.flags & (UNIT_DESTROYED | UNIT_HIDDEN)) || IsCarriedOrStored(unit) || !unit.info)
        return;
    // With the fog off every unit passes, but then only the local player's detectors below have an
    // effect.
    if (fogOfWar && !GivesSight(unit))
        return;
    i32 radius = unit.info->visibility;
    // A visibility without a mask ends it here, so such a unit marks no detectors either.
    const u8* mask = SightMask(radius);
    if (!mask)
        return;
    // Adding half a tile rounds to the nearest vertex: 1500 gives 1 and 1600 gives 2.
    i32 cx = (unit.x + 512) >> 10, cy = (unit.y + 512) >> 10;
    if (fogOfWar)
        LaySight(mask, radius, cx, cy);
    if (unit.owner == localPlayer)
        MarkDetectors(DetectorBits(unit), cx, cy);
}

void RevealFromEffects()
{
    const u8* mask = SightMask(REVEAL_RADIUS);
    if (!mask)
        return;
    for (i32 i = 0; i < displayGlobalEffectCount; i++) {
        const GlobalEffectType& effect = displayGlobalEffects[i];
        if (effect.kind != GLOBAL_EFFECT_REVEAL || effect.data[3] != localPlayer)
            continue;
        // Words 0 and 1 place the mask's first pixel, so the middle of the revealed spot lies 8
        // vertices further along both axes.
        LayMask(mask, REVEAL_RADIUS, effect.data[0], effect.data[1], level.width, level.height,
                [](i32 vertex, u8 pixel) {
                    if (pixel < MASK_IN_SIGHT_BELOW)
                        SetFog(vertex, FOG_VISIBLE);
                });
    }
}

void ClearBorder()
{
    i32 w = level.width, h = level.height;
    for (i32 vx = 0; vx <= w; vx++)
        SetFog(VertexIndex(vx, 0), FOG_UNEXPLORED), SetFog(VertexIndex(vx, h), FOG_UNEXPLORED);
    for (i32 vy = 0; vy <= h; vy++)
        SetFog(VertexIndex(0, vy), FOG_UNEXPLORED), SetFog(VertexIndex(w, vy), FOG_UNEXPLORED);
}

// The grid index of a tile corner, or -1 off the grid.
i32 CornerIndex(i32 column, i32 row)
{
    if (column < 0 || row < 0 || column > level.width || row > level.height)
        return -1;
    return row * (level.width + 1) + column;
}

// Calls visit with the grid value of each of the tile's four corners (0
// for corners off the grid or without a grid).
template <typename Visit>
void VisitTileCorners(const u8* grid, i32 x, i32 y, Visit visit)
{
    // The shift rounds negative positions down, so they give a negative column or row that
    // CornerIndex turns away.
    i32 column = x >> 10, row = y >> 10;
    for (i32 dy = 0; dy <= 1; dy++) {
        for (i32 dx = 0; dx <= 1; dx++) {
            i32 index = grid ? CornerIndex(column + dx, row + dy) : -1;
            visit(index < 0 ? 0 : GridByte(grid, index));
        }
    }
}

} // namespace

u8 TileFogState(i32 x, i32 y, u8 mask)
{
    u8 state = 0;
    // One corner is enough to set a bit, so a tile counts as visible as soon as part of it is.
    VisitTileCorners(fogState, x, y, [&](u8 corner) { state |= corner & mask; });
    return state;
}

int TileHasSpecialVisibility(i32 x, i32 y, u8 bit)
{
    int all = 1;
    // Here all four corners must have the bit; a tile with a corner off the grid fails for that
    // reason.
    VisitTileCorners(specialVisibility, x, y, [&](u8 corner) { all &= (corner & bit) != 0; });
    return all;
}

void LoadSightMasks(LevelType* record)
{
    for (i32 index = 0; index < SIGHT_MASK_COUNT; index++) {
        char name[32];
        std::snprintf(name, sizeof(name), "data\\visib%d.bmp", index + 1);
        void* pixels = nullptr;
        // The side is 2 x radius + 1 for the radii MaskIndex accepts: index 1 is radius 4 and 9
        // pixels wide.
        i32 width = 0, height = 0, side = 4 * index + 5;
        u8 palette[768];
        int depth = qmtLoadBMPBuffer(name, &pixels, &width, &height, palette, 0, 0, 1);
        if (depth && (depth != 8 || width != side || height != side)) {
            DebugPrintf("LoadSightMasks: '%s' is %dx%d at %d bits, not %dx%d at 8 bits\n", name, width, height, depth,
                        side, side);
            FreeMem(pixels);
            pixels = nullptr;
        }
        // The record keeps the pixels from here on; a mask that failed to load or has the wrong
        // size is left null, which SightMask passes on to its callers.
        record->sightMasks[index] = depth ? (u8*)pixels : nullptr;
    }
}

const u8* SightMask(i32 radius)
{
    i32 index = MaskIndex(radius);
    return index < 0 ? nullptr : level.sightMasks[index];
}

void UpdateVisibility()
{
    u32 vertices = LevelVertexCount();
    if (!vertices || !fogState || !specialVisibility)
        return;
    if (!fogOfWar)
        for (u32 i = 0; i < vertices; i++)
            SetFog((i32)i, FOG_VISIBLE);
    // Ageing has to come before the units: a vertex still in sight gets its full timer back below,
    // while one that was left loses a step every eighth game frame.
    if (gframecount % SIGHT_DECAY_FRAMES == 0)
        DecaySightTimers(vertices);
    for (i32 i = 0; i < displayUnitCount; i++)
        SeeFromUnit(displayUnits[i]);
    RevealFromEffects();
    // Comes last so that neither sight nor a revealing effect leaves the edge vertices uncovered.
    ClearBorder();
}

void UpdateFogShade()
{
    u32 vertices = LevelVertexCount();
    // Runs on every frame up to frame 5 and after that on every fifth.
    if (!vertices || !fogShade || !fogState || (framecount > 5 && framecount % FOG_SHADE_EVERY != 0))
        return;
    for (u32 i = 0; i < vertices; i++) {
        u8 state = fogState[i];
        // Stays at full shade for vertices neither visible nor explored.
        u8 shade = FOG_FULL_SHADE;
        if (state == FOG_VISIBLE)
            shade = level.lighting[i] & LIGHTING_SHADE_MASK;
        else if (state == FOG_EXPLORED)
            shade = FOG_EXPLORED_SHADE;
        fogShade[i] = shade;
    }
}

// Besides answering, this updates UNIT_VISIBLESTEALTH on stealthy units of other players.
int IsUnitHidden(UnitType* unit, int submergedOnly)
{
    if (!specialVisibility)
        return 0;
    if (unit->info && (unit->info->flags & UNITFLAG_STEALTHY) && unit->owner != localPlayer) {
        if (TileHasSpecialVisibility(unit->x, unit->y, SIGHT_SENSOR)) {
            unit->flags |= UNIT_VISIBLESTEALTH;
            return 0;
        }
        unit->flags &= ~UNIT_VISIBLESTEALTH;
        // Out of sensor range a stealthy unit is still shown until its cloak has reached 100.
        return unit->cloak == 100;
    }
    switch (unit->type) {
    case UTYPE_SUBMAR:
    case UTYPE_HUNTER:
        // With submergedOnly set, a surfaced submarine is never hidden; without it, sonar is
        // needed in either case.
        if (submergedOnly && !(unit->flags & UNIT_SUBMERGED))
            return 0;
        return !TileHasSpecialVisibility(unit->x, unit->y, SIGHT_SONAR);
    case UTYPE_SPEFCS:
    case UTYPE_ELIMIN:
        return unit->action == ACTION_INFILTRATING && !TileHasSpecialVisibility(unit->x, unit->y, SIGHT_PATROL);
    default:
        return 0;
    }
}

// The position is in map units but the radius counts vertices.
void RevealMapArea(i32 x, i32 y, i32 radius)
{
    if (!fogState || !specialVisibility || !LevelVertexCount())
        return;
    i32 cx = x >> 10, cy = y >> 10;
    i32 top = cy - radius < 0 ? 0 : cy - radius, bottom = cy + radius > level.height ? level.height : cy + radius;
    i32 left = cx - radius < 0 ? 0 : cx - radius, right = cx + radius > level.width ? level.width : cx + radius;
    i64 limit = (i64)radius * radius;
    for (i32 vy = top; vy <= bottom; vy++)
        for (i32 vx = left; vx <= right; vx++) {
            i64 dx = vx - cx, dy = vy - cy;
            // The edge itself stays out: with radius 2 the offset (1, 1) is revealed since 2 < 4,
            // but (2, 0) is not. A radius of 0 reveals nothing.
            if (dx * dx + dy * dy >= limit)
                continue;
            SetFog(VertexIndex(vx, vy), FOG_VISIBLE);
            // The full timer lets the area fade back to explored through DecaySightTimers, unless
            // a unit keeps it in sight.
            AddSpecial(VertexIndex(vx, vy), SIGHT_TIMER_FULL);
        }
}
