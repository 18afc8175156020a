// The drawing kit of the staging screens: texts that type out, glowing
// frames, bevels, check boxes and the text caret, all drawn into the back
// buffer.
#pragma once

#include "platform/types.h"

struct PFontType;

enum : i32 { STAGING_TEXT_SIZE = 256 };

// The first maxChars characters (when above 0) with their top-left at (x, y).
void DrawClippedText(PFontType* font, i32 x, i32 y, const char* text, i32 maxChars);
// The first 2 x halfChars characters (when above 0) centred in the box, by
// the width of the shown part (measureShown) or of the whole text.
void DrawCentredText(PFontType* font, i32 x, i32 y, i32 w, i32 h, const char* text, i32 halfChars, i32 measureShown);

// The level of a highlight that flashes when a panel is new and fades
// within 32 frames; and that of a later one, 255 - (8 frames - offset),
// never below 0.
i32 FlashLevel(i32 age);
i32 FadingLevel(i32 frames, i32 offset);
// The staging screens' button font: bright when lit.
PFontType* ButtonFont(int lit);
// A panel button is lit while the mouse is over it and no dialog is shown.
int ButtonLit(i32 panel);
// 1 when (x, y) lies in the rectangle, its edges included.
int InRect(i32 x, i32 y, i32 left, i32 top, i32 right, i32 bottom);

// The two colours of a glowing frame at a level (0..255); tint 1 whitens them.
void GlowColours(i32 level, i32 tint, u16* bright, u16* dim);
// Two-pixel frame around the rectangle (inclusive).
void DrawGlowFrame(i32 left, i32 top, i32 right, i32 bottom, i32 level, i32 tint);
// Two-pixel bevel around the rectangle in the panel colour: raise 1 raised, -1 sunken, 0 flat.
void DrawPanelBevel(i32 left, i32 top, i32 right, i32 bottom, i32 raise, i32 colour);
// A check box into the back buffer (DrawBevelBox); fill and cross are
// display pixels or -1 for none.
void DrawCheckBox(i32 left, i32 top, i32 right, i32 bottom, i32 fill, i32 cross);
// A caret after the text printed at (x, y), shown for the second half of every second.
void DrawTextCaret(PFontType* font, i32 x, i32 y, const char* text);
