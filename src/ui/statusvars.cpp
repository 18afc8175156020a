/*
 * Turns live engine, game and sound counters into lines of text for the developer status display.
 * RegisterStatusVariables copies the formatter table into statusVariables, after which a line is
 * made by calling its entry with a text buffer. The formatters hold no state and read the globals
 * at the moment of the call, so each line shows current values. They share STATUS_LINE, which
 * expects a parameter named line with room for STATUS_VARIABLE_LINE_SIZE bytes.
 */
#include "ui/statusvars.h"

#include "ai/ailists.h"
#include "ai/teams.h"
#include "session/gameframe.h"
#include "session/globals.h"
#include "session/mode.h"
#include "platform/debug.h"
#include "platform/sfxcache.h"
#include "platform/vbk/vbkdisplay.h"
#include "render/devtex.h"
#include "render/engine.h"
#include "render/lscape.h"
#include "render/renddevs.h"
#include "render/texcache.h"
#include "session/camera.h"
#include "world/heights.h"
#include "world/level.h"
#include "world/units.h"

#include <cstdio>

// An entry's index is its place in statusFormatters, so reordering that table moves the readouts
// for anything that addresses them by number.
StatusVariableType statusVariables[STATUS_VARIABLE_COUNT];
i32 statusVariableCount;

enum : i32 {
    GAME_FRAME_BUDGET_MS = 50,
    SOUND_CACHE_ENTRIES = 256,
    VRAM_REPORT_EXTRA_KB = 600,
    NEAR_ZOOM_BAND = 150,
    MIDDLE_ZOOM_BAND = 250,
    DISPLAY_AREA_BYTES = 4,
};

// Cuts text that is too long and ends it with a zero. The size is assumed rather than measured, so
// a caller's smaller buffer could be overrun.
#define STATUS_LINE(...) std::snprintf(line, STATUS_VARIABLE_LINE_SIZE, __VA_ARGS__)

// Gives 0 for an empty or negative whole, which also avoids dividing by zero. The product is
// 64-bit because part * 100 leaves the 32-bit range above about 21 million.
static i32 Percent(i32 part, i32 whole)
{
    return whole < 1 ? 0 : (i32)((i64)part * 100 / whole);
}

static const char* OnOff(i32 flag)
{
    return flag ? "ON" : "OFF";
}

// The figure in brackets is the average over the samples so far, left out until there is at least
// one to divide by.
static void FormatFrameRate(char* line)
{
    if (frameRateSamples >= 1)
        STATUS_LINE("FPS             : %3.2f (%3.2f)", frameRate, frameRateSum / (float)frameRateSamples);
    else
        STATUS_LINE("FPS             : %3.2f", frameRate);
}

// The readouts of one switch each: a label and the switch.
struct SwitchLineType {
    const char* label;
    // A pointer, not a copy, so the line follows the switch as it changes.
    const u8* value;
};
// A row's position is the N of its FormatSwitch, so a row inserted in the middle would shift the
// readouts after it.
static const SwitchLineType switchLines[] = {
    {"Gouraud         ", &gouraud},     {"Textures        ", &textures},         {"Wireframe       ", &wireframe},
    {"Dither          ", &dither},      {"Textr filtering ", &textureFiltering}, {"Alpha Masking   ", &alphaMasking},
    {"Network Messages", &messageLog},  {"Test mallocs    ", &testMallocs},      {"Show Resources  ", &showResources},
    {"Rasterising     ", &rasterising},
};

// Each N yields a separate plain function of the type statusFormatters holds, which lets one body
// serve all the switches.
template <int N>
static void FormatSwitch(char* line)
{
    STATUS_LINE("%s: %s", switchLines[N].label, OnOff(*switchLines[N].value));
}

static void FormatFogOfWar(char* line)
{
    const char* mode = fogOfWar == 1 ? "LOCAL" : fogOfWar == 2 ? "GLOBAL" : "OFF";
    STATUS_LINE("Fog of War      : %s", mode);
}

