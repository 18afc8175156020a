// Text drawn on surfaces the way the window system's text calls do.
//
// Fonts are Liberation Sans for proportional faces and Liberation Mono for
// fixed ones (their metrics match the faces the game asks for). Heights
// follow the window system's rule: positive is the cell height, negative
// the character height. Texts are code page 1252.
#pragma once

#include "host/display.h"

struct HostFontType;

enum : u8 { HFONT_VARIABLE_PITCH = 0, HFONT_FIXED_PITCH = 1 };
enum : int { HBK_TRANSPARENT = 1, HBK_OPAQUE = 2 };

// Colours are 0x00BBGGRR.
#define HOST_RGB(r, g, b) ((u32)(r) | ((u32)(g) << 8) | ((u32)(b) << 16))

// Null when neither the face nor a fall-back font can be opened.
HostFontType* HostCreateFont(i32 height, i32 weight, u8 pitch, const char* face);
void HostDeleteFont(HostFontType* font);

// A drawing context on a 16-bit surface, with the default font selected;
// null for other depths and for a lost surface.
struct HostDCType;
HostDCType* HostGetDC(HostSurfaceType* surface);
void HostReleaseDC(HostDCType* dc);

// Returns the font selected before; null selects the default font.
HostFontType* HostSelectFont(HostDCType* dc, HostFontType* font);
void HostSetTextColour(HostDCType* dc, u32 colour);
void HostSetBkColour(HostDCType* dc, u32 colour);
void HostSetBkMode(HostDCType* dc, int mode);

// Width and height of the text in the selected font; 1 on success.
int HostGetTextExtent(HostDCType* dc, const char* text, i32* width, i32* height);
// Draws the text with its cell's top-left corner at (x, y), clipped to the surface.
int HostTextOut(HostDCType* dc, i32 x, i32 y, const char* text);
