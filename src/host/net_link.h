// Datagram links under the network sessions: UDP sockets, the
// in-process loopback network with its fault switches, or a serial line.
#pragma once

#include "host/net.h"

// IPv4 address and port, both in host byte order.
struct NetAddressType {
    u32 ip;
    u16 port;
};

enum : u32 { NET_LOOPBACK_IP = 0x7F000001, NET_BROADCAST_IP = 0xFFFFFFFF, NET_DATAGRAM_MAX = 1400 };

int NetAddressEqual(NetAddressType a, NetAddressType b);
int NetIsLoopbackIp(u32 ip);

struct NetLinkType;

// What a kind of link does; a null status means the link is always up.
struct NetLinkOpsType {
    int (*send)(NetLinkType* link, NetAddressType to, const u8* data, u32 size);
    int (*broadcast)(NetLinkType* link, u16 port, const u8* data, u32 size);
    u32 (*receive)(NetLinkType* link, NetAddressType* from, u8* buffer, u32 timeoutMs);
    void (*close)(NetLinkType* link);
    u32 (*status)(NetLinkType* link);
};

// A link of another kind, with its own operations over its own state.
NetLinkType* MakeNetLink(const NetLinkOpsType* ops, NetAddressType address, void* state);
void* NetLinkState(const NetLinkType* link);
// HNET_OK while the link carries datagrams, HNETERR_CONNECTING while it
// is being set up, else the reason it failed.
u32 NetLinkStatus(NetLinkType* link);

// Binds ip:port (port 0 takes a free one); null when the port is taken.
NetLinkType* OpenNetLink(NetAddressType bind);
void CloseNetLink(NetLinkType* link);
NetAddressType NetLinkAddress(const NetLinkType* link);
int SendNetDatagram(NetLinkType* link, NetAddressType to, const u8* data, u32 size);
// Sends to every machine of the local network on the port (IP broadcast).
int BroadcastNetDatagram(NetLinkType* link, u16 port, const u8* data, u32 size);
// Waits up to the time-out; returns the size of the datagram received
// (at most NET_DATAGRAM_MAX bytes are kept), 0 when none came.
u32 ReceiveNetDatagram(NetLinkType* link, NetAddressType* from, u8* buffer, u32 timeoutMs);

// The loopback network's switches; null means sockets.
void SetNetLoopback(const HostNetLoopbackType* switches);