static void FormatResolution(char* line)
{
    STATUS_LINE("Resolution      : 640x480");
}

static void FormatRenderDevice(char* line)
{
    // An index outside the device table and a device with a null name both print as an empty name.
    const char* name = renderDevice >= 0 && renderDevice < RENDER_DEVICE_COUNT ? renderDevices[renderDevice].name : "";
    STATUS_LINE("Render device   : %s", name ? name : "");
}

static void FormatLandscapePolygons(char* line)
{
    STATUS_LINE("Landscape polys : %d of %d (%d%%)", landscapeFacesQueued, landscapeFacesOffered,
                Percent(landscapeFacesQueued, landscapeFacesOffered));
}

static void FormatTotalPolygons(char* line)
{
    STATUS_LINE("Total polygons  : %d of %d (%d%%)", totalFacesQueued, totalFacesOffered,
                Percent(totalFacesQueued, totalFacesOffered));
}

static void FormatTileCacheHits(char* line)
{
    STATUS_LINE("TCache hit ratio: %d%%", tileCacheStats.hitRatio);
}

// The percentage is taken of a fixed 256 rather than of the cache's size: 64 misses print as 25%.
static void FormatTileCacheDelta(char* line)
{
    i32 delta = tileCacheStats.frameMisses;
    STATUS_LINE("TCache delta    : %d (%d%%)", delta, Percent(delta, 256));
}

static void FormatTileCachePeak(char* line)
{
    i32 peak = tileCacheStats.peakMisses;
    STATUS_LINE("TCache deltapeak: %d (%d%%)", peak, Percent(peak, 256));
}

static void FormatTileCacheUsage(char* line)
{
    i32 used = tileCacheStats.slotsUsed;
    STATUS_LINE("TCache usage    : %d (%d%%)", used, Percent(used, tileCacheSlotCount));
}

static void FormatVRAM(char* line)
{
    u32 total = 0, free = 0;
    // The sizes arrive in bytes. VRAM_REPORT_EXTRA_KB is added to the total alone, so 4194304
    // bytes print as 4696 Kb total, while the free figure is a plain conversion.
    if (vbkGetVRAMStatus(&total, &free))
        STATUS_LINE("VRAM status     : %d Kb total, %d Kb free", (i32)(total / 1024) + VRAM_REPORT_EXTRA_KB,
                    (i32)(free / 1024));
    else
        STATUS_LINE("VRAM status     : not available");
}

static void FormatGameOccupancy(char* line)
{
    // The time not slept out of the 50 ms budget counts as work, and doubling it gives the
    // percentage: a sleep of 30 leaves 20 ms, or 40%.
    i32 working = GAME_FRAME_BUDGET_MS - frameSleepTime;
    // load() takes out a plain integer, as the counter object itself cannot pass through printf's
    // variable arguments.
    STATUS_LINE("Game occupancy  : %3d %3d%% (%d)", working, working * 2, gframecount.load());
}

static void FormatDisplayOccupancy(char* line)
{
    STATUS_LINE("Disp occupancy  : %d%%", Percent((i32)drawTime, GAME_FRAME_BUDGET_MS));
}

// The byte of the tile's four that faces the view's direction.
static i32 DirectionByte(i32 yaw)
{
    // The yaw counts four steps to a degree, so 400 is 100 degrees and gives byte 1. Byte 0 spans
    // the wrap, from 315 degrees up through 45.
    i32 degrees = yaw / 4;
    if (degrees < 46 || degrees >= 315)
        return 0;
    if (degrees < 136)
        return 1;
    return degrees < 226 ? 2 : 3;
}

// Both limits belong to the nearer band: 150 gives 0, 151 and 250 give 1, and 251 gives 2.
static i32 ZoomBlock(i32 zoom)
{
    if (zoom <= NEAR_ZOOM_BAND)
        return 0;
    return zoom <= MIDDLE_ZOOM_BAND ? 1 : 2;
}

