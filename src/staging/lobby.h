// The lobby screen: the players of the session with their colours, sides,
// funds, allies and ready flags, the map list and the game options, the
// chat, and the countdown into the game once everybody is ready. What the
// hand-over into the game reads lives in the staging record: lobbySlots
// and lobbyPlayerCount (in network-id order), localSlot, mapTitle (found
// in multiMaps by FindMultiMap), sellPrice, alliesVisible,
// changeAlliances, closeSessionOnExit and countdown.
#pragma once

#include "platform/types.h"

struct PFontType;

enum : i32 {
    LOBBY_PANEL_TITLE,
    LOBBY_PANEL_START,
    LOBBY_PANEL_BACK,
    LOBBY_PANEL_MAINMENU,
    LOBBY_PANEL_SESSION,
    LOBBY_PANEL_PLAYERS,
    LOBBY_PANEL_MAPS,
    LOBBY_PANEL_MAPINFO,
    LOBBY_PANEL_CHAT,
    LOBBY_PANEL_COUNT
};
enum : i32 { LOBBY_MAP_ROWS = 6, LOBBY_CHAT_ROWS = 7, LOBBY_CHAT_WIDTH = 312 };
enum : u32 { LOBBY_CLICK_LIMIT_MS = 500, LOBBY_NO_CLICK = 0xFFFFFFFFu };

// The tick of the last rate-limited click.
extern u32 lastLobbyClick;

void StagingEnter_Lobby();
void StagingExit_Lobby();
i32 StagingFadeIn_Lobby();
i32 StagingFadeOut_Lobby();
void StagingRun_Lobby();
i32 StagingMessage_Lobby(u32 msg, u32 wParam, u32 lParam);
// The lobby holds its Escape in the last frames of the countdown.
int LobbyRefusesEscape();

void LobbyPanel_Title(i32 age);
void LobbyPanel_Start(i32 age);
void LobbyPanel_Back(i32 age);
void LobbyPanel_MainMenu(i32 age);
void LobbyPanel_Session(i32 age);
void LobbyPanel_Players(i32 age);
void LobbyPanel_Maps(i32 age);
void LobbyPanel_MapInfo(i32 age);
void LobbyPanel_Chat(i32 age);

// The funds entry's value: its leading digits, clamped as the host clamps them.
i32 LobbyFundsValue(const char* text);
// The chat view: wrapped lines counted into chatLineCount, and the visible ones drawn.
void CountChatLines();
void DrawChatLines();
// Calls visit for each wrapped line of the chat (null only counts); the number of lines.
i32 WalkChatLines(int ownFonts, void (*visit)(i32 line, PFontType* font, const char* text));
// The lobby state as one log line, for comparing machines.
void LogLobbyState();
