/*
 * Sends numbered packets to the other players and hands received ones out in order, even when they
 * arrive late, twice or out of sequence. A sent packet gets a header with its slot and number, and
 * a copy stays in the sender's ring for resending. A receive for a slot first empties the inbox
 * into the rings of the slots, then delivers the packet which that slot expects next. dplayStore
 * holds the packet bytes, while ringSizes tells which entries are filled. The store must be
 * allocated first, and a new game needs ResetDPlayTransport so that both ends count from 0.
 */
#include "session/dx_play.h"
#include "platform/debug.h"
#include "platform/mem.h"

enum : u32 {
    DPLAY_BEHIND = 1u << 27, // differences from here on are sequence numbers already passed
    // Bounds one call of DrainInbox, so messages arriving as fast as they are read cannot hold the
    // caller; the rest wait for the next call.
    DPLAY_DRAIN_LIMIT = 512,
    DPLAY_MARKERS_RESENT = 3,
};

// Compared with the first payload word read as signed, so 0xFFFFFFFF on the wire matches.
enum : i32 { DPLAY_END_OF_FRAME = -1 };

u8* dplayStore;
// DeliverDPlayPacket moves a slot's number on by one per packet handed out, so a gap holds the
// slot until the missing packet arrives.
u32 expectedSequence[DPLAY_SLOTS];
// The number the next packet gets. Packets sent for slot -1 carry it without using it up.
u32 localSequence;

// Size of each ring entry, 0 when empty.
static u32 ringSizes[DPLAY_SLOTS][DPLAY_RING_SIZE];
// Packets kept in the local ring since the game began, at most the ring size.
static u32 localKept;
// Holds the largest message the network carries, so none can stay stuck in the receive queue.
static u8 packetBuffer[HNET_MAX_MESSAGE];

// Puts the lowest byte first whatever the machine's own order: 01 02 00 00 gives 0x201. The casts
// precede the shifts so that a large top byte is not shifted into the sign bit of an int.
static u32 ReadU32(const u8* bytes)
{
    return (u32)bytes[0] | (u32)bytes[1] << 8 | (u32)bytes[2] << 16 | (u32)bytes[3] << 24;
}

static void WriteU32(u8* bytes, u32 value)
{
    for (int i = 0; i < 4; i++)
        bytes[i] = (u8)(value >> (8 * i));
}

// Entries lie slot after slot at a fixed stride of DPLAY_PACKET_MAX bytes. Nothing is checked
// here, so the caller must pass a valid slot and an index below DPLAY_RING_SIZE.
static u8* RingEntry(i32 slot, u32 index)
{
    return dplayStore + ((u32)slot * DPLAY_RING_SIZE + index) * DPLAY_PACKET_MAX;
}

static u32 RingIndex(u32 sequence)
{
    return sequence % DPLAY_RING_SIZE;
}

static u32 NextSequence(u32 sequence)
{
    return (sequence + 1) & DPLAY_SEQUENCE_MASK;
}

// The message id of a stored packet: the first word of its payload.
static i32 StoredMessageId(i32 slot, u32 index)
{
    return (i32)ReadU32(RingEntry(slot, index) + DPLAY_HEADER_SIZE);
}

static u32 StoredSequence(i32 slot, u32 index)
{
    return ReadU32(RingEntry(slot, index)) & DPLAY_SEQUENCE_MASK;
}

static int TransportOpen()
{
    return sessionOpen && dplayStore && directPlay;
}

static int ValidSlot(i32 slot)
{
    return slot >= 0 && slot < DPLAY_SLOTS;
}

int AllocDPlayStore()
{
    dplayStore = (u8*)AllocMem(DPLAY_STORE_SIZE, "dplayx msg store", "dx_play_transport", __LINE__);
    if (!dplayStore) {
        DebugPrintf("InitDPlay: Out of memory (%d bytes), network play is unavailable\n", (int)DPLAY_STORE_SIZE);
        return 0;
    }
    return 1;
}

void FreeDPlayStore()
{
    FreeMem(dplayStore);
    // With the pointer null, later calls are turned away by their checks of dplayStore instead of
    // reading freed memory.
    dplayStore = nullptr;
}

// The packet bytes stay in the store, since a size of 0 is enough to mark an entry empty. Sender
// and receiver both start at 0, so a reset on one machine alone would make its packets look like
// duplicates or leave it waiting for old numbers.
void ResetDPlayTransport()
{
    std::memset(ringSizes, 0, sizeof ringSizes);
    std::memset(expectedSequence, 0, sizeof expectedSequence);
    localSequence = 0;
    localKept = 0;
}

