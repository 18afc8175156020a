/*
 * Finds the network services, opens or joins a session through the one network object, and keeps
 * services, sessions and players in linked lists whose nodes it allocates and frees. InitDPlay
 * comes first, then SelectDPlayService, then hosting or joining; the steps after InitDPlay need
 * directPlay to be set. The enumeration callbacks fill the lists, and the screens' indices count
 * along them. Creating the local player plugs in netTransport, through which the message calls at
 * the end go until CloseDPlayObject takes it away again.
 */
#include "session/dx_play.h"

#include "platform/appwindow.h"
#include "host/clock.h"
#include "host/dialogs.h"
#include "platform/debug.h"
#include "platform/mem.h"

#include <cstdio>

const HostGuidType appGuid = {0x39A5F700, 0x212C, 0x11D0, {0x90, 0xD5, 0x08, 0x00, 0x00, 0x20, 0x15, 0x64}};

HostNetType* directPlay;
DPlayServiceType* dplayServices;
DPlaySessionType* dplaySessions;
DPlayPlayerType* dplayPlayers;
i32 dplayPlayerCount;
HostNetSessionDescType sessionDesc;
u32 dplayLocalId;
HostNetEventType* playerEvent;
i32 sessionOpen;
const NetTransportType* netTransport;

static const char moduleName[] = "dx_play";

// Ties a provider's guid to the kind stored in its service node and to the log line for finding
// it.
struct KnownServiceType {
    const HostGuidType* guid;
    DPlayServiceKind kind;
    // A printf format, which must take the name as a string and then the address size as an int.
    const char* found;
};

static const KnownServiceType knownServices[] = {
    {&hostNetTcpipProvider, DPLAY_KIND_TCPIP, "Found TCP/IP service: %s [%d bytes]\n"},
    {&hostNetIpxProvider, DPLAY_KIND_IPX, "Found IPX service: %s [%d bytes]\n"},
    {&hostNetModemProvider, DPLAY_KIND_MODEM, "Found MODEM service: %s [%d bytes]\n"},
    {&hostNetSerialProvider, DPLAY_KIND_SERIAL, "Found SERIAL service: %s [%d bytes]\n"},
};

static const KnownServiceType* FindKnownService(const HostGuidType* guid)
{
    for (const KnownServiceType& known : knownServices)
        if (HostGuidEqual(known.guid, guid))
            return &known;
    return nullptr;
}

// Adds one service to the list. An unknown provider is passed over with 1, the same result as for
// a stored one; 0 comes back only when memory runs out.
int DPlayConnectionCallback(const HostGuidType* provider, const void* address, u32 size, const char* name,
                            void* context)
{
    (void)context;
    const KnownServiceType* known = FindKnownService(provider);
    if (!known) {
        DebugPrintf("** Ignoring unknown service: %s [%d bytes]\n", name, (int)size);
        return 1;
    }
    DebugPrintf(known->found, name, (int)size);
    DPlayServiceType* service = (DPlayServiceType*)AllocMem(sizeof(DPlayServiceType), "DirectPlay service", moduleName,
                                                            __LINE__);
    if (!service) {
        DebugPrintf("InitDPlay: Insufficient memory for DirectPlay services\n");
        return 0;
    }
    service->guid = *provider;
    CopyString(service->name, name, DPLAY_NAME_SIZE);
    // The node keeps its own copy of the address, because SelectDPlayService needs it long after
    // this callback has returned.
    service->address = AllocMem(size, "DPlay connection", moduleName, __LINE__);
    if (!service->address) {
        FreeMem(service);
        DebugPrintf("InitDPlay: Insufficient memory for DirectPlay connection\n");
        return 0;
    }
    std::memcpy(service->address, address, size);
    service->addressSize = size;
    service->kind = known->kind;
    service->isTcpip = known->kind == DPLAY_KIND_TCPIP;
    // Linked in only once it is complete, so the list never holds a node without an address. Each
    // new node goes to the front: if TCP/IP is found first and IPX second, index 0 is IPX.
    service->next = dplayServices;
    dplayServices = service;
    return 1;
}

static void FreeDPlayServices()
{
    while (DPlayServiceType* service = dplayServices) {
        // The head moves on before the node is freed, since next cannot be read afterwards. The
        // address is a block of its own and goes before the node that points to it.
        dplayServices = service->next;
        FreeMem(service->address);
        FreeMem(service);
    }
}

