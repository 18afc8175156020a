/*
 * Runs the briefing from the slide-in to either the first game frame or a black screen.
 * BriefingSequence calls StartBriefing, then BriefingFrame until it returns 0, then EndBriefing; a
 * failed start skips the other two. A full frame pumps one message, polls the music and the mouse
 * button, draws the buttons, updates the current page through its table of functions and flips.
 * briefPage holds the running page or the choice made, and briefButtonRedraw delays the exit until
 * the chosen button has been drawn. In EndBriefing quitRequest decides between play and black.
 */
#include "frontend/briefing.h"

#include "frontend/briefglobe.h"
#include "frontend/briefloop.h"
#include "frontend/briefmusic.h"
#include "frontend/briefpage.h"
#include "frontend/briefslide.h"
#include "session/globals.h"
#include "session/loadscreen.h"
#include "session/mode.h"
#include "platform/utils_surface.h"
#include "platform/appwindow.h"
#include "host/clock.h"
#include "host/messages.h"
#include "platform/debug.h"
#include "platform/dx_draw.h"
#include "platform/dx_sound.h"
#include "platform/vbk/vbkdisplay.h"
#include "platform/vbk/vbkerror.h"
#include "platform/vbk/vbksurface.h"
#include "render/engine.h"
#include "ui/cursor.h"

enum : i32 {
    CLICK_SAMPLE = 134,
    FRAME_MS = 32,
    VIEW_RIGHT = 486,
    SCREEN_W = 640,
    SCREEN_H = 480,
    START_CURSOR_X = 243,
    START_CURSOR_Y = 240,
    CANCEL_CELL_TOP = 0,
    MIDDLE_CELL_TOP = 39,
    START_CELL_TOP = 78,
};

BriefPageType briefPages[BRIEF_PAGE_COUNT];
// An index into briefPages while a page runs. After a choice it is BRIEF_CANCEL or BRIEF_START,
// both past the end of that array, so PageRunning has to be checked before indexing with it.
i32 briefPage;
i32 briefMiddleButton;
// Frames that still have to draw the buttons. A value of 2 reaches both buffers of the flip chain,
// and neither a choice nor Escape ends the briefing before the count is back at 0.
i32 briefButtonRedraw;
HostSurfaceType* briefBackground;
HostSurfaceType* briefEdgeStrip;
HostSurfaceType* briefScreenSave;
HostSurfaceType* briefButtons;
char briefBackgroundPath[BRIEF_PATH_SIZE];

// A close taken by the briefing's pump, handed to the window at its end.
static u8 closeKept;

static const BriefPageType globePage = {BriefAlloc_Global, BriefFree_Global, BriefActivate_Global,
                                        BriefDeactivate_Global, BriefUpdate_Global};
static const BriefPageType scriptPage = {AllocBriefInfo, FreeBriefInfo, BriefActivate_Script, BriefDeactivate_Script,
                                         BriefUpdate_Script};

void BlitBriefRegion(HostSurfaceType* source, HostSurfaceType* dest, i32 left, i32 top, i32 right, i32 bottom,
                     i32 destLeft, i32 destTop, i32 destRight, i32 destBottom, i32 keyed)
{
    if (!source || !dest || right <= left || bottom <= top || destRight <= destLeft || destBottom <= destTop)
        return;
    BltOrCopy(source, dest, left, top, right, bottom, destLeft, destTop, destRight, destBottom, keyed);
}

static void BlitButtonCell(i32 cellTop, i32 left)
{
    BlitBriefRegion(briefButtons, backBuffer, 0, cellTop, BRIEF_BUTTON_WIDTH, cellTop + BRIEF_BUTTON_HEIGHT, left,
                    BRIEF_BUTTON_TOP, left + BRIEF_BUTTON_WIDTH, SCREEN_H, 0);
}

