/*
 * Stands in for set pieces not built yet: keeps two arguments, logs the kind, then deletes the
 * effect.
 */
#include "orders/setpieces.h"
#include "platform/debug.h"

void FillSetPieceStandIn(GlobalEffectType* effect, const i32* a)
{
    effect->data[0] = a[0], effect->data[1] = a[1];
}

void StepSetPieceStandIn(GlobalEffectType* effect)
{
    DebugPrintf("PollGlobalEffects: Set piece %u is not built yet\n", effect->kind);
    DeleteGlobalEffect(effect);
}
