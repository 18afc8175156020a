// The in-game chat entry, the alliance panel and the network status box,
// drawn into the locked back buffer over the battle view.
#pragma once

#include "platform/types.h"

enum : int { CHAT_ENTRY_SIZE = 80 };

// Non-zero while a chat line is being typed, and its text.
extern i32 chatOpen;
extern char chatText[CHAT_ENTRY_SIZE];
// 0: the line goes to every player; else the one player 1..4 it goes to.
extern i32 chatTarget;
extern i32 alliancePanelOpen;

void CloseChatEntry();
// The shaded bar across the top of the play area with the text typed.
void ShowChatBox();
// Every player still in the game with a swatch, the name and four alliance boxes.
void ShowAlliancePanel();
// A grey box with the game text of that number.
void ShowNetStatusBox(i32 text);

enum : i32 { CHAT_TEXT_LIMIT = 71, CHAT_WIDTH_LIMIT = 300 };

// T opens the line to everyone, F1..F4 to one player (an open line keeps
// its text and changes its addressee).
void PollChatOpening();
// One typed character a frame; Return sends the line.
void PollChatTyping();
