/*
 * Packs, sends, receives and applies the messages that keep the lobby alike on the machines of a
 * session. A change enters through LobbyRequest: the machine in slot 0 runs it through
 * ApplyRequest, and another machine packs it into a request that reaches ApplyRequest by way of
 * PollLobbyMessages and TakeLobbyMessage. The result goes back out through SendLobbyState, and the
 * receivers write it over their own staging record. Nothing but stagingArea carries state between
 * these calls, so the slots must have been filled from the player list before requests or chat can
 * find their player.
 */
#include "staging/lobbynet.h"

#include "session/dx_play.h"
#include "host/net.h"
#include "platform/debug.h"
#include "staging/lobbyplayers.h"
#include "staging/multimaps.h"
#include "staging/staging.h"

#include <cstdio>
#include <cstring>

// Byte offsets into the two message formats. In the state message byte 0 is the kind, 1 to 4 hold
// the single values, and colours and sides take one byte per slot. Allies take 16 bytes per slot
// from 16, cash 4 per slot from 80, and the title runs from 104 to the end at 128. Both ends use
// these numbers, so moving one changes the format for every machine.
enum : u32 {
    STATE_COLOURS = 5,
    STATE_SIDES = 9,
    STATE_ALLIES = 16,
    STATE_CASH = 80,
    STATE_READY = 96,
    STATE_TITLE = 104,
    REQUEST_FIRST = 4,
    REQUEST_SECOND = 8,
};
static const char systemName[] = "Ulvenn";

// Writes the lowest byte first whatever the machine's own byte order: 5000 is 0x1388 and goes out
// as 88 13 00 00. GetU32 reads it back the same way.
static void PutU32(u8* out, u32 value)
{
    for (int i = 0; i < 4; i++)
        out[i] = (u8)(value >> (8 * i));
}

static u32 GetU32(const u8* bytes)
{
    return (u32)bytes[0] | (u32)bytes[1] << 8 | (u32)bytes[2] << 16 | (u32)bytes[3] << 24;
}

// Slots are sorted by network id, so slot 0 is the lowest id. The answer can change whenever the
// player list is taken anew.
static int IsHost()
{
    return stagingArea->localSlot == 0;
}

static void SendToAll(const u8* bytes, u32 size)
{
    if (directPlay)
        HostNetSend(directPlay, stagingArea->localPlayerId, HNET_ALLPLAYERS, 0, bytes, size);
}

// The minimum is applied last and only above 0, so that 0 stays a valid choice: 3000 becomes 5000,
// 60000 becomes 50000, -1 becomes 0. The wide parameter lets an unsigned request value such as
// 4294967295 arrive as a large number and be cut to 50000, not turn negative.
i32 ClampLobbyFunds(i64 value)
{
    if (value < 0)
        value = 0;
    if (value > LOBBY_FUNDS_MAX)
        value = LOBBY_FUNDS_MAX;
    if (value > 0 && value < LOBBY_FUNDS_MIN)
        value = LOBBY_FUNDS_MIN;
    return (i32)value;
}

// ---- The state message ----

void PackLobbyState(u8* out)
{
    const StagingAreaType* area = stagingArea;
    // Clearing first gives the bytes that no field uses a fixed value.
    std::memset(out, 0, LOBBY_STATE_SIZE);
    out[0] = LOBBY_STATE;
    out[1] = (u8)area->changeAlliances;
    out[2] = (u8)area->alliesVisible;
    out[3] = (u8)area->sellPrice;
    out[4] = (u8)area->countdown;
    for (u32 i = 0; i < LOBBY_SLOT_COUNT; i++) {
        const LobbySlotType& slot = area->lobbySlots[i];
        out[STATE_COLOURS + i] = (u8)slot.colour;
        out[STATE_SIDES + i] = (u8)slot.side;
        // Slot i's allies start at 16 + 16 * i, so entry 2 of slot 1 lies at 16 + 16 + 8 = 40.
        // Entries are player ids, not slot numbers, and 0 means a free entry.
        for (u32 j = 0; j < LOBBY_SLOT_COUNT; j++)
            PutU32(out + STATE_ALLIES + 16 * i + 4 * j, slot.allies[j]);
        PutU32(out + STATE_CASH + 4 * i, (u32)slot.cash);
        out[STATE_READY + i] = (u8)slot.ready;
    }
    std::memcpy(out + STATE_TITLE, area->mapTitle, LOBBY_TITLE_SIZE);
}

