/*
 * Walks the effect ring once per tick and hands the effects that are due to the handler listed for
 * their kind. An effect's start doubles as its state: it is due from the tick in start onwards,
 * and -1 marks it as finished. The begun mark turns into the handler's first argument. Background
 * effects are skipped by ProcessEffects and run in a pass of their own.
 */
#include "frontend/briefhandlers.h"

#include "platform/vbk/vbksound.h"

static int ShowIconHandler(BriefingEffectType* effect, int first)
{
    return ProcessEffect_ShowIcon(effect, first, 1);
}

static int HideIconHandler(BriefingEffectType* effect, int first)
{
    return ProcessEffect_ShowIcon(effect, first, 0);
}

static int ShowLabelHandler(BriefingEffectType* effect, int first)
{
    return ProcessEffect_ShowLabel(effect, first, 1);
}

static int HideLabelHandler(BriefingEffectType* effect, int first)
{
    return ProcessEffect_ShowLabel(effect, first, 0);
}

// Indexed by kind, so the entries must follow the order of the BEF_ values. A null entry makes
// RunHandler return 0, which ends the effect in the tick it starts.
static const BriefHandlerType handlers[BEF_UNKNOWN + 1] = {
    ProcessEffect_Image,     // image
    ProcessEffect_PlaySound, // playsound
    ProcessEffect_Background,
    nullptr, // showmap
    nullptr, // hidemap
    ProcessEffect_ScrollMap,
    ProcessEffect_ZoomMap,
    nullptr, // fixbackground
    nullptr, // text
    ShowIconHandler,
    HideIconHandler,
    ShowLabelHandler,
    HideLabelHandler,
    ProcessEffect_FlashIcon,
    ProcessEffect_LevelView,
    nullptr, // lockdisplay
    nullptr, // unlockdisplay
    ProcessEffect_Caption,
    nullptr, // finish
    nullptr, // createunit
    nullptr, // deleteunit
    nullptr, // moveunit
    ProcessEffect_Tint,
    ProcessEffect_MagnifyArea,
    ProcessEffect_Video,
    nullptr, // a kind the reader does not know
};

BriefHandlerType EffectHandlerOf(u8 kind)
{
    return kind <= BEF_UNKNOWN ? handlers[kind] : nullptr;
}

static int Due(const BriefingEffectType* effect)
{
    // The comparison also holds for later ticks, so a running effect stays due until FinishEffect
    // sets its start to -1.
    return effect->start != -1 && effect->start <= briefInfo->tick;
}

static void StartSoundFx(BriefingEffectType* effect)
{
    // A waiting caption comes through here as first more than once; the buffer test keeps its
    // sound from being loaded again.
    if (!effect->soundFxName[0] || effect->soundFx.buffer)
        return;
    if (vbkLoadSample(effect->soundFxName, &effect->soundFx))
        PlaySample(&effect->soundFx, effect->soundFxLoop);
    else
        effect->soundFx.buffer = nullptr;
}

static void FinishEffect(BriefingEffectType* effect)
{
    effect->start = -1;
    if (effect->soundFx.buffer)
        vbkFreeSample(&effect->soundFx);
    effect->soundFx.buffer = nullptr;
}

// The first-tick work of an effect runs once, however often a caption holds
// the clock in its start tick; a waiting caption clears begun again.
static int RunHandler(BriefingEffectType* effect)
{
    int first = !effect->begun;
    if (first)
        StartSoundFx(effect);
    effect->begun = 1;
    BriefHandlerType handler = EffectHandlerOf(effect->kind);
    return handler ? handler(effect, first) : 0;
}

int ProcessEffects()
{
    BriefingEffectType* root = briefInfo->effectRoot;
    for (BriefingEffectType* effect = root ? root->next : nullptr; effect && effect != root; effect = effect->next) {
        if (effect->kind == BEF_BACKGROUND)
            continue;
        // Polled before the due test because a voice outlasts its effect: a caption whose start is
        // already -1 may still be speaking.
        if (effect->stream.buffer.load())
            PollStreamingSample(&effect->stream, 0);
        if (!Due(effect))
            continue;
        int running = RunHandler(effect);
        // Ends the walk at once, so effects behind it in the ring get no call in this tick.
        if (effect->kind == BEF_FINISH)
            return 0;
        if (!running)
            FinishEffect(effect);
    }
    return 1;
}

void ProcessBackgroundEffects()
{
    BriefingEffectType* root = briefInfo->effectRoot;
    for (BriefingEffectType* effect = root ? root->next : nullptr; effect && effect != root; effect = effect->next) {
        if (effect->kind != BEF_BACKGROUND || !Due(effect))
            continue;
        int first = !effect->begun;
        effect->begun = 1;
        if (!ProcessEffect_Background(effect, first))
            effect->start = -1;
    }
}
