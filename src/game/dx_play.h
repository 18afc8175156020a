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
    DPLAY_STORE_SIZE = DPLAY_SLOTS * DPLAY_RING_SIZE * DPLAY_PACKET_MAX,
};

enum : u32 { DPLAY_SEQUENCE_MASK = 0x0FFFFFFF, DPLAY_SLOT_SHIFT = 28, DPLAY_NO_SLOT = 15 };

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

int DPlayConnectionCallback(
    const HostGuidType* provider, const void* address, u32 size, const char* name, void* context);
int DPlaySessionCallback(const HostNetSessionDescType* session, u32* timeoutMs, u32 flags, void* context);
int DPlayPlayerCallback(u32 id, u32 playerType, const char* shortName, const char* longName, u32 flags, void* context);

const char* GetDPlayErrorText(u32 result);
void ReportDPlayError(const char* function, const char* call, u32 result);

// slot -1 sends without slot and keeps no copy. 1 sent, 0 not sent; a
// packet whose send failed is kept all the same, so a resend recovers it.
int BroadcastMessage(i32 slot, const void* data, i32 size);
// The next payload of that player in sequence, only at exactly size bytes;
// returns its size, 0 when it is not there. Slot -1 takes one message from
// anyone, at most size bytes of it, and returns its full size.
i32 ReceiveDPlayMessage(i32 slot, void* out, i32 size);
int ResendDPlayMessages(i32 localSlot, i32 waitedPlayer);
void DumpMessageBacktrace(i32 localSlot, i32 waitedPlayer);
i32 GetNumDPlayMessages();
// Waits for a message to the local player: 1 when one came, 0 after the time-out or without a session.
int WaitForDPlayMessage(u32 timeoutMs);

// The two halves of receiving for a slot (1..4) with a store: keep one
// packet of the slot's player in its ring, or drop it with the reason; and
// take the next payload in sequence out (its size, 0 when not there).
void StoreDPlayPacket(i32 slot, const u8* packet, u32 size, i32 payloadSize);
i32 DeliverDPlayPacket(i32 slot, void* out);

// Used by the set-up: the store, and the rings and numbers back to the start of a game.
int AllocDPlayStore();
void FreeDPlayStore();
void ResetDPlayTransport();