static void FreeDPlaySessions()
{
    while (DPlaySessionType* session = dplaySessions) {
        dplaySessions = session->next;
        FreeMem(session);
    }
}

static void FreeDPlayPlayers()
{
    while (DPlayPlayerType* player = dplayPlayers) {
        dplayPlayers = player->next;
        FreeMem(player);
    }
    // The count is zeroed with the list, and EnumDPlayPlayers relies on that when it counts the
    // new nodes up from here.
    dplayPlayerCount = 0;
}

// Ends the session's state but leaves the three lists alone. With netTransport null, the message
// calls return 0 instead of reaching a released object.
static void CloseDPlayObject()
{
    HostNetRelease(directPlay);
    directPlay = nullptr;
    sessionOpen = 0;
    netTransport = nullptr;
    if (playerEvent)
        HostCloseNetEvent(playerEvent);
    playerEvent = nullptr;
}

// The list heads are set to null without freeing anything, so a second call needs ShutdownDPlay
// before it, or the old nodes would be lost.
int InitDPlay()
{
    dplayServices = nullptr;
    dplaySessions = nullptr;
    dplayPlayers = nullptr;
    dplayPlayerCount = 0;
    sessionOpen = 0;
    playerEvent = nullptr;
    DebugPrintf("\n");
    DebugPrintf("Looking for DirectPlay connections...\n");
    DebugPrintf("\n");
    u32 result = HostNetEnumConnections(DPlayConnectionCallback, nullptr);
    if (result != HNET_OK) {
        ReportDPlayError("InitDPlay", "EnumConnections", result);
        return 0;
    }
    // A store that cannot be had does not fail the set-up; CanOpenSession refuses to host or join
    // later on.
    AllocDPlayStore();
    ResetDPlayTransport();
    return 1;
}

void ShutdownDPlay()
{
    CloseDPlayObject();
    FreeDPlayServices();
    FreeDPlaySessions();
    FreeDPlayPlayers();
    FreeDPlayStore();
    ResetDPlayTransport();
}

// Keeps the services and the message store, so connections need not be looked for again.
// directPlay is null afterwards and must be set anew before a service can be selected.
void RestartDPlay()
{
    DebugPrintf("Restarting DirectPlay...\n");
    CloseDPlayObject();
    FreeDPlaySessions();
    FreeDPlayPlayers();
    ResetDPlayTransport();
}

DPlayServiceType* FindDPlayConnection(i32 kind)
{
    for (DPlayServiceType* service = dplayServices; service; service = service->next)
        if (service->kind == kind)
            return service;
    return nullptr;
}

// The index-th node of a list (0 = the first), or null.
template <typename NodeType>
static NodeType* NodeAt(NodeType* node, i32 index)
{
    // An index outside the list gives null either way. In a list of 2, index 2 steps off the end
    // with index at 0 and returns the null node, index 5 stops there with 3 left, and a negative
    // index skips the loop and fails the test below.
    for (; node && index > 0; index--)
        node = node->next;
    return index == 0 ? node : nullptr;
}

// The calls below need the object the staging screens made; the transport also needs its store.
static int HaveDPlayObject(const char* function)
{
    if (directPlay)
        return 1;
    DebugPrintf("%s: No DirectPlay object\n", function);
    return 0;
}

int SelectDPlayService(i32 index)
{
    DPlayServiceType* service = NodeAt(dplayServices, index);
    if (!service) {
        DebugPrintf("SelectDPlayService: No service %d\n", index);
        return 0;
    }
    if (!HaveDPlayObject("SelectDPlayService"))
        return 0;
    u32 result = HostNetInitializeConnection(directPlay, service->address, service->addressSize, 0);
    // A connection that is already set up counts as success, so selecting a service again does not
    // stop the player.
    if (result == HNETERR_ALREADYINITIALIZED) {
        DebugPrintf("WARNING - Connection already initialised\n");
        return 1;
    }
    if (result != HNET_OK) {
        ReportDPlayError("SelectDPlayService", "InitializeConnection", result);
        return 0;
    }
    return 1;
}

// Asked before HostNetOpen, so that no session is opened on a machine that could neither send nor
// receive game messages.
static int CanOpenSession(const char* function)
{
    if (!dplayStore) {
        DebugPrintf("%s: Network play is unavailable (no message store)\n", function);
        return 0;
    }
    return HaveDPlayObject(function);
}

