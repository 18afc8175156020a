/*
 * Drives the game's network transport over a loopback network and checks both directions of its
 * traffic. Tests join or host a session through the transport's global functions, then read what
 * the bare peer received, or have the peer send hand-built packets and look at what the transport
 * delivers. Sequence counters, the player and service lists and the open session are globals,
 * which some tests set directly to reach a case quickly. Much of the behaviour shows only in
 * captured debug lines, so the tests rely on their exact wording. The last test needs no network
 * and checks the error texts alone.
 */
#include "session/dx_play.h"
#include "session/globals.h"
#include "host/files.h"
#include "host/net_wire.h"
#include "platform/debug.h"
#include "platform/mem.h"
#include "staging/lobbynet.h"
#include "support/net_helpers.h"
#include "support/scratch.h"

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {

// A game packet: header, then a message id and four parameters.
std::vector<u8> Packet(u32 header, i32 id, i32 parameter = 0, u32 size = 24)
{
    // The words are laid out low byte first, whatever the machine's own order. A size below 24
    // cuts the packet short, so 3 leaves not even a whole header; bytes past 24 are filled with
    // 0xEE.
    std::vector<u8> bytes(size);
    u32 words[6] = {header, (u32)id, (u32)parameter, 0, 0, 0};
    for (u32 i = 0; i < size; i++)
        bytes[i] = i < 24 ? (u8)(words[i / 4] >> (8 * (i % 4))) : 0xEE;
    return bytes;
}

u32 Header(u32 slot, u32 sequence)
{
    // The slot takes the top four bits and the sequence number the lower 28, so Header(2, 1) is
    // 0x20000001. The sequence is not masked here and must stay below 0x10000000, or it would
    // change the slot.
    return slot << 28 | sequence;
}

struct Record {
    i32 id, parameter;
};

// This process plays player 2 through the module under test; a bare
// network object hosts the session as player 1 and speaks for the peer.
struct DPlayTest : ::testing::Test {
    ScratchFolder root;
    DebugCapture capture;
    HostNetLoopbackType switches = {};
    HostNetType* peer = nullptr;
    HostNetEventType* peerEvent = nullptr;
    u32 peerId = 0;

    void SetUp() override
    {
        UseDataRoot(root);
        debugLog = 1;
        ASSERT_EQ(InitMem(0x100000), 1);
        HostNetSetLoopback(&switches);
        // C++ has no arrays of length zero, so the list has one element and the count of 0 passed
        // with it says that there are no devices.
        static const char* const noDevices[] = {""};
        HostNetSetSerialDevices(noDevices, 0); // the machine's own serial ports stay out of it
        peer = HostNetCreate();
        std::vector<u8> address = TcpipAddress("127.0.0.1:47624");
        ASSERT_EQ(HostNetInitializeConnection(peer, address.data(), (u32)address.size(), 0), HNET_OK);
        HostNetSessionDescType desc = {};
        desc.application = appGuid;
        desc.maxPlayers = 4;
        CopyString(desc.name, "Peer session", sizeof desc.name);
        // The peer's session is open before a test starts, so the enumeration in Join has
        // something to find.
        ASSERT_EQ(HostNetOpen(peer, &desc, HNET_OPEN_CREATE), HNET_OK);
        peerEvent = HostCreateNetEvent();
        ASSERT_EQ(HostNetCreatePlayer(peer, &peerId, "Peer", "Peer player", peerEvent, 0), HNET_OK);
    }
    // The transport shuts down first and the memory pool last, the reverse of the order in which
    // they came up. The hosting test leaves peer null, so the release here also runs with a null
    // pointer.
    void TearDown() override
    {
        ShutdownDPlay();
        HostNetRelease(peer);
        HostCloseNetEvent(peerEvent);
        HostNetSetLoopback(nullptr);
        HostNetSetSerialDevices(nullptr, 0);
        ShutdownMem();
    }
    // Takes the steps of a joining game in the order they depend on each other: register a
    // service, create the object, select the service, list the sessions, join one, then list the
    // players. Tests that exchange packets with the peer as player 1 begin with this call.
    void Join()
    {
        ASSERT_EQ(InitDPlay(), 1);
        std::vector<u8> address = TcpipAddress("127.0.0.1");
        // New services go to the head of the list, so registering the loopback address after
        // InitDPlay puts it at index 0, the one selected below.
        ASSERT_EQ(
            DPlayConnectionCallback(&hostNetTcpipProvider, address.data(), (u32)address.size(), "Direct", nullptr), 1);
        directPlay = HostNetCreate();
        ASSERT_EQ(SelectDPlayService(0), 1);
        ASSERT_EQ(EnumDPlaySessions(), 1);
        ASSERT_NE(dplaySessions, nullptr);
        EXPECT_STREQ(dplaySessions->name, "Peer session");
        EXPECT_EQ(dplaySessions->maxPlayers, 4u);
        ASSERT_EQ(JoinDPlaySession(0, "Local player", "Local"), 1);
        // The player list is read again until both players are in it, since the join need not be
        // visible at once.
        ASSERT_TRUE(WaitUntil([] { return EnumDPlayPlayers() && dplayPlayerCount == 2; }));
        // This order fixes the slots used throughout: the peer is first and sends as slot 1, the
        // local player is second and broadcasts as slot 2.
        ASSERT_EQ(dplayPlayers->id, peerId);
        ASSERT_TRUE(dplayPlayers->next->isLocal);
        EXPECT_EQ(netTransport, &dplayTransport);
        // Throws away whatever joining left in the peer's queue, so later counts cover only the
        // packets a test causes.
        DrainPeer();
    }
    void PeerSends(const std::vector<u8>& packet)
    {
        ASSERT_EQ(HostNetSend(peer, peerId, HNET_ALLPLAYERS, 0, packet.data(), (u32)packet.size()), HNET_OK);
    }
    // Every record player 1 delivers until id `last` comes (bounded in time).
    std::vector<Record> ReceiveUntil(i32 last)
    {
        std::vector<Record> records;
        // A delivered message is 20 bytes, the 24-byte packet without its header. The inner loop
        // takes everything ready before the next wait, and any other return value ends that round.
        // If the wait runs out, the records gathered so far are returned, so callers check the
        // count. Ids and parameters are put together low byte first.
        WaitUntil([&] {
            u8 out[DPLAY_MAX_PAYLOAD];
            while (ReceiveDPlayMessage(1, out, sizeof out) == 20) {
                Record record = {(i32)(out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24),
                                 (i32)(out[4] | out[5] << 8 | out[6] << 16 | out[7] << 24)};
                records.push_back(record);
                if (record.id == last)
                    return true;
            }
            return false;
        });
        return records;
    }
    std::vector<std::vector<u8>> DrainPeer()
    {
        std::vector<std::vector<u8>> packets;
        for (;;) {
            u32 from = 0, to = 0;
            // Buffer and size are set up afresh for each message, because the receive call
            // replaces the size with the actual length. Notices from the system are taken off the
            // queue but not returned.
            std::vector<u8> bytes(HNET_MAX_MESSAGE);
            u32 size = (u32)bytes.size();
            if (HostNetReceive(peer, &from, &to, HNET_RECEIVE_ALL, bytes.data(), &size) != HNET_OK)
                return packets;
            bytes.resize(size);
            if (from != HNET_SYSTEM)
                packets.push_back(bytes);
        }
    }
    std::vector<std::vector<u8>> PeerReceivesWithin(size_t count)
    {
        std::vector<std::vector<u8>> packets;
        WaitUntil([&] {
            for (auto& packet : DrainPeer())
                packets.push_back(packet);
            return packets.size() >= count;
        });
        // Waits a little longer once enough packets are there, so that a surplus packet is
        // collected too and fails a test that asserts the exact number. After a timeout the result
        // may hold fewer than count.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        for (auto& packet : DrainPeer())
            packets.push_back(packet);
        return packets;
    }
    bool Logged(const std::string& line) const { return capture.Joined().find(line) != std::string::npos; }
};

u32 HeaderOf(const std::vector<u8>& packet)
{
    // The top byte is widened to u32 before the shift, since a slot of 8 or more would not fit a
    // signed int. The packet must have at least four bytes.
    return packet[0] | packet[1] << 8 | packet[2] << 16 | (u32)packet[3] << 24;
}

TEST_F(DPlayTest, InitListsTheServicesItKnowsNewestFirst)
{
    ASSERT_EQ(InitDPlay(), 1);
    EXPECT_TRUE(Logged("Looking for DirectPlay connections...\n"));
    EXPECT_TRUE(Logged("Found TCP/IP service: Internet TCP/IP Connection [36 bytes]\n"));
    ASSERT_NE(FindDPlayConnection(DPLAY_KIND_TCPIP), nullptr);
    EXPECT_TRUE(FindDPlayConnection(DPLAY_KIND_TCPIP)->isTcpip);
    EXPECT_EQ(FindDPlayConnection(DPLAY_KIND_MODEM), nullptr);
    ASSERT_NE(dplayStore, nullptr);

    // Other kinds still have their paths, should a provider of them appear.
    const u8 block[3] = {1, 2, 3};
    HostGuidType unknown = {1, 2, 3, {4}};
    EXPECT_EQ(DPlayConnectionCallback(&hostNetSerialProvider, block, 3, "Serial", nullptr), 1);
    EXPECT_EQ(DPlayConnectionCallback(&unknown, block, 3, "Odd", nullptr), 1);
    EXPECT_EQ(DPlayConnectionCallback(&hostNetModemProvider, block, 3, "Modem", nullptr), 1);
    EXPECT_TRUE(Logged("Found SERIAL service: Serial [3 bytes]\n"));
    EXPECT_TRUE(Logged("** Ignoring unknown service: Odd [3 bytes]\n"));
    EXPECT_TRUE(Logged("Found MODEM service: Modem [3 bytes]\n"));
    // The unknown provider got a return of 1 like the others but left no entry, so the list runs
    // modem, serial, TCP/IP, the newest at its head.
    EXPECT_EQ(dplayServices->kind, DPLAY_KIND_MODEM);
    EXPECT_EQ(dplayServices->next->kind, DPLAY_KIND_SERIAL);
    EXPECT_EQ(dplayServices->next->next->kind, DPLAY_KIND_TCPIP);
    EXPECT_EQ(dplayServices->next->next->next, nullptr);
    EXPECT_FALSE(dplayServices->isTcpip);
    EXPECT_EQ(FindDPlayConnection(DPLAY_KIND_IPX), nullptr);

    // Without an object nothing is selected or searched.
    EXPECT_EQ(SelectDPlayService(0), 0);
    EXPECT_EQ(SelectDPlayService(7), 0);
    EXPECT_EQ(EnumDPlaySessions(), 0);
    EXPECT_EQ(JoinDPlaySession(0, "a", "b"), 0);
}

TEST_F(DPlayTest, WithoutASessionEveryTransportCallDoesNothing)
{
    ASSERT_EQ(InitDPlay(), 1);
    u8 out[20] = {};
    const u8 message[20] = {};
    EXPECT_EQ(BroadcastMessage(1, message, 20), 0);
    EXPECT_EQ(ReceiveDPlayMessage(1, out, 20), 0);
    EXPECT_EQ(ReceiveDPlayMessage(-1, out, 20), 0);
    EXPECT_EQ(ResendDPlayMessages(1, 2), 0);
    EXPECT_EQ(GetNumDPlayMessages(), 0);
    EXPECT_EQ(EnumDPlayPlayers(), 0);
    EXPECT_EQ(WaitForDPlayMessage(0), 0);
    // A refused broadcast must not use up a number, or the first real packet would leave the
    // receiver waiting for sequence 0.
    EXPECT_EQ(localSequence, 0u);
    EXPECT_TRUE(DrainPeer().empty());
}

TEST_F(DPlayTest, AMemberJoinsAndItsPacketsCarrySlotAndSequence)
{
    Join();
    EXPECT_TRUE(Logged("Joined session 'Peer session'\n"));
    EXPECT_TRUE(Logged("Found 2 players\n"));
    EXPECT_EQ(dplayPlayers->next->id, dplayLocalId);
    EXPECT_STREQ(dplayPlayers->longName, "Peer player");

    u8 message[20] = {7, 0, 0, 0, 1, 2, 3, 4};
    ASSERT_EQ(BroadcastMessage(2, message, 20), 1);
    ASSERT_EQ(BroadcastMessage(2, message, 20), 1);
    // Slot -1 sets all four slot bits and so appears as 15. The packet shows the current number,
    // 2, without advancing it, and its 8 bytes of payload make 12 with the header.
    ASSERT_EQ(BroadcastMessage(-1, message, 8), 1);
    auto packets = PeerReceivesWithin(3);
    ASSERT_EQ(packets.size(), 3u);
    EXPECT_EQ(packets[0].size(), 24u);
    EXPECT_EQ(HeaderOf(packets[0]), Header(2, 0));
    EXPECT_EQ(HeaderOf(packets[1]), Header(2, 1));
    EXPECT_EQ(HeaderOf(packets[2]), Header(15, 2)); // without slot: not counted, not kept
    EXPECT_EQ(packets[2].size(), 12u);
    EXPECT_EQ(std::vector<u8>(packets[0].begin() + 4, packets[0].end()), std::vector<u8>(message, message + 20));
    EXPECT_EQ(localSequence, 2u);

    // An oversized payload and a slot no player holds are both turned down before a number is
    // taken, so localSequence stays at 2.
    std::vector<u8> tooLarge(97);
    EXPECT_EQ(BroadcastMessage(2, tooLarge.data(), 97), 0);
    EXPECT_EQ(BroadcastMessage(5, message, 20), 0);
    EXPECT_EQ(localSequence, 2u);

    // Sequence numbers wrap at 28 bits.
    localSequence = 0x0FFFFFFF;
    ASSERT_EQ(BroadcastMessage(2, message, 20), 1);
    ASSERT_EQ(BroadcastMessage(2, message, 20), 1);
    packets = PeerReceivesWithin(2);
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_EQ(HeaderOf(packets[0]), Header(2, 0x0FFFFFFF));
    // Without the wrap the next number would be 0x10000000, whose bit falls into the slot field
    // and would turn slot 2 into slot 3.
    EXPECT_EQ(HeaderOf(packets[1]), Header(2, 0));
}

TEST_F(DPlayTest, PacketsAreDeliveredInSequenceOnceEach)
{
    Join();
    expectedSequence[1] = 6;
    // With 6 awaited, packets 7, 9 and 8 have to be held back. The arrival of 6 releases all four,
    // as ids 106 to 109, and moves the expected number to 10.
    for (u32 sequence : {7u, 9u, 8u, 6u})
        PeerSends(Packet(Header(1, sequence), 100 + (i32)sequence));
    auto records = ReceiveUntil(109);
    ASSERT_EQ(records.size(), 4u);
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(records[i].id, 106 + i);
    EXPECT_EQ(expectedSequence[1], 10u);
    // Packets 7 and 8 now lie behind the expected 10 and are discarded. Number 10 carries id -1 as
    // an end marker; once it is delivered, the two before it have been dealt with.
    for (u32 sequence : {7u, 8u, 10u})
        PeerSends(Packet(Header(1, sequence), sequence == 10 ? -1 : 100 + (i32)sequence));
    records = ReceiveUntil(-1);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_TRUE(Logged("** DUPLICATE MESSAGE [7\\10] REMOVED\n"));
    EXPECT_TRUE(Logged("** DUPLICATE MESSAGE [8\\10] REMOVED\n"));

    // Across the 28-bit wrap.
    expectedSequence[1] = 0x0FFFFFFE;
    // Distance is counted modulo 2^28: seen from 0x0FFFFFFE, sequence 0 is two ahead and not far
    // behind. The ids keep the low byte, so delivery gives 0xFE, 0xFF and 0, and 1 is expected
    // next.
    for (u32 sequence : {0u, 0x0FFFFFFFu, 0x0FFFFFFEu})
        PeerSends(Packet(Header(1, sequence), (i32)(sequence & 0xFF)));
    records = ReceiveUntil(0);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].id, 0xFE);
    EXPECT_EQ(records[1].id, 0xFF);
    EXPECT_EQ(expectedSequence[1], 1u);
}

