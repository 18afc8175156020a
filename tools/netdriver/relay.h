// A lossy relay on the loopback address, for tests of network play.
//
// Every machine behind the relay gets a face: a port of the relay that
// stands for it. Clients talk to the listening port, the host's face; a
// datagram that reaches the face of A from B goes on to A from the face of
// B, so every machine sees every other one at its face, as it would see it
// on a real network. Datagrams are delayed, duplicated and held back at
// random; a bounded number of game data datagrams are lost.
#pragma once

#include "platform/types.h"

struct RelaySwitchesType {
    u32 dropPercent; // chance of losing a data datagram ...
    u32 dropLimit;   // ... until this many have been lost
    u32 duplicatePercent;
    u32 reorderPercent;
    u32 maxDelayMs;
    u32 seed;
    u32 seconds; // the relay's lifetime
};

// Forwards between the listening port and the target port (both on
// 127.0.0.1) until its time is up; 0 when the listening port is taken.
int RunRelay(u16 listenPort, u16 targetPort, const RelaySwitchesType* switches);
