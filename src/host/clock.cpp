/*
 * Serves ticks and sleeps from either the steady clock or a manually advanced counter, chosen by
 * one flag.
 */
#include "host/clock.h"

#include <atomic>
#include <chrono>
#include <thread>

static std::atomic<int> manualClock;
static std::atomic<u32> manualTicks;

static u32 RealTicks()
{
    static const auto start = std::chrono::steady_clock::now();
    auto elapsed = std::chrono::steady_clock::now() - start;
    return (u32)std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
}

u32 HostGetTicks()
{
    return manualClock ? manualTicks.load() : RealTicks();
}

void HostSleep(u32 milliseconds)
{
    if (manualClock) {
        manualTicks += milliseconds;
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void HostSetManualClock(int on)
{
    // Starting from the real ticks avoids a jump in time, and storing them before the flag keeps
    // other threads from reading a stale count.
    if (on && !manualClock)
        manualTicks = RealTicks();
    manualClock = on;
}

void HostAdvanceClock(u32 milliseconds)
{
    manualTicks += milliseconds;
}
