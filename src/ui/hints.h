// The timed tutorial hints of the first missions: the schedule, and the
// box at the left of the play area that holds the game until clicked away.
#pragma once

#include "platform/types.h"

enum : i32 {
    HINT_SLOTS = 16,
    HINT_FIRST_TEXT = 623,
    HINT_NOT_DUE = 0x7FFFFFFF, // not scheduled, or shown already
    HINT_LEARNED = 0x7FFFFFFE,
    HINT_BOX_TOP = 80,
    HINT_BOX_RIGHT = 300,
    HINT_OPENED = 10, // the box's opening counter above this: it has finished opening
    HINT_WRAP_WIDTH = 292,
    HINT_TEXT_SIZE = 1024,
    HINT_LINE_SIZE = 256,
    HINT_CHECK_FRAMES = 32, // hints fall due only on display frames of this multiple
};

// Per slot the game second after which it shows; HINT_LEARNED once the
// player has used what it describes.
extern i32 hintSchedule[HINT_SLOTS];
// The game text on screen (0 for none) and its slot (-1 for none).
extern i32 hintShown;
extern i32 hintSlot;
// The box's opening and typing counter, the lines of its text, the text.
extern i32 hintTyped;
extern i32 hintLines;
extern char hintText[HINT_TEXT_SIZE];

// The schedule of the campaign's current mission; none on screen.
void ResetHints();
// The bottom of the hint box.
i32 HintBoxBottom();
// Once per display frame of the running mode: shows the hints that fell due.
void UpdateHints();
// Shows a hint box with the game text, or closes it with 0.
void ShowHint(i32 textNumber);
// Greedy word wrap for the large font; dest holds HINT_TEXT_SIZE. The
// number of lines.
i32 WrapHintText(char* dest, const char* text);
// The box, growing, then typing its text four characters a frame.
void DrawHintBox();
