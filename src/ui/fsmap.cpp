#include "ui/fsmap.h"

// Stand-ins until the panels are built: they draw nothing.
void RunFSInfoPanel()
{
}

void RunFSMapPanel()
{
}
