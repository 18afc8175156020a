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

// The glyph of a character, or -1 when the font has none.
i32 qmtGlyphOf(u8 character);
// The character of a glyph number.
u8 qmtCharacterOf(i32 glyph);
