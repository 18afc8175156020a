// The developer console: its scroll-back buffer, shared by both threads
// under the console mutex, and the modal console.
#pragma once

#include "platform/types.h"
#include "ui/statusvars.h"

#include <mutex>

enum : int {
    CONSOLE_LINES = 360,
    CONSOLE_LINE_SIZE = 38,
    // The window the console shows.
    CONSOLE_WINDOW_LINES = 24,
    CONSOLE_HISTORY_LINES = 24,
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
extern char consoleHistory[CONSOLE_HISTORY_LINES][CONSOLE_LINE_SIZE];
extern i32 consoleHistoryCount;
// The browse position in the history; -1 when nothing is left to go back to.
extern i32 consoleHistoryIndex;

// Set while the console runs.
extern u8 consoleOpen;

// Empties the scroll-back, the history and the on-screen message, prints
// the banner and the prompt; once per level.
void InitConsole();
void ShutdownConsole();
// printf-style output into the scroll-back, wrapped and scrolled.
void ConsolePrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Moves every line up by one, dropping line 0, and blanks the last.
void ScrollConsole();

// Runs the modal console until it is closed.
void RunConsole2();
// Carries out the command a typed line names by its first word; unknown
// words do nothing. 0.
i32 ExecuteConsoleCommand(const char* line);