// Switches are flipped elsewhere with ^= 1, which works only while they hold 0 or 1, so a larger
// byte leaves the field as it was.
static void TakeSwitch(u32* field, u8 value)
{
    if (value <= 1)
        *field = value;
}

static void TakeSlotState(const u8* bytes, u32 i)
{
    LobbySlotType* slot = &stagingArea->lobbySlots[i];
    u8 colour = bytes[STATE_COLOURS + i];
    if (colour >= 1 && colour <= LOBBY_COLOUR_COUNT)
        slot->colour = colour;
    TakeSwitch(&slot->side, bytes[STATE_SIDES + i]);
    TakeSwitch(&slot->ready, bytes[STATE_READY + i]);
    u32 cash = GetU32(bytes + STATE_CASH + 4 * i);
    // Accepts just the values ClampLobbyFunds can produce: 0, or 5000 to 50000. 4999 would leave
    // the old cash in place.
    if (cash == 0 || (cash >= LOBBY_FUNDS_MIN && cash <= LOBBY_FUNDS_MAX))
        slot->cash = (i32)cash;
    for (u32 j = 0; j < LOBBY_SLOT_COUNT; j++)
        slot->allies[j] = GetU32(bytes + STATE_ALLIES + 16 * i + 4 * j);
}

// Reads up to LOBBY_STATE_SIZE bytes without checking a length; TakeLobbyMessage compares the size
// before calling. Each field is judged by itself, so one rejected value does not hold back the
// others.
void TakeLobbyState(const u8* bytes)
{
    StagingAreaType* area = stagingArea;
    TakeSwitch(&area->changeAlliances, bytes[1]);
    TakeSwitch(&area->alliesVisible, bytes[2]);
    if (bytes[3] >= 1 && bytes[3] <= LOBBY_SELL_PRICES)
        area->sellPrice = bytes[3];
    if (bytes[4] <= LOBBY_COUNTDOWN_FRAMES || bytes[4] == LOBBY_NO_COUNTDOWN)
        area->countdown = bytes[4];
    for (u32 i = 0; i < LOBBY_SLOT_COUNT; i++)
        TakeSlotState(bytes, i);
    // The title is copied only if a terminator lies within its field, because mapTitle is later
    // read as a string.
    if (std::memchr(bytes + STATE_TITLE, 0, LOBBY_TITLE_SIZE))
        std::memcpy(area->mapTitle, bytes + STATE_TITLE, LOBBY_TITLE_SIZE);
}

void SendLobbyState()
{
    StagingAreaType* area = stagingArea;
    // The countdown is lowered before packing, so the sender and the receivers hold the same
    // number after this message. It stops at 0, and a countdown that is not running is left alone.
    if (area->countdown != LOBBY_NO_COUNTDOWN && area->countdown > 0)
        area->countdown--;
    u8 message[LOBBY_STATE_SIZE];
    PackLobbyState(message);
    SendToAll(message, sizeof message);
}

// ---- Requests and the host's rules ----

void PackLobbyRequest(u8* out, i32 kind, u32 a, u32 b, const char* title)
{
    std::memset(out, 0, LOBBY_REQUEST_SIZE);
    PutU32(out, (u32)kind);
    if (title) {
        // At most 63 characters are copied from offset 4, ending at byte 66. Byte 67 keeps its
        // zero from the memset and so terminates even the longest text, which MessageText relies
        // on.
        std::size_t length = strnlen(title, LOBBY_TEXT_LIMIT);
        std::memcpy(out + REQUEST_FIRST, title, length);
        return;
    }
    PutU32(out + REQUEST_FIRST, a);
    PutU32(out + REQUEST_SECOND, b);
}

// For these kinds the first number of a request is a player id. LOBBY_CHAT and LOBBY_START lie
// between LOBBY_TOGGLEREADY and LOBBY_CLEARREADY in the numbering, hence the separate test for the
// last.
static int NamesPlayer(i32 kind)
{
    return (kind >= LOBBY_NEXTCOLOUR && kind <= LOBBY_TOGGLEREADY) || kind == LOBBY_CLEARREADY;
}

static void ClearReady(i32 slot)
{
    stagingArea->lobbySlots[slot].ready = 0;
    stagingArea->countdown = LOBBY_NO_COUNTDOWN;
}

