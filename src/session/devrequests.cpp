/*
 * Gathers requests in one static record under a mutex until the game thread copies it out and
 * resets it under the same lock, so no request is lost between the two steps or taken twice.
 */
#include "session/devrequests.h"

#include "session/globals.h"

#include <mutex>

static std::mutex requestMutex;
static DeveloperRequestsType queued;

void RequestDeveloperDamage(const u32* guids, i32 count)
{
    if (networkGame)
        return;
    std::lock_guard<std::mutex> lock(requestMutex);
    // Stops when the array is full: with 98 units queued and 5 given, the first 2 go in and the
    // rest are dropped.
    for (i32 i = 0; i < count && queued.damageCount < DEVELOPER_DAMAGE_UNITS; i++)
        queued.damageGuids[queued.damageCount++] = guids[i];
}

void RequestMissionComplete()
{
    if (networkGame)
        return;
    std::lock_guard<std::mutex> lock(requestMutex);
    queued.completeRequested = 1;
}

void RequestMissionFailed()
{
    if (networkGame)
        return;
    std::lock_guard<std::mutex> lock(requestMutex);
    queued.failRequested = 1;
}

void TakeDeveloperRequests(DeveloperRequestsType* taken)
{
    std::lock_guard<std::mutex> lock(requestMutex);
    *taken = queued;
    // The old guids stay in the array; damageCount alone tells how many are valid.
    queued.damageCount = 0;
    queued.completeRequested = queued.failRequested = 0;
}

void ClearDeveloperRequests()
{
    std::lock_guard<std::mutex> lock(requestMutex);
    queued.damageCount = 0;
    queued.completeRequested = queued.failRequested = 0;
}
