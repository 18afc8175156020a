#include "session/consoletext.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

std::recursive_mutex consoleMutex;
char consoleLines[CONSOLE_LINES][CONSOLE_LINE_SIZE];
i32 consoleLine;
i32 consoleTop;
i32 consoleColumn;
u8 consoleOpen;

static void WritePrompt()
{
    std::memcpy(consoleLines[consoleLine], "-->", CONSOLE_PROMPT_COLUMNS + 1);
    consoleColumn = CONSOLE_PROMPT_COLUMNS;
}

void ClearConsoleText()
{
    std::lock_guard<std::recursive_mutex> lock(consoleMutex);
    std::memset(consoleLines, 0, sizeof(consoleLines));
    consoleLine = consoleTop = consoleColumn = 0;
}

void ScrollConsole()
{
    std::lock_guard<std::recursive_mutex> lock(consoleMutex);
    for (int i = 1; i < CONSOLE_LINES; i++)
        std::memcpy(consoleLines[i - 1], consoleLines[i], CONSOLE_TEXT_LIMIT);
    std::memset(consoleLines[CONSOLE_LINES - 1], ' ', CONSOLE_TEXT_LIMIT);
}

// Ends the current line: the next one below, scrolling at the bottom,
// with the window on the newest lines.
static void EndConsoleLine(int column)
{
    consoleLines[consoleLine][column] = 0;
    if (consoleLine < CONSOLE_LINES - 1)
        consoleLine++;
    else
        ScrollConsole();
    consoleTop = consoleLine - (CONSOLE_WINDOW_LINES - 1);
    if (consoleTop < 0)
        consoleTop = 0;
}

void ConsolePrintf(const char* format, ...)
{
    std::lock_guard<std::recursive_mutex> lock(consoleMutex);
    char text[CONSOLE_FORMAT_SIZE];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    text[CONSOLE_TEXT_LIMIT] = 0;
    // The end of the text ends a line too, so a closing newline leaves an
    // empty line; a full line ends at once and the next character starts
    // the new one.
    int column = 0;
    for (const char* c = text;;) {
        if (*c == 0 || *c == '\n') {
            EndConsoleLine(column);
            column = 0;
            if (*c++ == 0)
                break;
            continue;
        }
        consoleLines[consoleLine][column++] = *c++;
        if (column == CONSOLE_WRAP_COLUMN) {
            EndConsoleLine(column);
            column = 0;
        }
    }
    WritePrompt();
}