// Copies from packetBuffer, so it must run before a receive refills that buffer. The new packet
// replaces the one sent DPLAY_RING_SIZE numbers earlier, which can then no longer be resent.
static void KeepSentPacket(i32 slot, u32 size)
{
    u32 index = RingIndex(localSequence);
    ringSizes[slot][index] = size;
    std::memcpy(RingEntry(slot, index), packetBuffer, size);
    localSequence = NextSequence(localSequence);
    if (localKept < DPLAY_RING_SIZE)
        localKept++;
}

int BroadcastDPlayMessage(i32 slot, const void* data, u32 size)
{
    if (!TransportOpen())
        return 0;
    if (size > DPLAY_MAX_PAYLOAD || (slot != -1 && !ValidSlot(slot))) {
        DebugPrintf("BroadcastMessage: Refused a message of %u bytes for slot %d\n", size, slot);
        return 0;
    }
    u32 slotBits = slot == -1 ? (u32)DPLAY_NO_SLOT : (u32)slot;
    WriteU32(packetBuffer, slotBits << DPLAY_SLOT_SHIFT | localSequence);
    std::memcpy(packetBuffer + DPLAY_HEADER_SIZE, data, size);
    u32 packetSize = size + DPLAY_HEADER_SIZE;
    u32 result = HostNetSend(directPlay, dplayLocalId, HNET_ALLPLAYERS, 0, packetBuffer, packetSize);
    // Kept even when the send failed: the number is used up either way, and ResendDPlayPackets can
    // still supply the packet the others will wait for.
    if (slot != -1)
        KeepSentPacket(slot, packetSize);
    if (result != HNET_OK) {
        DebugPrintf("BroadcastMessage: Send failed '%s'\n", GetDPlayErrorText(result));
        return 0;
    }
    return 1;
}

// Slot 1 is the head of the player list, so slot 3 takes two steps. Gives null for slot 0 and for
// slots past the end of the list; SlotOfId is the inverse.
static DPlayPlayerType* PlayerOfSlot(i32 slot)
{
    DPlayPlayerType* player = dplayPlayers;
    for (i32 i = 1; player && i < slot; i++)
        player = player->next;
    return slot >= 1 ? player : nullptr;
}

// Files a packet under its own number rather than its time of arrival. With 10 expected, packet 12
// is 2 ahead and waits in its entry until 10 and 11 have been delivered. A second copy of a
// waiting packet just overwrites the first.
void StoreDPlayPacket(i32 slot, const u8* packet, u32 size)
{
    if (!dplayStore || !ValidSlot(slot) || size > DPLAY_PACKET_MAX)
        return;
    if (size != DPLAY_HEADER_SIZE + DPLAY_GAME_PAYLOAD) {
        DebugPrintf("ReceiveDPlayMessage: Dropped a packet of %d bytes from player %d\n", (int)size, slot);
        return;
    }
    u32 header = ReadU32(packet);
    u32 sequence = header & DPLAY_SEQUENCE_MASK;
    // The slot in the header must agree with the one found from the sender's id, or a packet could
    // land in another player's ring.
    if ((i32)(header >> DPLAY_SLOT_SHIFT) != slot) {
        DebugPrintf("ReceiveDPlayMessage: Dropped a packet claiming slot %d from player %d\n",
                    (int)(header >> DPLAY_SLOT_SHIFT), slot);
        return;
    }
    // The masked difference also works across the wrap of the numbers. With 10 expected, packet 9
    // gives -1, which the mask turns into a huge value and so counts as already passed.
    u32 ahead = (sequence - expectedSequence[slot]) & DPLAY_SEQUENCE_MASK;
    if (ahead >= DPLAY_BEHIND) {
        DebugPrintf("** DUPLICATE MESSAGE [%d\\%d] REMOVED\n", (int)sequence, (int)expectedSequence[slot]);
        return;
    }
    // A packet a full ring or more ahead would share an entry with one that is still awaited.
    if (ahead >= DPLAY_RING_SIZE) {
        DebugPrintf("ReceiveDPlayMessage: Dropped packet %d from player %d, too far ahead of %d\n", (int)sequence, slot,
                    (int)expectedSequence[slot]);
        return;
    }
    u32 index = RingIndex(sequence);
    std::memcpy(RingEntry(slot, index), packet, size);
    ringSizes[slot][index] = size;
}

