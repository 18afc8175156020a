// The lobby's messages between the machines of a session. The lobby host
// (the machine whose player has the lowest id) owns the lobby state: it
// applies every change, its own and the others' requests, and sends its
// whole state every frame; chat lines go from the writer to everybody.
#pragma once

#include "platform/types.h"

enum : i32 {
    LOBBY_STATE = 1,
    LOBBY_SETMAP = 2,
    LOBBY_TOGGLECHANGEALLIANCES = 3,
    LOBBY_TOGGLEALLIESVISIBLE = 4,
    LOBBY_SETSELLPRICE = 5,
    LOBBY_NEXTCOLOUR = 6,
    LOBBY_TOGGLESIDE = 7,
    LOBBY_SETCASH = 8,
    LOBBY_TOGGLEALLY = 9,
    LOBBY_TOGGLEREADY = 10,
    LOBBY_CHAT = 11,
    LOBBY_START = 12,
    LOBBY_CLEARREADY = 13,
};

enum : u32 {
    LOBBY_STATE_SIZE = 128,
    LOBBY_REQUEST_SIZE = 68,
    LOBBY_RECEIVE_SIZE = 512,
    LOBBY_TEXT_LIMIT = 63,
    LOBBY_CHAT_LINE_LIMIT = 127,
    LOBBY_FUNDS_MIN = 5000,
    LOBBY_FUNDS_MAX = 50000,
};
enum : u32 { LOBBY_SYSTEM_WRITER = 0xFFFFFFFFu };
enum : i32 { LOBBY_SELL_PRICES = 3 };

// The state message of the local state (lowering nothing), and the state
// taken from one: fields out of range keep their values.
void PackLobbyState(u8* out);
void TakeLobbyState(const u8* bytes);
// A request or chat message; title is the map title or the chat text.
void PackLobbyRequest(u8* out, i32 kind, u32 a, u32 b, const char* title);

// On the host the request is applied at once, elsewhere sent to the host.
// For LOBBY_SETMAP the title is the map's.
void LobbyRequest(i32 kind, u32 a, u32 b, const char* title = nullptr);
void SendLobbyState();
void PollLobbyMessages();
// One received message, as PollLobbyMessages hands it on.
void TakeLobbyMessage(u32 from, const u8* bytes, u32 size);
void SendChatLine(const char* text, int localOnly);
// A writer of LOBBY_SYSTEM_WRITER makes a system line.
void AddChatLine(u32 writerId, const char* text);
// Funds as the funds entry and the host take them: 0..50000, and at least 5000 when above 0.
i32 ClampLobbyFunds(i64 value);
