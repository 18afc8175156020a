// The developer console's scroll-back: the text both threads print into
// under the console mutex, and whether the console is open.
#pragma once

#include "platform/types.h"

#include <mutex>

enum : int {
    CONSOLE_LINES = 360,
    CONSOLE_LINE_SIZE = 38,
    // The window the console shows.
    CONSOLE_WINDOW_LINES = 24,
    // Output is cut to this many characters and wraps after one fewer.
    CONSOLE_TEXT_LIMIT = 37,
    CONSOLE_WRAP_COLUMN = 36,
    CONSOLE_PROMPT_COLUMNS = 3,
    CONSOLE_FORMAT_SIZE = 1024,
};

// Guards the scroll-back, its indices, the history and the on-screen
// message. Re-entrant: output scrolls while holding it.
extern std::recursive_mutex consoleMutex;

// Line 0 is the oldest; the current line holds the prompt.
extern char consoleLines[CONSOLE_LINES][CONSOLE_LINE_SIZE];
extern i32 consoleLine;
// The first line of the shown window.
extern i32 consoleTop;
// Where the next typed character goes on the current line.
extern i32 consoleColumn;

// Set while the console runs.
extern u8 consoleOpen;

// Every line blank and the indices at the top.
void ClearConsoleText();
// printf-style output into the scroll-back, wrapped and scrolled.
void ConsolePrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Moves every line up by one, dropping line 0, and blanks the last.
void ScrollConsole();