TEST_F(DPlayTest, PacketsTooFarAheadOfWrongSizeOrForAnotherSlotAreDropped)
{
    Join();
    // Apart from the first, every case carries sequence 0, the very number awaited, so a packet
    // let through by mistake would take the place of the marker sent after them. A null line means
    // that no log text is checked for that case.
    struct Case {
        std::vector<u8> packet;
        const char* line;
    } cases[] = {
        {Packet(Header(1, 128), 1), "ReceiveDPlayMessage: Dropped packet 128 from player 1, too far ahead of 0\n"},
        {Packet(Header(1, 0), 2, 0, 23), "ReceiveDPlayMessage: Dropped a packet of 23 bytes from player 1\n"},
        {Packet(Header(1, 0), 3, 0, 25), "ReceiveDPlayMessage: Dropped a packet of 25 bytes from player 1\n"},
        {Packet(Header(1, 0), 4, 0, 3), "ReceiveDPlayMessage: Dropped a packet of 3 bytes from player 1\n"},
        {Packet(Header(1, 0), 5, 0, 101), nullptr},
        {Packet(Header(2, 0), 6), "ReceiveDPlayMessage: Dropped a packet claiming slot 2 from player 1"},
        {Packet(Header(15, 0), 7), "ReceiveDPlayMessage: Dropped a packet claiming slot 15 from player 1"},
    };
    for (const Case& c : cases)
        PeerSends(c.packet);
    PeerSends(Packet(Header(1, 0), -1));
    auto records = ReceiveUntil(-1);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].id, -1);
    for (const Case& c : cases) {
        if (c.line) {
            EXPECT_TRUE(Logged(c.line)) << c.line;
        }
    }
    // Within the window again after one delivery: 128 is now 127 ahead.
    PeerSends(Packet(Header(1, 128), 128));
    // Sequence 128 is sent first and has to wait until 1 to 127 have filled the gap, after which
    // all 128 records come out in order.
    for (u32 sequence = 1; sequence < 128; sequence++)
        PeerSends(Packet(Header(1, sequence), (i32)sequence));
    records = ReceiveUntil(128);
    ASSERT_EQ(records.size(), 128u);
    for (u32 i = 0; i < 128; i++)
        EXPECT_EQ(records[i].id, (i32)i + 1);
}

