/*
 * Prints formatted text in two ways: with cell fonts, whose glyphs are copied from a picture onto
 * locked 16-bit pixels, and with host fonts through a device context. The printf-style functions
 * format into a fixed buffer first and pass the finished text on. On surfaces, characters go
 * through qmtGlyphOf and line feeds start a new line; qmtPrintfBuffer does neither. The font's
 * picture must stay locked for as long as cells are copied from it.
 */
#include "platform/qmt/qmtfont.h"

#include "host/systext.h"
#include "platform/mem.h"
#include "platform/qmt/qmtsurface.h"
#include "platform/vbk/vbkdebug.h"
#include "platform/vbk/vbkerror.h"
#include "platform/vbk/vbksurface.h"
#include "render/raster/pixels.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

// Entry i is the character of glyph QMT_FIRST_EXTRA_GLYPH + i, so the order has to follow the
// cells of the font pictures.
const u8 qmtExtraGlyphs[QMT_GLYPH_COUNT - QMT_FIRST_EXTRA_GLYPH] = {
    0x9C, 0xAB, 0xB0, 0xBB, 0xC4, 0xC7, 0xD6, 0xDC, 0xDF, 0xE0, 0xE2, 0xE4,
    0xE7, 0xE8, 0xE9, 0xEA, 0xEE, 0xEF, 0xF4, 0xF6, 0xF9, 0xFB, 0xFC,
};

// 'A' (65) is glyph 33. A character without a glyph gives -1, which DrawCell takes as nothing to
// draw.
i32 qmtGlyphOf(u8 character)
{
    if (character >= 32 && character <= 126)
        return character - 32;
    for (i32 i = 0; i < QMT_GLYPH_COUNT - QMT_FIRST_EXTRA_GLYPH; i++)
        if (qmtExtraGlyphs[i] == character)
            return QMT_FIRST_EXTRA_GLYPH + i;
    return -1;
}

// The inverse of qmtGlyphOf: glyph 33 gives back 'A'. The glyph is not checked and must lie from 0
// to QMT_GLYPH_COUNT - 1.
u8 qmtCharacterOf(i32 glyph)
{
    return glyph < QMT_FIRST_EXTRA_GLYPH ? (u8)(glyph + 32) : qmtExtraGlyphs[glyph - QMT_FIRST_EXTRA_GLYPH];
}

// The caller releases the font with qmtFreeFont. The cell size is stored unchecked; DrawCell
// refuses one that is not positive.
QmtFontType* qmtLoadFont(const char* name, i32 cellWidth, i32 cellHeight)
{
    QmtFontType* font = (QmtFontType*)AllocMemUntagged(sizeof(QmtFontType));
    if (!font) {
        vbkPrintf("loadFont(): Unable to allocate structure\n");
        return nullptr;
    }
    *font = QmtFontType{};
    CopyString(font->fileName, name, sizeof(font->fileName));
    font->cellWidth = cellWidth;
    font->cellHeight = cellHeight;
    font->surface = qmtLoadSurface(name, 0, 0, nullptr, 0);
    if (!font->surface) {
        vbkPrintf("loadFont(): Unable to load font '%s'\n", name);
        FreeMem(font);
        return nullptr;
    }
    return font;
}

void qmtFreeFont(QmtFontType* font)
{
    if (!font)
        return;
    // Goes first, while the record that holds the surface pointer still exists.
    releaseSurface(font->surface);
    FreeMem(font);
}

namespace {

// Where cells go: pixels with their pitch, and the extent to clip to.
struct CellTargetType {
    u8* pixels;
    // In bytes, unlike the extent below, which is in pixels.
    i32 pitch;
    i64 width, height;
};

} // namespace

// Copies the glyph's cell to (x, y) of the target, clipped, skipping black;
// a cell outside the font picture draws nothing.
static void DrawCell(const QmtFontType* font, const LockedSurfaceType* picture, i32 glyph, const CellTargetType* target,
                     i64 x, i64 y)
{
    i32 cellWidth = font->cellWidth, cellHeight = font->cellHeight;
    // A picture narrower than one cell would make cellsPerRow 0, and the division below would
    // fail.
    if (glyph < 0 || cellWidth <= 0 || cellHeight <= 0 || picture->width < cellWidth)
        return;
    // Cells run left to right, then down: in a 320 wide picture with 16x16 cells there are 20 in a
    // row, so glyph 33 starts at (208, 16).
    i32 cellsPerRow = picture->width / cellWidth;
    i64 left = (i64)(glyph % cellsPerRow) * cellWidth, top = (i64)(glyph / cellsPerRow) * cellHeight;
    if (top + cellHeight > picture->height)
        return;
    // The ranges count within the cell: at x -4 a 16 wide cell is copied from column 4 on. The
    // 64-bit pen keeps long texts from overflowing.
    i64 firstX = std::max<i64>(0, -x), lastX = std::min<i64>(cellWidth, target->width - x);
    i64 firstY = std::max<i64>(0, -y), lastY = std::min<i64>(cellHeight, target->height - y);
    if (firstX >= lastX || firstY >= lastY)
        return;
    const u8* from = picture->pixels + (top + firstY) * picture->pitch + (left + firstX) * 2;
    u8* to = target->pixels + (y + firstY) * target->pitch + (x + firstX) * 2;
    transparentBlit16(from, picture->pitch, to, target->pitch, (i32)(lastX - firstX), (i32)(lastY - firstY));
}