void DrawBriefingButtons(i32 page)
{
    // While a page runs neither of these two matches and only the middle button is drawn. Its
    // raised look is part of the background picture.
    if (page == BRIEF_CANCEL)
        BlitButtonCell(CANCEL_CELL_TOP, BRIEF_CANCEL_LEFT);
    if (page == BRIEF_START)
        BlitButtonCell(START_CELL_TOP, BRIEF_START_LEFT);
    if (briefMiddleButton == BRIEF_MIDDLE_UP)
        BlitBriefRegion(briefBackground, backBuffer, BRIEF_MIDDLE_LEFT, BRIEF_BUTTON_TOP,
                        BRIEF_MIDDLE_LEFT + BRIEF_BUTTON_WIDTH, SCREEN_H, BRIEF_MIDDLE_LEFT, BRIEF_BUTTON_TOP,
                        BRIEF_MIDDLE_LEFT + BRIEF_BUTTON_WIDTH, SCREEN_H, 0);
    else
        BlitButtonCell(MIDDLE_CELL_TOP, BRIEF_MIDDLE_LEFT);
}

static int KeyDown(u32 key)
{
    // Only the top four bits count; in the Windows call of this name the highest means down now,
    // while the lowest can report an earlier press.
    return (HostGetAsyncKeyState(key) & 0xF000) != 0;
}

static int InButton(i32 left)
{
    return mouse.x >= left && mouse.x < left + BRIEF_BUTTON_WIDTH && mouse.y >= BRIEF_BUTTON_TOP &&
           mouse.y < BRIEF_BUTTON_HIT_BOTTOM;
}

static int PageRunning()
{
    return briefPage == BRIEF_GLOBE || briefPage == BRIEF_SCRIPT;
}

static void PlayClick()
{
    PlaySoundEffect(CLICK_SAMPLE, 0, 100, -1, -1, 0);
}

static void DeactivateRunningPage()
{
    if (PageRunning())
        briefPages[briefPage].deactivate();
}

static void ShowPage(i32 page)
{
    briefPage = page;
    briefPages[page].activate();
}

// The pages in their order; 0 after freeing those made when one fails.
static int AllocPages()
{
    for (int i = 0; i < BRIEF_PAGE_COUNT; i++)
        if (!briefPages[i].alloc()) {
            for (int made = 0; made < i; made++)
                briefPages[made].free();
            return 0;
        }
    return 1;
}

static void FreePages()
{
    for (const BriefPageType& page : briefPages)
        page.free();
}

static void ReleaseButtons()
{
    releaseSurface(briefButtons);
    briefButtons = nullptr;
}

int StartBriefing()
{
    closeKept = 0;
    briefPages[BRIEF_GLOBE] = globePage;
    briefPages[BRIEF_SCRIPT] = scriptPage;
    SetCursorType(&mouse, CURSOR_POINTER);
    SlideInBriefing();
    vbkBltSurface(backBuffer, frontBuffer, 0, 0);
    oddFrame = 0;
    framecount = 0;
    // The music and the button picture come later, so only the slide surfaces are left to free
    // here; AllocPages has already freed the pages it made.
    if (!AllocPages()) {
        FreeSlideSurfaces();
        return 0;
    }
    StartBriefingMusic();
    briefButtons = LoadBriefPicture("briefbuttons.bmp");
    ShowPage(BRIEF_GLOBE);
    // PollLeftButton looks at the state of the button and not at its change, so one still held
    // from before would count as a press in the first frame.
    while (KeyDown(VKEY_LBUTTON))
        HostSleep(1);
    briefButtonRedraw = 2;
    briefMiddleButton = BRIEF_MIDDLE_UP;
    return 1;
}

