// The picture slides of the briefing: the side's picture eased in over the
// screen and pushing the old screen out, and at the start of play the first
// game frame pushed in from the right with the picture sliding out left.
#pragma once

#include "host/display.h"
#include "platform/types.h"

// One slide: its state is the edge x of the picture with the easing or
// counting fields it needs. A step either draws the edge and then moves it
// (drawFirst) or the other way round; each step is one flipped frame.
struct BriefSlideStateType {
    i32 x;
    i32 a; // sixteenths of a pixel
    i32 counter;
    i32 p1, p2; // the edges of the last two frames
};
struct BriefSlideType {
    void (*begin)(BriefSlideStateType* state);
    int (*more)(const BriefSlideStateType* state);
    void (*advance)(BriefSlideStateType* state);
    void (*draw)(const BriefSlideStateType* state);
    u8 drawFirst;
};

enum : i32 { BRIEF_SLIDE_EASE_IN, BRIEF_SLIDE_PUSH, BRIEF_SLIDE_SIDEBAR_IN, BRIEF_SLIDE_OUT, BRIEF_SLIDE_COUNT };
enum : u32 { BRIEF_SLIDE_FRAME_MS = 30, BRIEF_SLIDE_PAUSE_MS = 500 };

extern const BriefSlideType briefSlides[BRIEF_SLIDE_COUNT];

// Polls the tick count until the time has passed since the given tick.
void WaitBriefTicks(u32 since, u32 milliseconds);
// A picture of the language's data folder, or null.
HostSurfaceType* LoadBriefPicture(const char* file);
void SlideInBriefing();
void SlideOutBriefing();
// Releases the picture, its edge strip and the screen save.
void FreeSlideSurfaces();
