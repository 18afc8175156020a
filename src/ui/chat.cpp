#include "ui/chat.h"

#include <cstring>

i32 chatOpen;
char chatText[CHAT_ENTRY_SIZE];
i32 alliancePanelOpen;

void CloseChatEntry()
{
    chatOpen = 0;
    std::memset(chatText, 0, sizeof(chatText));
}

// Stand-ins until the chat entry and the panels are built: they draw nothing.
void ShowChatBox()
{
}

void ShowAlliancePanel()
{
}

void ShowNetStatusBox(i32 text)
{
    (void)text;
}
