// The save reader: whatever the bytes, the pre-load and the load of every
// section stay inside the file and their pools, and what a load made is
// freed again.
#include "ai/ai.h"
#include "fuzz_setup.h"
#include "game/gamesave.h"
#include "game/loadgame.h"
#include "game/savesections.h"
#include "orders/actions.h"
#include "orders/globaleffects.h"
#include "orders/units.h"
#include "platform/mem.h"
#include "ui/email.h"
#include "weapons/animfx.h"
#include "weapons/missiles.h"
#include "world/level.h"
#include "world/mission.h"
#include "world/units.h"

#include <cstdint>

static GlobalEffectType effectHead;

static void SetUpWorld()
{
    InitMem(0x2000000);
    level.width = level.height = 32;
    SetupLevel(&level);
    InitUnitList();
    InitAnimFX();
    InitMissilePool();
    InitMissionEvents();
    InitEMail();
    InitAI(0);
    InitUnitActionHooks();
    InitAIUnitHooks();
    effectHead.next = effectHead.prev = &effectHead;
    globalEffectList = &effectHead;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    QuietReports();
    return DefaultMaxLen(argc, argv, REAL_SIZE_MAX_LEN);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool ready = false;
    if (!ready) {
        SetUpWorld();
        ready = true;
    }
    PreloadSaveImage(data, (u32)size);
    if (LoadSavedSections(data, (u32)size))
        RelinkLoadedUnits();
    DiscardLoadedGame();
    return 0;
}
