/*
 * Runs a host and two members in this process, with a relay that drops, duplicates and reorders
 * datagrams in a child process between them. The members find and join the session through the
 * relay's port, and once each lists all three players, one of them broadcasts numbered datagrams.
 * The host and the other member collect the numbers in sets, so that neither repeats nor order
 * matter, and the totals are held against the relay's drop limit.
 */
#include "host/net.h"
#include "host/net_wire.h"
#include "support/children.h"
#include "support/ports.h"
#include "support/net_helpers.h"
#include "support/scratch.h"

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// Only against a hang: each wait ends as soon as what it waits for is there.
const int GUARD_MS = 30000;

// Identifies this test's session: the search asks for it, and the answer is compared with it
// before a member joins.
const HostGuidType relayApplication = {0xFEEDBEEF, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};

HostNetType* Connect(unsigned short port)
{
    HostNetType* net = ConnectTo(("127.0.0.1:" + std::to_string(port)).c_str());
    EXPECT_NE(net, nullptr);
    return net;
}

int KeepSession(const HostNetSessionDescType* session, u32*, u32, void* context)
{
    // A call without a session leaves the caller's description zeroed, so the comparison of
    // application ids fails and the search is repeated.
    if (session)
        *(HostNetSessionDescType*)context = *session;
    return 0;
}

int CountPlayer(u32, u32, const char*, const char*, u32, void* context)
{
    (*(int*)context)++;
    return 1;
}

// The count includes the member that asks: host and two members make 3.
int PlayerCount(HostNetType* net)
{
    int count = 0;
    HostNetEnumPlayers(net, CountPlayer, &count, 0);
    return count;
}

// Two members reach a host, and each other, only through the relay's faces.
TEST(RelayTest, MembersBehindTheRelayReachTheHostAndEachOther)
{
    ScratchFolder folder;
    unsigned short hostPort = FreeLoopbackPort();
    unsigned short relayPort = FreeLoopbackPort();
    HostNetType* host = Connect(hostPort);
    HostNetSessionDescType desc = {};
    desc.application = relayApplication;
    desc.maxPlayers = 4;
    ASSERT_EQ(HostNetOpen(host, &desc, HNET_OPEN_CREATE), HNET_OK);
    u32 hostId = 0;
    ASSERT_EQ(HostNetCreatePlayer(host, &hostId, "h", "Host", nullptr, 0), HNET_OK);

    ChildProcess relay = StartChild({KESTRUNE_NETDRIVER, "relay", "--listen", std::to_string(relayPort), "--target",
                                     std::to_string(hostPort), "--drop", "50", "--drop-limit", "3", "--duplicate", "20",
                                     "--reorder", "20", "--delay", "10", "--seconds", "20"},
                                    folder.path + "/relay.txt");
    ASSERT_GT(relay.pid, 0);

    HostNetType* members[2];
    u32 ids[2];
    for (int i = 0; i < 2; i++) {
        members[i] = Connect(relayPort);
        HostNetSessionDescType found = {};
        // The relay listens once its process is up: ask until the session is found.
        ASSERT_TRUE(WaitUntil(
            [&] {
                return HostNetEnumSessions(members[i], &desc, 200, KeepSession, &found, 0) == HNET_OK &&
                       HostGuidEqual(&found.application, &relayApplication);
            },
            GUARD_MS));
        ASSERT_EQ(HostNetOpen(members[i], &found, HNET_OPEN_JOIN), HNET_OK);
        ASSERT_EQ(HostNetCreatePlayer(members[i], &ids[i], "m", "Member", nullptr, 0), HNET_OK);
    }
    // A broadcast sent before the players know each other could miss one of them, so both lists
    // must be complete first.
    ASSERT_TRUE(WaitUntil([&] { return PlayerCount(members[0]) == 3 && PlayerCount(members[1]) == 3; }, GUARD_MS));

    const int sent = 30;
    for (int i = 0; i < sent; i++) {
        // The first byte numbers the datagram; 30 of them fit easily.
        u8 bytes[4] = {(u8)i, 0, 0, 0};
        ASSERT_EQ(HostNetSend(members[0], ids[0], HNET_ALLPLAYERS, 0, bytes, sizeof bytes), HNET_OK);
    }
    std::set<int> atHost, atPeer;
    auto take = [&](HostNetType* net, std::set<int>* seen) {
        u8 bytes[HNET_MAX_MESSAGE];
        // The sender is given as a filter, so that other traffic isn't counted. The size is the
        // buffer's room on the way in and the message's length on the way out, which is why it is
        // set again after each message.
        u32 from = ids[0], to = 0, size = sizeof bytes;
        while (HostNetReceive(net, &from, &to, HNET_RECEIVE_FROMPLAYER, bytes, &size) == HNET_OK) {
            seen->insert(bytes[0]);
            size = sizeof bytes;
        }
    };
    WaitUntil(
        [&] {
            take(host, &atHost);
            take(members[1], &atPeer);
            // Two receivers of 30 datagrams make 60, less the three that may be dropped: 57 ends
            // the wait. A timeout isn't checked here, since the totals below report it with their
            // figures.
            return atHost.size() + atPeer.size() >= 2 * sent - 3;
        },
        GUARD_MS);
    // Datagrams that the relay still holds back get a little time to arrive and be counted.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    take(host, &atHost);
    take(members[1], &atPeer);
    // At most three data datagrams are lost on the way, whichever way they went.
    EXPECT_GE(atHost.size() + atPeer.size(), 2u * sent - 3);
    EXPECT_GT(atPeer.size(), 0u);

    for (HostNetType* member : members)
        HostNetRelease(member);
    HostNetRelease(host);
    StopChild(&relay);
}

} // namespace
