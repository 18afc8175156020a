/*
 * A flag under a mutex, with a condition variable to wake the waiters, makes up an event. Waits
 * test the flag first, so a set that comes before the wait is not lost, and setting twice counts
 * once.
 */
#include "host/event.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

struct HostEventType {
    std::mutex mutex;
    std::condition_variable signal;
    bool set;
    bool manualReset;
};

HostEventType* HostCreateEvent(int manualReset, int initiallySet)
{
    HostEventType* event = new HostEventType;
    event->set = initiallySet != 0;
    event->manualReset = manualReset != 0;
    return event;
}

void HostCloseEvent(HostEventType* event)
{
    delete event;
}

void HostSetEvent(HostEventType* event)
{
    {
        std::lock_guard<std::mutex> hold(event->mutex);
        event->set = true;
    }
    // Wakes every waiter; on an automatic event the first to take the mutex clears the flag, and
    // the others find it clear and keep waiting.
    event->signal.notify_all();
}

void HostResetEvent(HostEventType* event)
{
    std::lock_guard<std::mutex> hold(event->mutex);
    event->set = false;
}

int HostWaitEvent(HostEventType* event, u32 milliseconds)
{
    std::unique_lock<std::mutex> hold(event->mutex);
    auto isSet = [event] { return event->set; };
    if (milliseconds == HOST_WAIT_FOREVER)
        event->signal.wait(hold, isSet);
    else if (!event->signal.wait_for(hold, std::chrono::milliseconds(milliseconds), isSet))
        return 0;
    if (!event->manualReset)
        event->set = false;
    return 1;
}