static void NextColour(LobbySlotType* slot)
{
    StagingAreaType* area = stagingArea;
    // With every slot filled there is no spare colour to move to.
    if (area->lobbyPlayerCount >= LOBBY_SLOT_COUNT)
        return;
    i32 colour = slot->colour;
    for (i32 step = 0; step < LOBBY_COLOUR_COUNT; step++) {
        // Steps through 1 to 4 and wraps: 3 gives 4, and 4 gives 4 % 4 + 1 = 1. A player on 2
        // while another has 3 tries 3, finds it used, and takes 4.
        colour = colour % LOBBY_COLOUR_COUNT + 1;
        int used = 0;
        for (i32 i = 0; i < area->lobbyPlayerCount; i++)
            used |= area->lobbySlots[i].colour == colour;
        if (!used) {
            slot->colour = colour;
            return;
        }
    }
}

// The host takes its own choice as it stands; a title from another machine
// must be one of its own maps.
static void SetMap(const char* title, int received)
{
    StagingAreaType* area = stagingArea;
    if (!received || FindMultiMap(title, nullptr) >= 0) {
        CopyString(area->mapTitle, title, sizeof area->mapTitle);
        return;
    }
    char line[LOBBY_CHAT_LINE_LIMIT + 1];
    std::snprintf(line, sizeof line, "<Missing map '%s'>", title);
    // A map this machine lacks empties the title. The host's own ready flag is dropped with it,
    // which stops any countdown and keeps a new one from starting until the host is ready again.
    area->mapTitle[0] = 0;
    if (area->localSlot >= 0)
        ClearReady(area->localSlot);
    AddChatLine(LOBBY_SYSTEM_WRITER, line);
}

static void ToggleAlly(i32 slot, u32 ally)
{
    i32 allySlot = FindLobbySlot(ally);
    // Players no longer listed and the player himself are ignored. Only this slot's list changes;
    // the other player's list is left to his own request.
    if (allySlot < 0 || allySlot == slot)
        return;
    if (IsAlly(slot, ally))
        RemoveAlly(slot, ally);
    else
        AddAlly(slot, ally);
}

static void StartCountdown()
{
    // A countdown already running is not set back to its full length by a second start.
    if (stagingArea->countdown == LOBBY_NO_COUNTDOWN && AllPlayersReady())
        stagingArea->countdown = LOBBY_COUNTDOWN_FRAMES;
}

static void ApplyToPlayer(i32 kind, i32 slot, u32 b)
{
    LobbySlotType* player = &stagingArea->lobbySlots[slot];
    switch (kind) {
    case LOBBY_NEXTCOLOUR:
        NextColour(player);
        break;
    case LOBBY_TOGGLESIDE:
        player->side ^= 1;
        break;
    case LOBBY_SETCASH:
        player->cash = ClampLobbyFunds(b);
        break;
    case LOBBY_TOGGLEALLY:
        ToggleAlly(slot, b);
        break;
    case LOBBY_TOGGLEREADY:
        player->ready ^= 1;
        // Either direction of the toggle stops the countdown, so it has to be started afresh
        // afterwards.
        stagingArea->countdown = LOBBY_NO_COUNTDOWN;
        break;
    case LOBBY_CLEARREADY:
        ClearReady(slot);
        break;
    }
}

// The host's rules; a received request carries its sender, the host's own has none.
static void ApplyRequest(i32 kind, u32 a, u32 b, const char* title, int received, u32 sender)
{
    StagingAreaType* area = stagingArea;
    // Near the end of the countdown every request is dropped, the host's own included, so the
    // settings handed to the game can no longer shift.
    if (LobbyInLastFrames())
        return;
    if (NamesPlayer(kind)) {
        i32 slot = FindLobbySlot(a);
        // A received request may change only the slot of the player who sent it. The host's own
        // call has no sender to compare.
        if (slot >= 0 && (!received || sender == a))
            ApplyToPlayer(kind, slot, b);
        return;
    }
    switch (kind) {
    case LOBBY_SETMAP:
        SetMap(title, received);
        break;
    case LOBBY_TOGGLECHANGEALLIANCES:
        area->changeAlliances ^= 1;
        break;
    case LOBBY_TOGGLEALLIESVISIBLE:
        area->alliesVisible ^= 1;
        break;
    case LOBBY_SETSELLPRICE:
        if (a >= 1 && a <= LOBBY_SELL_PRICES)
            area->sellPrice = (i32)a;
        break;
    case LOBBY_START:
        StartCountdown();
        break;
    }
}

