// The briefing sequence between the loading of a campaign level and the
// start of play: the side's briefing picture slides in, the globe and script
// pages run in turn under three buttons, and Start slides the first game
// frame in. It owns the window thread and pumps its own messages.
#pragma once

#include "host/display.h"
#include "platform/types.h"

struct BriefPageType {
    int (*alloc)(); // nonzero on success
    void (*free)();
    void (*activate)();
    void (*deactivate)();
    int (*update)(i32 queryPass); // the drawing pass returns 0 once the page has ended
};

enum : i32 {
    BRIEF_PAGE_COUNT = 2,
    BRIEF_GLOBE = 0,
    BRIEF_SCRIPT = 1,
    BRIEF_CANCEL = 2,
    BRIEF_START = 3,
    BRIEF_PATH_SIZE = 256,
};

// briefMiddleButton: up, pressed in this frame, still held, held after a
// replay (100 or more is no press for the globe page).
enum : i32 { BRIEF_MIDDLE_UP = 0, BRIEF_MIDDLE_PRESSED = 1, BRIEF_MIDDLE_HELD = 2, BRIEF_MIDDLE_REPLAYED = 199 };

// The briefing viewport and the buttons (right and bottom exclusive).
enum : i32 {
    BRIEF_VIEW_LEFT = 6,
    BRIEF_VIEW_TOP = 8,
    BRIEF_VIEW_RIGHT = 619,
    BRIEF_VIEW_BOTTOM = 438,
    BRIEF_VIEW_WIDTH = BRIEF_VIEW_RIGHT - BRIEF_VIEW_LEFT,
    BRIEF_VIEW_HEIGHT = BRIEF_VIEW_BOTTOM - BRIEF_VIEW_TOP,
    BRIEF_BUTTON_WIDTH = 107,
    BRIEF_BUTTON_HEIGHT = 39,
    BRIEF_BUTTON_TOP = 441,
    BRIEF_BUTTON_HIT_BOTTOM = 470,
    BRIEF_CANCEL_LEFT = 10,
    BRIEF_MIDDLE_LEFT = 411,
    BRIEF_START_LEFT = 523,
};

extern BriefPageType briefPages[BRIEF_PAGE_COUNT];
extern i32 briefPage;
extern i32 briefMiddleButton;
extern i32 briefButtonRedraw;
extern HostSurfaceType* briefBackground;
extern HostSurfaceType* briefEdgeStrip;
extern HostSurfaceType* briefScreenSave;
extern HostSurfaceType* briefButtons;
extern char briefBackgroundPath[BRIEF_PATH_SIZE];

// The whole briefing; quitRequest is 1 afterwards when the player cancelled.
void BriefingSequence();
void DrawBriefingButtons(i32 page);
// A blit with the wait flag, keyed on magenta when asked, made in software
// when the display refuses it; skipped when either surface is missing.
void BlitBriefRegion(HostSurfaceType* source, HostSurfaceType* dest, i32 left, i32 top, i32 right, i32 bottom,
                     i32 destLeft, i32 destTop, i32 destRight, i32 destBottom, i32 keyed);
