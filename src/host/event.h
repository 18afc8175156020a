// Events that a thread can wait on, set and reset by others.
#pragma once

#include "platform/types.h"

enum : u32 { HOST_WAIT_FOREVER = 0xFFFFFFFF };

struct HostEventType;

// A manual-reset event stays set until it is reset; an automatic one is
// reset by the wait that it releases.
HostEventType* HostCreateEvent(int manualReset, int initiallySet);
void HostCloseEvent(HostEventType* event);
void HostSetEvent(HostEventType* event);
void HostResetEvent(HostEventType* event);
// 1 when the event was set within the time (milliseconds, or
// HOST_WAIT_FOREVER), 0 when the wait timed out.
int HostWaitEvent(HostEventType* event, u32 milliseconds);
