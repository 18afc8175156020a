#include "game/mode.h"

#include "host/display.h"

i8 gameMode = GAMEMODE_STARTUP;
i32 framecount;
u8 oddFrame;

// Stand-in until the mode handlers are built: counts the display pass and
// waits for the next display frame.
void IdleLoop()
{
    framecount++;
    oddFrame ^= 1;
    HostWaitForVerticalBlank();
}
