// The scripted effects' steps on the words of a saved record: whatever a damaged
// save holds, a scripted effect stays inside its tables and the unit list, and
// ends or goes on without a fault.
#include "ai/ai.h"
#include "fuzz_setup.h"
#include "game/gamethread.h"
#include "orders/actions.h"
#include "orders/globaleffects.h"
#include "platform/mem.h"
#include "weapons/animfx.h"
#include "world/conditions.h"
#include "world/level.h"
#include "world/units.h"

#include <cstdint>
#include <cstring>

enum : int { STEPPED_FRAMES = 300, RECORD_BYTES = 1 + 4 * GLOBAL_EFFECT_WORDS };

static GlobalEffectType effectHead;

// Units the words may name by the GUIDs 1 to 6: a silo, two doors, a tank,
// a trooper and a transport.
static void PlaceCast()
{
    static const u8 types[] = {106, 117, 117, 2, 25, 211};
    for (u32 i = 0; i < sizeof(types); i++)
        AddUnit(i + 1, types[i], (u8)(i % 3), 20000 + 3000 * (i32)i, 40000, 1000, 0, 0, 0);
}

static void SetUpWorld()
{
    InitMem(0x2000000);
    level.width = level.height = 128;
    level.widthShift = 7;
    AllocLevelGrids(&level);
    SetupLevel(&level);
    InitAnimFX();
    InitUnitActionHooks();
    InitAIUnitHooks();
    effectHead.next = effectHead.prev = &effectHead;
    globalEffectList = &effectHead;
    globalEffectHooks.fill = FillGlobalEffect;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QuietReports();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool ready = false;
    if (!ready) {
        SetUpWorld();
        ready = true;
    }
    if (size < RECORD_BYTES)
        return 0;
    InitUnitList();
    InitAI(0);
    PlaceCast();
    ClearMissionFlagsAndTimers();
    gframecount = 1000;
    GlobalEffectType* effect = AddGlobalEffect(GLOBAL_EFFECT_FIRST_SCRIPTED + data[0] % 20);
    if (effect)
        std::memcpy(effect->data, data + 1, sizeof(effect->data));
    for (int frame = 0; frame < STEPPED_FRAMES && globalEffectCount; frame++) {
        PollGlobalEffects();
        gframecount++;
    }
    DeleteAllGlobalEffects();
    ShutdownAI(0);
    FreeUnitList();
    return 0;
}
