// What the options page's bar does for the chosen button: a percentage,
// or the game actions of the yes/no strip.
#pragma once

#include "platform/types.h"

// The bar pressed or dragged over at q (0 to 99) of its width.
void ActOnOptionBar(i32 q);
// Closes the page in a game, then waits on the window thread.
void LeaveOptionsPage(u32 waitMs);
