// Proportional bitmap fonts (".pfo"): one small picture per character,
// already in its final colours.
//
// File (little-endian): u32 glyph count (at most 128), u32 height of every
// glyph, u32 mask colour (the transparent 5:6:5 pixel, in the low half),
// u32 size of the pixel data; then per glyph in character-set order its
// u32 byte offset in the pixel data (an odd one taken as the even one
// below) and u32 width; then the 5:6:5 pixel data, a glyph being width x
// height pixels row after row.
#pragma once

#include "host/display.h"
#include "platform/bytestream.h"

enum : u32 { PFONT_GLYPH_LIMIT = 128, PFONT_HEADER_SIZE = 16, PFONT_SPACE_WIDTH = 5 };

// Glyph i draws the character at position i of this set (code page 1252).
extern const char pfontCharset[];

struct PFontGlyphType {
    u16* pixels; // inside the font's pixel data
    u32 width;
};

// One pool block: the record, then the pixel data in the display's layout.
struct PFontType {
    PFontGlyphType glyphs[PFONT_GLYPH_LIMIT];
    u32 count;
    u32 height;
    u32 dataSize;
    u32 mask;
    u16* Data() { return (u16*)(this + 1); }
};

// Null after its log line for a missing or damaged file.
PFontType* LoadPFont(const char* name);
PFontType* ReadPFont(ByteStreamType* stream, const char* name);
void FreePFont(PFontType* font);

// Draws the text with its top-left corner at (x, y) into pixels of the
// given pitch (in pixels), clipped to width x height. A line feed goes
// down one glyph height, back to x; a space moves 5 pixels; a glyph moves
// its width + 1; other bytes are skipped.
void PFontDrawText(const PFontType* font, u16* pixels, i32 pitch, i32 width, i32 height, i32 x, i32 y,
                   const char* text);
// The widest line's width in pixels, its last gap included; 1 for null.
i32 PFontStringWidth(const PFontType* font, const char* text);
// Locks the surface and draws the text on it as given (no formatting);
// the colour is not used: the font's pixels carry their colours.
void PFontPrintfSurface(PFontType* font, HostSurfaceType* surface, i32 x, i32 y, const char* text, i32 colour);
