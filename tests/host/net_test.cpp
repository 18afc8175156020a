/*
 * Checks the host's session networking: addresses, events, sessions, players, messages, and the
 * datagram readers and writers below them. Most tests run on an in-process network whose switches
 * can spoil traffic; one uses real UDP sockets. A machine connects, then creates a session or
 * searches for one and joins it, and only then creates a player and sends. Changes travel between
 * machines in the background, so tests wait on an event or poll with WaitUntil before they look.
 * The network switches and the silence limit are shared by the whole process, so tests that change
 * them have to put them back.
 */
#include "host/net.h"
#include "host/net_link.h"
#include "host/net_wire.h"
#include "support/net_helpers.h"
#include "support/ports.h"

#include <chrono>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {

// Only against a hang: a wait ends as soon as its event is set.
const u32 EVENT_GUARD_MS = 30000;

// Sessions are matched by this id: Description and Search both use it, and a search with another
// id must find nothing.
const HostGuidType testApplication = {0x12345678, 0x9ABC, 0xDEF0, {1, 2, 3, 4, 5, 6, 7, 8}};

// Starts from all zeros, so fields not named here are blank. The two user values are markers that
// a searching machine must read back unchanged.
HostNetSessionDescType Description(const char* name, u32 maxPlayers, u32 flags = HNET_SESSION_MIGRATEHOST)
{
    HostNetSessionDescType desc = {};
    desc.flags = flags;
    desc.application = testApplication;
    desc.maxPlayers = maxPlayers;
    CopyString(desc.name, name, sizeof desc.name);
    desc.user[0] = 0xC0FFEE;
    desc.user[1] = 0x100;
    return desc;
}

// Counts the time-out calls apart from the sessions, so a test can tell an empty search from one
// that never reported its end.
struct Found {
    std::vector<HostNetSessionDescType> sessions;
    int endings = 0;
};

// Looks at the flag first and leaves the session pointer alone on a time-out call. It answers 1
// even then, and the search must still end after a single such call.
int CollectSession(const HostNetSessionDescType* session, u32*, u32 flags, void* context)
{
    Found* found = (Found*)context;
    if (flags & HNET_ENUM_TIMEDOUT)
        found->endings++;
    else
        found->sessions.push_back(*session);
    return 1;
}

// Only the application is filled in, so name and player limit do not narrow the search. The
// context points at a local, so callbacks must not come after HostNetEnumSessions has returned.
Found Search(HostNetType* net, u32 timeoutMs, u32 flags = HNET_ENUM_AVAILABLE)
{
    Found found;
    HostNetSessionDescType desc = {};
    desc.application = testApplication;
    EXPECT_EQ(HostNetEnumSessions(net, &desc, timeoutMs, CollectSession, &found, flags), HNET_OK);
    return found;
}

int CollectPlayer(u32 id, u32, const char*, const char* longName, u32, void* context)
{
    ((std::vector<std::pair<u32, std::string>>*)context)->push_back({id, longName});
    return 1;
}

// The call's result is dropped, so a failure looks like an empty or short list. Callers that poll
// for a list size then simply go on waiting.
std::vector<std::pair<u32, std::string>> Players(HostNetType* net)
{
    std::vector<std::pair<u32, std::string>> players;
    HostNetEnumPlayers(net, CollectPlayer, &players, 0);
    return players;
}

struct Message {
    u32 result, from, to;
    std::vector<u8> bytes;
};

// The from and to arguments act as filters on the way in and hold the real sender and receiver
// afterwards. The size goes in as room and comes out as length. Unless the call succeeds, bytes is
// left empty, so a caller can check result or bytes.
Message Take(HostNetType* net, u32 flags = HNET_RECEIVE_ALL, u32 from = 0, u32 to = 0)
{
    Message message = {0, from, to, std::vector<u8>(HNET_MAX_MESSAGE)};
    u32 size = (u32)message.bytes.size();
    message.result = HostNetReceive(net, &message.from, &message.to, flags, message.bytes.data(), &size);
    message.bytes.resize(message.result == HNET_OK ? size : 0);
    return message;
}

// Reads the type from the first two bytes, low byte first, so bytes 5, 0 give 5. A message of any
// other length gives 0, which keeps ordinary data from being taken for a system message.
u32 SystemType(const Message& message)
{
    return message.bytes.size() == HNET_SYSTEM_MESSAGE_SIZE ? message.bytes[0] | message.bytes[1] << 8 : 0;
}

// The id sits in bytes 4 to 7, low byte first, so the message must have at least eight bytes. The
// top byte is widened to u32 before its shift, since shifting it as an int could reach the sign
// bit.
u32 SystemPlayer(const Message& message)
{
    return message.bytes[4] | message.bytes[5] << 8 | message.bytes[6] << 16 | (u32)message.bytes[7] << 24;
}

// A host with its player and one member with its player, over the in-process network.
struct NetSessionTest : ::testing::Test {
    // SetUp reads this when it creates the session, so a derived fixture has to change it in its
    // constructor.
    u32 hostFlags = HNET_SESSION_MIGRATEHOST;
    HostNetLoopbackType switches = {};
    HostNetType* host = nullptr;
    std::vector<HostNetType*> members;
    HostNetEventType* hostEvent = nullptr;
    u32 hostId = 0;

