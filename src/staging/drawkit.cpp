/*
 * Draws the staging screens' text, glowing frames, bevels, check boxes and caret into the back
 * buffer. Text is first cut to a count in a local buffer, so callers reveal it by passing a
 * growing count. The shapes lock the buffer, draw and unlock it again before they return, and draw
 * nothing when the lock fails. FlashLevel and FadingLevel turn frame counts into levels of the
 * kind that GlowColours makes into pixels.
 */
#include "staging/drawkit.h"

#include "host/clock.h"
#include "platform/pfont.h"
#include "platform/vbk/vbkdisplay.h"
#include "render/canvas2d.h"
#include "staging/panels.h"

#include <algorithm>

// The text's first count characters, within the kit's buffer.
static void CopyShownText(char* shown, const char* text, i64 count)
{
    // The count must not be negative, as it would become a huge size for memcpy; both callers
    // return early for 0 or less. It has 64 bits because DrawCentredText doubles its own.
    i64 length = std::min<i64>({(i64)std::strlen(text), count, STAGING_TEXT_SIZE - 1});
    std::memcpy(shown, text, (std::size_t)length);
    shown[length] = 0;
}

void DrawClippedText(PFontType* font, i32 x, i32 y, const char* text, i32 maxChars)
{
    if (maxChars <= 0 || !font || !text || !backBuffer)
        return;
    char shown[STAGING_TEXT_SIZE];
    CopyShownText(shown, text, maxChars);
    PFontPrintfSurface(font, backBuffer, x, y, shown, 0);
}

void DrawCentredText(PFontType* font, i32 x, i32 y, i32 w, i32 h, const char* text, i32 halfChars, i32 measureShown)
{
    if (halfChars <= 0 || !font || !text || !backBuffer)
        return;
    char shown[STAGING_TEXT_SIZE];
    CopyShownText(shown, text, 2 * (i64)halfChars);
    // Measuring the whole text fixes the left edge while characters appear; measuring the shown
    // part keeps a growing label centred.
    i32 width = PFontStringWidth(font, measureShown ? shown : text);
    // With x 50, w 280 and a text 100 wide, left is 50 + 140 - 50 = 140.
    i32 left = x + (w >> 1) - (width >> 1);
    i32 top = y + (h >> 1) - ((i32)font->height >> 1);
    PFontPrintfSurface(font, backBuffer, left, top, shown, 0);
}

i32 FlashLevel(i32 age)
{
    // Falls by 8 a step, from 255 at age 0 to 7 at age 31, and is 0 from 32 on.
    return 8 * age < 256 ? 255 - 8 * age : 0;
}

i32 FadingLevel(i32 frames, i32 offset)
{
    // Bounded below alone: frames 0 with offset 56 gives 311, which GlowColours would clamp.
    return std::max(255 - (8 * frames - offset), 0);
}

PFontType* ButtonFont(int lit)
{
    return lit ? stagingArea->font13Hi : stagingArea->font13Lo;
}

int ButtonLit(i32 panel)
{
    return stagingArea->panels[panel].hover && !stagingArea->dialog;
}

int InRect(i32 x, i32 y, i32 left, i32 top, i32 right, i32 bottom)
{
    // Both edges belong to the rectangle, so left 230 and right 300 take in 71 columns.
    return x >= left && x <= right && y >= top && y <= bottom;
}

void GlowColours(i32 level, i32 tint, u16* bright, u16* dim)
{
    level = std::clamp(level, 0, 255);
    // At most 94, which keeps the brighter green within 160 to 254 and the dimmer within 100 to
    // 194. A tint adds red and blue, so its glow fades from near white to green.
    i32 glow = (level * 95) >> 8;
    i32 white = tint ? level : 0;
    *bright = DisplayPixel(white, glow + 160, white);
    *dim = DisplayPixel(white, glow + 100, white);
}

// A one-pixel ring d pixels outside the rectangle, without its corner pixels.
static void DrawRing(const StagingCanvasType* canvas, i32 left, i32 top, i32 right, i32 bottom, i32 d, u16 pixel)
{
    PutCanvasRow(canvas, left, top - d, right - left + 1, pixel);
    PutCanvasRow(canvas, left, bottom + d, right - left + 1, pixel);
    PutCanvasColumn(canvas, left - d, top, bottom - top + 1, pixel);
    PutCanvasColumn(canvas, right + d, top, bottom - top + 1, pixel);
}

