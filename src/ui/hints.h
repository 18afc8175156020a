// The timed tutorial hints of the first missions: the schedule, and the
// box at the left of the play area that holds the game until clicked away.
#pragma once

#include "platform/types.h"

enum : i32 {
    HINT_SLOTS = 16,
    HINT_FIRST_TEXT = 623,
    HINT_LEARNED = 0x7FFFFFFE,
    HINT_BOX_TOP = 80,
    HINT_BOX_RIGHT = 300,
    HINT_OPENED = 10, // the box's opening counter above this: it has finished opening
};

// Per slot the game second it shows at; HINT_LEARNED once the player has
// used what it describes.
extern i32 hintSchedule[HINT_SLOTS];
// The box's opening and typing counter and the lines of its text.
extern i32 hintTyped;
extern i32 hintLines;

// The bottom of the hint box.
i32 HintBoxBottom();
// Shows a hint box with the game text, or closes it with 0.
void ShowHint(i32 textNumber);