    void SetUp() override
    {
        // Chosen before anything connects, so that the host's link is made on the in-process
        // network.
        HostNetSetLoopback(&switches);
        hostEvent = HostCreateNetEvent();
        host = ConnectTo("127.0.0.1:47700");
        HostNetSessionDescType desc = Description("Gamma", 4, hostFlags);
        ASSERT_EQ(HostNetOpen(host, &desc, HNET_OPEN_CREATE), HNET_OK);
        ASSERT_EQ(HostNetCreatePlayer(host, &hostId, "H", "Host player", hostEvent, 0), HNET_OK);
    }
    // Members go before the host, and the event goes after it, because the host was given that
    // event with its player. The last two calls undo process-wide settings that a test may have
    // changed, such as a silence limit of 300.
    void TearDown() override
    {
        for (HostNetType* member : members)
            HostNetRelease(member);
        HostNetRelease(host);
        HostCloseNetEvent(hostEvent);
        HostNetSetLoopback(nullptr);
        HostNetSetSilenceLimit(5000);
    }
    // Connects, finds the fixture's session, joins it and creates a player. Returns the new id, or
    // 0 when no session was found. It returns a value, so it uses EXPECT rather than ASSERT, which
    // needs a void function.
    u32 JoinAs(const char* longName, HostNetType** joined = nullptr)
    {
        HostNetType* member = ConnectTo("127.0.0.1:47700");
        // Listed before anything can fail, so TearDown releases it on each way out.
        members.push_back(member);
        Found found = Search(member, 2000);
        EXPECT_EQ(found.sessions.size(), 1u);
        if (found.sessions.empty())
            return 0;
        EXPECT_EQ(HostNetOpen(member, &found.sessions[0], HNET_OPEN_JOIN), HNET_OK);
        u32 id = 0;
        EXPECT_EQ(HostNetCreatePlayer(member, &id, "M", longName, nullptr, 0), HNET_OK);
        if (joined)
            *joined = member;
        return id;
    }
};

TEST(NetAddressTest, CompoundAddressesRoundTripAndBadBlocksFail)
{
    // Each element is a 16-byte type and a 4-byte size, then its data. The provider takes 20 + 16
    // bytes and the address text 20 + 15, its 14 characters and a closing zero.
    std::vector<u8> address = ConnectionAddress(hostNetTcpipProvider, "127.0.0.1:5000");
    ASSERT_EQ(address.size(), 20u + 16 + 20 + 15);
    u32 size = 10;
    // No elements is a valid request: the size goes from 10 to 0.
    EXPECT_EQ(HostNetCreateCompoundAddress(nullptr, 0, address.data(), &size), HNET_OK);
    EXPECT_EQ(size, 0u);
    std::vector<std::string> seen;
    // Captures nothing, so it can be passed as a plain function pointer; the list travels through
    // context. The size counts the closing zero, hence size - 1.
    auto collect = [](const HostGuidType* type, u32 size, const void* data, void* context) -> int {
        auto* out = (std::vector<std::string>*)context;
        if (HostGuidEqual(type, &hostNetAddressInet))
            out->push_back(std::string((const char*)data, size - 1));
        else
            out->push_back(HostGuidEqual(type, &hostNetAddressProvider) && size == 16 ? "provider" : "?");
        return 1;
    };
    ASSERT_EQ(HostNetEnumAddress(address.data(), (u32)address.size(), collect, &seen), HNET_OK);
    EXPECT_EQ(seen, (std::vector<std::string>{"provider", "127.0.0.1:5000"}));
    // An element whose size runs past the block.
    address[16] = 200;
    seen.clear();
    // Byte 16 is the low byte of the first element's size. With 200 there, the element would need
    // 220 bytes of a 71-byte block. The block is refused before the callback sees anything.
    EXPECT_EQ(HostNetEnumAddress(address.data(), (u32)address.size(), collect, &seen), HNETERR_INVALIDARG);
    EXPECT_TRUE(seen.empty());
}

TEST(NetAddressTest, ConnectionsAreCheckedWhenInitialised)
{
    static const char* const noDevices[] = {""};
    // The count of 0 is what says there are no devices; the array has an element only because C++
    // allows no empty ones. This makes the serial and modem results independent of the machine's
    // own ports.
    HostNetSetSerialDevices(noDevices, 0);
    // A port must be a whole number from 1 to 65535, so 0, 65536 and digits followed by letters
    // are refused, while an address without a port is accepted.
    struct Case {
        const HostGuidType* provider;
        const char* inet;
        u32 result;
    } cases[] = {
        {&hostNetTcpipProvider, "", HNET_OK},
        {&hostNetTcpipProvider, "127.0.0.1", HNET_OK},
        {&hostNetTcpipProvider, "127.0.0.1:2300", HNET_OK},
        {&hostNetTcpipProvider, "127.0.0.1:0", HNETERR_INVALIDARG},
        {&hostNetTcpipProvider, "127.0.0.1:65536", HNETERR_INVALIDARG},
        {&hostNetTcpipProvider, "127.0.0.1:12ab", HNETERR_INVALIDARG},
        {&hostNetIpxProvider, "", HNETERR_UNAVAILABLE},
        {&hostNetModemProvider, "", HNETERR_UNAVAILABLE},
        {&hostNetSerialProvider, "", HNETERR_UNAVAILABLE},
    };
    for (const Case& c : cases) {
        HostNetType* net = HostNetCreate();
        std::vector<u8> address = ConnectionAddress(*c.provider, c.inet);
        EXPECT_EQ(HostNetInitializeConnection(net, address.data(), (u32)address.size(), 0), c.result) << c.inet;
        if (c.result == HNET_OK) {
            // A connection can be initialised once; a second try fails even with the same address.
            EXPECT_EQ(HostNetInitializeConnection(net, address.data(), (u32)address.size(), 0),
                      HNETERR_ALREADYINITIALIZED);
        }
        HostNetRelease(net);
    }
    HostNetType* net = HostNetCreate();
    u8 noProvider[4] = {};
    // With a size of 0 the block names no provider. The failed call leaves the object
    // uninitialised, which the open below then reports.
    EXPECT_EQ(HostNetInitializeConnection(net, noProvider, 0, 0), HNETERR_INVALIDARG);
    HostNetSessionDescType desc = Description("x", 2);
    EXPECT_EQ(HostNetOpen(net, &desc, HNET_OPEN_CREATE), HNETERR_UNINITIALIZED);
    HostNetRelease(net);
}

