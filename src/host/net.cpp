/*
 * Runs multiplayer sessions over datagrams, by TCP/IP, modem or serial line. A caller initialises
 * a connection, searches for sessions, hosts or joins one, creates its player, and then sends and
 * receives. A service thread takes in datagrams, handles them according to the object's role and
 * does the timed work, such as heartbeats and dropping silent machines; it shares the object with
 * the callers under one lock. The host owns the player table and sends it whole to its members,
 * while game data goes straight from machine to machine. Lost datagrams are made up for by
 * repeating requests and tables; game data is not repeated.
 */
#include "host/net.h"

#include "host/net_lines.h"
#include "host/net_link.h"
#include "host/net_wire.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <netdb.h>
#include <random>
#include <thread>
#include <vector>

const HostGuidType hostNetTcpipProvider = {
    0x36E95EE0, 0x8577, 0x11CF, {0x96, 0x0C, 0x00, 0x80, 0xC7, 0x53, 0x4E, 0x82}};
// No entry in netProviders carries this value, so a connection that names it is answered
// HNETERR_UNAVAILABLE.
const HostGuidType hostNetIpxProvider = {0x685BC400, 0x9D2C, 0x11CF, {0xA9, 0xCD, 0x00, 0xAA, 0x00, 0x68, 0x86, 0xE3}};
const HostGuidType hostNetModemProvider = {
    0x44EAA760, 0xCB68, 0x11CF, {0x9C, 0x4E, 0x00, 0xA0, 0xC9, 0x05, 0x42, 0x5E}};
const HostGuidType hostNetSerialProvider = {
    0x0F1D6860, 0x88D9, 0x11CF, {0x9C, 0x4E, 0x00, 0xA0, 0xC9, 0x05, 0x42, 0x5E}};
const HostGuidType hostNetAddressProvider = {
    0x07D916C0, 0xE0AF, 0x11CF, {0x9C, 0x4E, 0x00, 0xA0, 0xC9, 0x05, 0x42, 0x5E}};
const HostGuidType hostNetAddressInet = {0xC4A54DA0, 0xE0AF, 0x11CF, {0x9C, 0x4E, 0x00, 0xA0, 0xC9, 0x05, 0x42, 0x5E}};
const HostGuidType hostNetAddressModem = {0xF6DCC200, 0xA2FE, 0x11D0, {0x9C, 0x4F, 0x00, 0xA0, 0xC9, 0x05, 0x42, 0x5E}};
const HostGuidType hostNetAddressPhone = {0x78EC89A0, 0xE0AF, 0x11CF, {0x9C, 0x4E, 0x00, 0xA0, 0xC9, 0x05, 0x42, 0x5E}};
const HostGuidType hostNetAddressComPort = {
    0xF2F0CE00, 0xE0AF, 0x11CF, {0x9C, 0x4E, 0x00, 0xA0, 0xC9, 0x05, 0x42, 0x5E}};

enum : u32 {
    NET_SERVICE_POLL_MS = 20,
    // Must stay well below the silence limit: at 250 ms against the starting limit of 5000 ms,
    // about twenty heartbeats in a row have to be lost before a machine counts as gone.
    NET_HEARTBEAT_MS = 250,
    NET_RETRY_MS = 100,
    NET_ANSWER_LIMIT_MS = 5000,
    NET_ENUM_DEFAULT_MS = 1000,
    NET_ENUM_REPEAT_MS = 300,
    NET_ASYNC_REPEAT_MS = 1000,
    NET_FOUND_LIMIT_MS = 3500, // a session silent that long drops out of a background search
    // Once this many messages wait unread, QueueMessage drops new ones, so a caller that stops
    // receiving does not use up memory without end.
    NET_INBOX_LIMIT = 4096,
    // A goodbye is not acknowledged, so it is sent several times in case some copies are lost.
    NET_LEAVE_COPIES = 3,
    // Must be above 0, because 0 in localId and in a member's playerId means that there is no
    // player yet.
    NET_FIRST_PLAYER_ID = 2,
};

// Shared by all net objects and read by their service threads, while the test switch changes it
// without holding any object's lock; hence atomic.
static std::atomic<u32> silenceLimitMs{5000};

// The steady clock does not jump when the system time is changed, which would otherwise make every
// machine look silent at once.
static u64 NowMs()
{
    auto since = std::chrono::steady_clock::now().time_since_epoch();
    return (u64)std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
}

// Different net objects may ask at the same time, each under its own lock, so the shared random
// device needs a lock of its own.
static u32 RandomWord()
{
    static std::mutex lock;
    static std::random_device device;
    std::lock_guard<std::mutex> hold(lock);
    return device();
}

// ---- Events ----

struct HostNetEventType {
    std::mutex lock;
    std::condition_variable signalled;
    // Remembers a signal that came while nobody was waiting, so that the next wait returns at
    // once.
    int set;
};

HostNetEventType* HostCreateNetEvent()
{
    return new HostNetEventType{{}, {}, 0};
}

// Nobody may be waiting on the event, and a net object it was given to keeps the pointer until its
// session is reset, so that object must be closed first.
void HostCloseNetEvent(HostNetEventType* event)
{
    delete event;
}

// Signals do not add up: three messages before a wait wake it once. A woken caller should
// therefore receive until no message is left.
void HostSetNetEvent(HostNetEventType* event)
{
    std::lock_guard<std::mutex> hold(event->lock);
    event->set = 1;
    event->signalled.notify_all();
}

// The check and the clearing happen under one lock, so one signal lets a single waiter through
// even though all are woken. A time-out of 0 just polls.
int HostWaitNetEvent(HostNetEventType* event, u32 timeoutMs)
{
    std::unique_lock<std::mutex> hold(event->lock);
    if (!event->signalled.wait_for(hold, std::chrono::milliseconds(timeoutMs), [event] { return event->set != 0; }))
        return 0;
    event->set = 0;
    return 1;
}

// ---- Compound addresses ----

enum : u32 { NET_ELEMENT_HEADER = 20 };

// Each element is written as a 16-byte type, a 4-byte length and its data, so one GUID takes 20 +
// 16 = 36 bytes. The total is worked out first; with no buffer, or one too small, nothing but the
// needed size is written, which lets a caller ask for the size and then call again.
u32 HostNetCreateCompoundAddress(const HostNetAddressElementType* elements, u32 count, void* buffer, u32* size)
{
    u32 needed = 0;
    for (u32 i = 0; i < count; i++)
        needed += NET_ELEMENT_HEADER + elements[i].size;
    if (!buffer || *size < needed) {
        *size = needed;
        return HNETERR_BUFFERTOOSMALL;
    }
    NetWriterType writer = {(u8*)buffer, needed, 0, 0};
    for (u32 i = 0; i < count; i++) {
        PutNetGuid(&writer, &elements[i].type);
        PutNetU32(&writer, elements[i].size);
        PutNetBytes(&writer, elements[i].data, elements[i].size);
    }
    *size = needed;
    return HNET_OK;
}

// Walks the elements in the order they were written. A callback that returns 0 ends the walk and
// still gives HNET_OK. An element cut short gives HNETERR_INVALIDARG, but the whole elements
// before it have been reported by then.
u32 HostNetEnumAddress(const void* address, u32 size, HostNetAddressCallbackType callback, void* context)
{
    NetReaderType reader = {(const u8*)address, size, 0, 0};
    while (reader.position < reader.size) {
        HostGuidType type;
        GetNetGuid(&reader, &type);
        u32 dataSize = GetNetU32(&reader);
        const u8* data = GetNetBytes(&reader, dataSize);
        // Tested before the callback runs, since the length comes from the address itself and may
        // claim more data than there is.
        if (reader.failed)
            return HNETERR_INVALIDARG;
        if (!callback(&type, dataSize, data, context))
            break;
    }
    return HNET_OK;
}

enum : u32 { NET_PROVIDER_ADDRESS_SIZE = NET_ELEMENT_HEADER + 16 };

// The address that names the provider alone.
static void WriteProviderAddress(const HostGuidType* provider, u8* address)
{
    u8 guid[16];
    NetWriterType writer = {guid, sizeof guid, 0, 0};
    PutNetGuid(&writer, provider);
    HostNetAddressElementType element = {hostNetAddressProvider, sizeof guid, guid};
    // The buffer has exactly the size that one GUID element needs, so the call has room and its
    // result is not looked at.
    u32 size = NET_PROVIDER_ADDRESS_SIZE;
    HostNetCreateCompoundAddress(&element, 1, address, &size);
}

// ---- The session object ----

struct NetPlayerType {
    u32 id;
    NetAddressType address; // {0, 0}: the host's own player
    char shortName[HNET_NAME_SIZE];
    char longName[HNET_NAME_SIZE];
};

