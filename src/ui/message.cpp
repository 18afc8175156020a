#include "ui/message.h"

#include "game/gamethread.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

char onScreenMessage[ON_SCREEN_MESSAGE_SIZE];
i32 onScreenMessageEnd;

static std::mutex consoleMutex;

void ShowMessage(const char* format, ...)
{
    std::lock_guard<std::mutex> lock(consoleMutex);
    va_list args;
    va_start(args, format);
    std::vsnprintf(onScreenMessage, sizeof(onScreenMessage), format, args);
    va_end(args);
    onScreenMessageEnd = gframecount + ON_SCREEN_MESSAGE_FRAMES;
}

// Stand-in until the interface's text is built: the message is not drawn.
void DrawMessage()
{
}