void LobbyRequest(i32 kind, u32 a, u32 b, const char* title)
{
    if (IsHost()) {
        ApplyRequest(kind, a, b, title ? title : "", 0, 0);
        return;
    }
    u8 message[LOBBY_REQUEST_SIZE];
    // A non-null title makes PackLobbyRequest write text in place of the two numbers, so a title
    // is passed on for LOBBY_SETMAP alone.
    PackLobbyRequest(message, kind, a, b, kind == LOBBY_SETMAP ? (title ? title : "") : nullptr);
    // The message goes to all players; those not in slot 0 drop it in TakeLobbyMessage.
    SendToAll(message, sizeof message);
}

// ---- Chat ----

// Copies the text without its control bytes, cut to fit.
static void CopyPrintable(char* out, std::size_t size, const char* text)
{
    std::size_t n = 0;
    // Bytes below 32 have a meaning in chatText: one holding the colour code starts a line and a
    // newline ends it. Leaving them out of names and texts keeps a message from forging either.
    // The cast keeps characters from 128 up, which a signed char would count as negative.
    for (; *text && n + 1 < size; text++)
        if ((u8)*text >= 32)
            out[n++] = *text;
    out[n] = 0;
}

// Removes one line from the front: its colour code, its text, then the newline. The move takes
// length - at + 1 bytes so that the terminator comes along.
static void ChopOldestLine()
{
    char* chat = stagingArea->chatText;
    std::size_t length = std::strlen(chat), at = 0;
    if (at < length && (u8)chat[at] < 32 && chat[at] != '\n' && chat[at] != '\r')
        at++;
    while (at < length && (u8)chat[at] >= 32)
        at++;
    while (at < length && (chat[at] == '\n' || chat[at] == '\r'))
        at++;
    if (at == 0)
        at = length;
    std::memmove(chat, chat + at, length - at + 1);
}

void AddChatLine(u32 writerId, const char* text)
{
    StagingAreaType* area = stagingArea;
    const char* name = systemName;
    u8 code = 1;
    if (writerId != LOBBY_SYSTEM_WRITER) {
        i32 slot = FindLobbySlot(writerId);
        // A writer who is no longer listed has no name or colour, so his line is dropped.
        if (slot < 0)
            return;
        name = area->lobbySlots[slot].name;
        i32 colour = area->lobbySlots[slot].colour;
        code = colour >= 1 && colour <= LOBBY_COLOUR_COUNT ? (u8)colour : 1;
    }
    char cleanName[LOBBY_NAME_SIZE], cleanText[LOBBY_CHAT_LINE_LIMIT + 1];
    CopyPrintable(cleanName, sizeof cleanName, name);
    CopyPrintable(cleanText, sizeof cleanText, text);
    char line[LOBBY_CHAT_LINE_LIMIT + 1];
    std::snprintf(line, sizeof line, "%s - ", cleanName);
    std::size_t lineLength = std::strlen(line);
    CopyString(line + lineLength, cleanText, sizeof line - lineLength);
    lineLength = std::strlen(line);
    // The 3 extra bytes are the colour code, the newline and the terminator. Old lines go one at a
    // time until the new one fits.
    while (std::strlen(area->chatText) + lineLength + 3 > LOBBY_CHAT_SIZE) {
        DebugPrintf("Chat buffer overflow, chopping...\n");
        ChopOldestLine();
    }
    std::size_t length = std::strlen(area->chatText);
    // A stored line looks like the byte 2, then "Name - text", then a newline, for a player of
    // colour 2. System lines use code 1.
    area->chatText[length] = (char)code;
    std::memcpy(area->chatText + length + 1, line, lineLength);
    area->chatText[length + 1 + lineLength] = '\n';
    area->chatText[length + 2 + lineLength] = 0;
    // The view shows 7 rows, so with 20 counted lines a top line of 13 means the reader is at the
    // end. Only then does the view follow the new line; someone who has scrolled back keeps his
    // place. chatLineCount does not include the new line yet.
    if (area->chatTop == area->chatLineCount - 7)
        area->chatFollow = 1;
    DebugPrintf("Chat buffer is now %d bytes\n", (int)std::strlen(area->chatText));
}

