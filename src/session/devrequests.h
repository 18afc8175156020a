// Developer keys that change the simulation: the window thread queues
// them, the game thread takes them at the start of its next frame.
#pragma once

#include "platform/types.h"

enum : i32 { DEVELOPER_DAMAGE_UNITS = 100 };

struct DeveloperRequestsType {
    u32 damageGuids[DEVELOPER_DAMAGE_UNITS];
    i32 damageCount;
    u8 completeRequested;
    u8 failRequested;
};

// Window thread. Outside a network game only (peers would not see them).
void RequestDeveloperDamage(const u32* guids, i32 count);
void RequestMissionComplete();
void RequestMissionFailed();
// Game thread: the requests queued so far, leaving the queue empty.
void TakeDeveloperRequests(DeveloperRequestsType* taken);
void ClearDeveloperRequests();