// A machine still in the lobby goes on sending its requests, chat lines
// and state after the others have handed over: none of them reaches the
// game, and the game's own packets still do.
TEST_F(DPlayTest, LobbyMessagesArrivingAfterTheHandOverNeverReachTheGame)
{
    Join();
    std::vector<u8> ready(LOBBY_REQUEST_SIZE), chat(LOBBY_REQUEST_SIZE), state(LOBBY_STATE_SIZE, 0);
    PackLobbyRequest(ready.data(), LOBBY_TOGGLEREADY, peerId, 0, nullptr);
    PackLobbyRequest(chat.data(), LOBBY_CHAT, peerId, 0, "still here?");
    state[0] = LOBBY_STATE;
    for (const std::vector<u8>* packet : {&ready, &chat, &state, &ready})
        PeerSends(*packet);
    // Sequence 0 is still the awaited number, which shows that none of the lobby packets used one
    // up.
    PeerSends(Packet(Header(1, 0), -1));
    auto records = ReceiveUntil(-1);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].id, -1);
    // The state, longer than any game packet, goes without a line.
    EXPECT_TRUE(Logged("ReceiveDPlayMessage: Dropped a packet of 68 bytes from player 1\n"));
}

// The context must point to a HostNetSessionDescType. The description is copied there so that it
// can be used after the enumeration returns; a call without a session leaves the context as it
// was.
int KeepFirstSession(const HostNetSessionDescType* session, u32*, u32, void* context)
{
    if (session)
        *(HostNetSessionDescType*)context = *session;
    return 0;
}

