// The modal console page: the scroll-back window, the line being typed,
// the history and the blinking typing mark.
#pragma once

#include "platform/types.h"

struct HostSurfaceType;
struct QmtFontType;

enum : int {
    CONSOLE_TEXT_LEFT = 24,
    CONSOLE_TEXT_TOP = 44,
    CONSOLE_TEXT_RIGHT = 468,
    CONSOLE_ROW_HEIGHT = 16,
    CONSOLE_FONT_WIDTH = 12,
    // The last line the window may start at.
    CONSOLE_LAST_TOP = 336,
    // The column at which the typed line is full.
    CONSOLE_FULL_COLUMN = 37,
    CONSOLE_BLINK_PASSES = 30,
};

// What one opening of the console holds.
struct ConsolePageType {
    HostSurfaceType* background;
    HostSurfaceType* strip;
    HostSurfaceType* page;
    QmtFontType* font;
    i32 blink;
};

// "*" or a space; keeps its state between openings.
extern char consoleMark[2];

void DrawConsoleLines(ConsolePageType* console);
void PresentConsole(ConsolePageType* console);
void DrawConsoleEditLine(ConsolePageType* console, i32 line);

// Handles at most one key of the key states; 0 when the console closes.
int StepConsole(ConsolePageType* console);
