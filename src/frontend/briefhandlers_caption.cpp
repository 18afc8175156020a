// The caption effect: the mission's text slides in under the caption
// column, is spoken, and joins the column.
#include "frontend/briefhandlers.h"

#include "frontend/briefing.h"
#include "frontend/briefpage.h"
#include "frontend/brieftrans.h"
#include "platform/debug.h"
#include "platform/pfont.h"
#include "platform/streamsample.h"
#include "platform/vbk/vbkdisplay.h"
#include "platform/vbk/vbksurface.h"

enum : i32 {
    CAPTION_EFFECT_X = 396,
    CAPTION_EFFECT_BOTTOM = 430,
    CAPTION_EFFECT_WIDTH = 200,
    CAPTION_STACK_GAP = 9,
    CAPTION_SCROLL_STEP = 3,
};

// Another caption's voice still plays.
static int AnotherVoiceSpeaks(const BriefingEffectType* effect)
{
    BriefingEffectType* root = briefInfo->effectRoot;
    // Finished captions are looked at too, since their voice can go on after they have joined the
    // column.
    for (BriefingEffectType* other = root->next; other != root; other = other->next)
        if (other != effect && other->kind == BEF_CAPTION && other->streamEntry && other->stream.buffer.load())
            return 1;
    return 0;
}

static u16 Magenta()
{
    return HostColourOf(backBuffer, 255, 0, 255);
}

// The caption's lines on a surface of their own; 0 after a log line.
static int MakeCaption(BriefingEffectType* effect)
{
    i32 lineHeight = briefInfo->captionLineHeight;
    // Rounded up to a multiple of the scroll step: 4 lines of 10 make 40, which becomes 42. The
    // gap of 9 is a multiple of 3 as well, so captionScroll starts at 51 and reaches 0 after
    // exactly 17 ticks.
    i32 height = (effect->lineCount * lineHeight + CAPTION_SCROLL_STEP - 1) / CAPTION_SCROLL_STEP * CAPTION_SCROLL_STEP;
    if (!MakeEffectSurface(effect, CAPTION_EFFECT_WIDTH, height, "Caption surface", Magenta())) {
        DebugPrintf("ProcessEffect_Caption: Could not make a caption of %d lines\n", effect->lineCount);
        return 0;
    }
    for (i32 i = 0; i < effect->lineCount && briefInfo->captionFont; i++)
        PFontPrintfSurface(briefInfo->captionFont, effect->surface, 0, i * lineHeight, effect->lines[i], 0);
    effect->x = CAPTION_EFFECT_X;
    effect->y = CAPTION_EFFECT_BOTTOM - height;
    effect->width = CAPTION_EFFECT_WIDTH;
    effect->height = height;
    // The same colour that filled the surface, so what the letters leave uncovered is not drawn.
    effect->colourKey = Magenta();
    effect->targetSurface = backBuffer;
    briefInfo->captionScroll = height + CAPTION_STACK_GAP;
    return 1;
}

// The column moves up to make room, then the caption slides in and its
// voice starts; 1 while that goes on.
static int Arrive(BriefingEffectType* effect)
{
    if (briefInfo->captionScroll > 0) {
        // Without a column the counter still runs down, so the first caption arrives with the same
        // timing as later ones.
        if (briefInfo->captions)
            briefInfo->captions->height -= CAPTION_SCROLL_STEP;
        briefInfo->captionScroll -= CAPTION_SCROLL_STEP;
        return 1;
    }
    if (!ApplyTransition(effect, &effect->onTransition))
        return 1;
    if (effect->streamEntry)
        StartStreamingSample(effect->streamEntry, &effect->stream, 0);
    return 0;
}

// While elapsed is 0 the caption is still arriving; after that elapsed counts the ticks it stands,
// up to duration. A duration of 0 sends it to the column in the tick it has arrived.
int ProcessEffect_Caption(BriefingEffectType* effect, int first)
{
    if (first) {
        if (effect->streamEntry && AnotherVoiceSpeaks(effect)) {
            // Taking the tick back holds the script's clock while the other voice speaks, and
            // clearing begun makes the next call a first one again, so the caption is made only
            // when its turn comes.
            briefInfo->tick--;
            effect->begun = 0;
            return 1;
        }
        if (!MakeCaption(effect))
            return 0;
    }
    if (effect->elapsed == 0 && Arrive(effect))
        return 1;
    if (effect->elapsed != effect->duration) {
        effect->elapsed++;
        DrawEffectPicture(effect, 0, 0);
        return 1;
    }
    DrawEffectPicture(effect, 0, 0);
    AddCapSurf(effect->surface);
    // The column uses the surface from here on; with the pointer cleared, DeleteBriefingEffect
    // does not release it.
    effect->surface = nullptr;
    return 0;
}