TEST(NetAddressTest, WithoutSerialDevicesOnlyTheTcpipProviderIsOffered)
{
    static const char* const noDevices[] = {""};
    HostNetSetSerialDevices(noDevices, 0);
    std::vector<std::string> names;
    auto collect = [](const HostGuidType* provider, const void* address, u32 size, const char* name,
                      void* context) -> int {
        EXPECT_TRUE(HostGuidEqual(provider, &hostNetTcpipProvider));
        // One element holding only the provider: 20 bytes of header and a 16-byte id. That block
        // must be enough to initialise a connection as it stands.
        EXPECT_EQ(size, 36u);
        HostNetType* net = HostNetCreate();
        EXPECT_EQ(HostNetInitializeConnection(net, address, size, 0), HNET_OK);
        HostNetRelease(net);
        ((std::vector<std::string>*)context)->push_back(name);
        return 1;
    };
    EXPECT_EQ(HostNetEnumConnections(collect, &names), HNET_OK);
    EXPECT_EQ(names, (std::vector<std::string>{"Internet TCP/IP Connection"}));
}

TEST(NetEventTest, AnEventResetsWhenTakenAndTimesOut)
{
    HostNetEventType* event = HostCreateNetEvent();
    auto start = std::chrono::steady_clock::now();
    // 0 means that the time ran out, 1 that the event was set. The wait must not come back before
    // its 30 ms are over.
    EXPECT_EQ(HostWaitNetEvent(event, 30), 0);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
    // Setting the event with nobody waiting is remembered. The next wait takes it and clears it,
    // so the one after that finds nothing.
    HostSetNetEvent(event);
    EXPECT_EQ(HostWaitNetEvent(event, 1000), 1);
    EXPECT_EQ(HostWaitNetEvent(event, 0), 0);
    // The delay lets the main thread reach its wait first. If it does not, the event is already
    // set and the wait still returns 1.
    std::thread setter([event] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        HostSetNetEvent(event);
    });
    EXPECT_EQ(HostWaitNetEvent(event, EVENT_GUARD_MS), 1);
    // The thread uses the event, so it must have finished before the event is closed.
    setter.join();
    HostCloseNetEvent(event);
}

