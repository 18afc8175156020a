#include "ui/message.h"

#include "session/gameframe.h"
#include "platform/pfont.h"
#include "platform/vbk/vbkdisplay.h"
#include "ui/console.h"
#include "ui/sidebar.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

char messageText[MESSAGE_BUFFER_SIZE];
i32 messageExpiry;
i32 messageVisible;

void ShowMessage(const char* format, ...)
{
    char text[MESSAGE_FORMAT_SIZE];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    std::lock_guard<std::recursive_mutex> lock(consoleMutex);
    std::strncpy(messageText, text, MESSAGE_TEXT_LIMIT);
    messageText[MESSAGE_TEXT_LIMIT] = 0;
    messageExpiry = gframecount + MESSAGE_FRAMES;
    messageVisible = 1;
}

void ClearMessage()
{
    std::lock_guard<std::recursive_mutex> lock(consoleMutex);
    std::memset(messageText, 0, sizeof(messageText));
    messageVisible = 0;
}

int MessageShown()
{
    std::lock_guard<std::recursive_mutex> lock(consoleMutex);
    return messageVisible != 0;
}

// The text to draw this frame, empty when none is shown.
static void TakeShownMessage(char* shown)
{
    std::lock_guard<std::recursive_mutex> lock(consoleMutex);
    if (messageVisible >= 1 && gframecount > messageExpiry)
        messageVisible--;
    shown[0] = 0;
    if (messageVisible > 0)
        std::memcpy(shown, messageText, MESSAGE_TEXT_LIMIT + 1);
}

// The text is copied under the mutex and drawn after it, so that the
// surface lock is never taken while the mutex is held.
void DrawMessage()
{
    char shown[MESSAGE_TEXT_LIMIT + 1];
    TakeShownMessage(shown);
    if (shown[0] && sidebarSmallFont && backBuffer)
        PFontPrintfSurface(sidebarSmallFont, backBuffer, MESSAGE_X, MESSAGE_Y, shown, 0);
}
