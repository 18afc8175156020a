/*
 * Moves the briefing picture across the screen as blocking animations, one flipped frame per step.
 * Each entry of briefSlides supplies the callbacks that RunSlide loops over, with the edge
 * position and counters kept in a state on its stack. SlideInBriefing loads the shared surfaces
 * and saves the old screen, which SlideOutBriefing later reuses, so the two have to run in that
 * order. SlideOutBriefing releases the surfaces at its end.
 */
#include "frontend/briefslide.h"

#include "frontend/briefing.h"
#include "session/globals.h"
#include "session/handover.h"
#include "session/loadscreen.h"
#include "session/mode.h"
#include "session/players.h"
#include "host/clock.h"
#include "platform/dx_draw.h"
#include "platform/vbk/vbkdisplay.h"
#include "platform/vbk/vbksurface.h"
#include "render/engine.h"
#include "ui/input.h"
#include "ui/message.h"
#include "ui/selection.h"

#include <cstdio>

enum : i32 {
    SCREEN_W = 640,
    SCREEN_H = 480,
    PICTURE_RIGHT = 636,
    STRIP_WIDTH = 74,
    REST_EDGE = 490,
    VIEW_RIGHT = 486,
    EASE_TARGET = 7856, // sixteenths
    OUT_START = 7840,   // sixteenths
    PUSH_STEP = 5,
    SIDEBAR_STEP = 7,
    SAVE_SHIFT = 1130, // 640 + 490: where the saved screen's column 490 lands at the edge
};

// The elapsed time is an unsigned difference, so a 32-bit tick count may wrap during the wait. A
// time already past returns at once.
void WaitBriefTicks(u32 since, u32 milliseconds)
{
    while (HostGetTicks() - since < milliseconds)
        HostSleep(1);
}

// The picture's right part left of the edge, and the strip at the edge.
static void DrawPictureEdge(i32 x)
{
    BlitBriefRegion(briefBackground, backBuffer, PICTURE_RIGHT - x, 0, PICTURE_RIGHT, SCREEN_H, 0, 0, x, SCREEN_H, 0);
    BlitBriefRegion(briefEdgeStrip, backBuffer, 0, 0, STRIP_WIDTH, SCREEN_H, x, 0, x + STRIP_WIDTH, SCREEN_H, 1);
}

// The saved screen's columns from 490 on, moved right to start at the edge.
static void DrawSavedRight(i32 x)
{
    // Source and target are both 640 - x wide, so nothing is stretched: at x = 600, columns 490 to
    // 529 land on 600 to 639.
    BlitBriefRegion(briefScreenSave, backBuffer, REST_EDGE, 0, SAVE_SHIFT - x, SCREEN_H, x, 0, SCREEN_W, SCREEN_H, 0);
}

static void BeginEaseIn(BriefSlideStateType* s)
{
    *s = {};
}

static int EaseInMore(const BriefSlideStateType* s)
{
    return s->x != REST_EDGE;
}

static void AdvanceEaseIn(BriefSlideStateType* s)
{
    // The target is 491 pixels, one beyond the resting edge. The truncated eighth becomes 0 less
    // than 8 sixteenths short of it, when x is already 490; aiming at 490 itself would stall at
    // 489 and EaseInMore would never end the slide. The first step gives a = 982, x = 61.
    s->a += (EASE_TARGET - s->a) / 8;
    s->x = s->a >> 4;
}

static void DrawEaseIn(const BriefSlideStateType* s)
{
    DrawPictureEdge(s->x);
}

static void BeginPush(BriefSlideStateType* s)
{
    *s = {};
    s->x = REST_EDGE;
    // The counter falls only at the final edge, so that position is drawn and flipped twice, once
    // for each buffer. From 490 in steps of 5 that makes 31 frames.
    s->counter = 2;
}

static int CounterMore(const BriefSlideStateType* s)
{
    return s->counter != 0;
}

static void AdvancePush(BriefSlideStateType* s)
{
    s->x += PUSH_STEP;
    if (s->x >= PICTURE_RIGHT) {
        s->x = PICTURE_RIGHT;
        s->counter--;
    }
}

static void BeginSidebarIn(BriefSlideStateType* s)
{
    *s = {};
    // The edge moves before the first draw, so 640 is not drawn; DrawPictureEdge would start its
    // source at column -4 there.
    s->x = SCREEN_W;
    s->counter = 2;
}

static int SidebarInMore(const BriefSlideStateType* s)
{
    return s->x > REST_EDGE || s->counter != 0;
}

static void AdvanceSidebarIn(BriefSlideStateType* s)
{
    s->x -= SIDEBAR_STEP;
    if (s->x <= REST_EDGE) {
        s->x = REST_EDGE;
        s->counter--;
    }
}

// The old screen right of the edge, the picture left of it.
static void DrawScreenAndPicture(const BriefSlideStateType* s)
{
    DrawSavedRight(s->x);
    DrawPictureEdge(s->x);
}

static void BeginOut(BriefSlideStateType* s)
{
    *s = {};
    // The edges before the first frame are set to the resting edge, where the sidebar slide left
    // the strip, so the first repair reaches column 564.
    s->x = s->p1 = s->p2 = REST_EDGE;
    s->a = OUT_START;
}

static int OutMore(const BriefSlideStateType* s)
{
    return s->x > 1;
}

static void AdvanceOut(BriefSlideStateType* s)
{
    // The step is a quarter of the distance from 7856, which itself grows, so the slide speeds up:
    // 7840, 7836, 7831, 7825. Starting at 7856 would give a step of 0 and no movement.
    s->a -= (EASE_TARGET - s->a) / 4;
    s->p2 = s->p1;
    s->p1 = s->x;
    s->x = s->a >> 4;
}

