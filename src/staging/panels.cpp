/*
 * Draws the staging screens' panels and background. A panel is composed as colour indices in the
 * build buffer, then each index and the background pixel under it are looked up in the shade table
 * to give the display pixel. UpdateStagingPanels moves the panels through fade-in, rest and
 * fade-out by the phase and its frame count, and their callbacks draw the contents on top. Cached
 * panels also go into the back copy, from which later frames restore them. The palettes and
 * BuildShadeTable must be ready before the first panel is drawn.
 */
#include "staging/panels.h"

#include "platform/vbk/vbkdisplay.h"
#include "render/canvas2d.h"
#include "staging/canvas.h"

#include <algorithm>
#include <cstring>

const u8 panelColours[STAGING_PANEL_COLOURS][3] = {
    {0, 60, 0},  {0, 80, 0},  {0, 100, 0}, {0, 120, 0}, {0, 140, 0},
    {110, 0, 0}, {130, 0, 0}, {150, 0, 0}, {170, 0, 0}, {190, 0, 0},
};

// 0xFF has two meanings: in the build buffer it is a pixel to skip, in the piece bits a pixel that
// keeps what the buffer already holds.
enum : u8 { BUILD_TRANSPARENT = 0xFF, PIECE_OUTSIDE = 0xFE, PIECE_UNTOUCHED = 0xFF };
enum : i32 { FADE_STEPS = 8, LIGHT_SHADE = 9 };

// Mixes (shade + 1) parts of the panel colour with (17 - shade) parts of background out of 18, so
// no sum passes 255. The rest shade 8 is an even mix: colour 4's green of 140 over a background
// green of 100 gives 70 + 50 = 120. Above it the colour also moves towards white in sevenths and
// reaches it at shade 15, so a new panel starts bright and settles.
u16 PanelShadePixel(i32 shade, i32 colourIndex, const u8* background)
{
    i32 mixed[3];
    for (int k = 0; k < 3; k++) {
        i32 component = panelColours[colourIndex][k];
        if (shade >= LIGHT_SHADE)
            component += (255 - component) * (shade - PANEL_REST_SHADE) / 7;
        mixed[k] = (shade + 1) * component / 18 + background[k] * (17 - shade) / 18;
    }
    return DisplayPixel(mixed[0], mixed[1], mixed[2]);
}

// The blends are worked out once for the 256 background colours, so drawing a panel costs one
// lookup a pixel. A change of the background palette or the display's pixel format calls for a new
// table.
void BuildShadeTable()
{
    for (i32 s = 0; s < STAGING_SHADES; s++)
        for (i32 c = 0; c < STAGING_PANEL_COLOURS; c++)
            for (i32 i = 0; i < 256; i++)
                stagingArea->shadeTable[s][c][i] = PanelShadePixel(s, c, stagingArea->backPaletteRGB[i]);
}

static u8 BackgroundIndex(i32 x, i32 y)
{
    return stagingArea->backPixels[y * STAGING_SCREEN_WIDTH + x];
}

// Turns the whole background into display pixels again, which drops the cached panels drawn into
// the copy.
void ResetBackCopy()
{
    for (i32 i = 0; i < STAGING_SCREEN_WIDTH * STAGING_SCREEN_HEIGHT; i++)
        stagingArea->backCopy[i] = stagingArea->backPalette16[stagingArea->backPixels[i]];
}

// The rectangle (inclusive) brought within the screen and the canvas; 0 when nothing is left.
static int ClipRect(const StagingCanvasType* canvas, i32* left, i32* top, i32* right, i32* bottom)
{
    *left = std::max(*left, 0);
    *top = std::max(*top, 0);
    *right = std::min({*right, STAGING_SCREEN_WIDTH - 1, canvas->width - 1});
    *bottom = std::min({*bottom, STAGING_SCREEN_HEIGHT - 1, canvas->height - 1});
    return *left <= *right && *top <= *bottom;
}

