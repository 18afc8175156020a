// Ports on 127.0.0.1 for programs that the tests start.
#pragma once

// A port that nothing holds now and that no other test program is given
// while this one runs: outside the range the system hands out to sockets
// bound to port 0, and held through a lock until the program ends. 0 when
// there is none.
unsigned short FreeLoopbackPort();

struct PortRangeType {
    unsigned first, last; // both included; first > last when empty
};

// The ports the tests choose from, given the system's ephemeral range:
// the larger of the gaps below and above it within the registered ports.
PortRangeType TestPortRange(PortRangeType ephemeral);
// The system's ephemeral range, from /proc (the usual one when unreadable).
PortRangeType EphemeralPortRange();