void SendChatLine(const char* text, int localOnly)
{
    StagingAreaType* area = stagingArea;
    if (area->countdown != LOBBY_NO_COUNTDOWN)
        return;
    AddChatLine(area->localPlayerId, text);
    if (localOnly)
        return;
    u8 message[LOBBY_REQUEST_SIZE];
    PackLobbyRequest(message, LOBBY_CHAT, 0, 0, text);
    SendToAll(message, sizeof message);
}

// ---- Receiving ----

// The text of a request or chat message, when it ends within the message.
static const char* MessageText(const u8* bytes)
{
    const char* text = (const char*)bytes + REQUEST_FIRST;
    return std::memchr(text, 0, (u32)LOBBY_REQUEST_SIZE - (u32)REQUEST_FIRST) ? text : nullptr;
}

// Elsewhere than in slot 0, only the player in slot 0 may set the state. The machine in slot 0
// accepts one from another listed player only while its screen fades in, which lets it take over
// settings the others already hold. With no players listed there is no slot 0 to compare with.
static int StateSenderTrusted(u32 from)
{
    StagingAreaType* area = stagingArea;
    if (area->lobbyPlayerCount == 0)
        return 0;
    if (!IsHost())
        return from == area->lobbySlots[0].playerId;
    return area->phase == PHASE_FADEIN && FindLobbySlot(from) > 0;
}

static void TakeRequestMessage(u32 from, i32 kind, const u8* bytes)
{
    if (kind == LOBBY_SETMAP) {
        const char* title = MessageText(bytes);
        if (title)
            ApplyRequest(kind, 0, 0, title, 1, from);
        return;
    }
    ApplyRequest(kind, GetU32(bytes + REQUEST_FIRST), GetU32(bytes + REQUEST_SECOND), nullptr, 1, from);
}

void TakeLobbyMessage(u32 from, const u8* bytes, u32 size)
{
    if (size == 0)
        return;
    // Both formats can be told apart by their first byte, since a request's kind is stored lowest
    // byte first and fits in one byte.
    i32 kind = bytes[0];
    if (kind == LOBBY_STATE) {
        if (size == LOBBY_STATE_SIZE && StateSenderTrusted(from))
            TakeLobbyState(bytes);
        return;
    }
    // The exact size guarantees that the reads of numbers and text below stay inside the message.
    if (size != LOBBY_REQUEST_SIZE || FindLobbySlot(from) < 0)
        return;
    if (kind == LOBBY_CHAT) {
        if (const char* text = MessageText(bytes))
            AddChatLine(from, text);
    } else if (kind == LOBBY_START) {
        // This kind is handled ahead of the IsHost test, so each machine that receives it starts
        // its own countdown if its slots all show ready. The next state message then sets the
        // number.
        if (!LobbyInLastFrames())
            StartCountdown();
    } else if (kind >= LOBBY_SETMAP && kind <= LOBBY_CLEARREADY && IsHost()) {
        TakeRequestMessage(from, kind, bytes);
    }
}

void PollLobbyMessages()
{
    StagingAreaType* area = stagingArea;
    while (directPlay) {
        u8 buffer[HNET_MAX_MESSAGE];
        // The call both reads and writes these variables, so they are set again for every message.
        u32 from = 0, to = area->localPlayerId, size = LOBBY_RECEIVE_SIZE;
        u32 result = HostNetReceive(directPlay, &from, &to, HNET_RECEIVE_TOPLAYER, buffer, &size);
        // A message over 512 bytes is no lobby message, but it would stay at the head of the queue
        // and block the rest. It is fetched once with the whole buffer, then discarded.
        if (result == HNETERR_BUFFERTOOSMALL && size <= sizeof buffer) {
            to = area->localPlayerId;
            size = sizeof buffer;
            result = HostNetReceive(directPlay, &from, &to, HNET_RECEIVE_TOPLAYER, buffer, &size);
            if (result != HNET_OK)
                return;
            DebugPrintf("PollLobbyMessages: Dropped a message of %u bytes from player %u\n", size, from);
            continue;
        }
        // Any other result ends the polling for this call, including the one for an empty queue.
        if (result != HNET_OK)
            return;
        if (from == HNET_SYSTEM || to != area->localPlayerId)
            continue;
        TakeLobbyMessage(from, buffer, size);
    }
}
