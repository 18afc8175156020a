/*
 * Puts several kinds of datagram transport behind one NetLinkType, whose operation table is fixed
 * when the link is made. OpenNetLink picks UDP sockets or the in-process network by the switch
 * SetNetLoopback last set, while MakeNetLink wraps operations supplied by the caller. In the
 * in-process network a send finds the target port, passes the fault switches and lands in that
 * port's queue, sorted by delivery time, from which the receiver takes it once it is due. All
 * ports, queues, switches and the random state share one mutex.
 */
#include "host/net_link.h"

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

int NetAddressEqual(NetAddressType a, NetAddressType b)
{
    return a.ip == b.ip && a.port == b.port;
}

int NetIsLoopbackIp(u32 ip)
{
    return (ip >> 24) == 127;
}

struct LoopPortType;

// Which fields count depends on the kind: socket for UDP links (-1 elsewhere), port for in-process
// links, state for links from MakeNetLink.
struct NetLinkType {
    const NetLinkOpsType* ops;
    NetAddressType address;
    int socket;
    LoopPortType* port;
    void* state;
};

// ---- UDP sockets ----

static sockaddr_in SocketAddress(NetAddressType address)
{
    sockaddr_in result = {};
    result.sin_family = AF_INET;
    result.sin_addr.s_addr = htonl(address.ip);
    result.sin_port = htons(address.port);
    return result;
}

static int SendSocketDatagram(NetLinkType* link, NetAddressType to, const u8* data, u32 size)
{
    sockaddr_in target = SocketAddress(to);
    ssize_t sent = sendto(link->socket, data, size, 0, (const sockaddr*)&target, sizeof target);
    return sent == (ssize_t)size;
}

static int BroadcastSocketDatagram(NetLinkType* link, u16 port, const u8* data, u32 size)
{
    return SendSocketDatagram(link, {NET_BROADCAST_IP, port}, data, size);
}

static u32 ReceiveSocketDatagram(NetLinkType* link, NetAddressType* from, u8* buffer, u32 timeoutMs)
{
    pollfd waiting = {link->socket, POLLIN, 0};
    // A time-out and a poll error look the same to the caller: both give 0.
    if (poll(&waiting, 1, (int)timeoutMs) <= 0)
        return 0;
    sockaddr_in source = {};
    socklen_t sourceSize = sizeof source;
    // With MSG_TRUNC the call returns the datagram's real length even when the buffer is smaller,
    // so an oversized one is recognised below and dropped whole, not passed on cut short.
    ssize_t size = recvfrom(link->socket, buffer, NET_DATAGRAM_MAX, MSG_TRUNC, (sockaddr*)&source, &sourceSize);
    if (size <= 0 || size > (ssize_t)NET_DATAGRAM_MAX || source.sin_family != AF_INET)
        return 0;
    from->ip = ntohl(source.sin_addr.s_addr);
    from->port = ntohs(source.sin_port);
    return (u32)size;
}

static void CloseSocketLink(NetLinkType* link)
{
    close(link->socket);
}

static const NetLinkOpsType socketOps = {SendSocketDatagram, BroadcastSocketDatagram, ReceiveSocketDatagram,
                                         CloseSocketLink, nullptr};