// One message: accelerators first, then translated and dispatched. A close
// is kept from the window while the briefing holds the display.
static void PumpBriefingMessage()
{
    HostMessageType message;
    if (!HostPeekMessage(&message))
        return;
    if (mainWindow && HostTranslateAccelerator(mainWindow, accelerators, acceleratorCount, &message))
        return;
    if (message.message == HMSG_CLOSE) {
        // CancelWanted takes the kept close as a cancel, and BriefingSequence posts it again at
        // the end.
        closeKept = 1;
        return;
    }
    HostTranslateMessage(&message);
    HostDispatchMessage(&message);
}

static void ChooseButton(i32 target)
{
    // This has to come before briefPage changes, because the page to deactivate is found through
    // it.
    DeactivateRunningPage();
    PlayClick();
    briefPage = target;
    // Cancel is drawn in two frames, the second of which ends in CancelWanted without a flip.
    // Start is drawn in one frame that does flip, and the next call of BriefingFrame returns 0.
    briefButtonRedraw = target == BRIEF_CANCEL ? 2 : 1;
}

static void PressLeftButton()
{
    i32 target = -1;
    if (briefPage != BRIEF_CANCEL && InButton(BRIEF_CANCEL_LEFT))
        target = BRIEF_CANCEL;
    else if (briefPage != BRIEF_START && InButton(BRIEF_START_LEFT))
        target = BRIEF_START;
    if (briefPage != BRIEF_START && InButton(BRIEF_MIDDLE_LEFT)) {
        briefMiddleButton = BRIEF_MIDDLE_PRESSED;
        PlayClick();
    }
    if (target >= 0)
        ChooseButton(target);
}

// The middle button is PRESSED for a single frame and then HELD until the release. REPLAYED
// matches no branch while the button is down, so it also lasts until the release and one long
// press replays only once.
static void PollLeftButton()
{
    if (!KeyDown(VKEY_LBUTTON)) {
        if (briefMiddleButton != BRIEF_MIDDLE_UP) {
            briefMiddleButton = BRIEF_MIDDLE_UP;
            briefButtonRedraw = 2;
        }
    } else if (briefMiddleButton == BRIEF_MIDDLE_UP) {
        PressLeftButton();
    } else if (briefMiddleButton == BRIEF_MIDDLE_PRESSED) {
        briefMiddleButton = BRIEF_MIDDLE_HELD;
    }
}

// The middle button on the script page plays the briefing again from the
// globe page.
static void Replay()
{
    // Drawn on both sides of the flip, so that the pressed look is on both buffers.
    DrawBriefingButtons(briefPage);
    FlipScreen();
    DrawBriefingButtons(briefPage);
    briefPages[BRIEF_SCRIPT].deactivate();
    PlayClick();
    ShowPage(BRIEF_GLOBE);
    DrawBriefingButtons(briefPage);
    briefButtonRedraw = 2;
    briefMiddleButton = BRIEF_MIDDLE_REPLAYED;
}

static void CopyViewport()
{
    BlitBriefRegion(briefBackground, backBuffer, BRIEF_VIEW_LEFT, BRIEF_VIEW_TOP, BRIEF_VIEW_RIGHT, BRIEF_VIEW_BOTTOM,
                    BRIEF_VIEW_LEFT, BRIEF_VIEW_TOP, BRIEF_VIEW_RIGHT, BRIEF_VIEW_BOTTOM, 0);
}

static void UpdatePage()
{
    if (!PageRunning())
        return;
    // The query pass comes first: a nonzero answer puts the background back over the viewport
    // before the drawing pass paints on it.
    if (briefPages[briefPage].update(1))
        CopyViewport();
    if (briefPages[briefPage].update(0))
        return;
    briefPages[briefPage].deactivate();
    PlayClick();
    // The exclusive or swaps 0 and 1, so globe and script follow each other until a choice is
    // made.
    ShowPage(briefPage ^ 1);
}

static int CancelWanted()
{
    // A kept close or Escape also wins over a Start chosen in the same frame, since the count has
    // just dropped to 0 by then.
    return (briefPage == BRIEF_CANCEL || KeyDown(VKEY_ESCAPE) || closeKept) && briefButtonRedraw == 0;
}

