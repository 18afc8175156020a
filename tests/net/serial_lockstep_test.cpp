/*
 * Plays 60 frames between the game's own transport and a small peer written here, both in this
 * process, over a simulated serial cable that may drop or flip bytes. The peer hosts the session
 * and the game finds and joins it. Then one polling function does everything in turn: it sends a
 * frame when both sides have the previous one, drains both receivers, and makes both sides resend
 * after a silence. At the end each side must hold the other's orders complete and in sequence.
 */
#include "session/dx_play.h"
#include "session/globals.h"
#include "platform/debug.h"
#include "platform/mem.h"
#include "support/net_helpers.h"
#include "support/ptylines.h"
#include "support/scratch.h"

#include <chrono>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace {

// The marker's id of -1 travels as an unsigned word and becomes -1 again when the receiver casts
// it back.
enum : i32 { FRAMES = 60, ORDER_ID = 5, MARKER_ID = -1, RESEND_AFTER_MS = 150 };

struct Order {
    i32 id, parameter;
    bool operator==(const Order& other) const { return id == other.id && parameter == other.parameter; }
};

// Reads a little-endian word. The top byte is widened to unsigned before its shift, since a value
// of 128 or more would not fit a signed int.
u32 Word(const u8* bytes)
{
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | (u32)bytes[3] << 24;
}

void PutWord(u8* bytes, u32 value)
{
    for (int i = 0; i < 4; i++)
        bytes[i] = (u8)(value >> (8 * i));
}

// Each frame a player sends one order and its end-of-frame marker.
std::vector<Order> FrameOrders(i32 frame)
{
    return {{ORDER_ID, frame}, {MARKER_ID, frame}};
}

// The complete sequence expected at either side, as both send the same: (5, 0), (-1, 0), (5, 1),
// (-1, 1) and so on, 120 orders in all.
std::vector<Order> Game()
{
    std::vector<Order> orders;
    for (i32 frame = 0; frame < FRAMES; frame++)
        for (const Order& order : FrameOrders(frame))
            orders.push_back(order);
    return orders;
}

// Player 1 on a bare session object, keeping the same packets as the
// game's transport: sequence numbers, delivery in order, and sending again
// what the other side has not confirmed by going on.
struct PeerPlayer {
    HostNetType* net = nullptr;
    u32 id = 0;
    // A packet's index here is its sequence number, so nothing may be removed or reordered.
    std::vector<std::vector<u8>> sent;
    // Orders that arrived ahead of a missing one, by sequence number.
    std::map<u32, Order> early;
    // The next sequence number to deliver; those below it have been delivered already.
    u32 expected = 0;
    std::vector<Order> delivered;

    void Send(const Order& order)
    {
        std::vector<u8> packet(24, 0);
        // The low 28 bits hold the sequence number, taken before the packet is stored: the sixth
        // packet has number 5 and starts with 0x10000005. With these four bytes before a 20-byte
        // message, the packet is 24 bytes long.
        PutWord(packet.data(), 1u << 28 | (u32)sent.size());
        PutWord(packet.data() + 4, (u32)order.id);
        PutWord(packet.data() + 8, (u32)order.parameter);
        sent.push_back(packet);
        HostNetSend(net, id, HNET_ALLPLAYERS, 0, packet.data(), (u32)packet.size());
    }
    void ResendFrom(u32 sequence)
    {
        for (u32 i = sequence; i < sent.size(); i++)
            HostNetSend(net, id, HNET_ALLPLAYERS, 0, sent[i].data(), (u32)sent[i].size());
    }
    // Takes in all waiting packets, then delivers as far as the sequence has no gap. With 4
    // expected, packets 5 and 6 are kept aside; when 4 comes, all three are delivered and 7 is
    // expected next.
    void Receive()
    {
        u8 bytes[HNET_MAX_MESSAGE];
        u32 from = 0, to = 0, size = sizeof bytes;
        while (HostNetReceive(net, &from, &to, HNET_RECEIVE_ALL, bytes, &size) == HNET_OK) {
            if (from != HNET_SYSTEM && size == 24) {
                u32 sequence = Word(bytes) & 0x0FFFFFFF;
                // Resending brings packets a second time. Those already delivered are passed over
                // here, and one still waiting is overwritten with the same order.
                if (sequence >= expected)
                    early[sequence] = Order{(i32)Word(bytes + 4), (i32)Word(bytes + 8)};
            }
            size = sizeof bytes;
        }
        for (auto next = early.find(expected); next != early.end(); next = early.find(expected)) {
            delivered.push_back(next->second);
            early.erase(next);
            expected++;
        }
    }
};

// This process's game transport plays player 2 against the peer over a
// serial cable between two pseudo-terminals.
struct SerialLockstepTest : ::testing::TestWithParam<LineDamageType> {
    ScratchFolder root;
    DebugCapture capture;
    PtyExchange exchange;
    PeerPlayer peer;

