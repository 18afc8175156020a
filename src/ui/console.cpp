/*
 * Resets the state the console page works on, which is the scroll-back, typed history and
 * on-screen message, under the console mutex because other threads may print meanwhile.
 */
#include "ui/console.h"

#include "ui/message.h"

#include <cstring>

char consoleHistory[CONSOLE_HISTORY_LINES][CONSOLE_LINE_SIZE];
i32 consoleHistoryCount;
i32 consoleHistoryIndex = -1;

static const char* const consoleBanner[] = {
    "KESTRUNE, Jul 17 1998", "---------------------", " ", "Kestrune for Linux", "----------------------------", " ",
};

void InitConsole()
{
    {
        std::lock_guard<std::recursive_mutex> lock(consoleMutex);
        ClearConsoleText();
        // Passing the line through "%s" keeps a percent sign from acting as a format.
        for (const char* line : consoleBanner)
            ConsolePrintf("%s", line);
        std::memset(consoleHistory, 0, sizeof(consoleHistory));
        consoleHistoryCount = 0;
        consoleHistoryIndex = -1;
        ClearMessage();
    }
    RegisterStatusVariables();
}

void ShutdownConsole()
{
    std::lock_guard<std::recursive_mutex> lock(consoleMutex);
    ClearMessage();
}