// A machine that joined the hosted session.
struct NetMemberType {
    NetAddressType address;
    u64 lastHeard;
    // 0 from the moment the machine joins until it creates its player.
    u32 playerId;
    // The nonce of the request that created the player, by which a repeat of that request is told
    // from a new one.
    u32 nonce;
};

struct NetMessageType {
    u32 from;
    u32 to;
    std::vector<u8> bytes;
};

struct NetFoundType {
    HostNetSessionDescType desc;
    NetAddressType address;
    // When the session last answered a search; background searches drop entries by it.
    u64 heard;
};

// The role decides which datagrams are handled. Idle becomes hosting, or joining and then member;
// a member can turn into the host when the old one leaves, and ResetSession leads back to idle.
enum NetRole { NET_IDLE, NET_HOSTING, NET_JOINING, NET_MEMBER };

// The slot in which the service thread leaves the host's reply for the caller that asked. It is
// filled once; the nonce ties a player reply to its request and stays 0 for a join.
struct NetAnswerType {
    u32 nonce;
    int answered;
    u32 result;
    u32 id;
};

struct HostNetType;

// A service provider: where it is offered, what its connection address
// must hold, and the link a session of it runs over.
struct NetProviderType {
    const HostGuidType* guid;
    const char* name;
    int (*offered)();
    u32 (*connect)(HostNetType* net, NetConnectionType* connection);
    NetLinkType* (*openLink)(HostNetType* net, NetAddressType bind, int hosting);
};

// The lock guards the fields, with two exceptions for the service thread: it reads stopService and
// waits on link without the lock. Link may therefore be replaced only while no thread runs.
struct HostNetType {
    std::mutex lock;
    std::condition_variable answered;
    std::thread service;
    std::atomic<int> stopService;
    // Null means there is also no service thread; both are started and stopped together.
    NetLinkType* link;
    int initialised;
    const NetProviderType* provider;
    NetLineType line; // the serial and modem providers'
    int modemsListed; // the modems are asked once per object
    std::vector<u8> modemList;
    NetAddressType target; // ip 0: search the local network
    NetRole role;
    // The host is gone and nobody took over. The role stays NET_MEMBER, so waiting messages can
    // still be read until the caller closes the session.
    int lost;
    HostNetSessionDescType session;
    NetAddressType hostAddress;
    u64 lastHostHeard;
    std::vector<NetPlayerType> players; // ascending id
    // On the host it goes up with each change; on a member it is the version last applied.
    u32 tableVersion;
    u32 nextPlayerId;
    std::vector<NetMemberType> members;
    // 0 without a local player, and until there is one no message is queued.
    u32 localId;
    // Belongs to the caller; it is just signalled here.
    HostNetEventType* event;
    std::deque<NetMessageType> inbox;
    // Outlives ResetSession, because StartJoin takes the host's address from it.
    std::vector<NetFoundType> found;
    HostGuidType searchedApplication;
    int searchAsync;
    u64 lastSearchSent;
    u64 lastHeartbeat;
    NetAnswerType join;
    int joinPolled; // the join answers HNETERR_CONNECTING until the host replies
    u64 lastJoinSent;
    NetAnswerType player;
};

// Passed by reference to functions that let go of the lock for a while. After calling one of them,
// anything read before may have changed.
typedef std::unique_lock<std::mutex> NetLockType;

// A datagram that did not fit its buffer is dropped whole rather than sent cut short. Nothing is
// reported, since the callers repeat what matters.
static void SendDatagram(HostNetType* net, NetAddressType to, const NetWriterType& writer)
{
    if (net->link && !writer.failed)
        SendNetDatagram(net->link, to, writer.data, writer.size);
}

// The host does not know under which address others see it, so its table carries {0, 0} for its
// own player. Each member puts in the address at which it reaches the host.
static NetAddressType PlayerAddress(const HostNetType* net, const NetPlayerType& player)
{
    return player.address.ip == 0 && player.address.port == 0 ? net->hostAddress : player.address;
}

// The pointer holds only until the player list next changes.
static NetPlayerType* FindPlayer(HostNetType* net, u32 id)
{
    for (NetPlayerType& player : net->players)
        if (player.id == id)
            return &player;
    return nullptr;
}

static NetMemberType* FindMember(HostNetType* net, NetAddressType address)
{
    for (NetMemberType& member : net->members)
        if (NetAddressEqual(member.address, address))
            return &member;
    return nullptr;
}

// Silently drops the message when there is no local player or the inbox is full. The event is
// signalled after the message is in, so a woken receiver finds it as soon as it gets the lock.
static void QueueMessage(HostNetType* net, u32 from, u32 to, const u8* data, u32 size)
{
    if (!net->localId || net->inbox.size() >= NET_INBOX_LIMIT)
        return;
    net->inbox.push_back(NetMessageType{from, to, std::vector<u8>(data, data + size)});
    if (net->event)
        HostSetNetEvent(net->event);
}

// The bytes are the type and then the player id, both written like wire data, and the message
// seems to the receiver to come from HNET_SYSTEM.
static void QueueSystemMessage(HostNetType* net, u32 type, u32 playerId)
{
    u8 bytes[HNET_SYSTEM_MESSAGE_SIZE];
    NetWriterType writer = {bytes, sizeof bytes, 0, 0};
    PutNetU32(&writer, type);
    PutNetU32(&writer, playerId);
    QueueMessage(net, HNET_SYSTEM, net->localId, bytes, sizeof bytes);
}

// ReadSessionDesc reads the same fields in the same order, so the two must change together. The
// player count is passed in because the host does not keep the one inside its description up to
// date.
static void WriteSessionDesc(NetWriterType* writer, const HostNetSessionDescType* desc, u32 currentPlayers)
{
    PutNetGuid(writer, &desc->instance);
    PutNetGuid(writer, &desc->application);
    PutNetU32(writer, desc->flags);
    PutNetU32(writer, desc->maxPlayers);
    PutNetU32(writer, currentPlayers);
    for (u32 value : desc->user)
        PutNetU32(writer, value);
    PutNetName(writer, desc->name);
}

// A datagram cut short can leave part of the description unread, so callers must check the
// reader's failed flag before they use it.
static void ReadSessionDesc(NetReaderType* reader, HostNetSessionDescType* desc)
{
    GetNetGuid(reader, &desc->instance);
    GetNetGuid(reader, &desc->application);
    desc->flags = GetNetU32(reader);
    desc->maxPlayers = GetNetU32(reader);
    desc->currentPlayers = GetNetU32(reader);
    for (u32& value : desc->user)
        value = GetNetU32(reader);
    GetNetName(reader, desc->name);
}

// ---- Host side ----

static void SendPlayerTable(HostNetType* net, NetAddressType to)
{
    u8 buffer[NET_DATAGRAM_MAX];
    NetWriterType writer = StartNetDatagram(buffer, NET_PLAYER_TABLE);
    // The table goes out whole rather than as a change, so a member that missed earlier copies is
    // up to date after any later one.
    WriteSessionDesc(&writer, &net->session, (u32)net->players.size());
    PutNetU32(&writer, net->tableVersion);
    PutNetU8(&writer, (u8)net->players.size());
    for (const NetPlayerType& player : net->players) {
        PutNetU32(&writer, player.id);
        PutNetU32(&writer, player.address.ip);
        PutNetU16(&writer, player.address.port);
        PutNetName(&writer, player.shortName);
        PutNetName(&writer, player.longName);
    }
    SendDatagram(net, to, writer);
}

static void SendPlayerTableToAll(HostNetType* net)
{
    for (const NetMemberType& member : net->members)
        SendPlayerTable(net, member.address);
}

// Each change to the players or the description must end here: members ignore a table whose
// version is not newer than their own, so a change without a new version would never reach them.
static void ChangePlayerTable(HostNetType* net)
{
    net->tableVersion++;
    SendPlayerTableToAll(net);
}

static u32 AddHostedPlayer(HostNetType* net, NetAddressType address, const char* shortName, const char* longName)
{
    NetPlayerType player = {};
    // Ids are handed out upwards and not reused: if 2 and 3 exist and 3 leaves, the next player is
    // 4. Appending therefore keeps the list in ascending order.
    player.id = net->nextPlayerId++;
    player.address = address;
    CopyString(player.shortName, shortName, HNET_NAME_SIZE);
    CopyString(player.longName, longName, HNET_NAME_SIZE);
    net->players.push_back(player);
    // The host's own player has port 0 and needs no announcement to itself.
    if (address.port)
        QueueSystemMessage(net, HNET_SYS_CREATEPLAYER, player.id);
    ChangePlayerTable(net);
    return player.id;
}

