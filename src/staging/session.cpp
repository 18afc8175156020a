/*
 * Takes the player's choices in the staging record to an open DirectPlay session.
 * BuildDirectPlayAddress describes the chosen provider, InitialiseDPlayService connects with that
 * address, and CreateNewSession or JoinSession then opens the session. Both finish in
 * FinishOpening, which creates the player event and sets sessionOpen; AddPlayerToSession needs
 * that event and must come after it. CloseSession undoes all of this, and sessionOpen tells it
 * whether there is anything to close. The opening steps block the caller while they wait.
 */
#include "staging/session.h"

#include "session/dx_play.h"
#include "host/clock.h"
#include "platform/byteorder.h"
#include "platform/debug.h"
#include "platform/gametext.h"
#include "platform/mem.h"
#include "platform/textstr.h"
#include "platform/utils.h"
#include "staging/canvas.h"
#include "staging/drawkit.h"
#include "staging/panels.h"
#include "staging/stagingdata.h"

#include <cstring>

char sessionName[SESSION_NAME_SIZE];
char sessionPlayerName[SESSION_NAME_SIZE];

// The 20 bytes are the five 32-bit words written by FillComPort.
enum : u32 { COM_PORT_ADDRESS_SIZE = 20, INET_ENTRY_SIZE = 32, SHOWN_WHOLE = 1000 };

// The unsigned difference stays right when the tick count wraps past zero. No window messages are
// handled during the wait.
void WaitTicks(u32 milliseconds)
{
    u32 start = HostGetTicks();
    while (HostGetTicks() - start < milliseconds)
        HostSleep(1);
}

void ShowSessionBox(const char* text)
{
    // Each pass draws one buffer and flips, so a later flip does not bring back a picture without
    // the box.
    for (int buffer = 0; buffer < 2; buffer++) {
        DrawStagingPanel(SESSION_BOX_LEFT, SESSION_BOX_TOP, SESSION_BOX_WIDTH, SESSION_BOX_HEIGHT, -1, -1,
                         PANEL_REST_SHADE, 0, 0);
        DrawCentredText(stagingArea->font13Hi, SESSION_BOX_LEFT, SESSION_BOX_TOP, SESSION_BOX_WIDTH, SESSION_BOX_HEIGHT,
                        text, SHOWN_WHOLE, 1);
        FlipStagingScreen();
    }
}

void RemoveSessionBox()
{
    for (int buffer = 0; buffer < 2; buffer++) {
        BlitBackCopyRect(SESSION_BOX_LEFT, SESSION_BOX_TOP, SESSION_BOX_LEFT + SESSION_BOX_WIDTH,
                         SESSION_BOX_TOP + SESSION_BOX_HEIGHT);
        FlipStagingScreen();
    }
}

// Uses the same rectangle as the progress box, so it simply covers one that is still up. The
// caller is held for the whole display time.
static void ShowFailure(i32 text)
{
    ShowSessionBox(GameTextOf(text));
    WaitTicks(SESSION_FAILURE_MS);
    RemoveSessionBox();
}

const DPlayServiceType* ChosenProvider()
{
    const StagingAreaType* area = stagingArea;
    if (area->selectedProvider < 0 || area->selectedProvider >= area->providerCount)
        return nullptr;
    return area->providers[area->selectedProvider];
}

// Gives 0 when no provider is chosen, so callers need no check of their own.
int ChosenKindIs(i32 kind)
{
    const DPlayServiceType* provider = ChosenProvider();
    return provider && provider->kind == kind;
}

// The elements of the provider's address; their data points into the staging record or into the scratch bytes.
struct AddressPartsType {
    // Three is the most that FillAddressParts adds: the provider, then two for a modem.
    HostNetAddressElementType elements[3];
    u32 count;
    u8 guid[HOST_GUID_BYTES];
    u8 comPort[COM_PORT_ADDRESS_SIZE];
    char empty[1];
};

// Stores the pointer, not the bytes, so the data must stay in place until the address has been
// built.
static void AddElement(AddressPartsType* parts, const HostGuidType& type, u32 size, const void* data)
{
    parts->elements[parts->count++] = {type, size, data};
}

// Writes each setting at a fixed offset: port at 0, baud rate at 4, stop bits at 8, parity at 12,
// flow control at 16. The result does not depend on how the struct is laid out.
static void FillComPort(const ComPortAddressType* settings, u8* bytes)
{
    const u32 words[5] = {settings->comPort, settings->baudRate, settings->stopBits, settings->parity,
                          settings->flowControl};
    for (int i = 0; i < 5; i++)
        PutU32(bytes + 4 * i, words[i]);
}