u32 InboxCount()
{
    u32 count = 0;
    // This is a non-fatal check because fatal assertions can only be used in functions that return
    // void.
    EXPECT_EQ(HostNetGetMessageCount(directPlay, HNET_ALLPLAYERS, &count), HNET_OK);
    return count;
}

// A second player of the peer's machine joins after the players were
// listed: its id holds no slot. What it sends, and the system's notices,
// leave the inbox each time a slot is received, so the inbox never fills.
TEST_F(DPlayTest, MessagesOfTheSystemAndOfIdsWithoutASlotLeaveTheInbox)
{
    Join();
    HostNetType* stranger = ConnectTo("127.0.0.1");
    ASSERT_NE(stranger, nullptr);
    HostNetSessionDescType found = {};
    HostNetSessionDescType wanted = {};
    wanted.application = appGuid;
    ASSERT_EQ(HostNetEnumSessions(stranger, &wanted, 2000, KeepFirstSession, &found, 0), HNET_OK);
    ASSERT_EQ(HostNetOpen(stranger, &found, HNET_OPEN_JOIN), HNET_OK);
    u32 strangerId = 0;
    ASSERT_EQ(HostNetCreatePlayer(stranger, &strangerId, "Stranger", "Stranger", nullptr, 0), HNET_OK);
    // Waits for the notice of the new player to reach the inbox, so the following receive has a
    // system message to remove.
    ASSERT_TRUE(WaitUntil([] { return InboxCount() >= 1; }));
    u8 out[DPLAY_MAX_PAYLOAD];
    EXPECT_EQ(ReceiveDPlayMessage(1, out, sizeof out), 0u);
    EXPECT_TRUE(Logged("Ignoring system message...\n"));
    EXPECT_EQ(InboxCount(), 0u);
    // The packet claims slot 1 and the awaited sequence 0, so only the sender's id tells it from a
    // genuine packet of player 1.
    std::vector<u8> packet = Packet(Header(1, 0), 99);
    // Each round queues 100 packets and a single receive has to clear them all, although it
    // delivers nothing. Over 50 rounds that makes 5000 packets, none of which may pile up.
    for (int round = 0; round < 50; round++) {
        for (int i = 0; i < 100; i++)
            ASSERT_EQ(HostNetSend(stranger, strangerId, HNET_ALLPLAYERS, 0, packet.data(), (u32)packet.size()),
                      HNET_OK);
        ASSERT_TRUE(WaitUntil([] { return InboxCount() >= 100; })) << round;
        EXPECT_EQ(ReceiveDPlayMessage(1, out, sizeof out), 0u) << round;
        EXPECT_EQ(InboxCount(), 0u) << round;
    }
    EXPECT_TRUE(Logged("ReceiveDPlayMessage: Dropped 100 messages of ids without a slot\n"));
    PeerSends(Packet(Header(1, 0), -1));
    auto records = ReceiveUntil(-1);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].id, -1);
    // Only the peer's own packet moved the counter, from 0 to 1.
    EXPECT_EQ(expectedSequence[1], 1u);
    HostNetRelease(stranger);
}

