// Stand-in until the tutorial hints are built: nothing schedules a hint,
// so no box opens.
#include "ui/hints.h"

#include "game/globals.h"
#include "ui/sidebar.h"

i32 hintSchedule[HINT_SLOTS];
i32 hintTyped;
i32 hintLines;

i32 HintBoxBottom()
{
    return hintLines * 20 + 120;
}

void ShowHint(i32 textNumber)
{
    hintTyped = 0;
    if (textNumber)
        return;
    if (hintActive)
        modalPanel = 0;
    hintActive = 0;
}
