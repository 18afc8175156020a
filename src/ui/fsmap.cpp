// The full-screen map panel: the explored terrain of the whole map, its
// grid, the units in sight, weapon coverage and the mission's objectives.
#include "ui/fsmap.h"

#include "session/campaign.h"
#include "session/globals.h"
#include "session/handover.h"
#include "session/mode.h"
#include "session/players.h"
#include "world/effectlist.h"
#include "platform/debug.h"
#include "platform/dx_sound.h"
#include "platform/gametext.h"
#include "platform/mem.h"
#include "platform/pfont.h"
#include "platform/qmt/qmtfont.h"
#include "platform/qmt/qmtpicture.h"
#include "platform/random.h"
#include "platform/utils_surface.h"
#include "platform/vbk/vbkdisplay.h"
#include "platform/vbk/vbkerror.h"
#include "platform/vbk/vbksurface.h"
#include "render/engine.h"
#include "render/canvas2d.h"
#include "ui/cursor.h"
#include "ui/minimap.h"
#include "ui/panelslide.h"
#include "ui/panelwrap.h"
#include "ui/sidebar.h"
#include "unitinfo/unitinfo.h"
#include "weapons/weapons.h"
#include "world/fog.h"
#include "world/level.h"
#include "world/units.h"

#include <cstdio>
#include <cstring>