// The address is taken by value on purpose: DropSilentMembers passes one from inside the list that
// is erased here. A machine that left before creating a player is dropped without a message or a
// new table.
static void RemoveMember(HostNetType* net, NetAddressType address)
{
    NetMemberType* member = FindMember(net, address);
    if (!member)
        return;
    // Read before the erase, after which the member pointer is no longer its own.
    u32 playerId = member->playerId;
    net->members.erase(net->members.begin() + (member - net->members.data()));
    if (NetPlayerType* player = FindPlayer(net, playerId)) {
        net->players.erase(net->players.begin() + (player - net->players.data()));
        QueueSystemMessage(net, HNET_SYS_DESTROYPLAYER, playerId);
        ChangePlayerTable(net);
    }
}

// A limit of 0 means no limit of its own and gives HNET_MAX_PLAYERS; so does a limit above that,
// while 4 stays 4.
static u32 HostCapacity(const HostNetType* net)
{
    u32 limit = net->session.maxPlayers;
    return limit == 0 || limit > (u32)HNET_MAX_PLAYERS ? (u32)HNET_MAX_PLAYERS : limit;
}

static void ReplyToEnumeration(HostNetType* net, NetAddressType from, NetReaderType* reader)
{
    HostGuidType application;
    GetNetGuid(reader, &application);
    // A search for another program gets no answer at all. A full or closed session does answer,
    // and the searcher can filter it out by its flags and counts.
    if (reader->failed || !HostGuidEqual(&application, &net->session.application))
        return;
    u8 buffer[NET_DATAGRAM_MAX];
    NetWriterType writer = StartNetDatagram(buffer, NET_ENUM_REPLY);
    WriteSessionDesc(&writer, &net->session, (u32)net->players.size());
    SendDatagram(net, from, writer);
}

// A known machine is let in again before any limit is looked at, because its request may be a
// repeat after a lost reply.
static u32 AdmitMember(HostNetType* net, NetAddressType from)
{
    if (NetMemberType* member = FindMember(net, from)) {
        member->lastHeard = NowMs();
        return HNET_OK;
    }
    if (net->session.flags & HNET_SESSION_JOINDISABLED)
        return HNETERR_NONEWPLAYERS;
    // The added one is the host's own machine: with room for 4 players, three others can join and
    // the next gets HNETERR_ACCESSDENIED.
    if (net->members.size() + 1 >= HostCapacity(net))
        return HNETERR_ACCESSDENIED;
    net->members.push_back(NetMemberType{from, NowMs(), 0, 0});
    return HNET_OK;
}

// Reads the session's GUID from the datagram and compares it, so late datagrams of an earlier
// session at the same address are ignored. The reader then stands at the fields that follow.
static int ReadInstance(HostNetType* net, NetReaderType* reader)
{
    HostGuidType instance;
    GetNetGuid(reader, &instance);
    return !reader->failed && HostGuidEqual(&instance, &net->session.instance);
}

static void AnswerJoin(HostNetType* net, NetAddressType from, NetReaderType* reader)
{
    HostGuidType application;
    GetNetGuid(reader, &application);
    // The fields must be read in the order SendJoinRequest writes them. A request for another
    // session is left unanswered.
    if (!ReadInstance(net, reader) || !HostGuidEqual(&application, &net->session.application))
        return;
    u32 result = AdmitMember(net, from);
    u8 buffer[NET_DATAGRAM_MAX];
    NetWriterType writer = StartNetDatagram(buffer, NET_JOIN_REPLY);
    PutNetGuid(&writer, &net->session.instance);
    PutNetU32(&writer, result);
    // A refusal is sent too, so the other side learns the reason instead of waiting for its
    // time-out.
    SendDatagram(net, from, writer);
    if (result == HNET_OK)
        SendPlayerTable(net, from);
}

static u32 CreateMemberPlayer(HostNetType* net, NetMemberType* member, u32 nonce, const char* shortName,
                              const char* longName)
{
    // A machine gets one player. The same nonce means that the reply was lost and the request
    // repeated, so it succeeds again with the same player; another nonce is refused.
    if (member->playerId)
        return member->nonce == nonce ? HNET_OK : HNETERR_CANTCREATEPLAYER;
    if (net->session.flags & HNET_SESSION_NEWPLAYERSDISABLED)
        return HNETERR_NONEWPLAYERS;
    if (net->players.size() >= HostCapacity(net))
        return HNETERR_CANTADDPLAYER;
    member->nonce = nonce;
    // Adding a player changes the player list and not the member list, so the member pointer stays
    // good.
    member->playerId = AddHostedPlayer(net, member->address, shortName, longName);
    return HNET_OK;
}

static void AnswerPlayerRequest(HostNetType* net, NetAddressType from, NetReaderType* reader)
{
    NetMemberType* member = FindMember(net, from);
    char shortName[HNET_NAME_SIZE], longName[HNET_NAME_SIZE];
    if (!member || !ReadInstance(net, reader))
        return;
    u32 nonce = GetNetU32(reader);
    GetNetName(reader, shortName);
    GetNetName(reader, longName);
    if (reader->failed)
        return;
    member->lastHeard = NowMs();
    u32 result = CreateMemberPlayer(net, member, nonce, shortName, longName);
    u8 buffer[NET_DATAGRAM_MAX];
    NetWriterType writer = StartNetDatagram(buffer, NET_PLAYER_REPLY);
    PutNetGuid(&writer, &net->session.instance);
    // Sent back so that the member can match the reply to its latest request.
    PutNetU32(&writer, nonce);
    PutNetU32(&writer, result);
    PutNetU32(&writer, result == HNET_OK ? member->playerId : 0);
    SendDatagram(net, from, writer);
}

static void HearMember(HostNetType* net, NetAddressType from, NetReaderType* reader, int leaving)
{
    NetMemberType* member = FindMember(net, from);
    // The later copies of a goodbye find no member any more and end here.
    if (!member || !ReadInstance(net, reader))
        return;
    if (leaving)
        RemoveMember(net, from);
    else
        member->lastHeard = NowMs();
}

// ---- Member side ----

static void LoseSession(HostNetType* net)
{
    // Keeps the lost-session message to one, however often the loss is noticed.
    if (net->lost)
        return;
    net->lost = 1;
    QueueSystemMessage(net, HNET_SYS_SESSIONLOST, 0);
}

static int IsHostsPlayer(const NetPlayerType& player)
{
    return player.address.ip == 0 && player.address.port == 0;
}

// This machine hosts from now on: the other players become its members.
static void TakeOverHosting(HostNetType* net, u64 now)
{
    net->role = NET_HOSTING;
    // The member list exists only on a host, so it is built anew from the player table. Each
    // machine starts with the present time and so has the full silence limit to turn to the new
    // host.
    net->members.clear();
    u32 highest = 0;
    for (NetPlayerType& player : net->players) {
        highest = std::max(highest, player.id);
        if (player.id == net->localId)
            player.address = {};
        else
            net->members.push_back(NetMemberType{player.address, now, player.id, 0});
    }
    net->hostAddress = {};
    // A member's own counter has not followed the old host's: with 3 and 5 in the table and a
    // counter at 2, the next id becomes 6.
    net->nextPlayerId = std::max(net->nextPlayerId, highest + 1);
    // The version goes on from the last table this machine applied, so members that had the same
    // table accept this one as newer.
    ChangePlayerTable(net);
}

// The host has left a session that lets its host move: every machine
// drops the host's player, and the remaining player with the lowest id
// hosts; the others talk to it from now on.
static void MigrateHost(HostNetType* net)
{
    u64 now = NowMs();
    for (size_t i = 0; i < net->players.size(); i++)
        if (IsHostsPlayer(net->players[i])) {
            QueueSystemMessage(net, HNET_SYS_DESTROYPLAYER, net->players[i].id);
            net->players.erase(net->players.begin() + (long)i);
            break;
        }
    // With players 2, 3 and 4 and 2 hosting, 3 takes over and 4 turns to 3. No vote is needed, as
    // each machine with the same table comes to the same answer.
    const NetPlayerType* next = &net->players.front(); // ascending id, the local player among them
    if (next->id == net->localId) {
        TakeOverHosting(net, now);
        return;
    }
    net->hostAddress = next->address;
    // Gives the new host a full silence limit before it, too, counts as gone.
    net->lastHostHeard = now;
}

// Reached by a goodbye or by silence. Moving the host needs a local player in the table; without
// one, the session is lost even if its flags let the host move.
static void HostGone(HostNetType* net)
{
    if ((net->session.flags & HNET_SESSION_MIGRATEHOST) && net->localId && FindPlayer(net, net->localId))
        MigrateHost(net);
    else
        LoseSession(net);
}

