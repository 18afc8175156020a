// Developer keys that change the simulation: the window thread queues
// them, the game thread carries them out at the start of its next frame.
#pragma once

#include "platform/types.h"

enum : i32 { DEVELOPER_DAMAGE_UNITS = 100, DEVELOPER_DAMAGE_POINTS = 10 };

// Window thread. Outside a network game only (peers would not see them).
void RequestDeveloperDamage(const u32* guids, i32 count);
void RequestMissionComplete();
void RequestMissionFailed();
// Game thread, at the start of a frame.
void ApplyDeveloperRequests();
void ClearDeveloperRequests();
