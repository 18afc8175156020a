/*
 * Keeps the stack of AI states held in a unit's record and measures distances for the state
 * machine. aiStackTop is the index of the top entry and aiStackDepth the number in use, so push,
 * pop and reset move both together and depth stays one more than top. A pushed state starts out
 * fresh, and a pop makes the uncovered one fresh again, which tells the state machine to give that
 * state's order anew.
 */
#include "ai/aistack.h"

#include "ai/ai.h"
#include "platform/debug.h"
#include "world/units.h"

#include <cstdarg>
#include <cstdlib>

AIStateEntryType* TopAIState(UnitType* unit)
{
    return unit->aiStackDepth > 0 ? &unit->aiStack[unit->aiStackTop] : nullptr;
}

i32 TopAIStateCode(const UnitType* unit)
{
    return unit->aiStackDepth > 0 ? unit->aiStack[unit->aiStackTop].state : (i32)AISTATE_FREE;
}

void ResetAIStateStack(UnitType* unit)
{
    // The empty top is -1 and not 0 because a push steps the index before it writes, so the first
    // entry lands in slot 0.
    unit->aiStackTop = -1;
    unit->aiStackDepth = 0;
}

// Reads the parameters the state takes, in the order the callers give them.
static void TakeParameters(AIStateEntryType* entry, i32 state, va_list args)
{
    // Types and order must agree with the arguments at the call, which the compiler cannot check
    // through the ellipsis. A state without a case here must be pushed without extra arguments.
    switch (state) {
    case AISTATE_DEFEND:
        entry->target = va_arg(args, u32);
        entry->building = va_arg(args, u32);
        entry->x = va_arg(args, i32);
        entry->y = va_arg(args, i32);
        entry->range = va_arg(args, i32);
        break;
    case AISTATE_RETALIATE:
        entry->target = va_arg(args, u32);
        entry->x = va_arg(args, i32);
        entry->y = va_arg(args, i32);
        entry->range = va_arg(args, i32);
        break;
    case AISTATE_MOVE:
    case AISTATE_MOVEQ:
    case AISTATE_RETURN:
    case AISTATE_PATROL:
    case AISTATE_PATROLLEG:
        entry->x = va_arg(args, i32);
        entry->y = va_arg(args, i32);
        break;
    case AISTATE_ATTACK:
        entry->target = va_arg(args, u32);
        break;
    default:
        break;
    }
}

void PushAIState(UnitType* unit, i32 state, ...)
{
    // A new attack replaces attacks on top of the stack, so that a run of them does not fill it.
    // The loop stops at index 0, so an attack at the very bottom stays beneath the new one.
    if (state == AISTATE_ATTACK)
        while (unit->aiStackTop > 0 && unit->aiStack[unit->aiStackTop].state == AISTATE_ATTACK)
            PopAIState(unit);
    // A full stack drops the new state and keeps its entries as they are; callers get no sign of
    // it but the debug output.
    if (unit->aiStackDepth >= AI_STACK_ENTRIES) {
        DebugPrintf("\n** AI STATE STACK OVERFLOW! **\n");
        DumpAIStateStack(unit);
        DebugPrintf("\n");
        return;
    }
    unit->aiStackDepth++;
    unit->aiStackTop++;
    AIStateEntryType* entry = &unit->aiStack[unit->aiStackTop];
    *entry = AIStateEntryType{};
    entry->state = (u8)state;
    entry->fresh = state >= 0 && state < AISTATE_COUNT;
    va_list args;
    va_start(args, state);
    TakeParameters(entry, state, args);
    va_end(args);
}

void PopAIState(UnitType* unit)
{
    if (unit->aiStackDepth <= 0)
        return;
    unit->aiStackDepth--;
    unit->aiStackTop--;
    // The flag makes the uncovered state start over: a move that was interrupted posts its order
    // again on its next step.
    if (unit->aiStackDepth > 0)
        unit->aiStack[unit->aiStackTop].fresh = 1;
}

static void DumpAIStateEntry(i32 index, const AIStateEntryType& e)
{
    switch (e.state) {
    case AISTATE_FREE:
        DebugPrintf("  %d: AISTATE_FREE\n", index);
        break;
    case AISTATE_PASSIVEDEFENCE:
        DebugPrintf("  %d: AISTATE_PASSIVEDEFENCE\n", index);
        break;
    case AISTATE_DEFEND:
        DebugPrintf("  %d: AISTATE_DEFEND(%d,%d, %d,%d, %d)\n", index, e.target, e.building, e.x, e.y, e.range);
        break;
    case AISTATE_GUARD:
        DebugPrintf("  %d: AISTATE_GUARD\n", index);
        break;
    case AISTATE_RETALIATE:
        DebugPrintf("  %d: AISTATE_RETALIATE(%d, %d,%d, %d)\n", index, e.target, e.x, e.y, e.range);
        break;
    case AISTATE_HUNT:
        DebugPrintf("  %d: AISTATE_HUNT\n", index);
        break;
    case AISTATE_MOVE:
        DebugPrintf("  %d: AISTATE_MOVE(%d,%d)\n", index, e.x, e.y);
        break;
    case AISTATE_MOVEQ:
        DebugPrintf("  %d: AISTATE_MOVEQ(%d,%d)\n", index, e.x, e.y);
        break;
    case AISTATE_RETURN:
        DebugPrintf("  %d: AISTATE_RETURN(%d,%d)\n", index, e.x, e.y);
        break;
    case AISTATE_ATTACK:
        DebugPrintf("  %d: AISTATE_ATTACK(0x%x)\n", index, e.target);
        break;
    case AISTATE_PATROL:
        DebugPrintf("  %d: AISTATE_PATROL(...)\n", index);
        break;
    default:
        break;
    }
}

void DumpAIStateStack(const UnitType* unit)
{
    DebugPrintf("AI state stack backtrace for unit 0x%x(%s) @ 0x%x:\n", unit->guid, GetUnitName(unit),
                (u32)(uintptr_t)unit);
    for (i32 i = unit->aiStackTop; i >= 0; i--)
        DumpAIStateEntry(i, unit->aiStack[i]);
}

i32 ClampedDistanceSquared(i32 x1, i32 y1, i32 x2, i32 y2)
{
    // The subtraction is done in 64 bits, as the difference of two i32 values can overflow 32.
    i64 dx = (i64)x1 - x2, dy = (i64)y1 - y2;
    // The limit keeps the result within i32: at most 20480 on both axes gives 2 * 419430400 =
    // 838860800. Callers must test for -1 before they take the result as near.
    if (std::llabs(dx) >= CLAMPED_DISTANCE_LIMIT || std::llabs(dy) >= CLAMPED_DISTANCE_LIMIT)
        return -1;
    return (i32)(dx * dx + dy * dy);
}

float DistanceSquared(float x1, float y1, float x2, float y2)
{
    float dx = x1 - x2, dy = y1 - y2;
    return dx * dx + dy * dy;
}