// Some elements point into parts itself, so it has to be filled where it will be used and not
// copied afterwards.
static void FillAddressParts(const DPlayServiceType* provider, AddressPartsType* parts)
{
    StagingAreaType* area = stagingArea;
    parts->count = 0;
    parts->empty[0] = 0;
    HostGuidBytes(&provider->guid, parts->guid);
    AddElement(parts, hostNetAddressProvider, HOST_GUID_BYTES, parts->guid);
    switch (provider->kind) {
    case DPLAY_KIND_TCPIP:
        // Entry 0 of the book counts as no address, like an index out of range; a lone zero byte
        // is sent instead.
        if (area->selectedTcpip <= 0 || area->selectedTcpip >= tcpipCount)
            AddElement(parts, hostNetAddressInet, 1, parts->empty);
        else
            AddElement(parts, hostNetAddressInet, INET_ENTRY_SIZE, tcpipBook[area->selectedTcpip].address);
        break;
    case DPLAY_KIND_MODEM:
        AddElement(parts, hostNetAddressModem, STAGING_MODEM_NAME_SIZE, area->modemName);
        AddElement(parts, hostNetAddressPhone, STAGING_MODEM_NAME_SIZE, area->phoneNumber);
        break;
    case DPLAY_KIND_SERIAL:
        FillComPort(&area->comPortAddress, parts->comPort);
        AddElement(parts, hostNetAddressComPort, COM_PORT_ADDRESS_SIZE, parts->comPort);
        break;
    default:
        break;
    }
}

u32 BuildDirectPlayAddress(void** address)
{
    const DPlayServiceType* provider = ChosenProvider();
    if (!provider)
        return 0;
    AddressPartsType parts;
    FillAddressParts(provider, &parts);
    u32 size = 0;
    // The first call has no block and just reports the size needed; the second one fills the
    // block. On failure *address is left untouched.
    HostNetCreateCompoundAddress(parts.elements, parts.count, nullptr, &size);
    DebugPrintf("CompoundAddress requires %d bytes\n", (int)size);
    void* block = AllocMem(size, "DirectPlayAddress", __FILE__, __LINE__);
    if (!block)
        return 0;
    HostNetCreateCompoundAddress(parts.elements, parts.count, block, &size);
    *address = block;
    return size;
}

int InitialiseDPlayService(const void* address, u32 size)
{
    if (!directPlay) {
        DebugPrintf("InitialiseDPlayService: No DirectPlay object\n");
        return 0;
    }
    u32 result = HostNetInitializeConnection(directPlay, address, size, 0);
    // A connection made earlier is good enough, so this counts as success.
    if (result == HNETERR_ALREADYINITIALIZED) {
        DebugPrintf("InitialiseDPlayService: WARNING - Connection already initialised\n");
        return 1;
    }
    if (result != HNET_OK) {
        DebugPrintf("InitialiseDPlayService: Error '%s'\n", GetDPlayErrorText(result));
        return 0;
    }
    return 1;
}

// The session just opened gets its event, or is closed again without one;
// then the box goes and the opening is logged.
static int FinishOpening(const char* function, const char* done)
{
    // The event has to exist before AddPlayerToSession hands it to the new player.
    playerEvent = HostCreateNetEvent();
    if (!playerEvent) {
        DebugPrintf("%s: Unable to create event object\n", function);
        // sessionOpen is still 0 here, so CloseSession would not close this session later.
        HostNetClose(directPlay);
        return 0;
    }
    RemoveSessionBox();
    DebugPrintf(done, sessionName);
    sessionOpen = 1;
    return 1;
}