// The game frame is put back from the edge to where the strip stood two
// frames before, which repairs both buffers of the flip chain.
static void DrawOut(const BriefSlideStateType* s)
{
    i32 right = s->p2 + STRIP_WIDTH;
    BlitBriefRegion(briefScreenSave, backBuffer, s->x, 0, right, SCREEN_H, s->x, 0, right, SCREEN_H, 0);
    DrawPictureEdge(s->x);
}

// The rows are indexed by the BRIEF_SLIDE_ values and must keep their order.
const BriefSlideType briefSlides[BRIEF_SLIDE_COUNT] = {
    {BeginEaseIn, EaseInMore, AdvanceEaseIn, DrawEaseIn, 0},
    {BeginPush, CounterMore, AdvancePush, DrawScreenAndPicture, 0},
    {BeginSidebarIn, SidebarInMore, AdvanceSidebarIn, DrawScreenAndPicture, 0},
    {BeginOut, OutMore, AdvanceOut, DrawOut, 1},
};

// Runs the slide to its end and returns its last state.
static BriefSlideStateType RunSlide(const BriefSlideType* slide)
{
    BriefSlideStateType state;
    slide->begin(&state);
    while (slide->more(&state)) {
        // Taken before drawing, so the 30 ms include the work of the frame and a slow frame adds
        // no further wait.
        u32 start = HostGetTicks();
        if (!slide->drawFirst)
            slide->advance(&state);
        slide->draw(&state);
        FlipScreen();
        if (slide->drawFirst)
            slide->advance(&state);
        WaitBriefTicks(start, BRIEF_SLIDE_FRAME_MS);
    }
    // With drawFirst the returned x has not been drawn; p1 is the edge of the last frame shown and
    // p2 that of the one before.
    return state;
}

HostSurfaceType* LoadBriefPicture(const char* file)
{
    char name[BRIEF_PATH_SIZE];
    std::snprintf(name, sizeof(name), "data\\%s\\%s", languageName, file);
    return LoadPicture(name);
}

static void LoadSlideSurfaces()
{
    // A missing player record counts as hardware type 0.
    const char* side = localPlayerRecord && localPlayerRecord->hardwareType ? "qorn" : "tarvo";
    std::snprintf(briefBackgroundPath, sizeof(briefBackgroundPath), "data\\%s\\%s_briefing.bmp", languageName, side);
    briefBackground = LoadPicture(briefBackgroundPath);
    briefEdgeStrip = LoadBriefPicture("brief2.bmp");
    if (!MakeVanillaSurface(SCREEN_W, SCREEN_H, &briefScreenSave, "Screen Save", 0, 0, nullptr, 0))
        briefScreenSave = nullptr;
    // Must come before the first flip, while the front buffer still shows the old screen.
    BlitBriefRegion(frontBuffer, briefScreenSave, 0, 0, SCREEN_W, SCREEN_H, 0, 0, SCREEN_W, SCREEN_H, 0);
}

void SlideInBriefing()
{
    LoadSlideSurfaces();
    RunSlide(&briefSlides[BRIEF_SLIDE_EASE_IN]);
    WaitBriefTicks(HostGetTicks(), BRIEF_SLIDE_PAUSE_MS);
    RunSlide(&briefSlides[BRIEF_SLIDE_PUSH]);
}

// One game frame into the back buffer, from the state the begin-game mode
// prepared: the game thread has not run, so the display state is taken here.
static void DrawFirstGameFrame()
{
    framecount = 2;
    ProcessInput();
    HandOverDisplayStateNow();
    ProcessNewDisplayState();
    FollowSelectedUnit();
    DrawMessage();
    PlotLevelView();
}

void SlideOutBriefing()
{
    // Copies the page as now shown into the picture, so that it moves along with it. This has to
    // precede the flips of the slides.
    BlitBriefRegion(frontBuffer, briefBackground, BRIEF_VIEW_LEFT, BRIEF_VIEW_TOP, 618, 476, BRIEF_VIEW_LEFT,
                    BRIEF_VIEW_TOP, 618, 476, 0);
    DrawFirstGameFrame();
    // Only columns 0 to 485 are replaced; the columns that DrawSavedRight takes, from 490 on, keep
    // what the surface held.
    BlitBriefRegion(backBuffer, briefScreenSave, 0, 0, VIEW_RIGHT, SCREEN_H, 0, 0, VIEW_RIGHT, SCREEN_H, 0);
    RunSlide(&briefSlides[BRIEF_SLIDE_SIDEBAR_IN]);
    WaitBriefTicks(HostGetTicks(), BRIEF_SLIDE_PAUSE_MS);
    BriefSlideStateType last = RunSlide(&briefSlides[BRIEF_SLIDE_OUT]);
    // The last strip drawn still covers part of the screen. p2 is the further right of the last
    // two edges, so this width clears the strip from both buffers.
    for (int i = 0; i < 2; i++) {
        BlitBriefRegion(briefScreenSave, backBuffer, 0, 0, last.p2 + STRIP_WIDTH, SCREEN_H, 0, 0, last.p2 + STRIP_WIDTH,
                        SCREEN_H, 0);
        FlipScreen();
    }
    FreeSlideSurfaces();
}

static void ReleaseBriefSurface(HostSurfaceType** surface)
{
    releaseSurface(*surface);
    *surface = nullptr;
}

void FreeSlideSurfaces()
{
    ReleaseBriefSurface(&briefScreenSave);
    ReleaseBriefSurface(&briefBackground);
    ReleaseBriefSurface(&briefEdgeStrip);
}
