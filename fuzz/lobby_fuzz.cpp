// A lobby message of any size from any sender, taken on the lobby host
// and on another machine: the state stays within its ranges and the chat
// text within its buffer, ended, and free of forged line breaks.
#include "fuzz_setup.h"
#include "staging/lobbynet.h"
#include "staging/lobbyplayers.h"
#include "staging/staging.h"

#include <cstring>

// Plays one message into a freshly built staging area, once with the local machine in slot 0 and
// once in slot 1. The first input byte picks the sender and the rest is the message. Afterwards
// every checked field must lie in its range.
static StagingAreaType area;

// Clearing alone would not pass Check, which refuses a sell price or colour of 0, so valid values
// are set here. Slot 0 holds player 1, slot 1 player 2, and so on.
static void ListPlayers(i32 localSlot)
{
    std::memset(&area, 0, sizeof area);
    stagingArea = &area;
    area.lobbyPlayerCount = 3;
    for (i32 i = 0; i < LOBBY_SLOT_COUNT; i++) {
        area.lobbySlots[i].playerId = (u32)(i + 1);
        area.lobbySlots[i].colour = i + 1;
        std::strcpy(area.lobbySlots[i].name, "P");
    }
    area.localSlot = localSlot;
    area.localPlayerId = (u32)(localSlot + 1);
    area.sellPrice = 1;
    area.countdown = LOBBY_NO_COUNTDOWN;
}

static void Check()
{
    if (area.sellPrice < 1 || area.sellPrice > 3 || area.changeAlliances > 1 || area.alliesVisible > 1)
        __builtin_trap();
    if (area.countdown != LOBBY_NO_COUNTDOWN && (area.countdown < 0 || area.countdown > LOBBY_COUNTDOWN_FRAMES))
        __builtin_trap();
    if (!std::memchr(area.mapTitle, 0, sizeof area.mapTitle) || !std::memchr(area.chatText, 0, sizeof area.chatText))
        __builtin_trap();
    for (const LobbySlotType& slot : area.lobbySlots)
        if (slot.colour < 1 || slot.colour > 4 || slot.side > 1 || slot.ready > 1 ||
            (slot.cash != 0 && (slot.cash < 5000 || slot.cash > 50000)))
            __builtin_trap();
    // A line break may end the text or be followed by a byte from 1 to 4; a break followed by a
    // letter traps.
    for (const char* c = area.chatText; *c; c++)
        if (*c == '\n' && c[1] && ((u8)c[1] < 1 || (u8)c[1] > 4))
            __builtin_trap();
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    QuietReports();
    return DefaultMaxLen(argc, argv, 1024);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // Gives senders 0 to 7; 0 belongs to no listed player.
    u32 from = data[0] & 7;
    for (i32 localSlot : {0, 1}) {
        ListPlayers(localSlot);
        // Repeating the message without a reset lets it act on the state it has already changed.
        for (int again = 0; again < 3; again++)
            TakeLobbyMessage(from, data + 1, (u32)(size - 1));
        Check();
    }
    stagingArea = nullptr;
    return 0;
}