TEST_F(NetSessionTest, AMemberFindsJoinsAndExchangesMessagesWithTheHost)
{
    // Does by hand what JoinAs does, because this test looks at the found session and gives the
    // member's player an event of its own.
    HostNetType* member = ConnectTo("127.0.0.1:47700");
    members.push_back(member);
    Found found = Search(member, 2000);
    ASSERT_EQ(found.sessions.size(), 1u);
    EXPECT_EQ(found.endings, 1);
    EXPECT_STREQ(found.sessions[0].name, "Gamma");
    EXPECT_EQ(found.sessions[0].maxPlayers, 4u);
    EXPECT_EQ(found.sessions[0].currentPlayers, 1u);
    EXPECT_EQ(found.sessions[0].user[0], 0xC0FFEEu);
    EXPECT_EQ(found.sessions[0].user[1], 0x100u);
    EXPECT_EQ(found.sessions[0].flags, (u32)HNET_SESSION_MIGRATEHOST);
    ASSERT_EQ(HostNetOpen(member, &found.sessions[0], HNET_OPEN_JOIN), HNET_OK);
    HostNetEventType* memberEvent = HostCreateNetEvent();
    u32 memberId = 0;
    ASSERT_EQ(HostNetCreatePlayer(member, &memberId, "M", "Member player", memberEvent, 0), HNET_OK);
    EXPECT_GT(memberId, hostId);

    // Both machines list both players, in ascending order of id.
    auto expected = std::vector<std::pair<u32, std::string>>{{hostId, "Host player"}, {memberId, "Member player"}};
    // The member learns of the players over the network, so its list is polled for. The host's
    // list is then checked without a wait.
    EXPECT_TRUE(WaitUntil([&] { return Players(member) == expected; }));
    EXPECT_EQ(Players(host), expected);

    // The host hears of the new player first.
    ASSERT_EQ(HostWaitNetEvent(hostEvent, EVENT_GUARD_MS), 1);
    // Takes the creation message off the queue before any data is sent, so that the next event
    // stands for the greeting.
    Message created = Take(host);
    EXPECT_EQ(created.from, (u32)HNET_SYSTEM);
    EXPECT_EQ(SystemType(created), (u32)HNET_SYS_CREATEPLAYER);
    EXPECT_EQ(SystemPlayer(created), memberId);

    const char hello[] = "hello";
    ASSERT_EQ(HostNetSend(member, memberId, HNET_ALLPLAYERS, 0, hello, sizeof hello), HNET_OK);
    ASSERT_EQ(HostWaitNetEvent(hostEvent, EVENT_GUARD_MS), 1);
    Message got = Take(host, HNET_RECEIVE_FROMPLAYER, memberId);
    EXPECT_EQ(got.result, HNET_OK);
    EXPECT_EQ(got.from, memberId);
    // The message was sent to all players but arrives addressed to the one who receives it.
    EXPECT_EQ(got.to, hostId);
    EXPECT_EQ(std::string((const char*)got.bytes.data()), "hello");

    const char reply[] = "to you";
    ASSERT_EQ(HostNetSend(host, hostId, memberId, 0, reply, sizeof reply), HNET_OK);
    ASSERT_EQ(HostWaitNetEvent(memberEvent, EVENT_GUARD_MS), 1);
    got = Take(member, HNET_RECEIVE_TOPLAYER, 0, memberId);
    EXPECT_EQ(got.from, hostId);
    EXPECT_EQ(std::string((const char*)got.bytes.data()), "to you");
    // The queue is empty now, so the member's own broadcast did not come back to it.
    EXPECT_EQ(Take(member).result, HNETERR_NOMESSAGES);

    // Sends from another id, to an unknown one or too large are refused.
    EXPECT_EQ(HostNetSend(member, hostId, HNET_ALLPLAYERS, 0, hello, 5), HNETERR_INVALIDPLAYER);
    EXPECT_EQ(HostNetSend(member, memberId, 999, 0, hello, 5), HNETERR_INVALIDPLAYER);
    std::vector<u8> big(HNET_MAX_MESSAGE + 1);
    EXPECT_EQ(HostNetSend(member, memberId, HNET_ALLPLAYERS, 0, big.data(), (u32)big.size()), HNETERR_SENDTOOBIG);
    // Released here because memberEvent belongs to its player and is closed next. Clearing the
    // list keeps TearDown from releasing it a second time.
    HostNetRelease(member);
    members.clear();
    HostCloseNetEvent(memberEvent);
}

TEST_F(NetSessionTest, ReceiveKeepsAMessageThatDoesNotFitAndPeeks)
{
    u32 memberId = JoinAs("Member");
    HostNetType* member = members[0];
    ASSERT_EQ(HostWaitNetEvent(hostEvent, EVENT_GUARD_MS), 1);
    Take(host); // the player-created message
    const char text[] = "0123456789";
    ASSERT_EQ(HostNetSend(member, memberId, hostId, 0, text, sizeof text), HNET_OK);
    ASSERT_EQ(HostWaitNetEvent(hostEvent, EVENT_GUARD_MS), 1);
    u32 count = 0;
    EXPECT_EQ(HostNetGetMessageCount(host, hostId, &count), HNET_OK);
    EXPECT_EQ(count, 1u);
    u8 small[4];
    u32 size = sizeof small, from = 0, to = 0;
    // The text is 11 bytes with its closing zero and the buffer holds 4. The call reports the 11
    // it needs and leaves the message queued.
    EXPECT_EQ(HostNetReceive(host, &from, &to, HNET_RECEIVE_ALL, small, &size), HNETERR_BUFFERTOOSMALL);
    EXPECT_EQ(size, sizeof text);
    // The queued message came from the member, so a filter on the host's own id passes over it.
    EXPECT_EQ(Take(host, HNET_RECEIVE_FROMPLAYER, hostId).result, HNETERR_NOMESSAGES);
    // A peek returns the message without removing it. The next Take gets the same one, and only
    // the one after that finds the queue empty.
    EXPECT_EQ(Take(host, HNET_RECEIVE_ALL | HNET_RECEIVE_PEEK).result, HNET_OK);
    EXPECT_EQ(Take(host).bytes.size(), sizeof text);
    EXPECT_EQ(Take(host).result, HNETERR_NOMESSAGES);
    // An empty message arrives as one of no bytes.
    ASSERT_EQ(HostNetSend(member, memberId, hostId, 0, nullptr, 0), HNET_OK);
    ASSERT_EQ(HostWaitNetEvent(hostEvent, EVENT_GUARD_MS), 1);
    Message empty = Take(host);
    EXPECT_EQ(empty.result, HNET_OK);
    EXPECT_EQ(empty.from, memberId);
    EXPECT_TRUE(empty.bytes.empty());
}

