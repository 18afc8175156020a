#include "ui/sidebar.h"

#include "platform/pfont.h"
#include "ui/console.h"

i32 defconLevel;
u8 hintActive;
u32 sidebarHoverGuid;
i32 sidebarState[SIDEBAR_STATE_WORDS];

PFontType* sidebarSmallFont;

// The least of the sidebar until it is built: the small font the
// on-screen message is drawn in, and the console.
int SetupSidebar()
{
    sidebarSmallFont = LoadPFont("qdata\\8x12.pfo");
    InitConsole();
    return 1;
}

// Stand-ins until the sidebar is built: there is nothing to draw.
void SlideInSidebar(i32 flag)
{
    (void)flag;
}

void UpdateSidebar()
{
}

void ShutdownSidebar()
{
    if (sidebarSmallFont)
        FreePFont(sidebarSmallFont);
    sidebarSmallFont = nullptr;
    ShutdownConsole();
}

void UpdateMiniMap()
{
}
