#include "ui/sidebar.h"

// Stand-ins until the sidebar is built: there is nothing to draw.
void SetupSidebar()
{
}

void SlideInSidebar(i32 flag)
{
    (void)flag;
}

void UpdateSidebar()
{
}

void ShutdownSidebar()
{
}
