// The developer console: the history of typed lines and the modal console
// over the scroll-back of session/consoletext.h.
#pragma once

#include "platform/types.h"
#include "session/consoletext.h"
#include "ui/statusvars.h"

enum : int { CONSOLE_HISTORY_LINES = 24 };

extern char consoleHistory[CONSOLE_HISTORY_LINES][CONSOLE_LINE_SIZE];
extern i32 consoleHistoryCount;
// The browse position in the history; -1 when nothing is left to go back to.
extern i32 consoleHistoryIndex;

// Empties the scroll-back, the history and the on-screen message, prints
// the banner and the prompt; once per level.
void InitConsole();
void ShutdownConsole();

// Runs the modal console until it is closed.
void RunConsole2();
// Carries out the command a typed line names by its first word; unknown
// words do nothing. 0.
i32 ExecuteConsoleCommand(const char* line);
