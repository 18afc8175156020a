// The border table of the briefing: frame pictures "data\<name>.bmp", each a
// strip of eight 8 x 8 cells (the corners from the top left clockwise, then
// the edges from the top clockwise), magenta transparent.
#pragma once

#include "frontend/briefinfo.h"

enum : i32 { BRIEF_BORDER_CELL = 8 };

// Fills the table from the border list; a picture that does not load is
// left out after its log line.
void LoadBorders();
void FreeBorders();
// The counted entry of that name, ignoring case; null after a log line.
BriefBorderType* FindBorder(const char* name);