// Steps shared by hosting and joining once the session is open.
static int CreateLocalPlayer(const char* function, const char* longName, const char* shortName)
{
    // An event left from an earlier attempt is used again; CloseDPlayObject is the one place that
    // closes it.
    if (!playerEvent)
        playerEvent = HostCreateNetEvent();
    u32 result = HostNetCreatePlayer(directPlay, &dplayLocalId, shortName, longName, playerEvent, 0);
    if (result != HNET_OK) {
        ReportDPlayError(function, "CreatePlayer", result);
        return 0;
    }
    // Set only once the player exists, because EnumDPlayPlayers takes sessionOpen as leave to ask
    // for players and the message calls start working as soon as netTransport is set.
    sessionOpen = 1;
    netTransport = &dplayTransport;
    return 1;
}

int NewDPlaySession(i32 maxPlayers, const char* sessionName, const char* longName, const char* shortName)
{
    if (!CanOpenSession("NewDPlaySession"))
        return 0;
    // Clearing the whole record first keeps values of an earlier session, such as the instance of
    // one that was joined, out of the new one.
    sessionDesc = {};
    sessionDesc.application = appGuid;
    sessionDesc.maxPlayers = (u32)maxPlayers;
    CopyString(sessionDesc.name, sessionName, DPLAY_NAME_SIZE);
    u32 result = HostNetOpen(directPlay, &sessionDesc, HNET_OPEN_CREATE);
    if (result != HNET_OK) {
        ReportDPlayError("NewDPlaySession", "Open", result);
        return 0;
    }
    if (!CreateLocalPlayer("NewDPlaySession", longName, shortName))
        return 0;
    DebugPrintf("Created session '%s'\n", sessionName);
    return 1;
}

int JoinDPlaySession(i32 index, const char* longName, const char* shortName)
{
    // The index counts from the newest session found, so it fits only the list as it stands now; a
    // new search puts its finds in front and shifts the numbers.
    DPlaySessionType* session = NodeAt(dplaySessions, index);
    if (!session) {
        DebugPrintf("JoinDPlaySession: No session %d\n", index);
        return 0;
    }
    if (!CanOpenSession("JoinDPlaySession"))
        return 0;
    sessionDesc = {};
    sessionDesc.application = appGuid;
    // The instance picks out the session to join; the name is only carried along for display.
    sessionDesc.instance = session->guid;
    CopyString(sessionDesc.name, session->name, DPLAY_NAME_SIZE);
    u32 result = HostNetOpen(directPlay, &sessionDesc, HNET_OPEN_JOIN);
    if (result != HNET_OK) {
        ReportDPlayError("JoinDPlaySession", "Open", result);
        return 0;
    }
    if (!CreateLocalPlayer("JoinDPlaySession", longName, shortName))
        return 0;
    DebugPrintf("Joined session '%s'\n", session->name);
    return 1;
}

int DPlaySessionCallback(const HostNetSessionDescType* found, u32* timeoutMs, u32 flags, void* context)
{
    (void)timeoutMs;
    (void)context;
    // The timeout notice must be caught before found is read, as it reports the end of the wait
    // and not a session.
    if (flags & HNET_ENUM_TIMEDOUT)
        return 0;
    DPlaySessionType* session = (DPlaySessionType*)AllocMem(sizeof(DPlaySessionType), "DirectPlay session", moduleName,
                                                            __LINE__);
    if (!session) {
        DebugPrintf("EnumDPlaySessions: Insufficient memory for DirectPlay sessions\n");
        return 0;
    }
    session->guid = found->instance;
    CopyString(session->name, found->name, DPLAY_NAME_SIZE);
    session->maxPlayers = found->maxPlayers;
    session->next = dplaySessions;
    dplaySessions = session;
    return 1;
}

int EnumDPlaySessions()
{
    if (!HaveDPlayObject("EnumDPlaySessions"))
        return 0;
    HostNetSessionDescType desc = {};
    // Only the application is filled in, which limits the search to sessions of this game.
    desc.application = appGuid;
    u32 result = HostNetEnumSessions(directPlay, &desc, 0, DPlaySessionCallback, nullptr, HNET_ENUM_AVAILABLE);
    if (result != HNET_OK) {
        ReportDPlayError("EnumDPlaySessions", "EnumSessions", result);
        return 0;
    }
    return 1;
}

// Sorting by id makes the player order independent of the order in which the players are reported.
static void InsertPlayerInIdOrder(DPlayPlayerType* player)
{
    // place points at the link to change, not at a node, so the head needs no case of its own.
    // With ids 3 and 7 listed, id 5 stops at the link inside node 3, takes 7 as its next and is
    // put into that link.
    DPlayPlayerType** place = &dplayPlayers;
    while (*place && (*place)->id < player->id)
        place = &(*place)->next;
    player->next = *place;
    *place = player;
}

