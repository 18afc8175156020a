// Packets from the network: game packets into the transport's rings, and
// session datagrams into a hosting and a joined session object.
#include "session/dx_play.h"
#include "fuzz_setup.h"
#include "platform/mem.h"

#include <cstdint>
#include <cstdlib>

// Keeps one hosting and one joined session alive for the whole process, so state carries over
// between inputs. The first input byte picks the way in: the transport's ring, the host's datagram
// handler or the member's. The next two bytes choose slot or port and the rest is the payload.
// Both sessions' queues are emptied after each run.
struct FuzzSessionType {
    HostNetType* host;
    HostNetType* member;
};

static FuzzSessionType session;

// Both objects are closed before the program's own teardown: their threads
// must not outlive the loopback's port list.
static void EndSession()
{
    HostNetRelease(session.member);
    HostNetRelease(session.host);
    FreeDPlayStore();
}

static HostNetType* Connected()
{
    static const char inet[] = "127.0.0.1:47624";
    u8 guid[16] = {0xE0, 0x5E, 0xE9, 0x36, 0x77, 0x85, 0xCF, 0x11, 0x96, 0x0C, 0x00, 0x80, 0xC7, 0x53, 0x4E, 0x82};
    HostNetAddressElementType elements[2] = {{hostNetAddressProvider, 16, guid},
                                             {hostNetAddressInet, sizeof inet, inet}};
    u8 address[128];
    u32 size = sizeof address;
    HostNetCreateCompoundAddress(elements, 2, address, &size);
    HostNetType* net = HostNetCreate();
    HostNetInitializeConnection(net, address, size, 0);
    return net;
}

// A null session carries no description to copy. Returning 0 stops the enumeration, so the first
// session found is the one kept.
static int KeepFirst(const HostNetSessionDescType* session, u32*, u32, void* context)
{
    if (session)
        *(HostNetSessionDescType*)context = *session;
    return 0;
}

static void StartSession()
{
    QuietReports();
    InitMem(0x100000);
    AllocDPlayStore();
    ResetDPlayTransport();
    // The loopback is set before either session object is created.
    static const HostNetLoopbackType switches = {};
    HostNetSetLoopback(&switches);
    session = {Connected(), Connected()};
    HostNetSessionDescType desc = {};
    desc.application = appGuid;
    desc.maxPlayers = 4;
    HostNetOpen(session.host, &desc, HNET_OPEN_CREATE);
    u32 id;
    HostNetCreatePlayer(session.host, &id, "h", "host", nullptr, 0);
    // desc is the search filter and also the place KeepFirst writes to, so the join below uses the
    // description that was found.
    HostNetEnumSessions(session.member, &desc, 500, KeepFirst, &desc, 0);
    HostNetOpen(session.member, &desc, HNET_OPEN_JOIN);
    HostNetCreatePlayer(session.member, &id, "m", "member", nullptr, 0);
    std::atexit(EndSession);
}

static void Drain(HostNetType* net)
{
    u8 buffer[HNET_MAX_MESSAGE];
    u32 from = 0, to = 0, size = sizeof buffer;
    // Receive overwrites size with the message's length, so it is reset to the full buffer before
    // the next call.
    while (HostNetReceive(net, &from, &to, HNET_RECEIVE_ALL, buffer, &size) == HNET_OK)
        size = sizeof buffer;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = (StartSession(), true);
    (void)started;
    if (size < 3)
        return 0;
    const u8* body = data + 3;
    u32 bodySize = (u32)size - 3;
    switch (data[0] % 3) {
    case 0: {
        // Maps the byte to slots 1 to 4: 7 gives 1 + 3 = 4.
        i32 slot = 1 + data[1] % 4;
        StoreDPlayPacket(slot, body, bodySize);
        u8 out[96];
        // One more delivery than the ring's size is allowed, enough to empty a full ring and see
        // it report empty.
        for (int i = 0; i < DPLAY_RING_SIZE + 1 && DeliverDPlayPacket(slot, out); i++) {
        }
        break;
    }
    case 1: {
        // An odd byte gives the fixed port 40000; an even one forms the port with the next byte,
        // so 0x12 and 0x34 give 0x1234.
        u16 port = data[1] & 1 ? 40000 : (u16)(data[1] << 8 | data[2]);
        HostNetTakeDatagram(session.host, 0x7F000001, port, body, bodySize);
        break;
    }
    default:
        // Uses the loopback address and port that Connected names, so the datagram appears to come
        // from there.
        HostNetTakeDatagram(session.member, 0x7F000001, 47624, body, bodySize);
        break;
    }
    Drain(session.host);
    Drain(session.member);
    return 0;
}