namespace {

// Draws the map into a fixed 384 pixel square of the panel, or writes the mission objectives
// there. InitFSMap sets the button places and filters before use; ShowFSMapPanel then allocates
// the map picture, loads the surfaces and slides the panel in. Each frame restores the clean
// square and paints the explored ground, grid and units over it, according to the view and filters
// that button clicks set in the shared fsmap record. Closing copies the last map into the panel
// for the slide out and then frees everything.
constexpr i32 MAP_LEFT = 13, MAP_TOP = 16, MAP_SIDE = 384;
constexpr u64 MAP_PICTURE_BYTES = (u64)MAP_SIDE * MAP_SIDE * 2;
// Buttons 0 to 4 choose a view and 5, 6, 7 and 9 are switches. Slot 8 has a number but no button,
// so each loop over them has to skip it.
constexpr i32 BUTTONS = 10, BUTTON_LEFT = 410, BUTTON_WIDTH = 48, BUTTON_HEIGHT = 35, NO_BUTTON = 8;
constexpr i32 VIEW_OBJECTIVES = 4, CONTOUR_BUTTON = 9;
constexpr i32 NOISE_OFFSET_LIMIT = 1000;
constexpr i32 GRID_TILES = 10;
constexpr i32 OBJECTIVE_LEFT = 23, OBJECTIVE_TOP = 26, OBJECTIVE_WIDTH = 364, OBJECTIVE_END = 390;
constexpr i32 OBJECTIVE_TEXT_GAP = 6, LINE_HEIGHT = 12;
constexpr i32 CLICK_SAMPLE = 357;
constexpr i32 TOOLTIP_REST = 187;
constexpr i32 FIRST_TOOLTIP_TEXT = 875;
constexpr i32 UTYPE_FIRST_NEUTRAL = UTYPE_COMCENT;
constexpr i32 CAMPAIGN_MISSIONS = 15;

struct FSMapType {
    // panel is drawn on for the slides, while cleanPanel stays unmarked as the source for
    // restoring the map square.
    HostSurfaceType *panel, *cleanPanel, *strip, *buttonSheet;
    PFontType* textFont;
    // Null while the panel is closed; RunFSMapPanel relies on that.
    u16* mapPicture;
    // 0 is the plain map, 1 to 3 show weapon coverage by target class, and 4 shows the objectives.
    i32 view;
    i32 showGround, showAir, showSea, contour;
    i32 buttonTop[BUTTONS];
    // How far the objectives have been typed out, and how many wrapped lines have scrolled off the
    // top.
    i32 wordCount, scrollLines;
    u8 started;
};
FSMapType fsmap;

// The objective texts' first numbers per mission, by side.
const i32 objectiveTexts[2][CAMPAIGN_MISSIONS + 1] = {
    {639, 648, 653, 660, 666, 672, 680, 686, 695, 702, 709, 715, 721, 728, 735, 742},
    {742, 749, 757, 764, 772, 782, 793, 802, 809, 816, 823, 830, 840, 848, 854, 862},
};

// Whole pixels per tile: a width of 64 gives 6 and 128 gives 3. The division rounds down, so a
// width of 100 gives 3 and covers only 300 of the 384 pixels. An empty level gives the full side,
// which avoids dividing by zero.
i32 CellSize()
{
    return level.width > 0 ? MAP_SIDE / level.width : MAP_SIDE;
}

// The picture ------------------------------------------------------------

void PictureName(char* name, std::size_t size)
{
    // The path field is copied with one byte more, because it may fill its array without a
    // terminator, which strrchr needs.
    char path[LEVEL_MAP_PATH_SIZE + 1];
    std::memcpy(path, level.mapPath, LEVEL_MAP_PATH_SIZE);
    path[LEVEL_MAP_PATH_SIZE] = 0;
    // The extension is cut off, so a path of "hills.map" would give "maps\hills.sbh".
    if (char* dot = std::strrchr(path, '.'))
        *dot = 0;
    std::snprintf(name, size, "maps\\%s.sbh", path);
}

void LoadTerrainPicture()
{
    char name[LEVEL_MAP_PATH_SIZE + 16];
    PictureName(name, sizeof(name));
    i32 width = 0, height = 0;
    int depth = qmtLoadCompressedSBBuffer(name, fsmap.mapPicture, MAP_PICTURE_BYTES, &width, &height, nullptr, 0);
    // Any other picture counts as missing: the explored ground shows black.
    if (depth != 16 || width != MAP_SIDE || height != MAP_SIDE)
        std::memset(fsmap.mapPicture, 0, MAP_PICTURE_BYTES);
}

// Fills the same buffer as the terrain picture with one flat shade per tile, so the drawing code
// needn't know which of the two it shows.
void MakeContourPicture()
{
    u16 ramp[16];
    // Sixteen greens growing paler with height, from (0, 128, 0) to (240, 248, 240).
    for (i32 i = 0; i < 16; i++)
        ramp[i] = DisplayPixel(16 * i, 128 + 8 * i, 16 * i);
    i32 cell = CellSize();
    for (i32 r = 0; r < level.height && r * cell < MAP_SIDE; r++)
        for (i32 c = 0; c < level.width && c * cell < MAP_SIDE; c++) {
            // The height rows hold one entry more than the level has tiles across. A height of
            // 0x0A00 picks shade 10; without heights every tile takes shade 0.
            u16 height = level.heights ? level.heights[r * (level.width + 1) + c] : 0;
            u16 colour = ramp[(height >> 8) & 15];
            for (i32 y = r * cell; y < (r + 1) * cell && y < MAP_SIDE; y++)
                for (i32 x = c * cell; x < (c + 1) * cell && x < MAP_SIDE; x++)
                    fsmap.mapPicture[y * MAP_SIDE + x] = colour;
        }
}

// Overwrites the buffer in place, both on opening and whenever the contour switch changes.
void LoadFSMapPicture()
{
    if (!fsmap.mapPicture)
        return;
    if (fsmap.contour)
        MakeContourPicture();
    else
        LoadTerrainPicture();
}

// Drawing ------------------------------------------------------------------

struct CanvasType {
    u16* pixels;
    i32 pitch; // in pixels
};

// On success the caller has to unlock the surface; on failure nothing is locked and the canvas is
// left unset. The failure text must contain one %s for the error.
int LockCanvas(HostSurfaceType* surface, CanvasType* canvas, const char* failure)
{
    HostSurfaceDescType desc = {};
    i32 result = HostLockSurface(surface, nullptr, &desc, HDDLOCK_WAIT);
    if (result != HDD_OK) {
        DebugPrintf(failure, vbkErrorString(result));
        // The surface's pitch is in bytes, and halving it gives 16-bit pixels.
        return 0;
    }
    *canvas = {(u16*)desc.surface, desc.pitch / 2};
    return 1;
}

u16* MapRow(const CanvasType& canvas, i32 y)
{
    // Row 0 is the top of the map square, not of the surface. The product is taken in 64 bits.
    return canvas.pixels + (i64)(MAP_TOP + y) * canvas.pitch + MAP_LEFT;
}

// Covers the square with stretches of a ready-made noise buffer. A fresh random start each frame
// makes it flicker.
void ShowNoise(const CanvasType& canvas)
{
    if (!whiteNoise)
        return;
    u32 offset = VisualRandom(NOISE_OFFSET_LIMIT);
    for (i32 y = 0; y < MAP_SIDE; y++) {
        // When the next row would read past the end of the noise, it starts from a new random
        // place.
        if (offset + MAP_SIDE > WHITE_NOISE_PIXELS)
            offset = VisualRandom(NOISE_OFFSET_LIMIT);
        std::memcpy(MapRow(canvas, y), whiteNoise + offset, MAP_SIDE * 2);
        offset += MAP_SIDE;
    }
}

// Copies picture pixels only where the tile has been explored or is visible. Other pixels aren't
// touched, so the panel's background shows there.
void ShowExploredTerrain(const CanvasType& canvas)
{
    if (!fogState || !fsmap.mapPicture)
        return;
    // The fog rows, like the heights, are one entry wider than the level.
    i32 cell = CellSize(), stride = level.width + 1;
    for (i32 y = 0; y < MAP_SIDE; y++) {
        i32 ty = y / cell;
        if (ty > level.height)
            break;
        u16* row = MapRow(canvas, y);
        for (i32 x = 0; x < MAP_SIDE; x++) {
            i32 tx = x / cell;
            if (tx <= level.width && (fogState[ty * stride + tx] & (FOG_EXPLORED | FOG_VISIBLE)))
                row[x] = fsmap.mapPicture[y * MAP_SIDE + x];
        }
    }
}

void ShowGrid(const CanvasType& canvas)
{
    // Lines lie every 10 tiles, 60 pixels apart at a cell of 6. Every fourth pixel is black, and
    // the pattern shifts by one pixel every second frame, so the dots crawl along.
    i32 step = CellSize() * GRID_TILES, march = (framecount >> 1) & 3;
    for (i32 p = step; p < MAP_SIDE; p += step)
        for (i32 k = 0; k < MAP_SIDE; k++)
            if (((k + march) & 3) == 0) {
                MapRow(canvas, p)[k] = 0;
                MapRow(canvas, k)[p] = 0;
            }
}

void ShowGridLabels(HostSurfaceType* surface)
{
    if (!smallFont)
        return;
    // Wide levels have small cells, so they are labelled every 20 tiles to keep the numbers apart:
    // at width 128 that is again 60 pixels.
    i32 tiles = level.width > 64 ? 2 * GRID_TILES : GRID_TILES, step = CellSize() * tiles;
    for (i32 p = step, n = tiles; p < MAP_SIDE; p += step, n += tiles) {
        qmtPrintfSurface(surface, smallFont, 0, p + 15, 391, "%d", n);
        qmtPrintfSurface(surface, smallFont, 0, 380, p + 19, "%d", n);
    }
}

// A unit shows when its tile is visible, or when the local player has a positive effect count
// against its owner, whatever the fog. The player numbers are checked before they index the table.
int InSight(const UnitType* unit)
{
    if (TileFogState(unit->x, unit->y, FOG_VISIBLE))
        return 1;
    return localPlayer >= 0 && localPlayer < MAX_PLAYERS && unit->owner < MAX_PLAYERS &&
           playerEffectCounts[localPlayer][unit->owner] > 0;
}

int ClassShown(const UnitType* unit)
{
    // A unit without info, or of a category with no switch, is always shown.
    switch (unit->info ? unit->info->category : 0) {
    case 1:
    case 2:
        return fsmap.showGround;
    case 3:
        return fsmap.showSea;
    case 4:
        return fsmap.showAir;
    default:
        return 1;
    }
}

// The range in half tiles of the unit's first weapon for the coverage
// view's class; -1 when it has none.
i32 CoverageRange(const UnitType* unit)
{
    // Indexed by the view, so views 1, 2 and 3 test bits 1, 2 and 4. Entry 0 is a filler, as the
    // plain map doesn't ask for a range.
    static const u8 classBits[4] = {0, 1, 2, 4};
    if (!unit->info)
        return -1;
    // The first matching weapon decides, even if a later one reaches further.
    for (const WeaponSystemType* weapon : unit->info->weaponSystems)
        if (weapon && (weapon->targetClass & classBits[fsmap.view]))
            return weapon->range;
    return -1;
}

// Clips at the right and bottom only; the caller must pass a left and top of at least 0.
void FillCell(const CanvasType& canvas, i32 left, i32 top, i32 cell, u16 colour)
{
    for (i32 y = top; y < top + cell && y < MAP_SIDE; y++)
        for (i32 x = left; x < left + cell && x < MAP_SIDE; x++)
            MapRow(canvas, y)[x] = colour;
}

void DrawUnitSquare(const CanvasType& canvas, const UnitType* unit)
{
    // A tile is 1024 position units, so x 5000 lies in tile 4. Negative positions are refused
    // separately below.
    i32 tx = unit->x >> 10, ty = unit->y >> 10;
    if (unit->x < 0 || unit->y < 0 || tx >= level.width || ty >= level.height)
        return;
    i32 range = 0;
    // In a coverage view a unit without a weapon of that class is left out altogether, square and
    // circle.
    if (fsmap.view >= 1 && fsmap.view <= 3 && (range = CoverageRange(unit)) < 0)
        return;
    i32 cell = CellSize();
    u16 colour = (u16)players[unit->owner < MAX_PLAYERS ? unit->owner : 0].colour;
    FillCell(canvas, tx * cell, ty * cell, cell, colour);
    // The range is in half tiles: range 8 at a cell of 6 gives 8 * 6 / 2 = 24 pixels, or 4 tiles.
    // DrawMapCircle takes the pitch in bytes, hence the doubling.
    if (fsmap.view >= 1 && fsmap.view <= 3)
        DrawMapCircle(canvas.pixels, canvas.pitch * 2, colour, MAP_LEFT + tx * cell + cell / 2,
                      MAP_TOP + ty * cell + cell / 2, (range * cell) >> 1);
}

void ShowMap_Standard(HostSurfaceType* surface)
{
    CanvasType canvas;
    if (!LockCanvas(surface, &canvas, "ShowMap_Standard: Lock failed '%s'\n"))
        return;
    for (i32 i = 0; i < displayUnitCount; i++) {
        const UnitType* unit = &displayUnits[i];
        // Carried and hidden units are passed over before any test of sight.
        if (unit->inCarrier || (unit->flags & UNIT_HIDDEN))
            continue;
        // From this type number on, a unit needs its special visible flag to appear.
        if (unit->type >= UTYPE_FIRST_NEUTRAL && !(unit->flags & UNIT_SPECIALVISIBLE))
            continue;
        if (InSight(unit) && ClassShown(unit))
            DrawUnitSquare(canvas, unit);
    }
    HostUnlockSurface(surface);
}

int Jammed()
{
    const PlayerType* local = DisplayLocalPlayer();
    return local && local->emJam > 0;
}

// Paints the layers from the ground up, so the unit squares end on top of the grid. While the
// local player is jammed, noise replaces all of them.
void ShowMap(HostSurfaceType* surface)
{
    if (fsmap.view == VIEW_OBJECTIVES || !surface)
        return;
    CanvasType canvas;
    if (!LockCanvas(surface, &canvas, "ShowMap: Lock failed '%s'\n"))
        return;
    if (Jammed()) {
        ShowNoise(canvas);
        HostUnlockSurface(surface);
        return;
    }
    ShowExploredTerrain(canvas);
    ShowGrid(canvas);
    // The labels draw through the surface and ShowMap_Standard takes a lock of its own, so this
    // lock is given up first.
    HostUnlockSurface(surface);
    ShowGridLabels(surface);
    ShowMap_Standard(surface);
}

// Buttons 0 to 4 light up one at a time from the view; the others each reflect their own switch.
int ButtonOn(i32 i)
{
    switch (i) {
    case 5:
        return fsmap.showGround;
    case 6:
        return fsmap.showAir;
    case 7:
        return fsmap.showSea;
    case CONTOUR_BUTTON:
        return fsmap.contour;
    default:
        return fsmap.view == i;
    }
}

void DrawFSMapButtons(HostSurfaceType* surface)
{
    for (i32 i = 0; i < BUTTONS; i++) {
        if (i == NO_BUTTON)
            continue;
        // The sheet has lit buttons in its left two columns and unlit ones from x 96, five to a
        // column. Button 6 switched off comes from x 144, y 35.
        i32 x = (ButtonOn(i) ? 0 : 96) + (i >= 5 ? BUTTON_WIDTH : 0), y = (i % 5) * BUTTON_HEIGHT;
        BltRectKeyed(fsmap.buttonSheet, surface, x, y, x + BUTTON_WIDTH, y + BUTTON_HEIGHT, BUTTON_LEFT,
                     fsmap.buttonTop[i], BUTTON_LEFT + BUTTON_WIDTH, fsmap.buttonTop[i] + BUTTON_HEIGHT, 1);
    }
}

// The objectives --------------------------------------------------------

struct ObjectiveDrawType {
    HostSurfaceType* surface;
    i32 y;
    // Counts wrapped lines across all the objectives, not per text, so that scrolling can skip
    // whole texts.
    i32 linesSeen;
    int full;
};

// Called for each wrapped line, it passes over the scrolled ones without moving y, then draws
// until the square is full. Returning 0 stops the wrapping.
int DrawObjectiveLine(const char* line, i32, void* context)
{
    ObjectiveDrawType* draw = (ObjectiveDrawType*)context;
    if (draw->linesSeen++ < fsmap.scrollLines)
        return 1;
    if (draw->y >= OBJECTIVE_END) {
        draw->full = 1;
        return 0;
    }
    PFontPrintfSurface(fsmap.textFont, draw->surface, OBJECTIVE_LEFT, draw->y, line, 0);
    draw->y += LINE_HEIGHT;
    return 1;
}

const char* ObjectiveText(i32 number)
{
    const char* text = GameTextOf(number);
    if (!text)
        return "";
    // Anything up to the first ']' is a prefix that isn't shown. A missing text becomes an empty
    // string, so callers needn't test for null.
    const char* bracket = std::strchr(text, ']');
    return bracket ? bracket + 1 : text;
}

i32 BlankCount(const char* text, i32 length)
{
    i32 blanks = 0;
    for (i32 i = 0; i < length; i++)
        blanks += text[i] == ' ';
    return blanks;
}

// Lays the objectives out afresh each frame, showing one word more each time until all are
// complete, and scrolls when they outgrow the square.
void ShowFSMapObjectives(HostSurfaceType* surface)
{
    i32 mission = gameSave.currLevel;
    if (mission < 1 || mission > CAMPAIGN_MISSIONS || !fsmap.textFont)
        return;
    u8 side = players[localPlayer >= 0 && localPlayer < MAX_PLAYERS ? localPlayer : 0].hardwareType;
    const i32* table = objectiveTexts[side == SIDE_MACHINE ? 1 : 0];
    ObjectiveDrawType draw = {surface, OBJECTIVE_TOP, 0, 0};
    // The reveal is measured in blanks, and each completed text uses up its own. With wordCount 7
    // the budget is 6: a first text with 4 blanks appears whole and the next gets 2.
    i32 blanks = fsmap.wordCount - 1;
    int complete = 1;
    // A mission's texts run up to the next mission's first number, so mission 1 has 639 to 647.
    // The sixteenth entry serves as the end of mission 15.
    for (i32 n = table[mission - 1]; n < table[mission] && !draw.full; n++) {
        const char* text = ObjectiveText(n);
        i32 whole = (i32)std::strlen(text), length = RevealedLength(text, blanks);
        WrapPanelText(fsmap.textFont, text, length, OBJECTIVE_WIDTH, WRAP_FEED_ENDS_LINE, DrawObjectiveLine, &draw);
        if (length < whole) {
            complete = 0;
            break;
        }
        blanks -= BlankCount(text, whole);
        draw.y += OBJECTIVE_TEXT_GAP;
        if (draw.y >= OBJECTIVE_END)
            draw.full = 1;
    }
    // Each frame that overflows hides one more line at the top, so the text moves up until its end
    // fits.
    if (draw.full)
        fsmap.scrollLines++;
    // The click sounds on every second word, and both it and the count stop once the text is
    // complete.
    if (!complete) {
        if (fsmap.wordCount % 2 == 0)
            PlaySoundEffect(CLICK_SAMPLE, 0, 100, SOUND_UNPLACED, SOUND_UNPLACED, 0);
        fsmap.wordCount++;
    }
}

void ShowTooltip()
{
    if (mouse.restMillis <= TOOLTIP_REST || mouse.tooltipWidth != 0)
        return;
    // A tooltip appears only after the mouse has rested and while none is up. The text number
    // follows the button number, so button 3 uses 878.
    for (i32 i = 0; i < BUTTONS; i++)
        if (i != NO_BUTTON && mouse.x > BUTTON_LEFT - 1 && mouse.x < BUTTON_LEFT + BUTTON_WIDTH + 1 &&
            mouse.y >= fsmap.buttonTop[i] && mouse.y <= fsmap.buttonTop[i] + BUTTON_HEIGHT) {
            const char* text = GameTextOf(FIRST_TOOLTIP_TEXT + i);
            if (text)
                SetTooltip(&mouse, text, rgb555 ? 0x30C0 : 0x6180, rgb555 ? 0x4986 : 0x9326);
            return;
        }
}

void ReleaseFSMap()
{
    ReleasePanelPictures({&fsmap.panel, &fsmap.cleanPanel, &fsmap.strip, &fsmap.buttonSheet}, &fsmap.textFont, nullptr);
    if (fsmap.mapPicture)
        FreeMem(fsmap.mapPicture);
    // Cleared so that RunFSMapPanel does nothing until the panel is opened again.
    fsmap.mapPicture = nullptr;
}

void PressButton(i32 i)
{
    if (i < 5) {
        fsmap.view = i;
        // Choosing the objectives, even when they are already showing, types them out again from
        // the first word.
        if (i == VIEW_OBJECTIVES)
            fsmap.wordCount = fsmap.scrollLines = 0;
        return;
    }
    if (i == 5)
        fsmap.showGround = !fsmap.showGround;
    else if (i == 6)
        fsmap.showAir = !fsmap.showAir;
    else if (i == 7)
        fsmap.showSea = !fsmap.showSea;
    else if (i == CONTOUR_BUTTON) {
        fsmap.contour = !fsmap.contour;
        // The picture buffer holds only one of the two pictures, so it must be refilled after the
        // switch changes.
        LoadFSMapPicture();
    }
}

} // namespace