TEST_F(NetSessionTest, DataFromAnotherAddressThanThePlayersIsDropped)
{
    u32 memberId = JoinAs("Member");
    ASSERT_EQ(HostWaitNetEvent(hostEvent, EVENT_GUARD_MS), 1);
    Take(host);
    // Port 0 leaves the choice of port to the network, so this link has an address that belongs to
    // no player.
    NetLinkType* spoofer = OpenNetLink({NET_LOOPBACK_IP, 0});
    ASSERT_NE(spoofer, nullptr);
    // Claims to be the real member, the host itself and a player who does not exist. A known id is
    // not enough; the datagram must also come from that player's address.
    for (u32 claimed : {memberId, hostId, 777u}) {
        u8 buffer[NET_DATAGRAM_MAX];
        NetWriterType writer = StartNetDatagram(buffer, NET_DATA);
        // A data datagram carries sender, receiver and a 16-bit length, then the bytes. These are
        // well formed, so only their origin can get them dropped.
        PutNetU32(&writer, claimed);
        PutNetU32(&writer, HNET_ALLPLAYERS);
        PutNetU16(&writer, 3);
        PutNetBytes(&writer, "bad", 3);
        SendNetDatagram(spoofer, {NET_LOOPBACK_IP, 47700}, writer.data, writer.size);
    }
    // Damaged datagrams of every kind change nothing either.
    for (u8 kind = NET_ENUM_REQUEST; kind <= NET_DATA; kind++) {
        u8 buffer[NET_DATAGRAM_MAX];
        NetWriterType writer = StartNetDatagram(buffer, (NetDatagramKind)kind);
        // Each kind gets one byte of content, too little for the fields it should carry.
        PutNetU8(&writer, 0xFF);
        SendNetDatagram(spoofer, {NET_LOOPBACK_IP, 47700}, writer.data, writer.size);
    }
    // Sent after all the strays, so the first message the host hands out must be this one and not
    // a forged one.
    ASSERT_EQ(HostNetSend(members[0], memberId, HNET_ALLPLAYERS, 0, "ok", 2), HNET_OK);
    ASSERT_EQ(HostWaitNetEvent(hostEvent, EVENT_GUARD_MS), 1);
    Message got = Take(host);
    EXPECT_EQ(got.from, memberId);
    EXPECT_EQ(std::string(got.bytes.begin(), got.bytes.end()), "ok");
    // Gives a late stray time to arrive before the queue is declared empty.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(Take(host).result, HNETERR_NOMESSAGES);
    EXPECT_EQ(Players(host).size(), 2u);
    CloseNetLink(spoofer);
}

// A session whose host cannot move is lost with its host.
struct NetLossTest : NetSessionTest {
    // Runs before SetUp, which then creates the session without HNET_SESSION_MIGRATEHOST.
    NetLossTest() { hostFlags = 0; }
};

TEST_F(NetLossTest, LeavingClosingAndSilenceAreReportedAsSystemMessages)
{
    HostNetType* first = nullptr;
    HostNetType* second = nullptr;
    u32 firstId = JoinAs("First", &first);
    JoinAs("Second", &second);
    ASSERT_TRUE(WaitUntil([&] { return Players(second).size() == 3; }));
    // Clears the creation messages for both members from the host's queue, so the next one read is
    // about the leaving player. The second member joined last and has none to clear.
    while (Take(host).result == HNET_OK) {
    }

    HostNetClose(first);
    ASSERT_TRUE(WaitUntil([&] { return Players(host).size() == 2; }));
    // Read without a wait once the list has shrunk, so the message must be in the queue by the
    // time the player is gone from the list.
    Message gone = Take(host);
    EXPECT_EQ(SystemType(gone), (u32)HNET_SYS_DESTROYPLAYER);
    EXPECT_EQ(SystemPlayer(gone), firstId);
    ASSERT_TRUE(WaitUntil([&] { return Players(second).size() == 2; }));
    Message seen = Take(second);
    EXPECT_EQ(SystemType(seen), (u32)HNET_SYS_DESTROYPLAYER);
    EXPECT_EQ(SystemPlayer(seen), firstId);

    HostNetClose(host);
    Message lost;
    // Polls with Take itself and keeps what it got, because taking the message also removes it.
    ASSERT_TRUE(WaitUntil([&] { return (lost = Take(second)).result == HNET_OK; }));
    EXPECT_EQ(SystemType(lost), (u32)HNET_SYS_SESSIONLOST);
    // With 0 as the sender, the answer still names the lost session and not a bad player id.
    EXPECT_EQ(HostNetSend(second, 0, HNET_ALLPLAYERS, 0, "x", 1), HNETERR_SESSIONLOST);
}

TEST_F(NetLossTest, ASilentPeerIsDroppedAndASilentHostLosesTheSession)
{
    // A short limit so that the drop comes quickly; TearDown sets it to 5000 again.
    HostNetSetSilenceLimit(300);
    HostNetType* member = nullptr;
    u32 memberId = JoinAs("Member", &member);
    ASSERT_TRUE(WaitUntil([&] { return Players(member).size() == 2; }));
    while (Take(host).result == HNET_OK) {
    }
    HostNetLoopbackType cut = {100, 0, 0, 0, 1};
    // From here the two sides no longer hear each other, though neither has closed. The host must
    // drop the member, and the member must report the session as lost.
    HostNetSetLoopback(&cut);
    ASSERT_TRUE(WaitUntil([&] { return Players(host).size() == 1; }));
    Message gone = Take(host);
    EXPECT_EQ(SystemType(gone), (u32)HNET_SYS_DESTROYPLAYER);
    EXPECT_EQ(SystemPlayer(gone), memberId);
    Message lost;
    ASSERT_TRUE(WaitUntil([&] { return (lost = Take(member)).result == HNET_OK; }));
    EXPECT_EQ(SystemType(lost), (u32)HNET_SYS_SESSIONLOST);
}