static NetLinkType* OpenSocketLink(NetAddressType bind)
{
    int handle = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (handle < 0)
        return nullptr;
    int on = 1;
    // Without this option the system refuses sends to the broadcast address.
    setsockopt(handle, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    sockaddr_in local = SocketAddress(bind);
    socklen_t localSize = sizeof local;
    // When port 0 was asked for, the system chooses one, and getsockname is how the link learns
    // it.
    if (::bind(handle, (const sockaddr*)&local, sizeof local) != 0 ||
        getsockname(handle, (sockaddr*)&local, &localSize) != 0) {
        close(handle);
        return nullptr;
    }
    NetLinkType* link = new NetLinkType{&socketOps, {bind.ip, ntohs(local.sin_port)}, handle, nullptr, nullptr};
    return link;
}

// ---- The in-process loopback network ----

struct LoopDatagramType {
    NetAddressType from;
    u64 due;
    std::vector<u8> bytes;
};

struct LoopPortType {
    NetAddressType address;
    std::vector<LoopDatagramType> queue; // in order of delivery time
    std::condition_variable arrived;
};

enum : u32 { LOOP_QUEUE_LIMIT = 4096, LOOP_FIRST_FREE_PORT = 40000, LOOP_REORDER_HOLD_MS = 10 };

// The lock covers the fields here and the contents of every port in the list; the helpers below
// down to DeliverLoopDatagram expect their caller to hold it.
static struct {
    std::mutex lock;
    int on;
    HostNetLoopbackType switches;
    u32 random;
    std::vector<LoopPortType*> ports;
} loopback;

static u64 NowMs()
{
    auto since = std::chrono::steady_clock::now().time_since_epoch();
    return (u64)std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
}

// A xorshift generator: a state of 0 would yield 0 forever, which is why SetNetLoopback replaces a
// zero seed. The same seed and the same order of calls repeat the same faults.
static u32 LoopRandom(u32 below)
{
    u32 x = loopback.random;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    loopback.random = x;
    return below ? x % below : 0;
}

static int LoopChance(u32 percent)
{
    // Draws run from 0 to 99, so 100 percent always hits. At 0 percent no number is drawn and the
    // sequence does not advance.
    return percent && LoopRandom(100) < percent;
}

// A port bound to address 0 takes its port number on every address.
static LoopPortType* FindLoopPort(NetAddressType address)
{
    // Address 0 is a wildcard on either side, so when OpenLoopLink asks, a bind to 0 also collides
    // with a port held on one specific address.
    for (LoopPortType* port : loopback.ports)
        if (port->address.port == address.port &&
            (port->address.ip == 0 || address.ip == 0 || port->address.ip == address.ip))
            return port;
    return nullptr;
}

static void QueueLoopDatagram(LoopPortType* port, NetAddressType from, const u8* data, u32 size, u64 due)
{
    // A full queue drops the newcomer silently, as a network would.
    if (port->queue.size() >= LOOP_QUEUE_LIMIT)
        return;
    // Inserting after entries of equal time keeps them in sending order: a new 20 among 10, 20, 30
    // goes between 20 and 30.
    auto place = std::upper_bound(port->queue.begin(), port->queue.end(), due,
                                  [](u64 time, const LoopDatagramType& queued) { return time < queued.due; });
    port->queue.insert(place, LoopDatagramType{from, due, std::vector<u8>(data, data + size)});
    port->arrived.notify_all();
}

// One datagram through the switches: lost, or delivered once or twice, late or held back.
static void DeliverLoopDatagram(LoopPortType* port, NetAddressType from, const u8* data, u32 size)
{
    const HostNetLoopbackType& s = loopback.switches;
    if (LoopChance(s.dropPercent))
        return;
    int copies = LoopChance(s.duplicatePercent) ? 2 : 1;
    for (int copy = 0; copy < copies; copy++) {
        // With a maximum delay of 50 ms a datagram is due 0 to 50 ms from now; one held back is
        // due after 60 to 110 ms, behind anything sent at the same moment without the hold. Each
        // copy draws its own delay.
        u64 due = NowMs() + LoopRandom(s.maxDelayMs + 1);
        if (LoopChance(s.reorderPercent))
            due += s.maxDelayMs + LOOP_REORDER_HOLD_MS;
        QueueLoopDatagram(port, from, data, size, due);
    }
}

static int SendLoopDatagram(NetLinkType* link, NetAddressType to, const u8* data, u32 size)
{
    std::lock_guard<std::mutex> hold(loopback.lock);
    LoopPortType* port = FindLoopPort(to);
    if (port)
        DeliverLoopDatagram(port, link->address, data, size);
    // Reports success even when no port matched or the datagram was dropped; the sender learns
    // nothing of a loss.
    return 1;
}

static int BroadcastLoopDatagram(NetLinkType* link, u16 portNumber, const u8* data, u32 size)
{
    std::lock_guard<std::mutex> hold(loopback.lock);
    // The sender's own port is skipped, so a broadcast does not come back to the link that made
    // it.
    for (LoopPortType* port : loopback.ports)
        if (port->address.port == portNumber && port != link->port)
            DeliverLoopDatagram(port, link->address, data, size);
    return 1;
}

static u32 ReceiveLoopDatagram(NetLinkType* link, NetAddressType* from, u8* buffer, u32 timeoutMs)
{
    std::unique_lock<std::mutex> hold(loopback.lock);
    LoopPortType* port = link->port;
    u64 deadline = NowMs() + timeoutMs;
    for (;;) {
        u64 now = NowMs();
        // Checked before the deadline, so a time-out of 0 still collects a datagram that is
        // already due. The queue is sorted, so looking at the front is enough.
        if (!port->queue.empty() && port->queue.front().due <= now) {
            LoopDatagramType datagram = std::move(port->queue.front());
            port->queue.erase(port->queue.begin());
            *from = datagram.from;
            u32 size = (u32)std::min<size_t>(datagram.bytes.size(), NET_DATAGRAM_MAX);
            if (size)
                std::memcpy(buffer, datagram.bytes.data(), size);
            return size;
        }
        if (now >= deadline)
            return 0;
        // Sleeps until the front datagram falls due or the time runs out: at time 10 with a
        // deadline of 100 and a front due at 40, for 30 ms. The wait releases the lock so that
        // senders can queue, and an early wake-up just goes round the loop again.
        u64 wake = port->queue.empty() ? deadline : std::min(deadline, port->queue.front().due);
        port->arrived.wait_for(hold, std::chrono::milliseconds(wake - now));
    }
}

static void CloseLoopLink(NetLinkType* link)
{
    // The port leaves the list and is freed under one hold of the lock, so no sender can find it
    // half gone. Datagrams still queued are lost with it.
    std::lock_guard<std::mutex> hold(loopback.lock);
    loopback.ports.erase(std::find(loopback.ports.begin(), loopback.ports.end(), link->port));
    delete link->port;
}

static const NetLinkOpsType loopOps = {SendLoopDatagram, BroadcastLoopDatagram, ReceiveLoopDatagram, CloseLoopLink,
                                       nullptr};

static NetLinkType* OpenLoopLink(NetAddressType bind)
{
    std::lock_guard<std::mutex> hold(loopback.lock);
    // Port 0 takes the first number from 40000 up that nothing in the list conflicts with; a named
    // port already in use fails.
    if (bind.port == 0) {
        bind.port = LOOP_FIRST_FREE_PORT;
        while (FindLoopPort(bind))
            bind.port++;
    } else if (FindLoopPort(bind)) {
        return nullptr;
    }
    LoopPortType* port = new LoopPortType;
    port->address = bind;
    loopback.ports.push_back(port);
    return new NetLinkType{&loopOps, bind, -1, port, nullptr};
}

// ---- Either kind ----

NetLinkType* OpenNetLink(NetAddressType bind)
{
    int useLoopback;
    {
        // The lock is held only to read the switch: OpenLoopLink takes the same mutex, which is
        // not recursive, and would deadlock inside this block.
        std::lock_guard<std::mutex> hold(loopback.lock);
        useLoopback = loopback.on;
    }
    return useLoopback ? OpenLoopLink(bind) : OpenSocketLink(bind);
}

// CloseNetLink does not free the state itself; that is left to the close operation.
NetLinkType* MakeNetLink(const NetLinkOpsType* ops, NetAddressType address, void* state)
{
    return new NetLinkType{ops, address, -1, nullptr, state};
}

void* NetLinkState(const NetLinkType* link)
{
    return link->state;
}

u32 NetLinkStatus(NetLinkType* link)
{
    return link->ops->status ? link->ops->status(link) : (u32)HNET_OK;
}

void CloseNetLink(NetLinkType* link)
{
    if (!link)
        return;
    // The close operation still reads the link's fields, so it has to run before the delete.
    link->ops->close(link);
    delete link;
}

NetAddressType NetLinkAddress(const NetLinkType* link)
{
    return link->address;
}

int SendNetDatagram(NetLinkType* link, NetAddressType to, const u8* data, u32 size)
{
    return link->ops->send(link, to, data, size);
}

int BroadcastNetDatagram(NetLinkType* link, u16 port, const u8* data, u32 size)
{
    return link->ops->broadcast(link, port, data, size);
}

u32 ReceiveNetDatagram(NetLinkType* link, NetAddressType* from, u8* buffer, u32 timeoutMs)
{
    return link->ops->receive(link, from, buffer, timeoutMs);
}

void SetNetLoopback(const HostNetLoopbackType* switches)
{
    std::lock_guard<std::mutex> hold(loopback.lock);
    // Affects only which kind of link is opened next. In-process links already open keep working,
    // and after null they go on under the last switches given; new switches apply to them at once.
    loopback.on = switches != nullptr;
    if (switches) {
        loopback.switches = *switches;
        loopback.random = switches->seed ? switches->seed : 0x2545F491;
    }
}