// Takes the pitch in bytes and the centre in surface coordinates. Both are converted to the map
// square, whose size goes to PlotCircle as the drawing area.
void DrawMapCircle(u16* pixels, i32 pitch, u16 colour, i32 centreX, i32 centreY, i32 radius)
{
    u16* area = (u16*)((u8*)pixels + (i64)MAP_TOP * pitch) + MAP_LEFT;
    PlotCircle(area, pitch / 2, MAP_SIDE, MAP_SIDE, colour, centreX - MAP_LEFT, centreY - MAP_TOP, radius);
}

int InitFSInfo()
{
    return 1;
}

void ShutdownFSInfo()
{
}

int InitFSMap()
{
    // Only the first call sets the filters, so the player's choices survive later calls.
    if (!fsmap.started) {
        fsmap.view = fsmap.contour = 0;
        fsmap.showGround = fsmap.showAir = fsmap.showSea = 1;
        fsmap.started = 1;
    }
    fsmap.mapPicture = nullptr;
    for (i32 i = 0; i < BUTTONS; i++)
        fsmap.buttonTop[i] = 45 * i + 23;
    return 1;
}

void ShutdownFSMap()
{
}

void ShowFSMapPanel()
{
    modalPanel = 1;
    fsmap.view = 0;
    TakeCursorOffBuffers();
    fsmap.mapPicture = (u16*)AllocMem(MAP_PICTURE_BYTES, "FSMap map", __FILE__, __LINE__);
    // Without the picture buffer the panel can't run, so the modal flag, the pressed tab and the
    // game mode are all put back before leaving.
    if (!fsmap.mapPicture) {
        DebugPrintf("ShowFSMapPanel: Out of memory for map\n");
        modalPanel = 0;
        tabPressed[TAB_MAP] = 0;
        gameMode = GAMEMODE_RUNNING;
        return;
    }
    LoadFSMapPicture();
    fsmap.textFont = LoadPFont("qdata\\8x12.pfo");
    fsmap.panel = LoadSurface("qdata\\panmap1.bmp", 0, 0, nullptr, 0);
    fsmap.cleanPanel = LoadSurface("qdata\\panmap1.bmp", 0, 0, nullptr, 0);
    char strip[64];
    std::snprintf(strip, sizeof(strip), "qdata\\%s\\panmap2.bmp", languageName);
    fsmap.strip = LoadSurface(strip, 0, 0, nullptr, 0);
    fsmap.buttonSheet = LoadSurface("qdata\\panfluf2.bmp", 0, 0, nullptr, 0);
    // Buttons and map are drawn into the panel before it moves, so it slides in complete.
    DrawFSMapButtons(fsmap.panel);
    ShowMap(fsmap.panel);
    SlidePanelIn(fsmap.panel, fsmap.strip);
}

