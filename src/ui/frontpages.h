// The front end's pages that the in-game interface hands the screen to:
// the menu, whose options page opens over a game, and the debriefing. The
// front end fills the record in InitMainGame and empties it in
// ShutdownMainGame; an empty entry does nothing (a click counts as taken).
#pragma once

#include "platform/types.h"

typedef int (*FrontPageClickType)(u32 message, u32 wParam, i32 lParam);

struct FrontPagesType {
    // The menu pages' mouse handler, also for the options page in a game.
    FrontPageClickType menuClick;
    // Runs the current menu page's exit operation and sets the page to none.
    void (*leaveMenuPage)();
    // Releases the options page's picture when it is loaded.
    void (*releaseOptionsPicture)();
    // Prepares the debriefing once the game mode is the debriefing.
    void (*startDebrief)();
    // The debriefing's mouse handler.
    FrontPageClickType debriefClick;
};

extern FrontPagesType frontPages;