TEST_F(NetSessionTest, FullAndLockedSessionsRefuseNewMachines)
{
    HostNetSessionDescType desc;
    ASSERT_EQ(HostNetGetSessionDesc(host, &desc), HNET_OK);
    desc.flags |= HNET_SESSION_JOINDISABLED;
    ASSERT_EQ(HostNetSetSessionDesc(host, &desc, 0), HNET_OK);

    HostNetType* late = ConnectTo("127.0.0.1:47700");
    members.push_back(late);
    // Search asks for available sessions by default, which leaves out a locked one. With flags of
    // 0 it is listed, but joining it is still refused.
    EXPECT_TRUE(Search(late, 2000).sessions.empty());
    Found all = Search(late, 2000, 0);
    ASSERT_EQ(all.sessions.size(), 1u);
    EXPECT_EQ(HostNetOpen(late, &all.sessions[0], HNET_OPEN_JOIN), HNETERR_NONEWPLAYERS);

    desc.flags &= ~(u32)HNET_SESSION_JOINDISABLED;
    // The host's player and one member fill a session of two. The late machine must then be turned
    // away as full.
    desc.maxPlayers = 2;
    ASSERT_EQ(HostNetSetSessionDesc(host, &desc, 0), HNET_OK);
    HostNetType* member = nullptr;
    JoinAs("Member", &member);
    EXPECT_EQ(HostNetSetSessionDesc(member, &desc, 0), HNETERR_ACCESSDENIED);
    // Searches again because the description found earlier still shows the old limit and player
    // count.
    all = Search(late, 2000, 0);
    ASSERT_EQ(all.sessions.size(), 1u);
    EXPECT_EQ(all.sessions[0].currentPlayers, 2u);
    // A full session answers with a different error than a locked one, so a caller can tell the
    // two apart.
    EXPECT_EQ(HostNetOpen(late, &all.sessions[0], HNET_OPEN_JOIN), HNETERR_ACCESSDENIED);
    ASSERT_TRUE(WaitUntil([&] {
        HostNetSessionDescType seen;
        return HostNetGetSessionDesc(member, &seen) == HNET_OK && seen.maxPlayers == 2;
    }));
}

TEST_F(NetSessionTest, JoiningWorksThroughALossyNetwork)
{
    HostNetLoopbackType lossy = {30, 20, 20, 15, 7};
    // Switched on after SetUp, so only the search, the join and the player's creation meet the bad
    // network. They have to get through it within their usual time limits.
    HostNetSetLoopback(&lossy);
    HostNetType* member = nullptr;
    u32 memberId = JoinAs("Member", &member);
    // JoinAs gives 0 when its search found no session.
    ASSERT_NE(memberId, 0u);
    EXPECT_TRUE(WaitUntil([&] { return Players(member).size() == 2; }));
    EXPECT_EQ(Players(host).size(), 2u);
}

// The INet text of a player's address, or "" when it has none.
std::string PlayerInet(HostNetType* net, u32 id)
{
    u32 size = 0;
    // Asked first with no buffer, the call answers that it is too small and stores the size
    // needed. Any other answer means there is no address to fetch.
    if (HostNetGetPlayerAddress(net, id, nullptr, &size) != HNETERR_BUFFERTOOSMALL)
        return "";
    std::vector<u8> address(size);
    if (HostNetGetPlayerAddress(net, id, address.data(), &size) != HNET_OK)
        return "";
    std::string inet;
    HostNetEnumAddress(
        address.data(), size,
        [](const HostGuidType* type, u32 dataSize, const void* data, void* context) {
            // Takes the text up to its closing zero, or up to dataSize if there is none, so it
            // never reads past the element.
            if (HostGuidEqual(type, &hostNetAddressInet))
                *(std::string*)context = std::string((const char*)data, strnlen((const char*)data, dataSize));
            return 1;
        },
        &inet);
    return inet;
}

