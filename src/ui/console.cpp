#include "ui/console.h"

#include "platform/debug.h"

u8 consoleActive;

// Stand-in until the console is built.
void RunConsole2()
{
    DebugPrintf("RunConsole2: not built yet, nothing done\n");
}
