/*
 * Runs a single-threaded UDP forwarder on loopback. Each pass of the loop in RunRelay polls the
 * face sockets, reads at most one datagram from each readable one, then sends the queued datagrams
 * whose time has come. Between reading and sending, Schedule decides each datagram's fate and
 * queues the surviving copies with a due time. All state sits in one RelayType handed from
 * function to function, and its faces list owns the sockets until RunRelay closes them.
 */
#include "relay.h"

#include "host/net_wire.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

enum : u32 { RELAY_FACE_LIMIT = 16, RELAY_POLL_MS = 5, RELAY_REORDER_HOLD_MS = 10, RELAY_PENDING_LIMIT = 8192 };

struct RelayFaceType {
    int socket;
    u16 realPort; // the machine it stands for
};

// The socket is the sender's face, borrowed from the faces list; due is on the NowMs clock.
struct RelayPendingType {
    u64 due;
    int socket;
    u16 toPort;
    std::vector<u8> bytes;
};

struct RelayType {
    RelaySwitchesType switches;
    u32 random;
    std::vector<RelayFaceType> faces; // the first is the host's
    std::vector<RelayPendingType> pending;
    u32 forwarded, dropped, duplicated, heldBack;
};

static u64 NowMs()
{
    auto since = std::chrono::steady_clock::now().time_since_epoch();
    return (u64)std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
}

// A xorshift step, which would stay at zero forever from a zero state, so the seed must be
// nonzero.
static u32 RelayRandom(RelayType* relay, u32 below)
{
    u32 x = relay->random;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    relay->random = x;
    return below ? x % below : 0;
}

// Zero percent draws no random number, so turning a switch on shifts the sequence for all later
// draws; 100 always succeeds, as the draw is 0 to 99.
static int Chance(RelayType* relay, u32 percent)
{
    return percent && RelayRandom(relay, 100) < percent;
}

static sockaddr_in LoopbackAddress(u16 port)
{
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(0x7F000001);
    address.sin_port = htons(port);
    return address;
}

static int OpenFaceSocket(u16 port)
{
    int handle = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = LoopbackAddress(port);
    if (handle < 0 || bind(handle, (const sockaddr*)&address, sizeof address) != 0) {
        if (handle >= 0)
            close(handle);
        return -1;
    }
    return handle;
}

// The face of the machine at that port, made when it is first heard.
static int FaceOf(RelayType* relay, u16 realPort)
{
    for (const RelayFaceType& face : relay->faces)
        if (face.realPort == realPort)
            return face.socket;
    // The host's face counts towards the limit. On -1 TakeDatagram discards the datagram.
    if (relay->faces.size() >= RELAY_FACE_LIMIT)
        return -1;
    int handle = OpenFaceSocket(0);
    if (handle >= 0)
        relay->faces.push_back(RelayFaceType{handle, realPort});
    return handle;
}

static int IsDataDatagram(const std::vector<u8>& bytes)
{
    u8 kind = 0;
    NetReaderType reader = StartNetReader(bytes.data(), (u32)bytes.size(), &kind);
    return !reader.failed && kind == NET_DATA;
}

static void Schedule(RelayType* relay, int fromSocket, u16 toPort, const std::vector<u8>& bytes)
{
    const RelaySwitchesType& s = relay->switches;
    if (IsDataDatagram(bytes) && relay->dropped < s.dropLimit && Chance(relay, s.dropPercent)) {
        relay->dropped++;
        return;
    }
    int copies = Chance(relay, s.duplicatePercent) ? 2 : 1;
    relay->duplicated += (u32)copies - 1;
    for (int copy = 0; copy < copies && relay->pending.size() < RELAY_PENDING_LIMIT; copy++) {
        // Each copy draws its own delay. With maxDelayMs 40 a normal copy waits 0 to 40 ms and a
        // held one 50 to 90, so datagrams arriving just after a held one can overtake it.
        u64 due = NowMs() + RelayRandom(relay, s.maxDelayMs + 1);
        if (Chance(relay, s.reorderPercent)) {
            due += s.maxDelayMs + RELAY_REORDER_HOLD_MS;
            relay->heldBack++;
        }
        relay->pending.push_back(RelayPendingType{due, fromSocket, toPort, bytes});
    }
}

// The face is passed by value because FaceOf may grow the faces vector, which would leave a
// reference dangling.
static void TakeDatagram(RelayType* relay, RelayFaceType face)
{
    std::vector<u8> bytes(NET_DATAGRAM_MAX);
    sockaddr_in source = {};
    socklen_t sourceSize = sizeof source;
    ssize_t size = recvfrom(face.socket, bytes.data(), bytes.size(), 0, (sockaddr*)&source, &sourceSize);
    if (size <= 0 || ntohl(source.sin_addr.s_addr) != 0x7F000001)
        return;
    bytes.resize((size_t)size);
    u16 sourcePort = ntohs(source.sin_port);
    // Say the relay listens on 5000 for a host at 6000. A client at 7000 sends to 5000 and gets a
    // new face, from which the host hears it; the host's answer to that face goes to 7000 from
    // 5000.
    int fromFace = sourcePort == relay->faces[0].realPort ? relay->faces[0].socket : FaceOf(relay, sourcePort);
    if (fromFace >= 0)
        Schedule(relay, fromFace, face.realPort, bytes);
}

static void SendDue(RelayType* relay)
{
    u64 now = NowMs();
    for (size_t i = 0; i < relay->pending.size();) {
        RelayPendingType& datagram = relay->pending[i];
        if (datagram.due > now) {
            i++;
            continue;
        }
        sockaddr_in target = LoopbackAddress(datagram.toPort);
        sendto(datagram.socket, datagram.bytes.data(), datagram.bytes.size(), 0, (const sockaddr*)&target,
               sizeof target);
        relay->forwarded++;
        // The next entry slides into this index, so i stays put.
        relay->pending.erase(relay->pending.begin() + (long)i);
    }
}

static void PollFaces(RelayType* relay)
{
    std::vector<pollfd> waiting;
    for (const RelayFaceType& face : relay->faces)
        waiting.push_back(pollfd{face.socket, POLLIN, 0});
    if (poll(waiting.data(), waiting.size(), RELAY_POLL_MS) <= 0)
        return;
    size_t count = waiting.size(); // faces made while taking are polled next time
    // Faces are only ever appended, so index i still names the same face in both vectors.
    for (size_t i = 0; i < count; i++)
        if (waiting[i].revents & POLLIN)
            TakeDatagram(relay, relay->faces[i]);
}

int RunRelay(u16 listenPort, u16 targetPort, const RelaySwitchesType* switches)
{
    int listening = OpenFaceSocket(listenPort);
    if (listening < 0)
        return 0;
    RelayType relay = {*switches, switches->seed ? switches->seed : 1, {}, {}, 0, 0, 0, 0};
    // Must come first, since TakeDatagram takes faces[0] for the host.
    relay.faces.push_back(RelayFaceType{listening, targetPort});
    // Widened before multiplying, as a u32 product would wrap beyond 4294967 seconds.
    u64 end = NowMs() + (u64)switches->seconds * 1000;
    while (NowMs() < end) {
        PollFaces(&relay);
        SendDue(&relay);
    }
    // Datagrams still pending here are never sent.
    for (const RelayFaceType& face : relay.faces)
        close(face.socket);
    std::printf("relay: forwarded %u, dropped %u, duplicated %u, held back %u\n", relay.forwarded, relay.dropped,
                relay.duplicated, relay.heldBack);
    return 1;
}
