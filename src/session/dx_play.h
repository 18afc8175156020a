// Network play: service providers, sessions and players, and the
// transport that carries game messages in sequence between the machines.
//
// Packet (little-endian): u32 header, the sender's player slot in bits
// 28-31 (15 for a send without slot) and its 28-bit sequence number in
// bits 0-27, then up to 96 bytes of payload. Every packet goes to all
// players; each receiver delivers one sender's packets in sequence, drops
// duplicates and keeps early ones, and a sender keeps its recent packets
// to send them again when a peer has gone silent.
#pragma once

#include "host/net.h"

enum : int {
    DPLAY_NAME_SIZE = 80,
    DPLAY_SLOTS = 5,
    DPLAY_RING_SIZE = 128,
    DPLAY_PACKET_MAX = 100,
    DPLAY_HEADER_SIZE = 4,
    DPLAY_GAME_PAYLOAD = 20, // a game packet carries one game message
    DPLAY_STORE_SIZE = DPLAY_SLOTS * DPLAY_RING_SIZE * DPLAY_PACKET_MAX,
};

enum : u32 { DPLAY_SEQUENCE_MASK = 0x0FFFFFFF, DPLAY_SLOT_SHIFT = 28, DPLAY_NO_SLOT = 15, DPLAY_MAX_PAYLOAD = 96 };

// The lockstep exchange reaches the other machines only through a
// transport: this module's over the network session, or a test's own.
struct NetTransportType {
    // Sends size bytes to every machine; the slot is the sender's player index.
    int (*broadcastMessage)(i32 slot, const void* data, u32 size);
    // The next payload of that player in sequence into out (room for size
    // bytes); its size, or 0 when it is not there yet.
    u32 (*receiveMessage)(i32 slot, void* out, u32 size);
    // Sends the local player's recent packets again to every machine.
    int (*resendMessages)(i32 localSlot, i32 waitedPlayer);
    // Waits up to that long for the local player's message event; 1 when it came.
    int (*waitForMessage)(u32 milliseconds);
    // Sets the message event, so that a waiting gather looks again at once.
    void (*signalMessageEvent)();
};

// The open session's transport, or null when there is none.
extern const NetTransportType* netTransport;
// The transport over the network session; plugged in when a session opens.
extern const NetTransportType dplayTransport;

enum DPlayServiceKind : i32 { DPLAY_KIND_TCPIP, DPLAY_KIND_IPX, DPLAY_KIND_MODEM, DPLAY_KIND_SERIAL };

struct DPlayServiceType {
    HostGuidType guid;
    char name[DPLAY_NAME_SIZE];
    void* address;
    u32 addressSize;
    i32 isTcpip;
    i32 kind;
    DPlayServiceType* next;
};

struct DPlaySessionType {
    HostGuidType guid;
    char name[DPLAY_NAME_SIZE];
    u32 maxPlayers;
    DPlaySessionType* next;
};

// In player order: the first node is player 1.
struct DPlayPlayerType {
    u32 id;
    i32 isLocal;
    char shortName[DPLAY_NAME_SIZE];
    char longName[DPLAY_NAME_SIZE];
    DPlayPlayerType* next;
};

extern const HostGuidType appGuid;
extern HostNetType* directPlay;
extern DPlayServiceType* dplayServices; // newest first
extern DPlaySessionType* dplaySessions; // newest first
extern DPlayPlayerType* dplayPlayers;
extern i32 dplayPlayerCount;
extern HostNetSessionDescType sessionDesc;
extern u32 dplayLocalId;
extern HostNetEventType* playerEvent;
extern i32 sessionOpen;

// The transport: the message store (null when it could not be had, and
// then nothing is sent or received), the sequence numbers.
extern u8* dplayStore;
extern u32 expectedSequence[DPLAY_SLOTS];
extern u32 localSequence;

int InitDPlay();
void ShutdownDPlay();
void RestartDPlay();

DPlayServiceType* FindDPlayConnection(i32 kind);
int SelectDPlayService(i32 index);
int NewDPlaySession(i32 maxPlayers, const char* sessionName, const char* longName, const char* shortName);
int EnumDPlaySessions();
int JoinDPlaySession(i32 index, const char* longName, const char* shortName);
int EnumDPlayPlayers();
// The player list made anew from count records in player order (their
// next pointers are not read), the local flag set on the node of
// dplayLocalId; 0 when out of memory, with the list left empty.
int RebuildDPlayPlayers(const DPlayPlayerType* records, i32 count);

int DPlayConnectionCallback(const HostGuidType* provider, const void* address, u32 size, const char* name,
                            void* context);
int DPlaySessionCallback(const HostNetSessionDescType* session, u32* timeoutMs, u32 flags, void* context);
int DPlayPlayerCallback(u32 id, u32 playerType, const char* shortName, const char* longName, u32 flags, void* context);

const char* GetDPlayErrorText(u32 result);
void ReportDPlayError(const char* function, const char* call, u32 result);

// Through the open session's transport; without one they do nothing and return 0.
int BroadcastMessage(i32 slot, const void* data, u32 size);
u32 ReceiveDPlayMessage(i32 slot, void* out, u32 size);
int ResendDPlayMessages(i32 localSlot, i32 waitedPlayer);
// Without a session nothing can arrive: sleeps the whole time and returns 0.
int WaitForDPlayMessage(u32 milliseconds);
void SignalDPlayMessageEvent();

// Of the network session's transport: slot -1 sends without slot and keeps
// no copy; 1 sent, 0 not sent, and a packet whose send failed is kept all
// the same, so a resend recovers it. Receiving for a slot takes only game
// packets (DPLAY_GAME_PAYLOAD bytes behind the header), into an out with
// room for at least that; slot -1 takes one message from anyone, at most
// size bytes of it, and returns its full size.
int BroadcastDPlayMessage(i32 slot, const void* data, u32 size);
u32 ReceiveDPlayPacket(i32 slot, void* out, u32 size);
int ResendDPlayPackets(i32 localSlot, i32 waitedPlayer);
void DumpMessageBacktrace(i32 localSlot, i32 waitedPlayer);
i32 GetNumDPlayMessages();

// The two halves of receiving for a slot (1..4) with a store: keep one
// packet of the slot's player in its ring, or drop it with the reason; and
// take the next payload in sequence out (its size, 0 when not there).
void StoreDPlayPacket(i32 slot, const u8* packet, u32 size);
i32 DeliverDPlayPacket(i32 slot, void* out);

// Used by the set-up: the store, and the rings and numbers back to the start of a game.
int AllocDPlayStore();
void FreeDPlayStore();
void ResetDPlayTransport();