// The table holds one block per zoom band, each with four direction bytes for every tile, row by
// row. On a 64 by 64 level at zoom 200, column 3 of row 2 is tile 131, so yaw 0 reads byte (4096 +
// 131) * 4 = 16908.
i32 CameraDisplayArea()
{
    // A tile is 1024 map units wide. The shift keeps the sign, so positions left of or above the
    // map come out negative and are caught below.
    i32 column = cameraX >> 10, row = cameraY >> 10;
    if (!level.visibAreas || column < 0 || row < 0 || column >= level.width || row >= level.height)
        return 0;
    i64 tile = (i64)row * level.width + column;
    i64 block = (i64)ZoomBlock(cameraZoom) * level.width * level.height;
    return level.visibAreas[(block + tile) * DISPLAY_AREA_BYTES + DirectionByte(cameraYaw)];
}

static void FormatDisplayArea(char* line)
{
    STATUS_LINE("Display area    : %d", CameraDisplayArea());
}

static void FormatVRAMTextures(char* line)
{
    if (vramCacheCount < 1)
        STATUS_LINE("textures in VRAM: none");
    else
        STATUS_LINE("textures in VRAM: %d of %d (%d%%)", vramCacheCount, vramCacheCount, 100);
}

static void FormatVRAMBytes(char* line)
{
    STATUS_LINE("Texture VRAM use: %d Kb", vramCacheBytes / 1024);
}

static void FormatVRAMUsage(char* line)
{
    if (vramCacheCount < 1)
        STATUS_LINE("VRAM cache usage: none");
    else
        STATUS_LINE("VRAM cache usage: %d%%", vramCacheUse);
}

static void FormatOldestVRAMTexture(char* line)
{
    if (!vramCacheHead)
        STATUS_LINE("Oldest VRAM tex.: none");
    else
        STATUS_LINE("Oldest VRAM tex.: -%d frames", framecount.load() - vramCacheHead->prev->lastFrame);
}

// The tile's orientation, or 0 with the cursor off the terrain.
static i32 CursorTileOrientation()
{
    i32 column = mouseMapPoint.x >> 10, row = mouseMapPoint.y >> 10;
    // A negative x marks a cursor off the terrain, which also rules out a negative column. The row
    // needs a check of its own.
    if (mouseMapPoint.x < 0 || !level.tiles || column >= level.width || row < 0 || row >= level.height)
        return 0;
    return level.tiles[(i64)row * level.width + column].flags & 0x0F;
}

static void FormatCursorPoint(char* line)
{
    // The ground height is looked up with the cursor on the terrain and heights loaded, and is 0
    // otherwise.
    i32 height = mouseMapPoint.x < 0 || !level.heights ? 0 : GetGroundHeight(&level, mouseMapPoint.x, mouseMapPoint.y);
    STATUS_LINE("Pt. Under Cursor: (%d,%d, %d) (torient %d)", mouseMapPoint.x, mouseMapPoint.y, height,
                CursorTileOrientation());
}

static void FormatCentrePoint(char* line)
{
    STATUS_LINE("Pt. At Centre   : (%d,%d, %d)", pickedMapPoint.x, pickedMapPoint.y, pickedMapPoint.height);
}

static void FormatLockLatency(char* line)
{
    STATUS_LINE("Lock Latency    : %d", lockLatency[0]);
}

static void FormatGameLatency(char* line)
{
    if (gameLatencySamples < 1)
        STATUS_LINE("Game Latency    : 0");
    else
        STATUS_LINE("Game Latency    : %d", gameLatencySum / gameLatencySamples);
}

static void FormatFrameDuration(char* line)
{
    // Copied once so that the zero test and the division use the same count, even if the counter
    // moves on in between.
    i32 frames = gframecount;
    if (frames == 0)
        STATUS_LINE("GFrame Duration : 0");
    else
        STATUS_LINE("GFrame Duration : %d", totalWorkTime / frames);
}

