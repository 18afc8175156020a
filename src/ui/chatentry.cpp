// Typing the chat line: opening it, one character a frame, and sending.
#include "session/gamemsg.h"
#include "session/players.h"
#include "platform/pfont.h"
#include "host/messages.h"
#include "ui/chat.h"
#include "ui/console.h"
#include "ui/hints.h"
#include "ui/cursor.h"
#include "ui/keys.h"
#include "ui/sidebar.h"

#include <cstring>

enum : char { CHARACTER_BACKSPACE = 8, FIRST_PRINTABLE = 0x20 };

static void OpenChatEntry(i32 target, int emptyText)
{
    ShowHint(0);
    // Drops characters still queued, so that the key that opened the line does not become its
    // first letter.
    ClearKeyBuffer();
    if (emptyText || !chatOpen)
        std::memset(chatText, 0, sizeof(chatText));
    chatOpen = 1;
    chatTarget = target;
}

void PollChatOpening()
{
    if (!chatOpen && FirstKeyPress('T'))
        OpenChatEntry(0, 1);
    // F1 needs no check, while the others need their slot filled: a playerCount of 3 admits F2 but
    // not F3.
    for (i32 player = 1; player <= 4; player++)
        if (FirstKeyPress(VKEY_F1 + (u32)player - 1) && (player == 1 || playerCount > player))
            OpenChatEntry(player, 0);
}

static void SendChatLine()
{
    char line[CHAT_ENTRY_SIZE];
    // Copied first, because CloseChatEntry wipes chatText.
    std::memcpy(line, chatText, sizeof(line));
    line[CHAT_ENTRY_SIZE - 1] = 0;
    i32 target = chatTarget;
    CloseChatEntry();
    // Keeps the Return that sent the line from counting as a new press elsewhere.
    keyState[VKEY_RETURN] = KEY_HELD;
    // An empty line just closes the entry.
    if (!line[0])
        return;
    ExecuteConsoleCommand(line);
    PostChatMessage(line, target);
}

static void AppendChatCharacter(char c)
{
    size_t length = std::strlen(chatText);
    // Stopping at 71 characters leaves room for the terminator in the 80 bytes.
    if (length >= CHAT_TEXT_LIMIT || PFontStringWidth(sidebarSmallFont, chatText) >= CHAT_WIDTH_LIMIT)
        return;
    chatText[length] = c;
    chatText[length + 1] = 0;
}

void PollChatTyping()
{
    if (!chatOpen)
        return;
    char c = PopKey();
    if (!c)
        return;
    if (c == CHARACTER_BACKSPACE) {
        size_t length = std::strlen(chatText);
        if (length)
            chatText[length - 1] = 0;
    } else if ((unsigned char)c < FIRST_PRINTABLE) {
        // Other control characters are dropped without a trace.
        if (KeyIsDown(VKEY_RETURN))
            SendChatLine();
    } else {
        // Codes from 128 up get here too, because the test above compares them unsigned.
        AppendChatCharacter(c);
    }
}
