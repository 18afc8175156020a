// The staging scroll bar: arrows at both ends, a track with a thumb, and
// its mouse handling (arrow presses that repeat, paging, thumb drags) with
// the pointer confined while a part is held.
#pragma once

#include "staging/staging.h"

enum : i32 { SCROLL_ARROW_SIZE = 8, SCROLL_TRACK_INSET = 12, SCROLL_REPEAT_MS = 70, SCROLL_MIN_THUMB = 2 };
// The owning panel's scroll modes.
enum : u8 { SCROLL_IDLE = 0, SCROLL_UP_HELD = 1, SCROLL_DOWN_HELD = 2, SCROLL_THUMB_HELD = 3 };
// The message of the once-per-frame repeat tick.
enum : i32 { SCROLL_REPEAT_TICK = -1 };

// Where the thumb stands in the track.
void ScrollThumb(i32 top, i32 bottom, i32 visible, i32 total, i32 first, i32* thumbTop, i32* thumbLen);
// Levels of -1 draw the arrows and thumb in the frame's colours.
void DrawScrollBar(i32 left, i32 top, i32 right, i32 bottom, i32 level, i32 tint, i32 visible, i32 total, i32 first,
                   i32 upLevel, i32 downLevel, i32 thumbLevel);
// 1 when the message (or the repeat tick) was taken.
i32 ScrollBarInput(i32 msg, i32 x, i32 y, i32 left, i32 top, i32 right, i32 bottom, i32 visible, i32 total, i32* first,
                   StagingPanelType* panel);
