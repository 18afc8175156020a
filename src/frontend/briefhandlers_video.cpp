// The video effect: a movie in a window of the viewport, between bursts of
// static.
#include "frontend/briefhandlers.h"

#include "frontend/briefing.h"
#include "frontend/briefstatic.h"
#include "frontend/brieftrans.h"
#include "host/files.h"
#include "platform/datafile.h"
#include "platform/debug.h"
#include "platform/movie.h"
#include "platform/vbk/vbkdisplay.h"
#include "platform/vbk/vbksurface.h"

#include <cstdio>

// Plays a movie as a chain of stages kept in effect->elapsed: 0 is the on-transition, 1 the
// opening static, 2 and up the movie, duration - 1 the closing static and duration the
// off-transition. A finished stage falls through to the next within the same tick. The global
// videoRunning records whether a movie has to be stopped, and briefInfo->mapHidden is set only
// between the two bursts of static.
enum : i32 { MOVIE_PATH_SIZE = 600 };

i32 videoRunning;

// Opens the file merely to test for it, so a missing movie ends the effect before a surface is
// made.
static int MovieExists(const char* name)
{
    char path[MOVIE_PATH_SIZE];
    if (!DataPath(path, sizeof(path), nullptr, "%s", name))
        return 0;
    std::FILE* file = HostFileOpen(path, "rb");
    if (!file)
        return 0;
    std::fclose(file);
    return 1;
}

static int StartVideo(BriefingEffectType* effect)
{
    if (!MovieExists(effect->name))
        return 0;
    if (!MakeEffectSurface(effect, effect->width, effect->height, "Level view", 0)) {
        DebugPrintf("ProcessEffect_Video: Could not make a window of %d x %d\n", effect->width, effect->height);
        return 0;
    }
    effect->targetSurface = backBuffer;
    videoRunning = 0;
    return 1;
}

// Clearing the flag makes repeated calls harmless, which the closing static needs, as it calls
// this on each of its ticks.
void StopBriefingVideo()
{
    if (videoRunning && smack)
        SmackerStop();
    videoRunning = 0;
}

// A movie frame doubled onto the back buffer; after its last the closing
// static comes next.
static void ShowMovieFrame(BriefingEffectType* effect)
{
    effect->elapsed++;
    if (videoRunning) {
        if (SmackerDoFrameDoubled()) {
            StopBriefingVideo();
            // A movie that ends early skips the remaining ticks, and the next call begins the
            // closing static. With a duration of 90, at most 87 ticks show the movie.
            effect->elapsed = effect->duration - 1;
        } else {
            SmackerWait();
        }
    }
    DrawEffectFrame(effect, 0, 0);
}

int ProcessEffect_Video(BriefingEffectType* effect, int first)
{
    if (first && !StartVideo(effect))
        return 0;
    if (effect->elapsed == 0) {
        if (!ApplyTransition(effect, &effect->onTransition))
            return 1;
        // Leaving stage 0 here ensures that the movie is started only once.
        effect->elapsed = 1;
        effect->onTransition.progress = 0;
        SmackerStart(effect->name, effect->x + BRIEF_VIEW_LEFT, effect->y + BRIEF_VIEW_TOP);
        videoRunning = 1;
    }
    if (effect->elapsed == 1) {
        if (OpeningStatic(effect))
            return 1;
        vbkFillSurface(effect->surface, 0, -1, 0, 0, 0);
        effect->elapsed = 2;
        effect->onTransition.progress = 0;
        briefInfo->mapHidden = 1;
    }
    if (effect->elapsed == effect->duration - 1) {
        StopBriefingVideo();
        briefInfo->mapHidden = 0;
        if (ClosingStatic(effect))
            return 1;
        effect->elapsed++;
    }
    if (effect->elapsed == effect->duration) {
        // Blackens the window so that the off-transition does not carry remains of the static.
        vbkFillSurface(effect->surface, 0, -1, 0, 0, 0);
        if (!ApplyTransition(effect, &effect->offTransition))
            return 1;
        ReleaseEffectSurface(effect);
        return 0;
    }
    ShowMovieFrame(effect);
    return 1;
}