static void FormatViewAngle(char* line)
{
    STATUS_LINE("View Angle      : %d", cameraYaw);
}

static void FormatObjectsDrawn(char* line)
{
    STATUS_LINE("#Objects drawn  : %d", objectsDrawn);
}

static void FormatViewMoved(char* line)
{
    STATUS_LINE("View moved      : %d", cameraMovedFrame);
}

// The list is a ring whose head is a marker, not a team. The walk starts after it and ends on
// coming back to it, so an empty ring adds up to 0.
static i32 TeamUnitCount()
{
    i32 total = 0;
    if (!aiTeamList)
        return 0;
    for (const AITeamType* team = aiTeamList->next; team != aiTeamList; team = team->next)
        total += team->memberCount;
    return total;
}

static void FormatAIUsage(char* line)
{
    STATUS_LINE("AI unit usage   : free %d, defence %d, teams %d", aiFreeCount, aiDefenceCount, TeamUnitCount());
}

// Class 1 is the first name, hence the minus one in FormatBoundaries. A new name also needs the
// upper limit of 7 raised there.
static const char* const boundaryClassNames[] = {"Heavy ground", "Light ground", "Hover/Amphib", "Large ship",
                                                 "Small ship",   "Troop",        "Landing Craft"};

static void FormatBoundaries(char* line)
{
    i32 shown = boundaryDisplayClass;
    if (shown < 1 || shown > 7)
        STATUS_LINE("Show Boundaries : OFF");
    else
        STATUS_LINE("Show Boundaries : %s", boundaryClassNames[shown - 1]);
}

static void FormatSoundCache(char* line)
{
    STATUS_LINE("SoundCacheStatus: %d of %d ents, %dKb used, %dKb peak", sfxSlotsUsed, SOUND_CACHE_ENTRIES,
                (i32)(sfxCachedBytes / 1024), (i32)(sfxPeakBytes / 1024));
}

static void FormatNextGuid(char* line)
{
    // Read once so that the decimal and hexadecimal forms show the same number.
    u32 guid = GetUnitGuidCounter();
    STATUS_LINE("Next GUID       : %d (0x%x)", (i32)guid, guid);
}

// Needs exactly STATUS_VARIABLE_COUNT entries: a surplus one fails to compile, but a shortage
// leaves null pointers that would be registered like the rest.
static void (*const statusFormatters[STATUS_VARIABLE_COUNT])(char* line) = {
    FormatFrameRate,         FormatSwitch<0>,     FormatSwitch<1>,         FormatSwitch<2>,     FormatSwitch<3>,
    FormatSwitch<4>,         FormatSwitch<5>,     FormatFogOfWar,          FormatSwitch<6>,     FormatSwitch<7>,
    FormatResolution,        FormatRenderDevice,  FormatLandscapePolygons, FormatTotalPolygons, FormatTileCacheHits,
    FormatTileCacheDelta,    FormatTileCachePeak, FormatTileCacheUsage,    FormatVRAM,          FormatGameOccupancy,
    FormatDisplayOccupancy,  FormatDisplayArea,   FormatVRAMTextures,      FormatVRAMBytes,     FormatVRAMUsage,
    FormatOldestVRAMTexture, FormatCursorPoint,   FormatCentrePoint,       FormatSwitch<8>,     FormatLockLatency,
    FormatGameLatency,       FormatFrameDuration, FormatViewAngle,         FormatObjectsDrawn,  FormatSwitch<9>,
    FormatViewMoved,         FormatAIUsage,       FormatBoundaries,        FormatSoundCache,    FormatNextGuid,
};

void RegisterStatusVariables()
{
    // Starting again from 0 lets a repeated call refill the table instead of running past its end.
    // Such a call also turns off the lines that were switched on.
    statusVariableCount = 0;
    for (auto format : statusFormatters)
        statusVariables[statusVariableCount++] = {format, 0};
    DebugPrintf("%d status variables found\n", statusVariableCount);
}