void BlitBackCopyRect(i32 left, i32 top, i32 right, i32 bottom)
{
    StagingCanvasType canvas;
    if (!LockStagingCanvas(&canvas))
        return;
    // The pitch counts pixels, not bytes, and may differ from the back copy's row width, so the
    // rows are copied one at a time.
    if (ClipRect(&canvas, &left, &top, &right, &bottom))
        for (i32 y = top; y <= bottom; y++)
            std::memcpy(canvas.pixels + (i64)y * canvas.pitch + left,
                        stagingArea->backCopy + y * STAGING_SCREEN_WIDTH + left, (right - left + 1) * sizeof(u16));
    UnlockStagingCanvas();
}

void BlitBackCopy()
{
    BlitBackCopyRect(0, 0, STAGING_SCREEN_WIDTH - 1, STAGING_SCREEN_HEIGHT - 1);
}

// The background's rectangle through a table of 256 display pixels.
static void DrawBackgroundThrough(const u16* table, i32 left, i32 top, i32 right, i32 bottom)
{
    StagingCanvasType canvas;
    if (!LockStagingCanvas(&canvas))
        return;
    if (ClipRect(&canvas, &left, &top, &right, &bottom))
        for (i32 y = top; y <= bottom; y++)
            for (i32 x = left; x <= right; x++)
                canvas.pixels[(i64)y * canvas.pitch + x] = table[BackgroundIndex(x, y)];
    UnlockStagingCanvas();
}

void DrawBackgroundRect(i32 left, i32 top, i32 right, i32 bottom)
{
    DrawBackgroundThrough(stagingArea->backPalette16, left, top, right, bottom);
}

void FadeStagingBackground(i32 fadeIn)
{
    u16 tables[FADE_STEPS][256];
    // The tables are made before the first flip so that a step costs only lookups. The scale runs
    // from 28 to 224 of 256: a component of 200 becomes 21 at the first level and 175 at the last.
    for (i32 level = 0; level < FADE_STEPS; level++)
        for (i32 i = 0; i < 256; i++) {
            const u8* rgb = stagingArea->backPaletteRGB[i];
            i32 scale = (level + 1) * 28;
            tables[level][i] = DisplayPixel(rgb[0] * scale >> 8, rgb[1] * scale >> 8, rgb[2] * scale >> 8);
        }
    for (i32 step = 0; step < FADE_STEPS; step++) {
        DrawBackgroundThrough(tables[fadeIn ? step : FADE_STEPS - 1 - step], 0, 0, STAGING_SCREEN_WIDTH - 1,
                              STAGING_SCREEN_HEIGHT - 1);
        FlipStagingScreen();
    }
    // Two rounds, one for each display buffer, so that no later flip brings back a half-faded
    // picture. After a fade-in this is also where full brightness arrives.
    for (int i = 0; i < 2; i++) {
        if (fadeIn)
            DrawBackgroundRect(0, 0, STAGING_SCREEN_WIDTH - 1, STAGING_SCREEN_HEIGHT - 1);
        else
            ClearStagingScreen();
        FlipStagingScreen();
    }
}

// The panel being composed in the build buffer.
struct PanelBuildType {
    u8* buffer;
    const u8* bits;
    i32 width, height;
    // Added to a piece's offset of 0 to 4: 0 for the green colours, 5 for the red.
    u8 base;
};

// Dropping what falls outside lets a piece overhang a small panel: with a height of 20 a bottom
// cut corner starts at row -12.
static void BuildPut(const PanelBuildType* build, i32 column, i32 row, u8 value)
{
    if (column >= 0 && row >= 0 && column < build->width && row < build->height)
        build->buffer[row * BUILD_BUFFER_WIDTH + column] = value;
}

static u8 PieceAt(const PanelBuildType* build, i32 column, i32 row)
{
    return build->bits[row * PANEL_BITS_WIDTH + column];
}

static void BuildRow(const PanelBuildType* build, i32 row, u8 value)
{
    for (i32 column = 0; column < build->width; column++)
        BuildPut(build, column, row, value);
}

