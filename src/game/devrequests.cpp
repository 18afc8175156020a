#include "game/devrequests.h"

#include "session/globals.h"
#include "session/players.h"
#include "weapons/damage.h"
#include "world/units.h"

#include <mutex>

enum : i32 { FULL_STRENGTH = 256 };

static std::mutex requestMutex;
static u32 damageGuids[DEVELOPER_DAMAGE_UNITS];
static i32 damageCount;
static u8 completeRequested, failRequested;

void RequestDeveloperDamage(const u32* guids, i32 count)
{
    if (networkGame)
        return;
    std::lock_guard<std::mutex> lock(requestMutex);
    for (i32 i = 0; i < count && damageCount < DEVELOPER_DAMAGE_UNITS; i++)
        damageGuids[damageCount++] = guids[i];
}

void RequestMissionComplete()
{
    if (networkGame)
        return;
    std::lock_guard<std::mutex> lock(requestMutex);
    completeRequested = 1;
}

void RequestMissionFailed()
{
    if (networkGame)
        return;
    std::lock_guard<std::mutex> lock(requestMutex);
    failRequested = 1;
}

void ApplyDeveloperRequests()
{
    std::lock_guard<std::mutex> lock(requestMutex);
    for (i32 i = 0; i < damageCount; i++)
        if (UnitType* unit = FindUnitByGuid(damageGuids[i]))
            Hit(unit, nullptr, DEVELOPER_DAMAGE_POINTS, FULL_STRENGTH, nullptr, nullptr);
    damageCount = 0;
    if (localPlayerRecord && completeRequested)
        localPlayerRecord->complete = 1;
    if (localPlayerRecord && failRequested)
        localPlayerRecord->failed = 1;
    completeRequested = failRequested = 0;
}

void ClearDeveloperRequests()
{
    std::lock_guard<std::mutex> lock(requestMutex);
    damageCount = 0;
    completeRequested = failRequested = 0;
}
