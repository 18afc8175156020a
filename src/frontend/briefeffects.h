// The effect ring of a briefing script: the effects in the order the page
// runs them, behind the root record of briefInfo.
#pragma once

#include "frontend/briefinfo.h"

// An empty ring; 0 when out of memory.
int InitBriefingEffects();
// A zero-filled effect at the tail of the ring; null when out of memory.
BriefingEffectType* NewBriefingEffect();
// Stops and frees what the effect holds, unlinks and frees it.
void DeleteBriefingEffect(BriefingEffectType* effect);
// Deletes every effect and frees the root.
void FreeBriefingEffects();
// -1 when a's layer is higher, 1 when lower, 0 when equal.
int CompareEffectLayers(const BriefingEffectType* a, const BriefingEffectType* b);
// Orders the ring by layer, highest first; equal layers keep their order.
void SortEffects();
