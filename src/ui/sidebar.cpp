#include "ui/sidebar.h"

i32 defconLevel;
u8 hintActive;
u32 sidebarHoverGuid;
i32 sidebarState[SIDEBAR_STATE_WORDS];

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

void UpdateMiniMap()
{
}
