#include "render/flash.h"

i32 flashLevel;

// Stand-ins until the colour tables are backed up: there are no backups
// and no flash.
void InitCLUTBackups()
{
}

void FreeCLUTBackups()
{
}
