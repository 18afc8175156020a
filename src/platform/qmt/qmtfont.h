// The QMT library's fixed-cell bitmap fonts and its text on surfaces.
//
// A font picture is a 24-bit bitmap divided into cells of the font's size,
// filled left to right, then top to bottom. Characters 32 to 126 are
// glyphs 0 to 94; glyphs 95 to 117 are 23 further characters of code page
// 1252. Black pixels are transparent; the others carry the glyph's colours.
#pragma once

#include "host/display.h"

enum : int { QMT_FONT_NAME_SIZE = 256, QMT_TEXT_SIZE = 1024, QMT_GLYPH_COUNT = 118, QMT_FIRST_EXTRA_GLYPH = 95 };

struct QmtFontType {
    char fileName[QMT_FONT_NAME_SIZE];
    i32 cellWidth;
    i32 cellHeight;
    HostSurfaceType* surface;
};

// The code page 1252 characters of glyphs 95 to 117, in order.
extern const u8 qmtExtraGlyphs[QMT_GLYPH_COUNT - QMT_FIRST_EXTRA_GLYPH];

struct HostFontType;

// The glyph of a character, or -1 when the font has none.
i32 qmtGlyphOf(u8 character);
// The character of a glyph number.
u8 qmtCharacterOf(i32 glyph);

// The font picture on a listed surface in system memory; null after the report.
QmtFontType* qmtLoadFont(const char* name, i32 cellWidth, i32 cellHeight);
void qmtFreeFont(QmtFontType* font);

// Formatted text (at most 1023 characters) with the first cell's top-left
// corner at (x, y), clipped to the surface. Every character moves one
// cell right; a line feed then goes back to x, one cell down. Cells that
// the font picture does not hold are not drawn.
void qmtPrintfSurface(HostSurfaceType* surface, QmtFontType* font, i32 ignored, i32 x, i32 y, const char* format, ...)
    __attribute__((format(printf, 6, 7)));
// The same into memory from the given pixel, glyph = character - 32, with
// neither line feeds nor the further glyphs; characters below 32 draw
// nothing. The caller keeps the text inside its memory.
void qmtPrintfBuffer(void* pixel, i32 pitch, QmtFontType* font, i32 ignored1, i32 ignored2, i32 ignored3,
                     const char* format, ...) __attribute__((format(printf, 7, 8)));
// qmtPrintfSurface on the back buffer.
void qmtPrintf(QmtFontType* font, i32 ignored, i32 x, i32 y, const char* format, ...)
    __attribute__((format(printf, 5, 6)));

// Text in a system font through the surface's drawing context; the colour
// is 0x00BBGGRR, the background black, opaque unless transparent is set.
void GrafText(u32 colour, i32 transparent, i32 x, i32 y, HostFontType* font, const char* format, ...)
    __attribute__((format(printf, 6, 7)));
void GrafTextSurface(HostSurfaceType* surface, u32 colour, i32 transparent, i32 x, i32 y, HostFontType* font,
                     const char* format, ...) __attribute__((format(printf, 7, 8)));