static void TakeAnswer(HostNetType* net, NetAnswerType* answer, NetReaderType* reader, int withNonce)
{
    if (!ReadInstance(net, reader))
        return;
    u32 nonce = withNonce ? GetNetU32(reader) : 0;
    u32 result = GetNetU32(reader);
    u32 id = withNonce ? GetNetU32(reader) : 0;
    // Repeated requests can bring several replies, so late ones and those for an earlier request
    // are dropped and the first answer stands.
    if (reader->failed || nonce != answer->nonce || answer->answered)
        return;
    answer->answered = 1;
    answer->result = result;
    answer->id = id;
    net->answered.notify_all();
}

static int ReadPlayerTable(NetReaderType* reader, std::vector<NetPlayerType>* players)
{
    // Checked before anything is read, so a datagram cannot make the list longer than a session
    // can be.
    u32 count = GetNetU8(reader);
    if (count > HNET_MAX_PLAYERS)
        return 0;
    for (u32 i = 0; i < count && !reader->failed; i++) {
        NetPlayerType player = {};
        player.id = GetNetU32(reader);
        player.address.ip = GetNetU32(reader);
        player.address.port = GetNetU16(reader);
        GetNetName(reader, player.shortName);
        GetNetName(reader, player.longName);
        // HNET_SYSTEM marks system messages and must never be a player's id; one such entry makes
        // the whole table invalid.
        if (player.id == HNET_SYSTEM)
            return 0;
        players->push_back(player);
    }
    // MigrateHost takes the first entry as the lowest id, so the order is made sure of here and
    // not left to the sender.
    std::sort(players->begin(), players->end(),
              [](const NetPlayerType& a, const NetPlayerType& b) { return a.id < b.id; });
    return !reader->failed;
}

static int ContainsPlayer(const std::vector<NetPlayerType>& players, u32 id)
{
    for (const NetPlayerType& player : players)
        if (player.id == id)
            return 1;
    return 0;
}

// Compares both tables by id and must run before the new one replaces the old. The local player is
// left out in both directions.
static void AnnouncePlayerChanges(HostNetType* net, const std::vector<NetPlayerType>& next)
{
    for (const NetPlayerType& player : net->players)
        if (!ContainsPlayer(next, player.id) && player.id != net->localId)
            QueueSystemMessage(net, HNET_SYS_DESTROYPLAYER, player.id);
    for (const NetPlayerType& player : next)
        if (!ContainsPlayer(net->players, player.id) && player.id != net->localId)
            QueueSystemMessage(net, HNET_SYS_CREATEPLAYER, player.id);
}

static void ApplyPlayerTable(HostNetType* net, NetReaderType* reader)
{
    HostNetSessionDescType desc;
    ReadSessionDesc(reader, &desc);
    u32 version = GetNetU32(reader);
    std::vector<NetPlayerType> next;
    // The whole table is read into local variables first, so a damaged one changes nothing.
    if (reader->failed || !HostGuidEqual(&desc.instance, &net->session.instance) || !ReadPlayerTable(reader, &next))
        return;
    // The signed difference still works when the counter wraps: 1 comes after 0xFFFFFFFF, with a
    // difference of 2. Heartbeats that repeat the current version give 0 and end here. With no
    // players known, any version is taken.
    if ((i32)(version - net->tableVersion) <= 0 && !net->players.empty())
        return;
    net->tableVersion = version;
    net->session = desc;
    AnnouncePlayerChanges(net, next);
    net->players = next;
}

// ---- Data ----

static void TakeData(HostNetType* net, NetAddressType from, NetReaderType* reader)
{
    u32 sender = GetNetU32(reader);
    u32 target = GetNetU32(reader);
    u32 size = GetNetU16(reader);
    const u8* payload = GetNetBytes(reader, size);
    // The stated length must match the datagram exactly, with nothing left over.
    if (reader->failed || size > HNET_MAX_MESSAGE || reader->position != reader->size)
        return;
    NetPlayerType* player = FindPlayer(net, sender);
    // The sender must be a known player and the datagram must come from that player's address, so
    // one machine cannot speak for another's player.
    if (!player || sender == net->localId || !NetAddressEqual(PlayerAddress(net, *player), from))
        return;
    if (target != HNET_ALLPLAYERS && target != net->localId)
        return;
    // A message to all is queued under the local player's id, so receiving by target player finds
    // it too.
    QueueMessage(net, sender, net->localId, payload, size);
}

static void TakeSessionReply(HostNetType* net, NetAddressType from, NetReaderType* reader)
{
    HostNetSessionDescType desc;
    ReadSessionDesc(reader, &desc);
    if (reader->failed || !HostGuidEqual(&desc.application, &net->searchedApplication))
        return;
    // A session that answers again replaces its old entry, which brings its player count, address
    // and time up to date without listing it twice.
    for (NetFoundType& found : net->found)
        if (HostGuidEqual(&found.desc.instance, &desc.instance)) {
            found = NetFoundType{desc, from, NowMs()};
            return;
        }
    net->found.push_back(NetFoundType{desc, from, NowMs()});
}

// Whether the sender is a member is checked in the handlers, since searches and join requests come
// from strangers. Kinds that a host sends, such as NET_PLAYER_TABLE, are ignored here.
static void HandleHostDatagram(HostNetType* net, NetAddressType from, u8 kind, NetReaderType* reader)
{
    switch (kind) {
    case NET_ENUM_REQUEST:
        ReplyToEnumeration(net, from, reader);
        break;
    case NET_JOIN_REQUEST:
        AnswerJoin(net, from, reader);
        break;
    case NET_PLAYER_REQUEST:
        AnswerPlayerRequest(net, from, reader);
        break;
    case NET_KEEPALIVE:
        HearMember(net, from, reader, 0);
        break;
    case NET_LEAVE:
        HearMember(net, from, reader, 1);
        break;
    case NET_DATA:
        TakeData(net, from, reader);
        break;
    default:
        break;
    }
}

static void HandleMemberDatagram(HostNetType* net, NetAddressType from, u8 kind, NetReaderType* reader)
{
    // Game data comes straight from other members, so it must be handled before the test that lets
    // through only the host.
    if (kind == NET_DATA) {
        TakeData(net, from, reader);
        return;
    }
    if (!NetAddressEqual(from, net->hostAddress) || net->lost)
        return;
    // Any datagram from the host's address counts as a sign of life, whatever its kind.
    net->lastHostHeard = NowMs();
    switch (kind) {
    case NET_JOIN_REPLY:
        TakeAnswer(net, &net->join, reader, 0);
        break;
    case NET_PLAYER_REPLY:
        TakeAnswer(net, &net->player, reader, 1);
        break;
    case NET_PLAYER_TABLE:
        ApplyPlayerTable(net, reader);
        break;
    case NET_LEAVE:
        if (ReadInstance(net, reader))
            HostGone(net);
        break;
    default:
        break;
    }
}

// While idle, only answers to a search are of interest; a reply that comes after hosting or
// joining has begun is ignored.
static void HandleDatagram(HostNetType* net, NetAddressType from, const u8* data, u32 size)
{
    u8 kind;
    NetReaderType reader = StartNetReader(data, size, &kind);
    if (reader.failed)
        return;
    if (net->role == NET_HOSTING)
        HandleHostDatagram(net, from, kind, &reader);
    else if (net->role == NET_JOINING || net->role == NET_MEMBER)
        HandleMemberDatagram(net, from, kind, &reader);
    else if (kind == NET_ENUM_REPLY)
        TakeSessionReply(net, from, &reader);
}

// Puts a datagram in as if the link had delivered it, on the same path under the same lock. One
// larger than a link can deliver is ignored.
void HostNetTakeDatagram(HostNetType* net, u32 ip, u16 port, const void* data, u32 size)
{
    NetLockType hold(net->lock);
    if (size <= NET_DATAGRAM_MAX)
        HandleDatagram(net, NetAddressType{ip, port}, (const u8*)data, size);
}

// ---- The service thread ----

static void SendSearch(HostNetType* net)
{
    // The link must be open, as the broadcast uses it directly. With a known address just that
    // machine is asked, otherwise the local network on the target's port.
    u8 buffer[NET_DATAGRAM_MAX];
    NetWriterType writer = StartNetDatagram(buffer, NET_ENUM_REQUEST);
    PutNetGuid(&writer, &net->searchedApplication);
    if (net->target.ip)
        SendDatagram(net, net->target, writer);
    else if (!writer.failed)
        BroadcastNetDatagram(net->link, net->target.port, writer.data, writer.size);
    net->lastSearchSent = NowMs();
}

static void SendInstanceOnly(HostNetType* net, NetAddressType to, NetDatagramKind kind)
{
    u8 buffer[NET_DATAGRAM_MAX];
    NetWriterType writer = StartNetDatagram(buffer, kind);
    PutNetGuid(&writer, &net->session.instance);
    SendDatagram(net, to, writer);
}