TEST_F(NetSessionTest, TheHostOfThreeLeavesAndTheLowestPlayerHostsOnEveryMachine)
{
    HostNetType* first = nullptr;
    HostNetType* second = nullptr;
    u32 firstId = JoinAs("First", &first);
    u32 secondId = JoinAs("Second", &second);
    // The lowest id takes over, so the first member must be the next host for the checks below to
    // hold.
    ASSERT_LT(firstId, secondId);
    // Both members must know all three players before the host leaves, because each has to arrive
    // at the same new host.
    ASSERT_TRUE(WaitUntil([&] { return Players(second).size() == 3 && Players(first).size() == 3; }));
    EXPECT_EQ(PlayerInet(first, hostId), "127.0.0.1:47700");
    for (HostNetType* member : {first, second})
        while (Take(member).result == HNET_OK) {
        }

    HostNetClose(host);
    for (HostNetType* member : {first, second}) {
        ASSERT_TRUE(WaitUntil([&] { return Players(member).size() == 2; }));
        Message gone = Take(member);
        EXPECT_EQ(SystemType(gone), (u32)HNET_SYS_DESTROYPLAYER);
        EXPECT_EQ(SystemPlayer(gone), hostId);
        // The host's departure is the only message. A session that moves must not be reported as
        // lost.
        EXPECT_EQ(Take(member).result, HNETERR_NOMESSAGES);
    }
    // The first member hosts: only it may change the description, and it answers for the session.
    HostNetSessionDescType desc;
    ASSERT_EQ(HostNetGetSessionDesc(first, &desc), HNET_OK);
    desc.user[2] = 7;
    EXPECT_EQ(HostNetSetSessionDesc(second, &desc, 0), HNETERR_ACCESSDENIED);
    EXPECT_EQ(HostNetSetSessionDesc(first, &desc, 0), HNET_OK);
    // The new host's change has to reach the other member too; polling reads the description
    // afresh each time.
    ASSERT_TRUE(WaitUntil([&] { return HostNetGetSessionDesc(second, &desc) == HNET_OK && desc.user[2] == 7; }));
    EXPECT_EQ(HostNetSend(second, secondId, firstId, 0, "hi", 2), HNET_OK);
    Message hello;
    ASSERT_TRUE(WaitUntil([&] { return (hello = Take(first)).result == HNET_OK; }));
    EXPECT_EQ(hello.from, secondId);

    // A fourth machine joins at the new host's address, which the others give.
    std::string inet = PlayerInet(second, firstId);
    // An empty text would mean that the second member knows no address for the new host, and the
    // fourth machine would have nowhere to connect.
    ASSERT_NE(inet, "");
    HostNetType* fourth = ConnectTo(inet.c_str());
    ASSERT_NE(fourth, nullptr);
    members.push_back(fourth);
    Found found = Search(fourth, 2000);
    ASSERT_EQ(found.sessions.size(), 1u);
    EXPECT_EQ(found.sessions[0].user[2], 7u);
    ASSERT_EQ(HostNetOpen(fourth, &found.sessions[0], HNET_OPEN_JOIN), HNET_OK);
    u32 fourthId = 0;
    ASSERT_EQ(HostNetCreatePlayer(fourth, &fourthId, "F", "Fourth", nullptr, 0), HNET_OK);
    // The new host goes on counting upwards, so a late joiner never gets an id below those already
    // there.
    EXPECT_GT(fourthId, secondId);
    ASSERT_TRUE(WaitUntil([&] { return Players(second).size() == 3 && Players(fourth).size() == 3; }));
}

TEST_F(NetSessionTest, AJoinThatReturnsItsStatusConnectsUntilTheHostAnswers)
{
    HostNetType* member = ConnectTo("127.0.0.1:47700");
    members.push_back(member);
    Found found = Search(member, 2000);
    ASSERT_EQ(found.sessions.size(), 1u);
    // The first call only starts the join and returns at once. Repeating the same call asks how it
    // is going, until the answer is something other than connecting.
    u32 result = HostNetOpen(member, &found.sessions[0], HNET_OPEN_JOIN | HNET_OPEN_RETURNSTATUS);
    EXPECT_EQ(result, HNETERR_CONNECTING);
    ASSERT_TRUE(WaitUntil([&] {
        return (result = HostNetOpen(member, &found.sessions[0], HNET_OPEN_JOIN | HNET_OPEN_RETURNSTATUS)) !=
               HNETERR_CONNECTING;
    }));
    EXPECT_EQ(result, HNET_OK);
    // The success is handed out once. A further call counts as a second open, so a caller must
    // stop at the first final answer.
    EXPECT_EQ(HostNetOpen(member, &found.sessions[0], HNET_OPEN_JOIN | HNET_OPEN_RETURNSTATUS),
              HNETERR_ALREADYINITIALIZED);
    u32 id = 0;
    EXPECT_EQ(HostNetCreatePlayer(member, &id, "M", "Member", nullptr, 0), HNET_OK);
    // The find is limited to position 0, so it tests how the text begins; the member's port is not
    // known in advance.
    EXPECT_EQ(PlayerInet(member, id).rfind("127.0.0.1:", 0), 0u);
    EXPECT_EQ(PlayerInet(member, 999), "");
    u32 size = 5;
    // The system player exists but has an address of no bytes, so the call succeeds and sets the
    // size from 5 to 0. Nothing is written, so size can serve as the buffer as well.
    EXPECT_EQ(HostNetGetPlayerAddress(member, HNET_SYSTEM, &size, &size), HNET_OK);
    EXPECT_EQ(size, 0u);
    // A locked session's refusal comes the same way.
    HostNetSessionDescType locked = Description("Gamma", 4, HNET_SESSION_JOINDISABLED);
    ASSERT_EQ(HostNetSetSessionDesc(host, &locked, 0), HNET_OK);
    HostNetType* late = ConnectTo("127.0.0.1:47700");
    members.push_back(late);
    Found again = Search(late, 2000, 0);
    ASSERT_EQ(again.sessions.size(), 1u);
    ASSERT_TRUE(WaitUntil([&] {
        // The lambda stores each answer in result, which holds the final one when the wait ends.
        return (result = HostNetOpen(late, &again.sessions[0], HNET_OPEN_JOIN | HNET_OPEN_RETURNSTATUS)) !=
               HNETERR_CONNECTING;
    }));
    EXPECT_EQ(result, HNETERR_NONEWPLAYERS);
}