void DrawGlowFrame(i32 left, i32 top, i32 right, i32 bottom, i32 level, i32 tint)
{
    StagingCanvasType canvas;
    if (!LockStagingCanvas(&canvas))
        return;
    u16 bright, dim;
    GlowColours(level, tint, &bright, &dim);
    DrawRing(&canvas, left, top, right, bottom, 1, bright);
    DrawRing(&canvas, left, top, right, bottom, 2, dim);
    // Fills the corners that the inner ring left open; the outer ring's stay empty, which rounds
    // the frame.
    for (i32 x : {left - 1, right + 1})
        for (i32 y : {top - 1, bottom + 1})
            PutCanvasPixel(&canvas, x, y, dim);
    UnlockStagingCanvas();
}

// The panel colour at the resting shade over the background of each pixel.
static void PutBevelRow(const StagingCanvasType* canvas, i32 x, i32 y, i32 count, i32 colourIndex)
{
    // Each pixel is clipped, as its position also indexes backPixels. Blending with that stored
    // background and not with the buffer gives the same result however often the bevel is redrawn.
    for (i32 i = 0; i < count; i++)
        if (x + i >= 0 && x + i < STAGING_SCREEN_WIDTH && y >= 0 && y < STAGING_SCREEN_HEIGHT)
            PutCanvasPixel(canvas, x + i, y,
                           stagingArea->shadeTable[PANEL_REST_SHADE][colourIndex]
                                                  [stagingArea->backPixels[y * STAGING_SCREEN_WIDTH + x + i]]);
}

static void PutBevelColumn(const StagingCanvasType* canvas, i32 x, i32 y, i32 count, i32 colourIndex)
{
    for (i32 i = 0; i < count; i++)
        PutBevelRow(canvas, x, y + i, 1, colourIndex);
}

void DrawPanelBevel(i32 left, i32 top, i32 right, i32 bottom, i32 raise, i32 colour)
{
    StagingCanvasType canvas;
    if (!stagingArea || !LockStagingCanvas(&canvas))
        return;
    i32 base = colour ? 5 : 0;
    // A raise of 1 lights the top and left, -1 the bottom and right. With colour set, 1 gives
    // indexes 8 and 7 there and 5 on the other edges.
    i32 lit = raise == 1, sunk = raise == -1;
    PutBevelRow(&canvas, left - 1, top - 1, right - left + 3, base + (lit ? 3 : 0));
    PutBevelColumn(&canvas, left - 1, top, bottom - top + 1, base + (lit ? 3 : 0));
    PutBevelRow(&canvas, left - 2, top - 2, right - left + 5, base + (lit ? 2 : 0));
    PutBevelColumn(&canvas, left - 2, top - 1, bottom - top + 3, base + (lit ? 2 : 0));
    PutBevelRow(&canvas, left - 1, bottom + 1, right - left + 3, base + (sunk ? 3 : 0));
    // Starts at top - 1 and overwrites the end of the top row, so the order decides the corner's
    // colour.
    PutBevelColumn(&canvas, right + 1, top - 1, bottom - top + 2, base + (sunk ? 3 : 0));
    PutBevelRow(&canvas, left - 2, bottom + 2, right - left + 5, base + (sunk ? 2 : 0));
    PutBevelColumn(&canvas, right + 2, top - 2, bottom - top + 4, base + (sunk ? 2 : 0));
    UnlockStagingCanvas();
}

void DrawCheckBox(i32 left, i32 top, i32 right, i32 bottom, i32 fill, i32 cross)
{
    HostSurfaceDescType desc = {};
    // Filled in before the lock, which takes the description. DrawBevelBox needs that description
    // and not a canvas.
    desc.size = SURFACE_DESC_SIZE;
    if (!backBuffer || HostLockSurface(backBuffer, nullptr, &desc, HDDLOCK_WAIT) != HDD_OK)
        return;
    DrawBevelBox(&desc, left, top, right, bottom, fill, cross);
    HostUnlockSurface(backBuffer);
}

void DrawTextCaret(PFontType* font, i32 x, i32 y, const char* text)
{
    enum : u32 { CARET_PERIOD_MS = 1000, CARET_SHOWN_FROM_MS = 500 };
    // The tick count alone sets the blinking: 12300 hides the caret, 12700 shows it.
    if (!font || HostGetTicks() % CARET_PERIOD_MS < CARET_SHOWN_FROM_MS)
        return;
    StagingCanvasType canvas;
    if (!LockStagingCanvas(&canvas))
        return;
    i32 left = x + 3 + PFontStringWidth(font, text);
    PutCanvasColumn(&canvas, left, y, (i32)font->height, DisplayPixel(0, 255, 0));
    PutCanvasColumn(&canvas, left + 1, y, (i32)font->height, DisplayPixel(0, 180, 0));
    UnlockStagingCanvas();
}
