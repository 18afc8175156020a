// The icons a briefing script puts on the satellite map, behind the root
// record of briefInfo, and the icon picture "data\bricons.bmp": ten cells
// of 32 x 32 pixels in rows of four, 128 pixels wide, 16-bit.
#pragma once

#include "frontend/briefinfo.h"

enum : i32 { BRICON_CELL_SIZE = 32, BRICON_PICTURE_WIDTH = 128, BRICON_CELLS_PER_ROW = 4, BRICON_PICTURE_ROWS = 3 };

// Makes the ring and loads the picture; 0 when the picture is missing or
// not 16-bit, 128 wide and 96 high or more (the ring is still made), or
// when out of memory (no ring).
int InitBrIcons();
// A hidden icon with its label shown, at the tail of the ring; null when
// out of memory.
BrIcon* NewBrIcon(u8 colour);
// The first icon of that name, ignoring case; null for none.
BrIcon* FindBrIcon(const char* name);
// The label, cut to 31 characters.
void SetBrIconLabel(BrIcon* icon, const char* text);
void DeleteBrIcon(BrIcon* icon);
// Frees the picture, every icon and the root.
void FreeBrIcons();