TEST(NetSearchTest, ASearchWithoutAddressFindsTheHostOnTheLoopbackNetwork)
{
    HostNetLoopbackType switches = {};
    HostNetSetLoopback(&switches);
    HostNetType* host = ConnectTo("");
    HostNetSessionDescType desc = Description("Broadcast", 4);
    ASSERT_EQ(HostNetOpen(host, &desc, HNET_OPEN_CREATE), HNET_OK);
    HostNetType* searcher = ConnectTo("");
    // Only sessions of the program asked for answer.
    Found other;
    HostNetSessionDescType otherApp = Description("", 0);
    // One step away in a single field is enough to make it a different program, and the host must
    // stay silent.
    otherApp.application.data1++;
    ASSERT_EQ(HostNetEnumSessions(searcher, &otherApp, 200, CollectSession, &other, 0), HNET_OK);
    EXPECT_TRUE(other.sessions.empty());
    Found found = Search(searcher, 300);
    ASSERT_EQ(found.sessions.size(), 1u);
    EXPECT_STREQ(found.sessions[0].name, "Broadcast");
    // In the background: the first call starts the search, later ones see what it found.
    Search(searcher, 100, HNET_ENUM_ASYNC | HNET_ENUM_AVAILABLE);
    EXPECT_TRUE(WaitUntil([&] { return Search(searcher, 100, HNET_ENUM_ASYNC).sessions.size() == 1; }));
    // Ends the background search before the join, which uses the description from the earlier,
    // finished search.
    Search(searcher, 100, HNET_ENUM_STOPASYNC);
    EXPECT_EQ(HostNetOpen(searcher, &found.sessions[0], HNET_OPEN_JOIN), HNET_OK);
    HostNetRelease(searcher);
    HostNetRelease(host);
    HostNetSetLoopback(nullptr);
}

// Real sockets, on the loopback address only.
TEST(NetUdpTest, TwoObjectsMeetOverUdpOnTheLoopbackAddress)
{
    // No loopback switches are set here. The tests before it put them back to null, so these
    // objects open real sockets.
    HostNetType* host = nullptr;
    std::string address;
    HostNetSessionDescType desc = Description("Udp", 4);
    unsigned short port = FreeLoopbackPort();
    // 0 means that no free port was found; going on would only give a misleading failure.
    ASSERT_NE(port, 0);
    address = "127.0.0.1:" + std::to_string(port);
    host = ConnectTo(address.c_str());
    ASSERT_NE(host, nullptr);
    ASSERT_EQ(HostNetOpen(host, &desc, HNET_OPEN_CREATE), HNET_OK);
    u32 hostId = 0, memberId = 0;
    HostNetEventType* event = HostCreateNetEvent();
    ASSERT_EQ(HostNetCreatePlayer(host, &hostId, "H", "Host", event, 0), HNET_OK);
    HostNetType* member = ConnectTo(address.c_str());
    Found found = Search(member, 2000);
    ASSERT_EQ(found.sessions.size(), 1u);
    ASSERT_EQ(HostNetOpen(member, &found.sessions[0], HNET_OPEN_JOIN), HNET_OK);
    ASSERT_EQ(HostNetCreatePlayer(member, &memberId, "M", "Member", nullptr, 0), HNET_OK);
    ASSERT_TRUE(WaitUntil([&] { return Players(member).size() == 2; }));
    ASSERT_EQ(HostNetSend(member, memberId, HNET_ALLPLAYERS, 0, "udp", 3), HNET_OK);
    Message got;
    ASSERT_TRUE(WaitUntil([&] {
        // The filter skips the creation message that is still in the host's queue, so it need not
        // be cleared first.
        got = Take(host, HNET_RECEIVE_FROMPLAYER, memberId);
        return got.result == HNET_OK;
    }));
    EXPECT_EQ(std::string(got.bytes.begin(), got.bytes.end()), "udp");
    HostNetRelease(member);
    HostNetRelease(host);
    // Closed after the host, whose player was created with it.
    HostCloseNetEvent(event);
}

TEST(NetWireTest, ReadersStopAtTheEndAndRefuseOverlongNames)
{
    u8 buffer[NET_DATAGRAM_MAX];
    NetWriterType writer = StartNetDatagram(buffer, NET_PLAYER_REQUEST);
    PutNetU8(&writer, 200); // a name length past the limit
    PutNetBytes(&writer, std::string(200, 'x').data(), 200);
    u8 kind = 0;
    NetReaderType reader = StartNetReader(buffer, writer.size, &kind);
    EXPECT_EQ(kind, (u8)NET_PLAYER_REQUEST);
    char name[HNET_NAME_SIZE];
    // The refused name marks the reader as failed and leaves an empty string, so name can still be
    // read.
    GetNetName(&reader, name);
    EXPECT_TRUE(reader.failed);
    EXPECT_STREQ(name, "");

    // Six bytes are enough for the header but leave fewer than the four a u32 needs. The read
    // gives 0 and sets failed, which is what tells it from a real 0.
    reader = StartNetReader(buffer, 6, &kind);
    EXPECT_FALSE(reader.failed);
    EXPECT_EQ(GetNetU32(&reader), 0u);
    EXPECT_TRUE(reader.failed);
    u8 wrongMagic[8] = {1, 2, 3, 4, 5};
    EXPECT_TRUE(StartNetReader(wrongMagic, sizeof wrongMagic, &kind).failed);

    // Room for 3 bytes and nothing written yet. A value of 4 bytes is refused whole, so size stays
    // 0 and no part of it counts as sent.
    NetWriterType full = {buffer, 3, 0, 0};
    PutNetU32(&full, 1);
    EXPECT_TRUE(full.failed);
    EXPECT_EQ(full.size, 0u);
}

} // namespace
