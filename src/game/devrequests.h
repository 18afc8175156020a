// The game thread's part of the developer keys: it carries out what the
// window thread queued, at the start of a frame.
#pragma once

#include "session/devrequests.h"

enum : i32 { DEVELOPER_DAMAGE_POINTS = 10 };

void ApplyDeveloperRequests();
