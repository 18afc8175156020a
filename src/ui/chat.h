// The in-game chat entry, the alliance panel and the network status box.
#pragma once

#include "platform/types.h"

enum : int { CHAT_ENTRY_SIZE = 80 };

// Non-zero while a chat line is being typed, and its text.
extern i32 chatOpen;
extern char chatText[CHAT_ENTRY_SIZE];
extern i32 alliancePanelOpen;

void CloseChatEntry();
void ShowChatBox();
void ShowAlliancePanel();
// A box with the game text of that number.
void ShowNetStatusBox(i32 text);