static void DropSilentMembers(HostNetType* net, u64 now)
{
    // Runs backwards because RemoveMember erases from the list; the entries still to be looked at
    // keep their places.
    for (size_t i = net->members.size(); i-- > 0;)
        if (now - net->members[i].lastHeard > silenceLimitMs)
            RemoveMember(net, net->members[i].address);
}

static void SendJoinRequest(HostNetType* net);

static void DoPeriodicWork(HostNetType* net)
{
    // Taken while the lock is held, so no stored time is later than it. The ages below are
    // unsigned and would turn huge if one were.
    u64 now = NowMs();
    if (net->role == NET_IDLE && net->searchAsync && now - net->lastSearchSent >= NET_ASYNC_REPEAT_MS)
        SendSearch(net);
    if (net->role == NET_HOSTING)
        DropSilentMembers(net, now);
    if (net->role == NET_MEMBER && !net->lost && now - net->lastHostHeard > silenceLimitMs)
        HostGone(net);
    // A caller that polls does not wait in JoinSession, so its request is repeated from here.
    if (net->role == NET_JOINING && net->joinPolled && !net->join.answered && now - net->lastJoinSent >= NET_RETRY_MS)
        SendJoinRequest(net);
    if (now - net->lastHeartbeat < NET_HEARTBEAT_MS)
        return;
    net->lastHeartbeat = now;
    if (net->role == NET_HOSTING)
        SendPlayerTableToAll(net);
    else if (net->role == NET_MEMBER && !net->lost)
        SendInstanceOnly(net, net->hostAddress, NET_KEEPALIVE);
}

static void RunNetService(HostNetType* net)
{
    u8 buffer[NET_DATAGRAM_MAX];
    while (!net->stopService) {
        NetAddressType from;
        // Waits up to 20 ms without the lock, so callers can use the object meanwhile. The wait
        // also bounds how long stopping takes and how late the periodic work can run.
        u32 size = ReceiveNetDatagram(net->link, &from, buffer, NET_SERVICE_POLL_MS);
        std::lock_guard<std::mutex> hold(net->lock);
        if (size)
            HandleDatagram(net, from, buffer, size);
        DoPeriodicWork(net);
    }
}

// Called with the lock held; gives it up while the thread ends.
static void StopNetService(HostNetType* net, NetLockType& hold)
{
    if (!net->link)
        return;
    net->stopService = 1;
    // The thread takes the lock in each round, so joining it with the lock held would hang both.
    hold.unlock();
    net->service.join();
    hold.lock();
    // Closed only after the thread has ended, since the thread waits on the link without the lock.
    CloseNetLink(net->link);
    net->link = nullptr;
    net->stopService = 0;
}

static int StartNetService(HostNetType* net, NetAddressType bind, int hosting)
{
    net->link = net->provider->openLink(net, bind, hosting);
    if (!net->link)
        return 0;
    // Started last because the thread uses the link at once. The caller holds the lock, so no
    // datagram is handled until it is done setting up.
    net->service = std::thread(RunNetService, net);
    return 1;
}

// The address to bind for talking to the target: the loopback only for a loopback target.
static NetAddressType LocalBind(const HostNetType* net, u16 port)
{
    return NetAddressType{NetIsLoopbackIp(net->target.ip) ? (u32)NET_LOOPBACK_IP : 0u, port};
}

// Searching and joining share one link, so an open one is kept. Port 0 lets the system choose,
// while a host must bind the port that others ask on.
static int EnsureNetService(HostNetType* net)
{
    return net->link || StartNetService(net, LocalBind(net, 0), 0);
}

// Clears what belongs to one session. The link, the provider, the search and its results and the
// next player id remain, so the object can search or join again without a new connection.
static void ResetSession(HostNetType* net)
{
    net->role = NET_IDLE;
    net->lost = 0;
    net->session = {};
    net->hostAddress = {};
    net->players.clear();
    net->members.clear();
    net->tableVersion = 0;
    net->localId = 0;
    net->event = nullptr;
    net->inbox.clear();
    net->joinPolled = 0;
}

HostNetType* HostNetCreate()
{
    // Plain fields have no value after this, so each one that is read early must be set below or
    // in ResetSession; a new field needs the same.
    HostNetType* net = new HostNetType;
    net->stopService = 0;
    net->link = nullptr;
    net->initialised = 0;
    net->provider = nullptr;
    net->line = {};
    net->modemsListed = 0;
    net->target = {};
    net->searchAsync = 0;
    net->lastSearchSent = 0;
    net->lastHeartbeat = 0;
    net->join = {};
    net->joinPolled = 0;
    net->lastJoinSent = 0;
    net->player = {};
    net->searchedApplication = {};
    net->nextPlayerId = NET_FIRST_PLAYER_ID;
    ResetSession(net);
    return net;
}

void HostNetRelease(HostNetType* net)
{
    if (!net)
        return;
    // Ends the service thread, which still uses the object, before the memory goes.
    HostNetClose(net);
    delete net;
}

// ---- Connections ----

static int ReadConnectionElement(const HostGuidType* type, u32 size, const void* data, void* context)
{
    NetConnectionType* connection = (NetConnectionType*)context;
    if (HostGuidEqual(type, &hostNetAddressProvider) && size == 16) {
        NetReaderType reader = {(const u8*)data, size, 0, 0};
        GetNetGuid(&reader, &connection->provider);
        connection->hasProvider = 1;
    } else if (HostGuidEqual(type, &hostNetAddressInet)) {
        // The text may lack its closing zero, so the element's size bounds the search. A name too
        // long for the buffer is not copied and leaves inet at 0.
        u32 length = (u32)strnlen((const char*)data, size);
        connection->inet = length < HNET_NAME_SIZE;
        if (connection->inet) {
            std::memcpy(connection->text, data, length);
            connection->text[length] = 0;
        }
    } else {
        ReadLineElement(type, size, data, connection);
    }
    // Always goes on, because the elements may come in any order.
    return 1;
}

static int ParsePort(const char* text, u16* port)
{
    u32 value = 0;
    if (!*text)
        return 0;
    for (; *text; text++) {
        // Testing against 6553 before multiplying keeps the value small: 6553 can still grow to
        // 65535, and 65536 is caught below, while a sixth digit after 65535 is refused here.
        if (*text < '0' || *text > '9' || value > 6553)
            return 0;
        value = value * 10 + (u32)(*text - '0');
    }
    if (value == 0 || value > 65535)
        return 0;
    *port = (u16)value;
    return 1;
}