// Declares text and formats the variadic arguments after format into it.
#define FORMAT_TEXT(text, format)                                                                                      \
    char text[QMT_TEXT_SIZE];                                                                                          \
    {                                                                                                                  \
        va_list args;                                                                                                  \
        va_start(args, format);                                                                                        \
        std::vsnprintf(text, sizeof(text), format, args);                                                              \
        va_end(args);                                                                                                  \
    }

static void PrintOnSurface(HostSurfaceType* surface, QmtFontType* font, i32 x, i32 y, const char* text)
{
    LockedSurfaceType dest, picture;
    if (!font || qmtLockSurface(surface, 1, &dest) != HDD_OK)
        return;
    if (qmtLockSurface(font->surface, 1, &picture) != HDD_OK) {
        // The destination is already locked here and would stay so without this.
        qmtUnlockSurface(&dest);
        return;
    }
    CellTargetType target = {dest.pixels, dest.pitch, dest.width, dest.height};
    i64 penX = x, penY = y;
    for (const u8* at = (const u8*)text; *at; at++) {
        // A line feed has no glyph, so nothing is drawn, and the step that follows is undone by
        // the return to x. Other unknown characters leave an empty cell.
        DrawCell(font, &picture, qmtGlyphOf(*at), &target, penX, penY);
        penX += font->cellWidth;
        if (*at == '\n') {
            penX = x;
            penY += font->cellHeight;
        }
    }
    qmtUnlockSurface(&dest);
    qmtUnlockSurface(&picture);
}

void qmtPrintfSurface(HostSurfaceType* surface, QmtFontType* font, i32 ignored, i32 x, i32 y, const char* format, ...)
{
    (void)ignored;
    // Text beyond QMT_TEXT_SIZE - 1 characters is cut off. The formatting is a macro because
    // va_start has to stand in the variadic function itself.
    FORMAT_TEXT(text, format);
    PrintOnSurface(surface, font, x, y, text);
}

void qmtPrintf(QmtFontType* font, i32 ignored, i32 x, i32 y, const char* format, ...)
{
    FORMAT_TEXT(text, format);
    // The text is already formatted, so it goes through "%s"; passed as the format, a percent sign
    // in it would be interpreted a second time.
    qmtPrintfSurface(backBuffer, font, ignored, x, y, "%s", text);
}

void qmtPrintfBuffer(void* pixel, i32 pitch, QmtFontType* font, i32 ignored1, i32 ignored2, i32 ignored3,
                     const char* format, ...)
{
    (void)ignored1, (void)ignored2, (void)ignored3;
    FORMAT_TEXT(text, format);
    LockedSurfaceType picture;
    if (!font || qmtLockSurface(font->surface, 1, &picture) != HDD_OK)
        return;
    // The buffer's extent is not known here, so nothing is clipped at the right or bottom; the
    // caller must provide room for every cell the text draws.
    CellTargetType target = {(u8*)pixel, pitch, INT32_MAX, INT32_MAX};
    i64 penX = 0;
    for (const u8* at = (const u8*)text; *at; at++) {
        // Takes the code minus 32 directly, so 'A' is cell 33. Control codes, line feeds among
        // them, become negative: they draw nothing but still move the pen one cell.
        DrawCell(font, &picture, *at - 32, &target, penX, 0);
        penX += font->cellWidth;
    }
    qmtUnlockSurface(&picture);
}

// The failure text is used as a format and must hold one %s, for the error's name.
static void DrawSystemText(HostSurfaceType* surface, u32 colour, i32 transparent, i32 x, i32 y, HostFontType* font,
                           const char* text, const char* failure)
{
    HostDCType* dc = HostGetDC(surface);
    if (!dc) {
        // The failed call yields just a null, so the result is set here for the log line and for
        // later readers of vbkResult.
        vbkResult = (i32)VBKERR_CANTCREATEDC;
        vbkPrintf(failure, vbkErrorString(vbkResult));
        return;
    }
    HostSelectFont(dc, font);
    HostSetTextColour(dc, colour);
    // The black background shows in opaque mode, where it fills the space behind the letters.
    HostSetBkColour(dc, HOST_RGB(0, 0, 0));
    HostSetBkMode(dc, transparent ? HBK_TRANSPARENT : HBK_OPAQUE);
    HostTextOut(dc, x, y, text);
    HostReleaseDC(dc);
}

void GrafText(u32 colour, i32 transparent, i32 x, i32 y, HostFontType* font, const char* format, ...)
{
    FORMAT_TEXT(text, format);
    DrawSystemText(backBuffer, colour, transparent, x, y, font, text, "GetDC for backbuffer failed '%s'\n");
}

void GrafTextSurface(HostSurfaceType* surface, u32 colour, i32 transparent, i32 x, i32 y, HostFontType* font,
                     const char* format, ...)
{
    FORMAT_TEXT(text, format);
    DrawSystemText(surface, colour, transparent, x, y, font, text, "GrafTextSurface: GetDC for surface failed '%s'\n");
}