// An 8 x 8 border piece whose top-left is at (pieceColumn, 32) in the panel bits.
static void BuildBorderCorner(const PanelBuildType* build, i32 column, i32 row, i32 pieceColumn)
{
    for (i32 r = 0; r < PANEL_BORDER; r++)
        for (i32 c = 0; c < PANEL_BORDER; c++)
            BuildPut(build, column + c, row + r,
                     (u8)(PieceAt(build, pieceColumn + c, PANEL_CUT_SIZE + r) + build->base));
}

// Corners are named as on a numeric keypad: 1 and 3 at the bottom, 7 and 9 at the top. Another
// value, such as the dialogs' -1, cuts nothing.
static void BuildCutCorner(const PanelBuildType* build, i32 corner)
{
    i32 piece, column = 0, row = 0;
    switch (corner) {
    case 1:
        piece = 0, row = build->height - PANEL_CUT_SIZE;
        break;
    case 3:
        piece = 1, column = build->width - PANEL_CUT_SIZE, row = build->height - PANEL_CUT_SIZE;
        break;
    case 7:
        piece = 2;
        break;
    case 9:
        piece = 3, column = build->width - PANEL_CUT_SIZE;
        break;
    default:
        return;
    }
    for (i32 r = 0; r < PANEL_CUT_SIZE; r++)
        for (i32 c = 0; c < PANEL_CUT_SIZE; c++) {
            u8 value = PieceAt(build, piece * PANEL_CUT_SIZE + c, r);
            if (value == PIECE_OUTSIDE)
                BuildPut(build, column + c, row + r, BUILD_TRANSPARENT);
            else if (value != PIECE_UNTOUCHED)
                BuildPut(build, column + c, row + r, (u8)(value + build->base));
        }
}

// Paints in layers, each over the one before: body, top and bottom edges, side edges, corner
// pieces, cut corner. The cut corner must come last because its outside pixels erase what lies
// there. Sides are keypad directions too (8 top, 2 bottom, 4 left, 6 right), and the open side
// gets no border, as for a panel that runs off the screen's edge.
static void BuildPanel(const PanelBuildType* build, i32 openSide, i32 corner)
{
    enum : i32 { BOTTOM_CORNER_L = 0, BOTTOM_EDGE = 8, BOTTOM_CORNER_R = 16, LEFT_EDGE = 24, RIGHT_EDGE = 32 };
    enum : i32 { TOP_CORNER_L = 40, TOP_EDGE = 48, TOP_CORNER_R = 56 };
    i32 w = build->width, h = build->height;
    for (i32 row = 0; row < h; row++)
        BuildRow(build, row, (u8)(build->base + 1));
    // The edges are stretched from one line of their piece: here a single column gives the shade
    // of each border row, and below a single row gives that of each border column.
    for (i32 r = 0; r < PANEL_BORDER; r++) {
        if (openSide != 8)
            BuildRow(build, r, (u8)(PieceAt(build, TOP_EDGE, PANEL_CUT_SIZE + r) + build->base));
        if (openSide != 2)
            BuildRow(build, h - PANEL_BORDER + r, (u8)(PieceAt(build, BOTTOM_EDGE, PANEL_CUT_SIZE + r) + build->base));
    }
    for (i32 row = 0; row < h; row++)
        for (i32 c = 0; c < PANEL_BORDER; c++) {
            if (openSide != 4)
                BuildPut(build, c, row, (u8)(PieceAt(build, LEFT_EDGE + c, PANEL_CUT_SIZE) + build->base));
            if (openSide != 6)
                BuildPut(build, w - PANEL_BORDER + c, row,
                         (u8)(PieceAt(build, RIGHT_EDGE + c, PANEL_CUT_SIZE) + build->base));
        }
    // A corner piece belongs only where two bordered sides meet; next to an open side the edge
    // runs straight out, and a cut corner brings its own piece.
    if (openSide != 2 && openSide != 4 && corner != 1)
        BuildBorderCorner(build, 0, h - PANEL_BORDER, BOTTOM_CORNER_L);
    if (openSide != 4 && openSide != 8 && corner != 7)
        BuildBorderCorner(build, 0, 0, TOP_CORNER_L);
    if (openSide != 2 && openSide != 6 && corner != 3)
        BuildBorderCorner(build, w - PANEL_BORDER, h - PANEL_BORDER, BOTTOM_CORNER_R);
    if (openSide != 6 && openSide != 8 && corner != 9)
        BuildBorderCorner(build, w - PANEL_BORDER, 0, TOP_CORNER_R);
    BuildCutCorner(build, corner);
}