static int ResolveHostName(const char* name, u32* ip)
{
    in_addr numeric;
    // A numeric address is taken directly, without a name lookup. Both ways give the address in
    // host byte order, as the rest of the code expects.
    if (inet_pton(AF_INET, name, &numeric) == 1) {
        *ip = ntohl(numeric.s_addr);
        return 1;
    }
    addrinfo hints = {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* results = nullptr;
    if (getaddrinfo(name, nullptr, &hints, &results) != 0 || !results)
        return 0;
    *ip = ntohl(((const sockaddr_in*)results->ai_addr)->sin_addr.s_addr);
    freeaddrinfo(results);
    return 1;
}

// "name", "name:port" or "" (search the local network on the default port).
static int ParseInetAddress(char* text, NetAddressType* address)
{
    // A name alone uses the default port. Text that begins with a colon, such as ":7000", leaves
    // the ip at 0 and searches the local network on port 7000. A colon without a valid port is an
    // error.
    address->ip = 0;
    address->port = HNET_DEFAULT_PORT;
    char* colon = std::strrchr(text, ':');
    if (colon) {
        *colon = 0;
        if (!ParsePort(colon + 1, &address->port))
            return 0;
    }
    return !*text || ResolveHostName(text, &address->ip);
}

static int AlwaysOffered()
{
    return 1;
}

static u32 ConnectTcpip(HostNetType* net, NetConnectionType* connection)
{
    NetAddressType target;
    if (!ParseInetAddress(connection->text, &target))
        return HNETERR_INVALIDARG;
    net->target = target;
    return HNET_OK;
}

static NetLinkType* OpenTcpipLink(HostNetType* net, NetAddressType bind, int hosting)
{
    (void)net;
    (void)hosting;
    return OpenNetLink(bind);
}

// A cable or a call joins two machines: every datagram goes to the other one.
static u32 ConnectSerial(HostNetType* net, NetConnectionType* connection)
{
    net->target = serialPeerAddress;
    return ConnectSerialLine(connection, &net->line);
}

static NetLinkType* OpenSerialProviderLink(HostNetType* net, NetAddressType bind, int hosting)
{
    (void)bind;
    return OpenSerialLine(&net->line, hosting);
}

static u32 ConnectModem(HostNetType* net, NetConnectionType* connection)
{
    net->target = serialPeerAddress;
    return ConnectModemLine(connection, &net->line);
}

static NetLinkType* OpenModemProviderLink(HostNetType* net, NetAddressType bind, int hosting)
{
    (void)bind;
    return OpenModemLine(&net->line, hosting);
}

// IPX has no provider: the kernel no longer carries it.
static const NetProviderType netProviders[] = {
    {&hostNetTcpipProvider, "Internet TCP/IP Connection", AlwaysOffered, ConnectTcpip, OpenTcpipLink},
    {&hostNetModemProvider, "Modem Connection", SerialDevicesExist, ConnectModem, OpenModemProviderLink},
    {&hostNetSerialProvider, "Serial Connection", SerialDevicesExist, ConnectSerial, OpenSerialProviderLink},
};

static const NetProviderType* FindNetProvider(const HostGuidType* guid)
{
    for (const NetProviderType& provider : netProviders)
        if (HostGuidEqual(provider.guid, guid))
            return &provider;
    return nullptr;
}

u32 HostNetEnumConnections(HostNetConnectionCallbackType callback, void* context)
{
    for (const NetProviderType& provider : netProviders) {
        if (!provider.offered())
            continue;
        u8 address[NET_PROVIDER_ADDRESS_SIZE];
        WriteProviderAddress(provider.guid, address);
        // The address lives just for the call, so a callback that wants to keep it must copy it.
        // Returning 0 ends the list, still with HNET_OK.
        if (!callback(provider.guid, address, sizeof address, provider.name, context))
            break;
    }
    return HNET_OK;
}

u32 HostNetInitializeConnection(HostNetType* net, const void* address, u32 size, u32 flags)
{
    (void)flags;
    NetLockType hold(net->lock);
    if (net->initialised)
        return HNETERR_ALREADYINITIALIZED;
    NetConnectionType connection = {};
    if (HostNetEnumAddress(address, size, ReadConnectionElement, &connection) != HNET_OK || !connection.hasProvider)
        return HNETERR_INVALIDARG;
    const NetProviderType* provider = FindNetProvider(&connection.provider);
    if (!provider || !provider->offered())
        return HNETERR_UNAVAILABLE;
    // Just checks and stores the connection data; the link is opened by the first search or by
    // hosting.
    u32 result = provider->connect(net, &connection);
    if (result != HNET_OK)
        return result;
    // Set only after success, so a failed attempt can be repeated with another address.
    net->provider = provider;
    net->initialised = 1;
    return HNET_OK;
}

// ---- Sessions ----

static int SessionAvailable(const HostNetSessionDescType& desc)
{
    // Judges by what the host last announced: a limit of 4 with 3 players is available, with 4 it
    // is not. The host decides for itself when the join request comes.
    u32 limit = desc.maxPlayers ? desc.maxPlayers : (u32)HNET_MAX_PLAYERS;
    return !(desc.flags & (HNET_SESSION_JOINDISABLED | HNET_SESSION_NEWPLAYERSDISABLED)) && desc.currentPlayers < limit;
}

static void WaitForSearch(HostNetType* net, NetLockType& hold, u32 timeoutMs)
{
    u64 deadline = NowMs() + timeoutMs;
    while (NowMs() < deadline) {
        // A search of the local network, by contrast, runs for the whole time-out to gather all
        // answers. With 1000 ms it asks at about 0, 300, 600 and 900 ms.
        if (net->target.ip && !net->found.empty())
            return; // one address has one host, and it has answered
        if (NowMs() - net->lastSearchSent >= NET_ENUM_REPEAT_MS)
            SendSearch(net);
        // The service thread needs the lock to enter the answers in the found list.
        hold.unlock();
        std::this_thread::sleep_for(std::chrono::milliseconds(NET_SERVICE_POLL_MS));
        hold.lock();
    }
}

// Works on a copy and without the lock, so the callback may use the net object. A last call with a
// null description marks the end, unless the callback stopped earlier by returning 0.
static void ReportSessions(std::vector<NetFoundType> found, u32 timeoutMs, HostNetSessionCallbackType callback,
                           void* context, u32 flags)
{
    for (const NetFoundType& session : found)
        if (!(flags & HNET_ENUM_AVAILABLE) || SessionAvailable(session.desc))
            if (!callback(&session.desc, &timeoutMs, 0, context))
                return;
    callback(nullptr, &timeoutMs, HNET_ENUM_TIMEDOUT, context);
}

static void DropSilentSessions(HostNetType* net)
{
    u64 now = NowMs();
    // A background search asks once a second, so an entry goes after about three searches without
    // an answer.
    net->found.erase(
        std::remove_if(net->found.begin(), net->found.end(),
                       [now](const NetFoundType& found) { return now - found.heard > NET_FOUND_LIMIT_MS; }),
        net->found.end());
}

// A link still being set up (a modem dialling) answers HNETERR_CONNECTING
// at once to a caller that polls, and is waited for up to the time-out by
// one that does not. A failed link is closed: the next search starts again.
static u32 AwaitLink(HostNetType* net, NetLockType& hold, u32 timeoutMs, u32 flags)
{
    u64 deadline = NowMs() + (timeoutMs ? timeoutMs : (u32)NET_ENUM_DEFAULT_MS);
    u32 status = NetLinkStatus(net->link);
    while (status == HNETERR_CONNECTING && !(flags & HNET_ENUM_RETURNSTATUS) && NowMs() < deadline) {
        hold.unlock();
        std::this_thread::sleep_for(std::chrono::milliseconds(NET_SERVICE_POLL_MS));
        hold.lock();
        // Another thread may have closed the object while the lock was free.
        if (!net->link)
            return HNETERR_NOCONNECTION;
        status = NetLinkStatus(net->link);
    }
    // A link that is still connecting stays open, so the next call finds the same call in progress
    // instead of dialling again.
    if (status != HNET_OK && status != HNETERR_CONNECTING)
        StopNetService(net, hold);
    return status;
}

u32 HostNetEnumSessions(HostNetType* net, const HostNetSessionDescType* desc, u32 timeoutMs,
                        HostNetSessionCallbackType callback, void* context, u32 flags)
{
    NetLockType hold(net->lock);
    if (!net->initialised)
        return HNETERR_UNINITIALIZED;
    // Searching is for idle objects: the other roles do not handle search replies.
    if (net->role != NET_IDLE)
        return HNETERR_ACCESSDENIED;
    if (!EnsureNetService(net))
        return HNETERR_NOCONNECTION;
    u32 status = AwaitLink(net, hold, timeoutMs, flags);
    if (status != HNET_OK)
        return status;
    if (flags & HNET_ENUM_STOPASYNC) {
        net->searchAsync = 0;
    } else if (!(flags & HNET_ENUM_ASYNC) || !net->searchAsync) {
        // A background search starts from what the last search of the same program found.
        if (!(flags & HNET_ENUM_ASYNC) || !HostGuidEqual(&net->searchedApplication, &desc->application))
            net->found.clear();
        net->searchedApplication = desc->application;
        SendSearch(net);
        if (flags & HNET_ENUM_ASYNC)
            net->searchAsync = 1;
        else
            WaitForSearch(net, hold, timeoutMs ? timeoutMs : (u32)NET_ENUM_DEFAULT_MS);
    }
    if (flags & HNET_ENUM_ASYNC)
        DropSilentSessions(net);
    // Copied so that the lock can be given up before the caller's function runs.
    std::vector<NetFoundType> found = net->found;
    hold.unlock();
    ReportSessions(found, timeoutMs, callback, context, flags);
    return HNET_OK;
}

static u32 HostSession(HostNetType* net, NetLockType& hold, const HostNetSessionDescType* desc)
{
    // The link used for searching has a port chosen by the system, so it is closed and a new one
    // opened on the port where members will ask.
    StopNetService(net, hold);
    net->searchAsync = 0;
    if (!StartNetService(net, LocalBind(net, net->target.port), 1))
        return HNETERR_CANTCREATESESSION;
    ResetSession(net);
    net->session = *desc;
    // A fresh random GUID tells this session from earlier ones at the same address; ReadInstance
    // rejects datagrams that carry another.
    net->session.instance = {RandomWord(), (u16)RandomWord(), (u16)RandomWord(), {}};
    for (u8& byte : net->session.instance.data4)
        byte = (u8)RandomWord();
    // Set last. The service thread is already running but waits for the lock, so it never sees a
    // half-made session.
    net->role = NET_HOSTING;
    return HNET_OK;
}

// Sends the request again every NET_RETRY_MS until the answer comes or the limit passes.
static u32 AwaitAnswer(HostNetType* net, NetLockType& hold, NetAnswerType* answer, const NetWriterType& request)
{
    u64 deadline = NowMs() + NET_ANSWER_LIMIT_MS;
    while (!answer->answered && NowMs() < deadline) {
        // The same bytes go out each time, with the same nonce, so the host can recognise repeats.
        SendDatagram(net, net->hostAddress, request);
        // Gives up the lock while waiting, which lets the service thread fill in the answer.
        // Waking early does no harm beyond one more copy of the request.
        net->answered.wait_for(hold, std::chrono::milliseconds(NET_RETRY_MS));
    }
    return answer->answered ? answer->result : HNETERR_TIMEOUT;
}

// The order, application and then instance, is the one AnswerJoin reads.
static void SendJoinRequest(HostNetType* net)
{
    u8 buffer[NET_DATAGRAM_MAX];
    NetWriterType request = StartNetDatagram(buffer, NET_JOIN_REQUEST);
    PutNetGuid(&request, &net->session.application);
    PutNetGuid(&request, &net->session.instance);
    SendDatagram(net, net->hostAddress, request);
    net->lastJoinSent = NowMs();
}

// The join's outcome once the host has answered.
static u32 FinishJoin(HostNetType* net)
{
    u32 result = net->join.answered ? net->join.result : (u32)HNETERR_TIMEOUT;
    net->joinPolled = 0;
    if (result != HNET_OK) {
        // Back to idle after a refusal or time-out, but the link and the found sessions are kept,
        // so another can be tried at once.
        ResetSession(net);
        return result;
    }
    net->role = NET_MEMBER;
    net->lastHostHeard = NowMs();
    return HNET_OK;
}

// Sets no time limit of its own: it answers HNETERR_CONNECTING for as long as the host is silent,
// and a caller gives up by closing.
static u32 PollJoin(HostNetType* net)
{
    return net->join.answered ? FinishJoin(net) : (u32)HNETERR_CONNECTING;
}

static u32 StartJoin(HostNetType* net, const HostNetSessionDescType* desc)
{
    // A session can only be joined after a search has found it, since its address comes from the
    // found list.
    const NetFoundType* found = nullptr;
    for (const NetFoundType& session : net->found)
        if (HostGuidEqual(&session.desc.instance, &desc->instance))
            found = &session;
    if (!found)
        return HNETERR_NOSESSIONS;
    if (!EnsureNetService(net))
        return HNETERR_NOCONNECTION;
    ResetSession(net);
    net->searchAsync = 0;
    // The pointer into the found list is still good, because ResetSession leaves that list alone
    // and the lock has been held throughout.
    net->session = found->desc;
    net->hostAddress = found->address;
    // Must be set before the reply can arrive, as an idle object would ignore it.
    net->role = NET_JOINING;
    net->join = {0, 0, 0, 0};
    SendJoinRequest(net);
    return HNET_OK;
}

static u32 JoinSession(HostNetType* net, NetLockType& hold, const HostNetSessionDescType* desc, u32 flags)
{
    u32 result = StartJoin(net, desc);
    if (result != HNET_OK)
        return result;
    if (flags & HNET_OPEN_RETURNSTATUS) {
        net->joinPolled = 1;
        // The first call always gives HNETERR_CONNECTING: the lock has been held since the request
        // was sent, so no answer can be in yet.
        return PollJoin(net);
    }
    u64 deadline = NowMs() + NET_ANSWER_LIMIT_MS;
    while (!net->join.answered && NowMs() < deadline) {
        if (NowMs() - net->lastJoinSent >= NET_RETRY_MS)
            SendJoinRequest(net);
        net->answered.wait_for(hold, std::chrono::milliseconds(NET_RETRY_MS));
    }
    return FinishJoin(net);
}

u32 HostNetOpen(HostNetType* net, const HostNetSessionDescType* desc, u32 flags)
{
    NetLockType hold(net->lock);
    if (!net->initialised)
        return HNETERR_UNINITIALIZED;
    // The same call made again while joining is a poll, and its description is not looked at. This
    // must come before the role test, which would refuse it.
    if (net->role == NET_JOINING && net->joinPolled && (flags & HNET_OPEN_JOIN) && (flags & HNET_OPEN_RETURNSTATUS))
        return PollJoin(net);
    if (net->role != NET_IDLE)
        return HNETERR_ALREADYINITIALIZED;
    if (flags & HNET_OPEN_CREATE)
        return HostSession(net, hold, desc);
    if (flags & HNET_OPEN_JOIN)
        return JoinSession(net, hold, desc, flags);
    return HNETERR_INVALIDFLAGS;
}

// A leaving host tells all its members, which then move the host or lose the session; a leaving
// member tells just the host.
static void SayGoodbye(HostNetType* net)
{
    for (u32 copy = 0; copy < NET_LEAVE_COPIES; copy++) {
        if (net->role == NET_HOSTING)
            for (const NetMemberType& member : net->members)
                SendInstanceOnly(net, member.address, NET_LEAVE);
        if (net->role == NET_MEMBER && !net->lost)
            SendInstanceOnly(net, net->hostAddress, NET_LEAVE);
    }
}

u32 HostNetClose(HostNetType* net)
{
    NetLockType hold(net->lock);
    // The goodbyes need the open link and the current role, so they come before the service stops
    // and the session is cleared.
    SayGoodbye(net);
    StopNetService(net, hold);
    // The connection stays initialised, so the object can search, host or join again.
    net->searchAsync = 0;
    ResetSession(net);
    return HNET_OK;
}

// A member whose session is lost still counts here; callers that need a live session also test
// lost. One still joining does not count.
static int InSession(const HostNetType* net)
{
    return net->role == NET_HOSTING || net->role == NET_MEMBER;
}

u32 HostNetGetSessionDesc(HostNetType* net, HostNetSessionDescType* desc)
{
    NetLockType hold(net->lock);
    if (!InSession(net))
        return HNETERR_NOCONNECTION;
    *desc = net->session;
    // Counted afresh because the stored number is not kept up to date on the host.
    desc->currentPlayers = (u32)net->players.size();
    return HNET_OK;
}

u32 HostNetSetSessionDesc(HostNetType* net, const HostNetSessionDescType* desc, u32 flags)
{
    (void)flags;
    NetLockType hold(net->lock);
    if (net->role != NET_HOSTING)
        return HNETERR_ACCESSDENIED;
    // Only these fields are taken over. The instance and application must stay, or members would
    // reject the tables as those of another session.
    net->session.flags = desc->flags;
    net->session.maxPlayers = desc->maxPlayers;
    std::memcpy(net->session.user, desc->user, sizeof desc->user);
    CopyString(net->session.name, desc->name, HNET_NAME_SIZE);
    ChangePlayerTable(net);
    return HNET_OK;
}

// ---- Players ----

static u32 RequestMemberPlayer(HostNetType* net, NetLockType& hold, const char* shortName, const char* longName,
                               u32* id)
{
    // Draws again until the nonce is not 0, which is what TakeOverHosting stores for players it
    // inherited.
    do
        net->player = {RandomWord(), 0, 0, 0};
    while (!net->player.nonce);
    // The request points into this buffer, which must last until AwaitAnswer has sent its final
    // copy.
    u8 buffer[NET_DATAGRAM_MAX];
    NetWriterType request = StartNetDatagram(buffer, NET_PLAYER_REQUEST);
    PutNetGuid(&request, &net->session.instance);
    PutNetU32(&request, net->player.nonce);
    PutNetName(&request, shortName);
    PutNetName(&request, longName);
    u32 result = AwaitAnswer(net, hold, &net->player, request);
    if (result == HNET_OK)
        *id = net->player.id;
    return result;
}

u32 HostNetCreatePlayer(HostNetType* net, u32* id, const char* shortName, const char* longName, HostNetEventType* event,
                        u32 flags)
{
    (void)flags;
    shortName = shortName ? shortName : "";
    longName = longName ? longName : "";
    NetLockType hold(net->lock);
    if (!InSession(net))
        return HNETERR_NOCONNECTION;
    if (net->lost)
        return HNETERR_SESSIONLOST;
    // One player for each object, to match the host's rule of one for each machine.
    if (net->localId)
        return HNETERR_CANTCREATEPLAYER;
    u32 newId = 0;
    if (net->role == NET_HOSTING) {
        if (net->players.size() >= HostCapacity(net))
            return HNETERR_CANTADDPLAYER;
        newId = AddHostedPlayer(net, NetAddressType{0, 0}, shortName, longName);
    } else {
        // The lock is free during the wait, so the table with the new player may arrive first.
        // With localId still 0 it announces nothing, and the caller finds those already present
        // through HostNetEnumPlayers.
        u32 result = RequestMemberPlayer(net, hold, shortName, longName, &newId);
        if (result != HNET_OK)
            return result;
    }
    // From here on messages are queued, so the new player starts with an empty inbox.
    net->localId = newId;
    net->event = event;
    *id = newId;
    return HNET_OK;
}

static u32 CopyOut(const void* data, u32 needed, void* buffer, u32* size)
{
    // A null buffer asks for the size and gives HNETERR_BUFFERTOOSMALL even when nothing is
    // needed; with a buffer, an empty result succeeds with size 0.
    if (!buffer || *size < needed) {
        *size = needed;
        return HNETERR_BUFFERTOOSMALL;
    }
    if (needed)
        std::memcpy(buffer, data, needed);
    *size = needed;
    return HNET_OK;
}

static u32 InetCompoundAddress(NetAddressType at, u8* out, u32* size)
{
    char text[32];
    // The ip is in host order, so its highest byte is printed first. The longest text has 21
    // characters and fits with its closing zero.
    std::snprintf(text, sizeof text, "%u.%u.%u.%u:%u", at.ip >> 24, at.ip >> 16 & 0xFF, at.ip >> 8 & 0xFF, at.ip & 0xFF,
                  at.port);
    u8 provider[16];
    NetWriterType writer = {provider, sizeof provider, 0, 0};
    PutNetGuid(&writer, &hostNetTcpipProvider);
    HostNetAddressElementType elements[2] = {{hostNetAddressProvider, sizeof provider, provider},
                                             {hostNetAddressInet, (u32)std::strlen(text) + 1, text}};
    return HostNetCreateCompoundAddress(elements, 2, out, size);
}

// Player 0's address lists the modems of a modem connection; it is empty for any other.
static u32 SystemAddress(HostNetType* net, void* buffer, u32* size)
{
    NetLockType hold(net->lock);
    if (!net->provider || !HostGuidEqual(net->provider->guid, &hostNetModemProvider))
        return CopyOut(nullptr, 0, buffer, size);
    if (!net->modemsListed) {
        // Asking the modems takes time, and the service thread must not be held up for it. The
        // list is then kept, so later calls answer at once.
        hold.unlock();
        std::vector<u8> modems = ModemListAddress();
        hold.lock();
        net->modemList = modems;
        net->modemsListed = 1;
    }
    return CopyOut(net->modemList.data(), (u32)net->modemList.size(), buffer, size);
}

u32 HostNetGetPlayerAddress(HostNetType* net, u32 id, void* buffer, u32* size)
{
    // Handled before the lock is taken, because SystemAddress takes it itself and the mutex cannot
    // be locked twice by one thread.
    if (id == HNET_SYSTEM)
        return SystemAddress(net, buffer, size);
    NetLockType hold(net->lock);
    if (!InSession(net))
        return HNETERR_NOCONNECTION;
    NetPlayerType* player = FindPlayer(net, id);
    if (!player)
        return HNETERR_INVALIDPLAYER;
    // A modem or serial line has no network address to give, so the answer names just the
    // provider.
    if (!HostGuidEqual(net->provider->guid, &hostNetTcpipProvider)) {
        u8 address[NET_PROVIDER_ADDRESS_SIZE];
        WriteProviderAddress(net->provider->guid, address);
        return CopyOut(address, sizeof address, buffer, size);
    }
    NetAddressType at = PlayerAddress(net, *player);
    // This is the host asking about its own player. The link's own address is used, and if that
    // names no particular machine, the loopback below stands in.
    if (at.ip == 0 && at.port == 0 && net->link)
        at = NetLinkAddress(net->link);
    if (at.ip == 0)
        at.ip = NET_LOOPBACK_IP;
    // Large enough for both elements: 20 + 16 for the provider and 20 + 22 for the longest text
    // make 78 bytes.
    u8 address[128];
    u32 needed = sizeof address;
    InetCompoundAddress(at, address, &needed);
    return CopyOut(address, needed, buffer, size);
}

u32 HostNetEnumPlayers(HostNetType* net, HostNetPlayerCallbackType callback, void* context, u32 flags)
{
    NetLockType hold(net->lock);
    if (!InSession(net))
        return HNETERR_NOCONNECTION;
    // The callback runs on a copy without the lock, so it may call back into the object, and
    // players who come or go meanwhile do not disturb the walk.
    std::vector<NetPlayerType> players = net->players;
    hold.unlock();
    for (const NetPlayerType& player : players)
        if (!callback(player.id, HNET_PLAYERTYPE_PLAYER, player.shortName, player.longName, flags, context))
            break;
    return HNET_OK;
}

// ---- Messages ----

u32 HostNetSend(HostNetType* net, u32 from, u32 to, u32 flags, const void* data, u32 size)
{
    (void)flags;
    NetLockType hold(net->lock);
    if (!InSession(net))
        return HNETERR_NOCONNECTION;
    if (net->lost)
        return HNETERR_SESSIONLOST;
    // A caller can send just as its own local player, to all or to a player in the current table.
    if (!net->localId || from != net->localId || (to != HNET_ALLPLAYERS && !FindPlayer(net, to)))
        return HNETERR_INVALIDPLAYER;
    if (size > HNET_MAX_MESSAGE)
        return HNETERR_SENDTOOBIG;
    // A message to oneself skips the network and goes straight to the inbox. One to all is not
    // echoed to its sender.
    if (to == net->localId) {
        QueueMessage(net, from, to, (const u8*)data, size);
        return HNET_OK;
    }
    u8 buffer[NET_DATAGRAM_MAX];
    NetWriterType writer = StartNetDatagram(buffer, NET_DATA);
    PutNetU32(&writer, from);
    PutNetU32(&writer, to);
    PutNetU16(&writer, (u16)size);
    PutNetBytes(&writer, data, size);
    int allSent = !writer.failed;
    for (const NetPlayerType& player : net->players)
        if (player.id != net->localId && (to == HNET_ALLPLAYERS || player.id == to))
            allSent &= SendNetDatagram(net->link, PlayerAddress(net, player), writer.data, writer.size);
    return allSent ? HNET_OK : HNETERR_FAIL;
}

// When both flags are set, both the sender and the target must match.
static int MessageMatches(const NetMessageType& message, u32 from, u32 to, u32 flags)
{
    if ((flags & HNET_RECEIVE_FROMPLAYER) && message.from != from)
        return 0;
    if ((flags & HNET_RECEIVE_TOPLAYER) && message.to != to)
        return 0;
    return 1;
}

// Gives the oldest message that matches. With the filter flags, from and to are read as the wanted
// ids and then overwritten with those of the message, so they must be set anew before each call.
u32 HostNetReceive(HostNetType* net, u32* from, u32* to, u32 flags, void* data, u32* size)
{
    NetLockType hold(net->lock);
    if (!(flags & (HNET_RECEIVE_FROMPLAYER | HNET_RECEIVE_TOPLAYER)))
        flags |= HNET_RECEIVE_ALL;
    for (auto message = net->inbox.begin(); message != net->inbox.end(); ++message) {
        if (!(flags & HNET_RECEIVE_ALL) && !MessageMatches(*message, *from, *to, flags))
            continue;
        u32 needed = (u32)message->bytes.size();
        // The message stays in the inbox, so the caller can come back with a buffer of the size
        // reported.
        if (!data || *size < needed) {
            *size = needed;
            return HNETERR_BUFFERTOOSMALL;
        }
        if (needed)
            std::memcpy(data, message->bytes.data(), needed);
        *size = needed;
        *from = message->from;
        *to = message->to;
        // A peek leaves the message in place, and the next call will find the same one.
        if (!(flags & HNET_RECEIVE_PEEK))
            net->inbox.erase(message);
        return HNET_OK;
    }
    return HNETERR_NOMESSAGES;
}

u32 HostNetGetMessageCount(HostNetType* net, u32 player, u32* count)
{
    NetLockType hold(net->lock);
    if (!InSession(net))
        return HNETERR_NOCONNECTION;
    *count = 0;
    // System messages are addressed to the local player and are counted with the rest.
    for (const NetMessageType& message : net->inbox)
        if (player == HNET_ALLPLAYERS || message.to == player)
            (*count)++;
    return HNET_OK;
}

// ---- Test switches ----

void HostNetSetLoopback(const HostNetLoopbackType* switches)
{
    SetNetLoopback(switches);
}

void HostNetSetSerialDevices(const char* const* paths, u32 count)
{
    SetSerialDevices(paths, count);
}

void HostNetSetSilenceLimit(u32 milliseconds)
{
    // Applies to all net objects, running ones included, from their next round of periodic work.
    silenceLimitMs = milliseconds;
}
