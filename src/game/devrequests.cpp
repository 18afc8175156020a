/*
 * Takes the queued developer requests in one go, then damages the listed units and marks the local
 * player's record as complete or failed.
 */
#include "game/devrequests.h"

#include "session/players.h"
#include "weapons/damage.h"
#include "world/units.h"

enum : i32 { FULL_STRENGTH = 256 };

void ApplyDeveloperRequests()
{
    DeveloperRequestsType taken;
    TakeDeveloperRequests(&taken);
    for (i32 i = 0; i < taken.damageCount; i++)
        if (UnitType* unit = FindUnitByGuid(taken.damageGuids[i]))
            Hit(unit, nullptr, DEVELOPER_DAMAGE_POINTS, FULL_STRENGTH, nullptr, nullptr);
    if (localPlayerRecord && taken.completeRequested)
        localPlayerRecord->complete = 1;
    if (localPlayerRecord && taken.failRequested)
        localPlayerRecord->failed = 1;
}