int BriefingFrame()
{
    if (briefPage >= BRIEF_CANCEL && briefButtonRedraw <= 0)
        return 0;
    u32 start = HostGetTicks();
    PumpBriefingMessage();
    PollBriefingMusic();
    framecount++;
    oddFrame ^= 1;
    PollLeftButton();
    if (briefMiddleButton == BRIEF_MIDDLE_PRESSED && briefPage == BRIEF_SCRIPT)
        Replay();
    // The cursor slot oddFrame + 1 runs 2, 1, 2 and so on, so the third frame is the first whose
    // slot has been used before, by frame one.
    if (framecount > 2)
        RestoreCursor(&mouse, 0, oddFrame + 1);
    if (briefButtonRedraw > 0) {
        DrawBriefingButtons(briefPage);
        briefButtonRedraw--;
    }
    if (CancelWanted()) {
        DeactivateRunningPage();
        briefPage = BRIEF_START;
        quitRequest = 1;
        return 0;
    }
    UpdatePage();
    if (briefMiddleButton != BRIEF_MIDDLE_UP)
        DrawBriefingButtons(briefPage);
    if (PageRunning()) {
        ReadMouse(&mouse);
        AnimCursor(&mouse, 0, oddFrame + 1);
    }
    WaitBriefTicks(start, FRAME_MS);
    FlipScreen();
    return 1;
}

static void ForgetCursorBackgrounds()
{
    for (CursorRectType& saved : mouse.cursorSavedAt)
        saved.left = -1;
}

static void SaveFirstGameFrame()
{
    if (!briefScreenSave)
        return;
    HostRectType area = {0, 0, VIEW_RIGHT, SCREEN_H};
    i32 result = HostBlt(briefScreenSave, &area, backBuffer, &area, HDDBLT_WAIT, nullptr);
    if (result != HDD_OK)
        DebugPrintf("BriefingSequence: Could not copy backbuffer to screensave '%s'\n", vbkErrorString(result));
}

// The game view has to be plotted and saved before SlideOutBriefing runs. The front buffer is
// copied back after it, so that both buffers hold the same view when play begins to flip.
static void EnterPlay()
{
    ClearViewWindow(1);
    PlotLevelView();
    SaveFirstGameFrame();
    SlideOutBriefing();
    ForgetCursorBackgrounds();
    BlitBriefRegion(frontBuffer, backBuffer, 0, 0, VIEW_RIGHT, SCREEN_H, 0, 0, VIEW_RIGHT, SCREEN_H, 0);
    framecount = 0;
    oddFrame = 0;
    ReleaseButtons();
    // The middle of the 486 by 480 view, set in the system and in mouse alike so that the two
    // agree from the start.
    HostSetCursorPos(START_CURSOR_X, START_CURSOR_Y);
    mouse.x = START_CURSOR_X;
    mouse.y = START_CURSOR_Y;
}

static void LeaveToBlack()
{
    oddFrame = 0;
    framecount = 0;
    ReleaseButtons();
    FreeSlideSurfaces();
    // Filled, flipped and filled again, which leaves both buffers black.
    vbkFillSurface(backBuffer, 0, -1, 0, 0, 0);
    FlipScreen();
    vbkFillSurface(backBuffer, 0, -1, 0, 0, 0);
}

void EndBriefing()
{
    RestoreCursor(&mouse, 0, oddFrame + 1);
    FreePages();
    StopBriefingMusic();
    if (quitRequest)
        LeaveToBlack();
    else
        EnterPlay();
}

void BriefingSequence()
{
    if (StartBriefing()) {
        while (BriefingFrame()) {
        }
        EndBriefing();
    }
    // Posted only after the briefing has ended, so the window does not close underneath its pages
    // and surfaces.
    if (closeKept && mainWindow)
        HostPostMessage(mainWindow, HMSG_CLOSE, 0, 0);
    closeKept = 0;
}
