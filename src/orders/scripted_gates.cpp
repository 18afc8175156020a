// Gates and hangars that open now and then and let the computer's
// hunters out.
#include "orders/scripted_gates.h"

#include "ai/aiunits.h"
#include "ai/ai.h"
#include "orders/globaleffects.h"
#include "orders/scripted_common.h"
#include "world/unitparams.h"

enum : i32 {
    GATE_FIRST_KIND = 20,
    GATE_KINDS = 7,
    GATE_RELEASES = 8,
    GATE_SHUT = 1,
    GATE_OPEN = 9,
    GATE_WAIT_FRAMES = 6000,
    GATE_PLAYER = 2,
    GATE_TILE = 1024,
};

// Words of a gate's effect.
enum : int { GATE_GUID, GATE_COUNTDOWN, GATE_PHASE };
// The effect's phase and the gate's state word share these values. GATE_WAITING is 0, so the phase
// word, which FillGate doesn't write, has to start at zero for a gate to begin waiting.
enum : i32 { GATE_WAITING, GATE_OPENING, GATE_CLOSING };
// The gate unit's own words: its animation counter and its state.
enum : int { GATE_COUNTER_WORD, GATE_STATE_WORD };

struct GateReleaseType {
    i32 types[GATE_RELEASES + 1]; // ended by -1
    i32 tileX, tileY;
};

// Indexed by the kind less GATE_FIRST_KIND, so kind 23 takes the fourth row. The -1 must follow
// the last type: the zeros that fill the rest of a row would otherwise be released as type 0.
static const GateReleaseType gateReleases[GATE_KINDS] = {
    {{2, 2, -1}, 18, 81},       {{3, 25, 25, 25, -1}, 35, 110},
    {{2, 5, -1}, 63, 97},       {{2, 25, 25, 25, 26, 27, -1}, 79, 80},
    {{2, 2, 2, -1}, 91, 52},    {{3, 3, 25, 25, 25, 25, 25, 25, -1}, 75, 39},
    {{2, 2, 5, 5, -1}, 44, 33},
};

void FillGate(GlobalEffectType* effect, const i32* a)
{
    effect->data[GATE_GUID] = a[0];
    // A countdown of 1 runs out in the first step, so the gate first opens at once and waits
    // GATE_WAIT_FRAMES only between later openings.
    effect->data[GATE_COUNTDOWN] = 1;
}

static void ReleaseGateUnits(u32 kind)
{
    const GateReleaseType& release = gateReleases[kind - GATE_FIRST_KIND];
    // Half a tile is added to aim at the tile's centre: tile 18 gives 18 * 1024 + 512 = 18944.
    i32 x = release.tileX * GATE_TILE + GATE_TILE / 2, y = release.tileY * GATE_TILE + GATE_TILE / 2;
    for (int i = 0; i < GATE_RELEASES && release.types[i] >= 0; i++)
        ReleaseUnitNear((u8)release.types[i], GATE_PLAYER, x, y, AISTATE_HUNT);
}

static void SetGate(UnitType* gate, i32 counter, i32 state)
{
    SetUnitParam(gate, GATE_COUNTER_WORD, counter);
    SetUnitParam(gate, GATE_STATE_WORD, state);
}

void StepGate(GlobalEffectType* effect)
{
    UnitType* gate = FindLiveUnit((u32)effect->data[GATE_GUID]);
    if (!gate) {
        DeleteGlobalEffect(effect);
        return;
    }
    i32 counter = GetUnitParam(gate, GATE_COUNTER_WORD);
    switch (effect->data[GATE_PHASE]) {
    case GATE_WAITING:
        if (--effect->data[GATE_COUNTDOWN] > 0)
            return;
        SetGate(gate, GATE_SHUT, GATE_OPENING);
        effect->data[GATE_PHASE] = GATE_OPENING;
        break;
    // The counter climbs from 1 by one a step. The step that finds it at 8 sets 9 and releases the
    // units, so they come out once per opening and not before the gate is fully open.
    case GATE_OPENING:
        if (counter + 1 < GATE_OPEN) {
            SetGate(gate, counter + 1, GATE_OPENING);
            return;
        }
        SetGate(gate, GATE_OPEN, GATE_CLOSING);
        effect->data[GATE_PHASE] = GATE_CLOSING;
        ReleaseGateUnits(effect->kind);
        break;
    default:
        if (counter > GATE_SHUT) {
            SetGate(gate, counter - 1, GATE_CLOSING);
            return;
        }
        SetGate(gate, GATE_SHUT, GATE_WAITING);
        effect->data[GATE_PHASE] = GATE_WAITING;
        effect->data[GATE_COUNTDOWN] = GATE_WAIT_FRAMES;
        break;
    }
}