TEST_F(DPlayTest, AResendSendsTheLastThreeFramesAgain)
{
    Join();
    u8 message[20] = {};
    for (int frame = 1; frame <= 40; frame++) {
        // The previous frame left the id at -1, so all four bytes are cleared first; otherwise
        // setting byte 0 would give 0xFFFFFF05 and not 5.
        std::memset(message, 0, 4);
        message[0] = 5;
        ASSERT_EQ(BroadcastMessage(2, message, 20), 1);
        // Id -1 closes a frame. Each frame uses two numbers, so the 40 frames cover 0 to 79 and
        // the odd numbers are the closing messages.
        std::memset(message, 0xFF, 4);
        ASSERT_EQ(BroadcastMessage(2, message, 20), 1);
    }
    // Takes the 80 originals out of the peer's queue, so that only resent packets are counted
    // below.
    PeerReceivesWithin(80);
    // Gives the backtrace a recognisable number to report as the one awaited from player 1.
    expectedSequence[1] = 3;
    ASSERT_EQ(ResendDPlayMessages(2, 1), 1);
    auto packets = PeerReceivesWithin(5);
    ASSERT_EQ(packets.size(), 5u);
    // The resend walks back from the newest packet and ends with the third closing message it
    // meets: 79, 77, then 75. That makes five packets, 79 down to 75, and 74 stays unsent.
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(HeaderOf(packets[i]), Header(2, 79 - (u32)i));
    EXPECT_TRUE(Logged("MESSAGE BACKTRACE:\n"));
    EXPECT_TRUE(Logged("  Waiting for message 3 from player 1\n"));
    EXPECT_TRUE(Logged("    LOCAL MESSAGES:\n"));
    EXPECT_TRUE(Logged("      79: Sync 79  Size 24  Type -1 DATA{sync=79}\n"));
    EXPECT_TRUE(Logged("    REMOTE MESSAGES:\n"));
    EXPECT_TRUE(Logged("Resending msg [sync=79 slot=79 size=24] DATA{sync=79 type=-1}\n"));
    EXPECT_TRUE(Logged("Resending msg [sync=76 slot=76 size=24] DATA{sync=76 type=5}\n"));
    EXPECT_TRUE(Logged("Resending msg [sync=75 slot=75 size=24] DATA{sync=75 type=-1}\n"));
    EXPECT_FALSE(Logged("Resending msg [sync=74 "));
}