int CreateNewSession(i32 maxPlayers, const char* name)
{
    CopyString(sessionName, name, sizeof sessionName);
    // A modem or serial line links just two machines.
    if (ChosenKindIs(DPLAY_KIND_MODEM) || ChosenKindIs(DPLAY_KIND_SERIAL))
        maxPlayers = 2;
    sessionDesc = {};
    sessionDesc.flags = HNET_SESSION_MIGRATEHOST;
    sessionDesc.application = appGuid;
    sessionDesc.maxPlayers = (u32)maxPlayers;
    CopyString(sessionDesc.name, sessionName, sizeof sessionDesc.name);
    // CheckSessionVersion on the joining side compares this word with its own exeCrc. The next
    // word is the version shown in the session list, 0x100 as v1.00.
    sessionDesc.user[0] = exeCrc;
    sessionDesc.user[1] = SESSION_PROTOCOL_VERSION;
    ShowSessionBox(GameTextOf(TEXTSTR_CREATINGSESSION));
    // A missing DirectPlay object is turned into an error code so that it takes the same failure
    // path.
    u32 result = directPlay ? HostNetOpen(directPlay, &sessionDesc, HNET_OPEN_CREATE) : (u32)HNETERR_NOINTERFACE;
    if (result != HNET_OK) {
        DebugPrintf("CreateNewSession: Error opening session '%s'\n", GetDPlayErrorText(result));
        ShowFailure(TEXTSTR_ERRORCREATINGSESSION);
        return 0;
    }
    return FinishOpening("CreateNewSession", "Created session '%s'\n");
}

static const SessionEntryType* ChosenSession()
{
    i32 index = stagingArea->selectedSession;
    return index >= 0 && index < sessionCount ? &sessionList[index] : nullptr;
}

// Having no session chosen also ends in the wrong version message.
int CheckSessionVersion()
{
    const SessionEntryType* session = ChosenSession();
    if (session && session->user1 == exeCrc)
        return 1;
    ShowFailure(TEXTSTR_INCORRECTVERSION);
    return 0;
}

// Asks again at once until the host has answered or the limit has passed.
static u32 OpenJoinedSession()
{
    // Starting as "connecting" lets the loop make its first attempt.
    u32 result = HNETERR_CONNECTING;
    u32 start = HostGetTicks();
    while (HostGetTicks() - start < SESSION_JOIN_LIMIT_MS && result == HNETERR_CONNECTING) {
        // HNET_OPEN_RETURNSTATUS makes the call report HNETERR_CONNECTING while it is still
        // trying, which is what this loop polls for.
        result = HostNetOpen(directPlay, &sessionDesc, HNET_OPEN_JOIN | HNET_OPEN_RETURNSTATUS);
        if (result == HNETERR_CONNECTING)
            HostSleep(1);
    }
    return result;
}

int JoinSession()
{
    const SessionEntryType* session = ChosenSession();
    if (!session || !directPlay) {
        DebugPrintf("JoinSession: No session chosen\n");
        return 0;
    }
    sessionDesc = {};
    // The instance identifier alone picks out the session to join; the name is kept for the log.
    sessionDesc.instance = session->guid;
    CopyString(sessionName, session->name, sizeof sessionName);
    ShowSessionBox(GameTextOf(TEXTSTR_JOININGSESSION));
    u32 result = OpenJoinedSession();
    if (result != HNET_OK) {
        DebugPrintf("JoinSession: Error joining session '%s'\n", GetDPlayErrorText(result));
        // After a timeout the attempt is still under way and has to be ended.
        if (result == HNETERR_CONNECTING)
            HostNetClose(directPlay);
        ShowFailure(TEXTSTR_CONNECTIONFAILED);
        return 0;
    }
    return FinishOpening("JoinSession", "Joined session... '%s'\n");
}

int AddPlayerToSession(const char* name)
{
    CopyString(sessionPlayerName, name, sizeof sessionPlayerName);
    u32 result = HostNetCreatePlayer(directPlay, &dplayLocalId, nullptr, sessionPlayerName, playerEvent, 0);
    if (result != HNET_OK) {
        DebugPrintf("AddPlayerToSession : Could not add player to session '%s'\n", GetDPlayErrorText(result));
        return 0;
    }
    DebugPrintf("Added player '%s' to session\n", sessionPlayerName);
    // The transport is set once the player exists; CloseSession clears it.
    netTransport = &dplayTransport;
    return 1;
}

void CloseSession()
{
    netTransport = nullptr; // the game's transport ends with the game, session or not
    // Makes repeated calls harmless, such as one after a failed join and another on leaving the
    // lobby.
    if (!sessionOpen)
        return;
    DebugPrintf("Closing session...\n");
    if (directPlay)
        HostNetClose(directPlay);
    // The event goes after the session, because the player in the session was created with it.
    if (playerEvent)
        HostCloseNetEvent(playerEvent);
    playerEvent = nullptr;
    sessionOpen = 0;
}
