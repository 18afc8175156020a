/*
 * Keeps a briefing's effects in a circular, doubly linked ring whose root record stands for no
 * effect, so an empty ring is simply a root that points at itself. InitBriefingEffects has to run
 * first; effects then join at the tail, may be sorted by layer, and leave again through
 * DeleteBriefingEffect. The ring hangs on briefInfo, and effectCount follows the linked effects
 * without counting the root.
 */
#include "frontend/briefeffects.h"

#include "platform/debug.h"
#include "platform/mem.h"
#include "platform/ringlist.h"
#include "platform/vbk/vbksurface.h"

#include <algorithm>
#include <new>

// A zero-filled record; null when out of memory.
static BriefingEffectType* AllocEffect(const char* description)
{
    void* memory = AllocMem(sizeof(BriefingEffectType), description, __FILE__, __LINE__);
    return memory ? new (memory) BriefingEffectType{} : nullptr;
}

int InitBriefingEffects()
{
    briefInfo->effectCount = 0;
    BriefingEffectType* root = AllocEffect("Briefing effect root");
    briefInfo->effectRoot = root;
    if (!root) {
        DebugPrintf("InitBriefingEffects: Out of memory\n");
        return 0;
    }
    root->next = root->prev = root;
    return 1;
}

BriefingEffectType* NewBriefingEffect()
{
    // Without a root there is no ring to join, so that case gives the same null as a failed
    // allocation.
    BriefingEffectType* effect = briefInfo->effectRoot ? AllocEffect("Briefing effect") : nullptr;
    if (!effect)
        return nullptr;
    LinkAtTail(briefInfo->effectRoot, effect);
    briefInfo->effectCount++;
    return effect;
}

static void FreeIfSet(void* block)
{
    if (block)
        FreeMem(block);
}

void DeleteBriefingEffect(BriefingEffectType* effect)
{
    // A voice that has ended still holds its file and event.
    StopStreamingSample(&effect->stream);
    if (effect->kind == BEF_PLAYSOUND && effect->sample.buffer)
        vbkFreeSample(&effect->sample);
    // RunHandler can start this sound for an effect of another kind than playsound, so the kind is
    // not asked here.
    if (effect->soundFx.buffer)
        vbkFreeSample(&effect->soundFx);
    FreeIfSet(effect->text);
    FreeIfSet(effect->lines);
    if (effect->surface)
        releaseSurface(effect->surface);
    // The neighbours are joined while the record still exists; after FreeMem its links could not
    // be read.
    UnlinkFromRing(effect);
    FreeMem(effect);
    briefInfo->effectCount--;
}

void FreeBriefingEffects()
{
    BriefingEffectType* root = briefInfo->effectRoot;
    if (!root)
        return;
    // Each deletion moves root->next on, so the loop ends when the root points at itself again.
    while (root->next != root)
        DeleteBriefingEffect(root->next);
    FreeMem(root);
    briefInfo->effectRoot = nullptr;
}

int CompareEffectLayers(const BriefingEffectType* a, const BriefingEffectType* b)
{
    if (a->layer > b->layer)
        return -1;
    return a->layer < b->layer ? 1 : 0;
}

void SortEffects()
{
    BriefingEffectType* root = briefInfo->effectRoot;
    if (briefInfo->effectCount < 2)
        return;
    i32 count = briefInfo->effectCount;
    // Pointers are sorted rather than records, so an effect keeps its address.
    BriefingEffectType** order = (BriefingEffectType**)AllocMem((u32)count * sizeof(BriefingEffectType*), "SortEffects",
                                                                __FILE__, __LINE__);
    if (!order) {
        DebugPrintf("SortEffects: Out of memory, effects left in script order\n");
        return;
    }
    i32 filled = 0;
    for (BriefingEffectType* effect = root->next; effect != root && filled < count; effect = effect->next)
        order[filled++] = effect;
    // The sort must be stable for equal layers to stay in script order: layers 1, 3, 1 become 3,
    // first 1, second 1.
    std::stable_sort(order, order + filled, [](const BriefingEffectType* a, const BriefingEffectType* b) {
        return CompareEffectLayers(a, b) < 0;
    });
    // The root is emptied and the effects are linked again from the sorted array, which replaces
    // their old links.
    root->next = root->prev = root;
    for (i32 i = 0; i < filled; i++)
        LinkAtTail(root, order[i]);
    FreeMem(order);
}