// The slot (1..4) of a player id, 0 for an id that holds none.
static i32 SlotOfId(u32 id)
{
    i32 slot = 1;
    for (DPlayPlayerType* player = dplayPlayers; player && slot < DPLAY_SLOTS; player = player->next, slot++)
        if (player->id == id)
            return slot;
    return 0;
}

// Takes everything off the inbox: each player's packets into its slot's
// ring, while system messages and messages of ids without a slot go, so
// that they cannot fill the inbox and crowd out the game's packets.
static void DrainInbox()
{
    u32 unlisted = 0;
    for (u32 taken = 0; taken < DPLAY_DRAIN_LIMIT; taken++) {
        // The size goes in as the buffer's capacity and comes back as the message's length, so it
        // is set anew on each pass.
        u32 from = 0, to = 0, size = sizeof packetBuffer;
        u32 result = HostNetReceive(directPlay, &from, &to, HNET_RECEIVE_ALL, packetBuffer, &size);
        if (result == HNETERR_NOMESSAGES)
            break;
        if (result != HNET_OK) {
            DebugPrintf("ReceiveDPlayMessage: Receive error '%s'\n", GetDPlayErrorText(result));
            break;
        }
        if (from == HNET_SYSTEM) {
            DebugPrintf("Ignoring system message...\n");
            continue;
        }
        if (i32 slot = SlotOfId(from))
            StoreDPlayPacket(slot, packetBuffer, size);
        else
            unlisted++;
    }
    if (unlisted)
        DebugPrintf("ReceiveDPlayMessage: Dropped %u messages of ids without a slot\n", unlisted);
}

// Returns the payload size, or 0 while the expected packet has not come, even if later ones are
// waiting. There is no size argument: out must have room for the whole payload.
i32 DeliverDPlayPacket(i32 slot, void* out)
{
    if (!dplayStore || !ValidSlot(slot))
        return 0;
    u32 index = RingIndex(expectedSequence[slot]);
    u32 size = ringSizes[slot][index];
    if (!size)
        return 0;
    std::memcpy(out, RingEntry(slot, index) + DPLAY_HEADER_SIZE, size - DPLAY_HEADER_SIZE);
    // Without this the entry would still look filled one ring later, and the old packet would be
    // delivered again under a new number. Its bytes remain for the backtrace.
    ringSizes[slot][index] = 0;
    expectedSequence[slot] = NextSequence(expectedSequence[slot]);
    return (i32)(size - DPLAY_HEADER_SIZE);
}

// Takes the next message of whatever sender, bypassing the rings and the sequence check. At most
// size payload bytes are copied, but the result is the length of the whole message with its
// header.
static u32 ReceiveFromAnyone(void* out, u32 size)
{
    u32 from = 0, to = 0, got = sizeof packetBuffer;
    u32 result = HostNetReceive(directPlay, &from, &to, HNET_RECEIVE_ALL, packetBuffer, &got);
    if (result != HNET_OK) {
        DebugPrintf("ReceiveDPlayMessage: Receive failed '%s'\n", GetDPlayErrorText(result));
        return 0;
    }
    u32 behind = got > DPLAY_HEADER_SIZE ? got - DPLAY_HEADER_SIZE : 0;
    u32 copied = behind < size ? behind : size;
    std::memcpy(out, packetBuffer + DPLAY_HEADER_SIZE, copied);
    if (from == HNET_SYSTEM && size > 0)
        ((u8*)out)[0] = 0;
    return got;
}

u32 ReceiveDPlayPacket(i32 slot, void* out, u32 size)
{
    if (!TransportOpen())
        return 0;
    if (slot == -1)
        return ReceiveFromAnyone(out, size);
    DPlayPlayerType* player = ValidSlot(slot) ? PlayerOfSlot(slot) : nullptr;
    // DeliverDPlayPacket cannot check the buffer itself; stored packets carry exactly
    // DPLAY_GAME_PAYLOAD bytes, so this size is enough.
    if (!player || size < DPLAY_GAME_PAYLOAD)
        return 0;
    DrainInbox();
    return (u32)DeliverDPlayPacket(slot, out);
}

