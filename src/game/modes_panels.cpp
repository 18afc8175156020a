/*
 * Draws the frames of the modes that stand in for the battle view. RunPanelFrame holds the common
 * sequence, and the handlers pass it their own drawing step and whether to poll voice mail. The
 * debriefing keeps a shorter sequence of its own, without the sidebar or the event flush.
 */
#include "platform/utils_surface.h"
#include "game/modes_game.h"

#include "frontend/debrief.h"
#include "session/event.h"
#include "platform/dx_draw.h"
#include "session/globals.h"
#include "game/handover.h"
#include "session/mode.h"
#include "host/clock.h"
#include "host/messages.h"
#include "platform/vbk/vbkdisplay.h"
#include "render/engine.h"
#include "render/lscape.h"
#include "ui/cursor.h"
#include "ui/email.h"
#include "ui/fsmap.h"
#include "ui/helpscreen.h"
#include "ui/input.h"
#include "ui/selection.h"
#include "ui/routetst.h"
#include "ui/sidebar.h"
#include "world/level.h"

static void RestoreCursorFromThirdFrame()
{
    // Frames 0 to 2 skip the restore; framecount 3 is the first to take it.
    if (framecount > 2)
        RestoreCursor(&mouse, 0, oddFrame + 1);
}

// One frame of a panel that replaces the battle view; the game state on
// screen stays as it was.
static u32 RunPanelFrame(void (*ownStep)(), int pollVoiceMail)
{
    // The cursor is restored before anything is drawn and animated after the panel and sidebar, so
    // that it ends up on top of them when the screen flips.
    frameStartTime = HostGetTicks();
    RestoreCursorFromThirdFrame();
    ClearViewWindow(0);
    ownStep();
    UpdateSidebar();
    UpdateFrameRate();
    FlushEvents(EVENT_ALL_QUEUES);
    ReadMouse(&mouse);
    AnimCursor(&mouse, 0, oddFrame + 1);
    if (pollVoiceMail)
        PollVoiceMail();
    FlipScreen();
    return 0;
}

u32 Idle_FSInfo(u32 entered)
{
    (void)entered;
    return RunPanelFrame(RunFSInfoPanel, 1);
}

u32 Idle_FSMap(u32 entered)
{
    (void)entered;
    return RunPanelFrame(RunFSMapPanel, 1);
}

u32 Idle_HelpScreen(u32 entered)
{
    (void)entered;
    return RunPanelFrame(RunHelpScreen, 1);
}

u32 Idle_Email(u32 entered)
{
    (void)entered;
    return RunPanelFrame(RunEMailPanel, 0);
}

static void ShowViewOnlyFrame()
{
    // The state is published and then processed before drawing, as in the running mode, so the
    // level display works from the newest copy.
    PublishDisplayState();
    ProcessNewDisplayState();
    UpdateLevelDisplay();
    ShowRouteTestFrame();
}

u32 Idle_ViewOnly(u32 entered)
{
    (void)entered;
    return RunPanelFrame(ShowViewOnlyFrame, 0);
}

u32 Idle_Debrief(u32 entered)
{
    (void)entered;
    frameStartTime = HostGetTicks();
    RestoreCursorFromThirdFrame();
    ShowDebriefStats();
    ReadMouse(&mouse);
    AnimCursor(&mouse, 0, oddFrame + 1);
    HostWaitForVerticalBlank();
    FlipScreen();
    return 0;
}