    // The cable has to be running, its damage already set, before the peer opens its end, and the
    // peer's session must exist before the game looks for one.
    void SetUp() override
    {
        UseDataRoot(root);
        debugLog = 1;
        ASSERT_EQ(InitMem(0x100000), 1);
        exchange.AddLine(0);
        exchange.AddLine(0);
        exchange.Cable(0, 1);
        exchange.damage = GetParam();
        exchange.UseAsDevices();
        exchange.Start();
        peer.net = HostNetCreate();
        std::vector<u8> address = SerialAddress(1);
        ASSERT_EQ(HostNetInitializeConnection(peer.net, address.data(), (u32)address.size(), 0), HNET_OK);
        HostNetSessionDescType desc = {};
        desc.application = appGuid;
        desc.maxPlayers = 2;
        CopyString(desc.name, "Cable game", sizeof desc.name);
        ASSERT_EQ(HostNetOpen(peer.net, &desc, HNET_OPEN_CREATE), HNET_OK);
        ASSERT_EQ(HostNetCreatePlayer(peer.net, &peer.id, "Peer", "Peer player", nullptr, 0), HNET_OK);
    }
    // Both users of the cable let go of it here, before the fixture's members are destroyed, and
    // the memory is shut down last.
    void TearDown() override
    {
        ShutdownDPlay();
        HostNetRelease(peer.net);
        ShutdownMem();
    }
    // Takes the game through its usual steps of connection, service, session and player list.
    // Searching and joining are repeated because a damaged line can swallow a request or its
    // answer.
    void Join()
    {
        ASSERT_EQ(InitDPlay(), 1);
        ASSERT_NE(FindDPlayConnection(DPLAY_KIND_SERIAL), nullptr);
        std::vector<u8> address = SerialAddress(2);
        ASSERT_EQ(
            DPlayConnectionCallback(&hostNetSerialProvider, address.data(), (u32)address.size(), "Cable", nullptr), 1);
        directPlay = HostNetCreate();
        ASSERT_EQ(SelectDPlayService(0), 1);
        ASSERT_TRUE(WaitUntil([] { return EnumDPlaySessions() && dplaySessions; }, 20000));
        EXPECT_STREQ(dplaySessions->name, "Cable game");
        EXPECT_EQ(dplaySessions->maxPlayers, 2u);
        ASSERT_TRUE(WaitUntil([] { return JoinDPlaySession(0, "Local player", "Local") == 1; }, 20000));
        ASSERT_TRUE(WaitUntil([] { return EnumDPlayPlayers() && dplayPlayerCount == 2; }, 20000));
        ASSERT_EQ(dplayPlayers->id, peer.id);
    }
};

u64 NowMs()
{
    auto since = std::chrono::steady_clock::now().time_since_epoch();
    return (u64)std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
}

TEST_P(SerialLockstepTest, BothPlayersRunEveryFrameWithTheOthersOrdersInSequence)
{
    Join();
    std::vector<Order> atGame;
    i32 frame = 0;
    u32 peerConfirmed = 0;
    u64 lastProgress = NowMs();
    // A frame is played once both sides have the other's marker of it.
    ASSERT_TRUE(WaitUntil(
        [&] {
            // Frame 3 is sent once each side has 6 orders, two for each of the frames 0 to 2, so
            // neither side runs ahead of the other.
            if (frame < FRAMES && atGame.size() >= (size_t)(2 * frame) &&
                peer.delivered.size() >= (size_t)(2 * frame)) {
                for (const Order& order : FrameOrders(frame)) {
                    u8 message[20] = {};
                    PutWord(message, (u32)order.id);
                    PutWord(message + 4, (u32)order.parameter);
                    EXPECT_EQ(BroadcastMessage(2, message, sizeof message), 1);
                    peer.Send(order);
                }
                frame++;
            }
            u8 out[DPLAY_MAX_PAYLOAD];
            while (ReceiveDPlayMessage(1, out, sizeof out) == 20)
                atGame.push_back(Order{(i32)Word(out), (i32)Word(out + 4)});
            // New orders at either side count as progress and restart the silence timer.
            size_t before = peer.delivered.size();
            peer.Receive();
            if (peer.delivered.size() != before || atGame.size() > peerConfirmed) {
                peerConfirmed = (u32)atGame.size();
                lastProgress = NowMs();
            } else if (NowMs() - lastProgress > RESEND_AFTER_MS) {
                // Silence: each side sends again what the other may have lost.
                ResendDPlayMessages(2, 1);
                // Starting six packets early, three frames, repeats some that have arrived, which
                // the receiver must tolerate. With 10 confirmed it begins at packet 4; up to 6 it
                // begins at 0, as the unsigned subtraction would otherwise wrap round.
                peer.ResendFrom(peerConfirmed > 6 ? peerConfirmed - 6 : 0);
                lastProgress = NowMs();
            }
            return atGame.size() == 2 * FRAMES && peer.delivered.size() == 2 * FRAMES;
        },
        60000));
    EXPECT_EQ(atGame, Game());
    EXPECT_EQ(peer.delivered, Game());
    // A damaged line lost frames on the way, and the resends made up for them.
    if (GetParam().dropPerMille || GetParam().flipPerMille) {
        EXPECT_NE(capture.Joined().find("MESSAGE BACKTRACE:\n"), std::string::npos);
    }
}

const LineDamageType lines[] = {{0, 0, 1}, {3, 0, 5}, {0, 3, 9}, {2, 2, 13}};
// In the same order as the lines above, since the index of the parameter picks the name.
const char* const lineNames[] = {"Clean", "DroppingBytes", "FlippingBytes", "DroppingAndFlipping"};

std::string LineName(const ::testing::TestParamInfo<LineDamageType>& info)
{
    return lineNames[info.index];
}

INSTANTIATE_TEST_SUITE_P(Lines, SerialLockstepTest, ::testing::ValuesIn(lines), LineName);

} // namespace
