// The panels' typed-out text: lines broken at a width in the proportional
// font, and the part of a text shown so far, counted in blanks.
#pragma once

#include "platform/types.h"

struct PFontType;

enum : i32 { PANEL_LINE_SIZE = 256, PANEL_WHOLE_TEXT = -2 };

// How a line feed is taken: as a blank, or as the end of a line.
enum : int { WRAP_FEED_IS_BLANK = 0, WRAP_FEED_ENDS_LINE = 1 };

// The length of the text shown when reading stops at its nth blank: 0 for
// n -1 (nothing), the first character for n 0; the whole text for
// PANEL_WHOLE_TEXT or a text with fewer blanks.
i32 RevealedLength(const char* text, i32 blanks);

// Breaks the first length characters into lines at most width pixels
// wide, at their last blank (a word wider than the width at the width);
// control characters other than the line feed are dropped. Each line is
// handed to the callback with its number; a callback returning 0 stops
// the wrap. The result is the number of lines handed out.
typedef int (*PanelLineType)(const char* line, i32 number, void* context);
i32 WrapPanelText(const PFontType* font, const char* text, i32 length, i32 width, int feeds, PanelLineType emit,
                  void* context);