void RunFSMapPanel()
{
    if (!fsmap.mapPicture)
        return;
    // The square is restored each frame because fogged ground isn't painted, and old units, dots
    // or text would otherwise remain there.
    BltRectKeyed(fsmap.cleanPanel, backBuffer, MAP_LEFT, MAP_TOP, MAP_LEFT + MAP_SIDE, MAP_TOP + MAP_SIDE, MAP_LEFT,
                 MAP_TOP, MAP_LEFT + MAP_SIDE, MAP_TOP + MAP_SIDE, 0);
    if (fsmap.view == VIEW_OBJECTIVES)
        ShowFSMapObjectives(backBuffer);
    else
        ShowMap(backBuffer);
    DrawFSMapButtons(backBuffer);
    ShowTooltip();
}

void CloseFSMapPanel()
{
    // The cursor has to leave the back buffer before the copy below, or it would be caught in the
    // sliding picture.
    TakeCursorOffBuffers();
    if (fsmap.panel)
        SoftBlitRect(backBuffer, fsmap.panel, MAP_LEFT, MAP_TOP, MAP_LEFT + MAP_SIDE, MAP_TOP + MAP_SIDE, MAP_LEFT,
                     MAP_TOP, MAP_LEFT + MAP_SIDE, MAP_TOP + MAP_SIDE);
    SlidePanelOut(fsmap.panel, fsmap.strip);
    ReleaseFSMap();
}

int FSMapMouseHandler(u32 message, u32 wParam, i32 lParam)
{
    (void)wParam;
    if (message != HMSG_LBUTTONDOWN)
        return 1;
    i32 x = (i16)(lParam & 0xFFFF), y = (i16)((u32)lParam >> 16);
    // The same close box as on the unit information panel. It returns at once, since the pictures
    // are gone after closing.
    if (x >= 494 && x < 515 && y >= 214 && y < 261) {
        CloseFSMapPanel();
        tabPressed[TAB_MAP] = 0;
        gameMode = GAMEMODE_RUNNING;
        return 1;
    }
    if (x < BUTTON_LEFT || x > BUTTON_LEFT + BUTTON_WIDTH)
        return 1;
    for (i32 i = 0; i < BUTTONS; i++)
        if (i != NO_BUTTON && y >= fsmap.buttonTop[i] && y <= fsmap.buttonTop[i] + BUTTON_HEIGHT)
            PressButton(i);
    return 1;
}