// The built panel through the shade table onto the canvas (and the back copy).
static void ShowBuiltPanel(const PanelBuildType* build, i32 x, i32 y, i32 shade, i32 toBackCopy)
{
    StagingCanvasType canvas;
    if (!LockStagingCanvas(&canvas))
        return;
    // The blend takes the stored background, not what the canvas shows, so redrawing a panel at
    // another shade does not build up colour.
    const u16(*table)[256] = stagingArea->shadeTable[shade];
    for (i32 row = 0; row < build->height; row++) {
        i32 screenY = y + row;
        if (screenY < 0 || screenY >= STAGING_SCREEN_HEIGHT)
            continue;
        for (i32 column = 0; column < build->width; column++) {
            i32 screenX = x + column;
            u8 index = build->buffer[row * BUILD_BUFFER_WIDTH + column];
            if (index >= STAGING_PANEL_COLOURS || screenX < 0 || screenX >= STAGING_SCREEN_WIDTH)
                continue;
            u16 pixel = table[index][BackgroundIndex(screenX, screenY)];
            PutCanvasPixel(&canvas, screenX, screenY, pixel);
            if (toBackCopy)
                stagingArea->backCopy[screenY * STAGING_SCREEN_WIDTH + screenX] = pixel;
        }
    }
    UnlockStagingCanvas();
}

void DrawStagingPanel(i32 x, i32 y, i32 width, i32 height, i32 openSide, i32 corner, i32 shade, i32 colour,
                      i32 toBackCopy)
{
    if (!stagingArea || !stagingArea->buildBuffer || !stagingArea->panelBits)
        return;
    PanelBuildType build = {stagingArea->buildBuffer, stagingArea->panelBits, std::min(width, (i32)BUILD_BUFFER_WIDTH),
                            std::min(height, (i32)BUILD_BUFFER_HEIGHT), (u8)(colour ? 5 : 0)};
    if (build.width <= 0 || build.height <= 0)
        return;
    BuildPanel(&build, openSide, corner);
    ShowBuiltPanel(&build, x, y, std::clamp(shade, 0, STAGING_SHADES - 1), toBackCopy);
}

// The delay is in frames and holds back the panel's start in both fades. The count follows the
// highest index added, and the indices below it are updated too, so a screen should fill them
// without gaps.
void AddStagingPanel(i32 index, i32 delay, i32 x, i32 y, i32 width, i32 height, i32 openSide, i32 corner, i32 colour,
                     StagingPanelCallbackType callback, i32 cached)
{
    if (index < 0 || index >= STAGING_PANEL_LIMIT)
        return;
    StagingPanelType* panel = &stagingArea->panels[index];
    panel->x = x, panel->y = y, panel->width = width, panel->height = height;
    panel->openSide = openSide, panel->corner = corner, panel->colour = colour;
    panel->delay = delay;
    panel->callback = callback;
    panel->cached = cached;
    panel->hover = 0;
    panel->scrollMode = panel->upHeld = panel->downHeld = panel->thumbHeld = 0;
    stagingArea->panelCount = std::max(stagingArea->panelCount, index + 1);
}

static void ComposePanel(const StagingPanelType* panel, i32 shade, i32 toBackCopy)
{
    DrawStagingPanel(panel->x, panel->y, panel->width, panel->height, panel->openSide, panel->corner, shade,
                     panel->colour, toBackCopy);
}

static void RestorePanel(const StagingPanelType* panel)
{
    BlitBackCopyRect(panel->x, panel->y, panel->x + panel->width - 1, panel->y + panel->height - 1);
}

