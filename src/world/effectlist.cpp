/*
 * Owns the ring of live global effects and the count that limits it. AddGlobalEffect checks the
 * arguments, allocates a cleared record, lets the fill hook set its data words and links it as the
 * newest. Deleting reverses the link, the memory and the count together, so effects should not be
 * unlinked by other means.
 */
#include "world/effectlist.h"

#include "session/players.h"
#include "platform/debug.h"
#include "platform/mem.h"
#include "platform/ringlist.h"

#include <cstring>

GlobalEffectType displayGlobalEffects[MAX_GLOBAL_EFFECTS];
i32 displayGlobalEffectCount;

GlobalEffectType* globalEffectList;
i32 globalEffectCount;
u8 playerEffectCounts[5][5];
GlobalEffectHooksType globalEffectHooks;

static int IsPlayer(i32 n)
{
    return n >= 0 && n < MAX_PLAYERS;
}

// Returns 1 to refuse. Player numbers are checked for the two kinds that carry them, and the range
// of the kind itself comes last.
static int RefusesArguments(i32 kind, const i32* a)
{
    if (kind == GLOBAL_EFFECT_PAIR && (!IsPlayer(a[0]) || !IsPlayer(a[1]))) {
        DebugPrintf("AddGlobalEffect: Players %d and %d are not both players\n", a[0], a[1]);
        return 1;
    }
    if (kind == GLOBAL_EFFECT_REINFORCEMENTS && !IsPlayer(a[0])) {
        DebugPrintf("AddGlobalEffect: Reinforcements for %d, not a player\n", a[0]);
        return 1;
    }
    return kind < 0 || kind > (i32)GLOBAL_EFFECT_LAST_KIND;
}

GlobalEffectType* AddGlobalEffect(i32 kind, i32 a1, i32 a2, i32 a3, i32 a4, i32 a5)
{
    const i32 arguments[] = {a1, a2, a3, a4, a5};
    if (!globalEffectList || globalEffectCount >= MAX_GLOBAL_EFFECTS || RefusesArguments(kind, arguments))
        return nullptr;
    GlobalEffectType* effect = (GlobalEffectType*)AllocMem(sizeof(GlobalEffectType), "Global effect", __FILE__,
                                                           __LINE__);
    if (!effect)
        return nullptr;
    // Clears the data words too, which is what an effect starts with when no fill hook is set.
    std::memset(effect, 0, sizeof(GlobalEffectType));
    effect->kind = (u32)kind;
    // The hook runs before the effect is linked and counted, so it does not find the new effect in
    // the list.
    if (globalEffectHooks.fill)
        globalEffectHooks.fill(effect, arguments);
    LinkAtTail(globalEffectList, effect);
    globalEffectCount++;
    return effect;
}

void DeleteGlobalEffect(GlobalEffectType* effect)
{
    UnlinkFromRing(effect);
    FreeMem(effect);
    globalEffectCount--;
}

void DeleteAllGlobalEffects()
{
    if (!globalEffectList)
        return;
    FreeRingRecords(globalEffectList);
    globalEffectCount = 0;
}
