/*
 * Passes each network call on to the transport in netTransport, or answers 0 when there is none.
 * The pointer is tested on every call, so the callers need no check of their own.
 */
#include "game/dx_play.h"

#include "host/clock.h"

const NetTransportType* netTransport;

// Stand-ins until the network transport is built: no sessions exist.
int InitDPlay()
{
    return 1;
}

void ShutdownDPlay()
{
}

int BroadcastMessage(i32 slot, const void* data, u32 size)
{
    return netTransport ? netTransport->broadcastMessage(slot, data, size) : 0;
}

u32 ReceiveDPlayMessage(i32 slot, void* out, u32 size)
{
    return netTransport ? netTransport->receiveMessage(slot, out, size) : 0;
}

int ResendDPlayMessages(i32 localSlot, i32 waitedPlayer)
{
    return netTransport ? netTransport->resendMessages(localSlot, waitedPlayer) : 0;
}

int WaitForDPlayMessage(u32 milliseconds)
{
    if (netTransport)
        return netTransport->waitForMessage(milliseconds);
    // Sleeping keeps a caller that waits in a loop from spinning.
    HostSleep(milliseconds);
    return 0;
}

void SignalDPlayMessageEvent()
{
    if (netTransport)
        netTransport->signalMessageEvent();
}

void RestartDPlay()
{
}
