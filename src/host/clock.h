// Millisecond ticks and sleeping, with a manual clock for tests.
#pragma once

#include "platform/types.h"

// Milliseconds since the first call; wraps like a 32-bit tick count.
u32 HostGetTicks();
// Sleeps; under the manual clock it advances the clock instead.
void HostSleep(u32 milliseconds);

// With the manual clock on, time moves only through HostAdvanceClock and HostSleep.
void HostSetManualClock(int on);
void HostAdvanceClock(u32 milliseconds);
