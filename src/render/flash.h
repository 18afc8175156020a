// Colour-table backups and the flashes that brighten the view.
#pragma once

#include "platform/types.h"

// The brightening of the current flash, 0 for none, 256 full white.
extern i32 flashLevel;

// Forgets the backups without freeing them (engine start-up).
void InitCLUTBackups();
void FreeCLUTBackups();
