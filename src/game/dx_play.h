// Network play: the session's transport of game messages.
//
// The lockstep exchange reaches the other machines only through these
// calls. While no session is open they do nothing and return 0; an open
// session plugs its transport in through netTransport.
#pragma once

#include "platform/types.h"

enum : u32 { DPLAY_MAX_PAYLOAD = 96 };

struct NetTransportType {
    // Sends size bytes to every machine; the slot is the sender's player index.
    int (*broadcastMessage)(i32 slot, const void* data, u32 size);
    // The next payload of that player in sequence into out (room for
    // DPLAY_MAX_PAYLOAD bytes); its size, or 0 when it is not there yet.
    u32 (*receiveMessage)(i32 slot, void* out, u32 size);
    // Sends the local player's recent packets again to every machine.
    int (*resendMessages)(i32 localSlot, i32 waitedPlayer);
    // Waits up to that long for the local player's message event; 1 when it came.
    int (*waitForMessage)(u32 milliseconds);
    // Sets the message event, so that a waiting gather looks again at once.
    void (*signalMessageEvent)();
};

// The open session's transport, or null when there is none.
extern const NetTransportType* netTransport;

int InitDPlay();
void ShutdownDPlay();

int BroadcastMessage(i32 slot, const void* data, u32 size);
u32 ReceiveDPlayMessage(i32 slot, void* out, u32 size);
int ResendDPlayMessages(i32 localSlot, i32 waitedPlayer);
// Without a session nothing can arrive: sleeps the whole time and returns 0.
int WaitForDPlayMessage(u32 milliseconds);
void SignalDPlayMessageEvent();
// Forgets the finished game's session state.
void RestartDPlay();