TEST_F(DPlayTest, AResendEarlyInTheGameStopsAtTheFirstPacket)
{
    Join();
    u8 marker[20] = {0xFF, 0xFF, 0xFF, 0xFF};
    ASSERT_EQ(BroadcastMessage(2, marker, 20), 1);
    ASSERT_EQ(BroadcastMessage(2, marker, 20), 1);
    PeerReceivesWithin(2);
    // Only two closing messages exist, at 1 and 0, so the walk runs out of packets before it finds
    // a third. Both are still sent again and the call returns 1.
    ASSERT_EQ(ResendDPlayMessages(2, 1), 1);
    EXPECT_EQ(PeerReceivesWithin(2).size(), 2u);
    EXPECT_TRUE(Logged("Trying to resend frame<0, giving up\n"));
}

TEST_F(DPlayTest, AFailedSendIsKeptAndUsesItsSequenceNumber)
{
    Join();
    HostNetClose(peer); // the session is lost: every send fails from now on
    // The loss reaches this side through its inbox, so the test polls without a slot until the
    // 8-byte message whose first byte is 0 turns up. Only then is the broadcast below expected to
    // fail.
    ASSERT_TRUE(WaitUntil([] {
        u8 out[64];
        return ReceiveDPlayMessage(-1, out, sizeof out) == 8 && out[0] == 0;
    }));
    u8 marker[20] = {0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(BroadcastMessage(2, marker, 20), 0);
    EXPECT_TRUE(Logged("BroadcastMessage: Send failed 'The connection to the session was lost. '\n"));
    // The number is spent although the send failed, and the packet stays stored, so a resend can
    // find it as sequence 0. The resend returns 1 even when its own send fails; that failure
    // appears only in the log.
    EXPECT_EQ(localSequence, 1u);
    ASSERT_EQ(ResendDPlayMessages(2, 1), 1);
    EXPECT_TRUE(Logged("Resending msg [sync=0 slot=0 size=24] DATA{sync=0 type=-1}\n"));
    EXPECT_TRUE(Logged("ResendDPlayMessages: Send failed 'The connection to the session was lost. '\n"));
}

TEST_F(DPlayTest, RestartClosesTheSessionAndStartsTheNumbersAgain)
{
    Join();
    u8 message[20] = {};
    BroadcastMessage(2, message, 20);
    // Both counters are moved off zero before the restart, so the zeros checked below show a real
    // reset.
    expectedSequence[1] = 9;
    RestartDPlay();
    EXPECT_TRUE(Logged("Restarting DirectPlay...\n"));
    EXPECT_EQ(directPlay, nullptr);
    EXPECT_EQ(sessionOpen, 0);
    EXPECT_EQ(netTransport, nullptr);
    EXPECT_EQ(playerEvent, nullptr);
    EXPECT_EQ(dplayPlayers, nullptr);
    EXPECT_EQ(dplayPlayerCount, 0);
    EXPECT_EQ(dplaySessions, nullptr);
    EXPECT_EQ(localSequence, 0u);
    EXPECT_EQ(expectedSequence[1], 0u);
    // Session, players and counters are gone, but the TCP/IP service can still be found after a
    // restart.
    EXPECT_NE(FindDPlayConnection(DPLAY_KIND_TCPIP), nullptr);
    EXPECT_EQ(BroadcastMessage(2, message, 20), 0);
}

TEST_F(DPlayTest, HostingCreatesTheSessionAndTheLocalPlayer)
{
    // The fixture's host is not wanted here. Setting the pointer to null keeps TearDown from
    // releasing the object a second time.
    HostNetRelease(peer);
    peer = nullptr;
    ASSERT_EQ(InitDPlay(), 1);
    std::vector<u8> address = TcpipAddress("127.0.0.1:47650");
    DPlayConnectionCallback(&hostNetTcpipProvider, address.data(), (u32)address.size(), "Direct", nullptr);
    directPlay = HostNetCreate();
    ASSERT_EQ(SelectDPlayService(0), 1);
    // Selecting again on an object that is already initialised counts as success and only leaves a
    // warning.
    EXPECT_EQ(SelectDPlayService(0), 1);
    EXPECT_TRUE(Logged("WARNING - Connection already initialised\n"));
    ASSERT_EQ(NewDPlaySession(4, "Hosted", "Host player", "Host"), 1);
    EXPECT_TRUE(Logged("Created session 'Hosted'\n"));
    EXPECT_EQ(sessionOpen, 1);
    ASSERT_EQ(EnumDPlayPlayers(), 1);
    ASSERT_EQ(dplayPlayerCount, 1);
    EXPECT_TRUE(dplayPlayers->isLocal);
    EXPECT_STREQ(dplayPlayers->shortName, "Host");
    // A second session on the same object is refused and reported.
    EXPECT_EQ(NewDPlaySession(4, "Again", "Host player", "Host"), 0);
    EXPECT_TRUE(
        Logged("dx_play: Error in NewDPlaySession()  Open failed with 'The object has already been initialised. '\n"));
}

TEST_F(DPlayTest, WithoutItsMessageStoreTheTransportStaysUnusable)
{
    ShutdownMem();
    // The pool of 0x4000 bytes, 16384, cannot hold the 64000-byte store. InitDPlay still returns
    // 1, so the failure shows in the null store and the log line.
    ASSERT_EQ(InitMem(0x4000), 1);
    ASSERT_EQ(InitDPlay(), 1);
    EXPECT_EQ(dplayStore, nullptr);
    EXPECT_TRUE(Logged("InitDPlay: Out of memory (64000 bytes), network play is unavailable\n"));
    directPlay = HostNetCreate();
    ASSERT_EQ(SelectDPlayService(0), 1);
    EXPECT_EQ(NewDPlaySession(4, "Hosted", "Host player", "Host"), 0);
    EXPECT_TRUE(Logged("NewDPlaySession: Network play is unavailable (no message store)\n"));
    // With the session marked open, the missing store is what must make the three calls below
    // return 0.
    sessionOpen = 1; // as the staging's own session services would set it
    u8 message[20] = {};
    EXPECT_EQ(BroadcastMessage(1, message, 20), 0);
    EXPECT_EQ(ReceiveDPlayMessage(2, message, 20), 0);
    EXPECT_EQ(ResendDPlayMessages(1, 2), 0);
}

TEST(DPlayErrorTest, EveryResultHasItsOwnTextAndOthersAGenericOne)
{
    const u32 codes[] = {
        HNET_OK,
        HNETERR_NOTIMPL,
        HNETERR_NOINTERFACE,
        HNETERR_FAIL,
        HNETERR_NOAGGREGATION,
        HNETERR_CLASSNOTREG,
        HNETERR_OUTOFMEMORY,
        HNETERR_INVALIDARG,
        HNETERR_ALREADYINITIALIZED,
        HNETERR_ACCESSDENIED,
        HNETERR_ACTIVEPLAYERS,
        HNETERR_BUFFERTOOSMALL,
        HNETERR_CANTADDPLAYER,
        HNETERR_CANTCREATEGROUP,
        HNETERR_CANTCREATEPLAYER,
        HNETERR_CANTCREATESESSION,
        HNETERR_CAPSNOTAVAILABLEYET,
        HNETERR_EXCEPTION,
        HNETERR_INVALIDFLAGS,
        HNETERR_INVALIDOBJECT,
        HNETERR_INVALIDPLAYER,
        HNETERR_INVALIDGROUP,
        HNETERR_NOCAPS,
        HNETERR_NOCONNECTION,
        HNETERR_NOMESSAGES,
        HNETERR_NONAMESERVERFOUND,
        HNETERR_NOPLAYERS,
        HNETERR_NOSESSIONS,
        HNETERR_SENDTOOBIG,
        HNETERR_TIMEOUT,
        HNETERR_UNAVAILABLE,
        HNETERR_BUSY,
        HNETERR_USERCANCEL,
        HNETERR_PLAYERLOST,
        HNETERR_SESSIONLOST,
        HNETERR_UNINITIALIZED,
        HNETERR_NONEWPLAYERS,
        HNETERR_INVALIDPASSWORD,
        HNETERR_CONNECTING,
        HNETERR_BUFFERTOOLARGE,
        HNETERR_CANTCREATEPROCESS,
        HNETERR_APPNOTSTARTED,
        HNETERR_INVALIDINTERFACE,
        HNETERR_UNKNOWNAPPLICATION,
        HNETERR_NOTLOBBIED,
        HNETERR_AUTHENTICATIONFAILED,
        HNETERR_CANTLOADSSPI,
        HNETERR_ENCRYPTIONFAILED,
        HNETERR_SIGNFAILED,
        HNETERR_CANTLOADSECURITYPACKAGE,
        HNETERR_CANTLOADCAPI,
        HNETERR_NOTLOGGEDIN,
        HNETERR_LOGONDENIED,
    };
    std::vector<std::string> texts;
    for (u32 code : codes) {
        std::string text = GetDPlayErrorText(code);
        // Every listed text has to end in a full stop and a space. The substr call needs at least
        // two characters, since a shorter text would make it throw.
        EXPECT_EQ(text.substr(text.size() - 2), ". ") << std::hex << code;
        EXPECT_EQ(std::find(texts.begin(), texts.end(), text), texts.end()) << text;
        texts.push_back(text);
    }
    // Each text is added whether or not it repeats an earlier one, so this checks the length of
    // the code list; uniqueness is checked by the search above.
    EXPECT_EQ(texts.size(), 53u);
    EXPECT_STREQ(GetDPlayErrorText(HNETERR_NOMESSAGES), "There are no messages in the receive queue. ");
    EXPECT_STREQ(GetDPlayErrorText(HNETERR_ACCESSDENIED),
                 "The session is full or an incorrect password was supplied. ");
    // A code outside the list gets the generic text, which lacks the closing full stop and space
    // of the others.
    EXPECT_STREQ(GetDPlayErrorText(0x88770001), "Unknown error - generic failure no doubt");
}

} // namespace