// The callback's age is the number of frames since the panel reached its rest shade, or since a
// screen reset builtFrame to play the contents in again.
static void ShowPanelContents(const StagingPanelType* panel)
{
    if (panel->callback)
        panel->callback(stagingArea->screenFrames - panel->builtFrame);
}

// Steps 0 to 7 go from shade 15 down to 8. Step 7 is already the rest shade, so a cached panel
// enters the back copy there and its contents count their age from that frame. From step 8 on the
// bare panel is laid down each frame, which wipes the last frame's contents before the callback
// draws.
static void BuildUpPanel(StagingPanelType* panel, i32 step)
{
    if (step < FADE_STEPS) {
        ComposePanel(panel, 15 - step, panel->cached && step == FADE_STEPS - 1);
        panel->shade = 15 - step;
        if (step == FADE_STEPS - 1)
            panel->builtFrame = stagingArea->screenFrames;
        return;
    }
    if (panel->cached)
        RestorePanel(panel);
    else
        ComposePanel(panel, PANEL_REST_SHADE, 0);
    panel->shade = PANEL_REST_SHADE;
    ShowPanelContents(panel);
}

// Steps 0 to 8 thin the panel from shade 8 to 0. After that the shade is a countdown: the
// background is drawn at 0 and -1, and PANEL_GONE_SHADE is reached at step 12.
static void ClearPanel(StagingPanelType* panel, i32 step)
{
    if (step <= PANEL_REST_SHADE) {
        ComposePanel(panel, PANEL_REST_SHADE - step, 0);
        panel->shade = PANEL_REST_SHADE - step;
        return;
    }
    // One frame of background for each display buffer.
    if (panel->shade == 0 || panel->shade == -1)
        DrawBackgroundRect(panel->x, panel->y, panel->x + panel->width - 1, panel->y + panel->height - 1);
    if (panel->shade > PANEL_GONE_SHADE)
        panel->shade--;
}

void UpdateStagingPanel(i32 index)
{
    StagingPanelType* panel = &stagingArea->panels[index];
    i32 step = stagingArea->phaseFrames - panel->delay;
    switch (stagingArea->phase) {
    case PHASE_FADEIN:
        if (step >= 0)
            BuildUpPanel(panel, step);
        break;
    case PHASE_FADEOUT:
        if (step >= 0) {
            ClearPanel(panel, step);
        } else if (panel->callback) {
            // Until its turn to fade, a panel with a callback keeps being redrawn, so its contents
            // stay live.
            RestorePanel(panel);
            ShowPanelContents(panel);
        }
        break;
    default:
        if (!panel->cached)
            ComposePanel(panel, PANEL_REST_SHADE, 0);
        panel->shade = PANEL_REST_SHADE;
        ShowPanelContents(panel);
        break;
    }
}

void UpdateStagingPanels()
{
    for (i32 i = 0; i < stagingArea->panelCount; i++)
        UpdateStagingPanel(i);
}

i32 HitStagingPanel(i32 index, i32 x, i32 y)
{
    const StagingPanelType* p = &stagingArea->panels[index];
    if (x < p->x || y < p->y || x >= p->x + p->width || y >= p->y + p->height)
        return 0;
    i32 b = p->y + p->height - PANEL_CUT_SIZE, t = p->y + PANEL_CUT_SIZE;
    switch (p->corner) {
    case 1:
        return !(y > b && x <= p->x + (y - b));
    case 3:
        return !(y > b && x >= p->x + p->width - (y - b));
    case 7:
        return !(y < t && x <= p->x + (t - y));
    case 9:
        return !(y < t && x >= p->x + p->width - (t - y));
    default:
        return 1;
    }
}

void HoverStagingPanels(i32 x, i32 y)
{
    for (i32 i = 0; i < stagingArea->panelCount; i++)
        stagingArea->panels[i].hover = HitStagingPanel(i, x, y);
}

int PanelsAtShade(i32 first, i32 last, i32 shade)
{
    for (i32 i = first; i <= last; i++)
        if (stagingArea->panels[i].shade != shade)
            return 0;
    return 1;
}
