// Typing into the entry fields of the staging screens: one character a
// frame from the typed-key ring, Backspace, Enter, no leading space, and a
// limit in characters and in pixels.
#pragma once

#include "platform/types.h"

struct PFontType;

enum : i32 { ENTRY_CHAR_LIMIT = 31 };

// Enter is down, or was typed within the frame.
int EnterPressed(char typed);
// Backspace takes the last character off.
void TakeBackspace(char* text, char typed);
// Appends a printable character when the text holds fewer than 31, unless
// it is a space at the start; takes it off again when the text would be
// wider than maxWidth in the font.
void AppendTyped(char* text, char typed, PFontType* font, i32 maxWidth);
// The same with a limit of its own in characters.
void AppendTypedUpTo(char* text, char typed, PFontType* font, i32 maxWidth, i32 limit);