int DPlayPlayerCallback(u32 id, u32 playerType, const char* shortName, const char* longName, u32 flags, void* context)
{
    (void)flags;
    (void)context;
    if (playerType != HNET_PLAYERTYPE_PLAYER)
        return 1;
    DPlayPlayerType* player = (DPlayPlayerType*)AllocMem(sizeof(DPlayPlayerType), "DirectPlay player", moduleName,
                                                         __LINE__);
    if (!player) {
        DebugPrintf("EnumDPlayPlayers: Insufficient memory for DirectPlay players\n");
        return 0;
    }
    player->id = id;
    // dplayLocalId must be known by now; CreateLocalPlayer sets it before sessionOpen lets the
    // enumeration run.
    player->isLocal = id == dplayLocalId;
    CopyString(player->shortName, shortName, DPLAY_NAME_SIZE);
    CopyString(player->longName, longName, DPLAY_NAME_SIZE);
    InsertPlayerInIdOrder(player);
    return 1;
}

int RebuildDPlayPlayers(const DPlayPlayerType* records, i32 count)
{
    // The old nodes go first, so records must not point into the current list.
    FreeDPlayPlayers();
    // tail points at the link that ends the list, so each node is appended in constant time and
    // the records' order is kept.
    DPlayPlayerType** tail = &dplayPlayers;
    for (i32 i = 0; i < count; i++) {
        auto* player = (DPlayPlayerType*)AllocMem(sizeof(DPlayPlayerType), "DirectPlay player", moduleName, __LINE__);
        if (!player) {
            DebugPrintf("RebuildDPlayPlayers: Insufficient memory for DirectPlay players\n");
            FreeDPlayPlayers();
            return 0;
        }
        *player = records[i];
        // The copied flag is replaced, since which player is local depends on this machine's
        // dplayLocalId.
        player->isLocal = player->id == dplayLocalId;
        // The copied next pointer must be cleared, or the list would run on into whatever the
        // record pointed at.
        player->next = nullptr;
        *tail = player;
        tail = &player->next;
        dplayPlayerCount++;
    }
    return 1;
}

int EnumDPlayPlayers()
{
    if (!sessionOpen || !directPlay)
        return 0;
    FreeDPlayPlayers();
    u32 result = HostNetEnumPlayers(directPlay, DPlayPlayerCallback, nullptr, 0);
    if (result != HNET_OK) {
        ReportDPlayError("EnumDPlayPlayers", "EnumPlayers", result);
        return 0;
    }
    // The callback only inserts nodes, so they are counted here once the list is complete.
    for (DPlayPlayerType* player = dplayPlayers; player; player = player->next)
        dplayPlayerCount++;
    DebugPrintf("Found %d players\n", dplayPlayerCount);
    return 1;
}

// Sends the same text to the log and to a message box. Text longer than the two buffers is cut,
// not written past their ends.
void ReportDPlayError(const char* function, const char* call, u32 result)
{
    char title[128], text[256];
    std::snprintf(title, sizeof title, "dx_play: Error in %s()", function);
    std::snprintf(text, sizeof text, "%s failed with '%s'\n", call, GetDPlayErrorText(result));
    DebugPrintf("%s  %s\n", title, text);
    HostMessageBox(mainWindow, text, title, HMB_OK | HMB_ICONSTOP);
}

int BroadcastMessage(i32 slot, const void* data, u32 size)
{
    return netTransport ? netTransport->broadcastMessage(slot, data, size) : 0;
}

u32 ReceiveDPlayMessage(i32 slot, void* out, u32 size)
{
    return netTransport ? netTransport->receiveMessage(slot, out, size) : 0;
}

int ResendDPlayMessages(i32 localSlot, i32 waitedPlayer)
{
    return netTransport ? netTransport->resendMessages(localSlot, waitedPlayer) : 0;
}

int WaitForDPlayMessage(u32 milliseconds)
{
    if (netTransport)
        return netTransport->waitForMessage(milliseconds);
    // The sleep keeps a caller that waits in a loop from spinning when there is no transport.
    HostSleep(milliseconds);
    return 0;
}

void SignalDPlayMessageEvent()
{
    if (netTransport)
        netTransport->signalMessageEvent();
}
