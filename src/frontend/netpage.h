// The older network page of the menu (page 8): a service provider, a name
// and a side; then hosting (players, unit limit, map) or joining a found
// session; the wait for every player; the start message; the player
// table and the begin-game mode. No button leads to it: the multiplayer
// button opens the staging screens.
#pragma once

#include "platform/types.h"

enum NetworkPageState : i32 {
    NETPAGE_PROTOCOL = 0,
    NETPAGE_START = 1,
    NETPAGE_MAPS = 2,
    NETPAGE_JOIN = 3,
    NETPAGE_WAIT = 4,
};

enum : i32 {
    NET_NAME_SIZE = 40,
    NET_NAME_CHARS = 30,
    NET_LIMIT_DIGITS = 3,
    NET_DEFAULT_UNIT_LIMIT = 100,
    NET_START_WAIT_MS = 30000,
    NET_START_POLL_MS = 20,
};

extern i32 networkPageState;
extern char netPlayerName[NET_NAME_SIZE];
extern char netShortName[NET_NAME_SIZE];
extern u8 netSide;
extern char defaultSessionName[NET_NAME_SIZE];
extern char netEditText[NET_NAME_SIZE];
extern i32 netEditing;

// The names the page starts from: the login name, and the session name
// from the machine's name.
void InitNetworkNames();

void DrawNetworkPage();
int ClickNetworkPage(u32 message, u32 wParam, i32 lParam);
void ExitNetworkPage();

// The joiner's wait for the host's start message: polls until a message
// for one of this machine's network maps arrives; 0 after the time limit
// or Escape.
int WaitForNetStartMessage();
// With every player in: the host sends the start message, a joiner waits
// for it; then the player table and the begin-game mode. 0 when the game
// cannot start (the page is then left for the main page).
int StartNetworkPageGame();