// Walks back from the newest sent packet and stops right after the third end-of-frame marker, or
// where the kept packets end. The order does not matter to the receivers, who file packets by
// number. A failed send is logged and the walk goes on.
int ResendDPlayPackets(i32 localSlot, i32 waitedPlayer)
{
    if (!TransportOpen())
        return 0;
    DumpMessageBacktrace(localSlot, waitedPlayer);
    if (!ValidSlot(localSlot))
        return 1;
    u32 markers = 0;
    for (u32 back = 1; back <= DPLAY_RING_SIZE && markers < DPLAY_MARKERS_RESENT; back++) {
        if (back > localKept) {
            DebugPrintf("Trying to resend frame<0, giving up\n");
            break;
        }
        u32 sequence = (localSequence - back) & DPLAY_SEQUENCE_MASK;
        u32 index = RingIndex(sequence);
        u32 size = ringSizes[localSlot][index];
        if (!size)
            continue;
        i32 messageId = StoredMessageId(localSlot, index);
        DebugPrintf("Resending msg [sync=%d slot=%d size=%d] DATA{sync=%d type=%d}\n", (int)sequence, (int)index,
                    (int)size, (int)StoredSequence(localSlot, index), messageId);
        // Sent byte for byte with its old number, so players who already had it drop it as a
        // duplicate.
        u32 result = HostNetSend(directPlay, dplayLocalId, HNET_ALLPLAYERS, 0, RingEntry(localSlot, index), size);
        if (result != HNET_OK)
            DebugPrintf("ResendDPlayMessages: Send failed '%s'\n", GetDPlayErrorText(result));
        if (messageId == DPLAY_END_OF_FRAME)
            markers++;
    }
    return 1;
}

// Lists a ring backwards from the sequence number before next down to 1,
// over at most limit entries, until three markers have been listed.
static void ListRingBackwards(i32 slot, u32 next, u32 limit, int local)
{
    // With next at 5 and a limit of 20, newest is 4 and four steps list 4, 3, 2, 1. With next at 0
    // there are no steps.
    u32 newest = next ? next - 1 : 0;
    u32 steps = newest < limit ? newest : limit;
    u32 markers = 0;
    for (u32 step = 0; step < steps && markers < DPLAY_MARKERS_RESENT; step++) {
        u32 sequence = newest - step;
        u32 index = RingIndex(sequence);
        i32 messageId = StoredMessageId(slot, index);
        // The number read from the entry is printed beside the one looked for; if they differ, the
        // entry holds another packet.
        if (local)
            DebugPrintf("      %d: Sync %d  Size %d  Type %d DATA{sync=%d}\n", (int)index, (int)sequence,
                        (int)ringSizes[slot][index], messageId, (int)StoredSequence(slot, index));
        else
            DebugPrintf("      %d: Sync %d  Type %d  DATA{sync=%d}\n", (int)index, (int)sequence, messageId,
                        (int)StoredSequence(slot, index));
        if (messageId == DPLAY_END_OF_FRAME)
            markers++;
    }
}

void DumpMessageBacktrace(i32 localSlot, i32 waitedPlayer)
{
    if (!dplayStore)
        return;
    DebugPrintf("MESSAGE BACKTRACE:\n");
    if (ValidSlot(waitedPlayer))
        DebugPrintf("  Waiting for message %d from player %d\n", (int)expectedSequence[waitedPlayer], waitedPlayer);
    DebugPrintf("    LOCAL MESSAGES:\n");
    if (ValidSlot(localSlot))
        ListRingBackwards(localSlot, localSequence, localKept, 1);
    DebugPrintf("    REMOTE MESSAGES:\n");
    if (ValidSlot(waitedPlayer))
        ListRingBackwards(waitedPlayer, expectedSequence[waitedPlayer], DPLAY_RING_SIZE, 0);
}

i32 GetNumDPlayMessages()
{
    if (!TransportOpen())
        return 0;
    u32 count = 0;
    u32 result = HostNetGetMessageCount(directPlay, dplayLocalId, &count);
    if (result != HNET_OK) {
        DebugPrintf("GetNumDPlayMessages: GetMessageCount failed '%s'\n", GetDPlayErrorText(result));
        return 0;
    }
    return (i32)count;
}

// Without an event this returns 0 at once instead of waiting out the timeout.
static int WaitForDPlayEvent(u32 timeoutMs)
{
    return playerEvent && HostWaitNetEvent(playerEvent, timeoutMs);
}

static void SignalDPlayEvent()
{
    if (playerEvent)
        HostSetNetEvent(playerEvent);
}

// The initialisers go by position, so their order must follow the fields of NetTransportType.
const NetTransportType dplayTransport = {BroadcastDPlayMessage, ReceiveDPlayPacket, ResendDPlayPackets,
                                         WaitForDPlayEvent, SignalDPlayEvent};
