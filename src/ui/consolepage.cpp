/*
 * Runs the console as a modal loop: RunConsole2 loads the surfaces, slides the page in, then pumps
 * messages and lets StepConsole take keys until one closes it or a quit message arrives. Text is
 * drawn on an off-screen page, copied to the back buffer and flipped into view. consoleTop is the
 * first line shown, consoleLine the line being typed and consoleColumn the place of its next
 * character. Printing code shares these, so they are used under consoleMutex.
 */
#include "ui/consolepage.h"

#include "session/mode.h"
#include "platform/appwindow.h"
#include "host/display.h"
#include "host/messages.h"
#include "platform/debug.h"
#include "platform/qmt/qmtfont.h"
#include "platform/utils_surface.h"
#include "platform/vbk/vbkdisplay.h"
#include "platform/vbk/vbksurface.h"
#include "ui/console.h"
#include "ui/cursor.h"
#include "ui/keys.h"
#include "ui/panelslide.h"

#include <algorithm>
#include <cstring>

char consoleMark[2] = "*";

// The same rectangle serves both surfaces, so a piece keeps its place from background to page to
// back buffer.
static void CopyRect(HostSurfaceType* from, HostSurfaceType* to, i32 left, i32 top, i32 right, i32 bottom)
{
    if (!from || !to)
        return;
    HostRectType rect = {left, top, right, bottom};
    HostBlt(to, &rect, from, &rect, HDDBLT_WAIT, nullptr);
}

static void FlipPages()
{
    if (frontBuffer)
        HostFlip(frontBuffer, HDDFLIP_WAIT);
}

static void SurfaceSize(HostSurfaceType* surface, i32* width, i32* height)
{
    HostSurfaceDescType desc = {};
    desc.size = sizeof(desc);
    HostGetSurfaceDesc(surface, &desc);
    *width = (i32)desc.width;
    *height = (i32)desc.height;
}

// Copying the whole background first wipes the old text. The mutex is recursive, so this also
// works when StepConsole or EnterLine already holds it.
void DrawConsoleLines(ConsolePageType* console)
{
    if (!console->page)
        return;
    i32 width, height;
    SurfaceSize(console->background, &width, &height);
    CopyRect(console->background, console->page, 0, 0, width, height);
    std::lock_guard<std::recursive_mutex> lock(consoleMutex);
    for (i32 i = 0; i < CONSOLE_WINDOW_LINES && consoleTop + i < CONSOLE_LINES; i++)
        qmtPrintfSurface(console->page, console->font, 0, CONSOLE_TEXT_LEFT, CONSOLE_TEXT_TOP + CONSOLE_ROW_HEIGHT * i,
                         "%s", consoleLines[consoleTop + i]);
}

// After the flip the new front is copied to the back buffer, so both hold the same picture.
// DrawConsoleEditLine depends on this: it renews one row and flips, and any difference elsewhere
// would flicker.
void PresentConsole(ConsolePageType* console)
{
    if (!console->page || !backBuffer)
        return;
    i32 width, height;
    SurfaceSize(console->page, &width, &height);
    CopyRect(console->page, backBuffer, 0, 0, width, height);
    FlipPages();
    CopyRect(frontBuffer, backBuffer, 0, 0, width, height);
}

void DrawConsoleEditLine(ConsolePageType* console, i32 line)
{
    i32 row = line - consoleTop;
    if (row < 0 || row >= CONSOLE_WINDOW_LINES || !console->page)
        return;
    i32 top = CONSOLE_TEXT_TOP + CONSOLE_ROW_HEIGHT * row;
    CopyRect(console->background, console->page, CONSOLE_TEXT_LEFT, top, CONSOLE_TEXT_RIGHT, top + CONSOLE_ROW_HEIGHT);
    qmtPrintfSurface(console->page, console->font, 0, CONSOLE_TEXT_LEFT, top, "%s%s", consoleLines[line], consoleMark);
    CopyRect(console->page, backBuffer, CONSOLE_TEXT_LEFT, top, CONSOLE_TEXT_RIGHT, top + CONSOLE_ROW_HEIGHT);
    FlipPages();
}

// A key that was handled goes back to up, so a held key repeats.
static int TakeKey(u32 key)
{
    if (!keyState[key])
        return 0;
    keyState[key] = KEY_UP;
    return 1;
}

// The address follows consoleLine, so it must be taken again after that moves.
static char* TypedText()
{
    return consoleLines[consoleLine] + CONSOLE_PROMPT_COLUMNS;
}

// Replaces the whole typed text, cut so that consoleColumn never passes CONSOLE_FULL_COLUMN: after
// the three-character prompt, 34 characters fit.
static void ShowTyped(ConsolePageType* console, const char* text)
{
    std::size_t room = (std::size_t)CONSOLE_FULL_COLUMN - (std::size_t)CONSOLE_PROMPT_COLUMNS;
    std::size_t length = std::min(std::strlen(text), room);
    std::memmove(TypedText(), text, length);
    TypedText()[length] = 0;
    consoleColumn = CONSOLE_PROMPT_COLUMNS + (i32)length;
    DrawConsoleEditLine(console, consoleLine);
}

static void PageDown(ConsolePageType* console)
{
    // One window further down, but no further than CONSOLE_LAST_TOP or 23 lines above the typed
    // line. With consoleLine at 10 the last limit is -13, and the outer max makes it 0.
    consoleTop = std::max(0, std::min({consoleTop + CONSOLE_WINDOW_LINES, (i32)CONSOLE_LAST_TOP, consoleLine - 23}));
    DrawConsoleLines(console);
    PresentConsole(console);
}

static void PageUp(ConsolePageType* console)
{
    consoleTop = std::max(0, consoleTop - CONSOLE_WINDOW_LINES);
    DrawConsoleLines(console);
    PresentConsole(console);
}

// The index names the entry to show next and then moves one older. With three entries it starts at
// 2; three presses show 2, 1 and 0 and leave -1, where further presses do nothing.
static void HistoryBack(ConsolePageType* console)
{
    if (consoleHistoryIndex < 0)
        return;
    ShowTyped(console, consoleHistory[consoleHistoryIndex]);
    consoleHistoryIndex--;
}

static void HistoryForward(ConsolePageType* console)
{
    // The entry on screen is index + 1, so the next newer one is index + 2. With three entries and
    // entry 1 on screen the index is 0: one press shows entry 2, and the next clears the line and
    // starts browsing afresh.
    if (consoleHistoryIndex > consoleHistoryCount - 3) {
        ShowTyped(console, "");
        consoleHistoryIndex = consoleHistoryCount - 1;
        return;
    }
    consoleHistoryIndex++;
    ShowTyped(console, consoleHistory[consoleHistoryIndex + 1]);
}

// The caller makes sure that a character was typed, so the prompt is never eaten into.
static void DeleteLast(ConsolePageType* console)
{
    consoleColumn--;
    consoleLines[consoleLine][consoleColumn] = 0;
    DrawConsoleEditLine(console, consoleLine);
    consoleHistoryIndex = consoleHistoryCount - 1;
}

static void Remember(const char* command)
{
    if (consoleHistoryCount < CONSOLE_HISTORY_LINES) {
        std::strcpy(consoleHistory[consoleHistoryCount++], command);
        return;
    }
    // When the history is full, each entry moves one place down, the oldest is lost and the count
    // stays at its limit.
    for (i32 i = 1; i < CONSOLE_HISTORY_LINES; i++)
        std::strcpy(consoleHistory[i - 1], consoleHistory[i]);
    std::strcpy(consoleHistory[CONSOLE_HISTORY_LINES - 1], command);
}

// The command runs outside the console mutex: it may open a dialog while
// the game thread goes on printing.
static void EnterLine(ConsolePageType* console)
{
    char command[CONSOLE_LINE_SIZE];
    std::unique_lock<std::recursive_mutex> lock(consoleMutex);
    // The text is copied before consoleLine moves on, because TypedText would then point at
    // another line.
    std::strcpy(command, TypedText());
    // The last line has none after it, so the text is scrolled instead of the line number going
    // out of range.
    if (consoleLine == CONSOLE_LINES - 1)
        ScrollConsole();
    else
        consoleLine++;
    if (command[0])
        Remember(command);
    lock.unlock();
    if (command[0])
        ExecuteConsoleCommand(command);
    // The command may have printed, so the whole page is drawn again and the prompt goes on
    // whatever line is current now.
    lock.lock();
    DrawConsoleLines(console);
    PresentConsole(console);
    std::memcpy(consoleLines[consoleLine], "-->", CONSOLE_PROMPT_COLUMNS + 1);
    consoleColumn = CONSOLE_PROMPT_COLUMNS;
    DrawConsoleEditLine(console, consoleLine);
    consoleHistoryIndex = consoleHistoryCount - 1;
}

// The first printable key code held, typed as its own character.
static void TypeKey(ConsolePageType* console)
{
    // The key code itself is stored as the character. StepConsole calls this only when the line is
    // not full, so there is room for the character and its zero.
    for (u32 key = 0x20; key <= 0x7E; key++) {
        if (!TakeKey(key))
            continue;
        consoleLines[consoleLine][consoleColumn] = (char)key;
        consoleLines[consoleLine][consoleColumn + 1] = 0;
        DrawConsoleEditLine(console, consoleLine);
        consoleColumn++;
        consoleHistoryIndex = consoleHistoryCount - 1;
        console->blink = 0;
        break;
    }
    // The mark changes on the 31st pass without a typed character, as the count has to exceed 30.
    if (++console->blink > CONSOLE_BLINK_PASSES) {
        console->blink = 0;
        consoleMark[0] = consoleMark[0] == '*' ? ' ' : '*';
    }
    DrawConsoleEditLine(console, consoleLine);
}

int StepConsole(ConsolePageType* console)
{
    if (TakeKey(VKEY_OEM_3) || TakeKey(VKEY_ESCAPE))
        return 0;
    // Return is handled before the lock below is taken. EnterLine unlocks only its own hold on the
    // recursive mutex, so a hold here would keep it locked while the command runs.
    if (TakeKey(VKEY_RETURN)) {
        EnterLine(console);
        return 1;
    }
    std::lock_guard<std::recursive_mutex> lock(consoleMutex);
    // The order matters: TypeKey takes any held code from 0x20 to 0x7E, so keys with a meaning of
    // their own are tried first. On a full line TypeKey is not called, and the mark stops blinking
    // too.
    if (TakeKey(VKEY_NEXT))
        PageDown(console);
    else if (TakeKey(VKEY_PRIOR))
        PageUp(console);
    else if (TakeKey(VKEY_UP))
        HistoryBack(console);
    else if (TakeKey(VKEY_DOWN))
        HistoryForward(console);
    else if (consoleColumn >= CONSOLE_PROMPT_COLUMNS + 1 && (TakeKey(VKEY_DELETE) || TakeKey(VKEY_BACK)))
        DeleteLast(console);
    else if (consoleColumn != CONSOLE_FULL_COLUMN)
        TypeKey(console);
    return 1;
}

// Also used after a partly failed opening, so each surface may be null.
static void ReleasePage(ConsolePageType* console)
{
    for (HostSurfaceType** surface : {&console->page, &console->background, &console->strip}) {
        if (*surface)
            releaseSurface(*surface);
        *surface = nullptr;
    }
    qmtFreeFont(console->font);
    console->font = nullptr;
}

static int OpenConsolePage(ConsolePageType* console)
{
    // The cursor is taken off both pages first, so that its picture is not caught under the
    // sliding panel.
    RestoreCursor(&mouse, 0, 1);
    RestoreCursor(&mouse, 1, 2);
    console->background = LoadSurface("qdata\\pancon1.bmp", 0, 0, nullptr, 0);
    console->strip = LoadSurface("qdata\\pancon2.bmp", 0, 0, nullptr, 0);
    console->font = qmtLoadFont("data\\confont.bmp", CONSOLE_FONT_WIDTH, CONSOLE_ROW_HEIGHT);
    i32 width = 0, height = 0;
    if (console->background)
        SurfaceSize(console->background, &width, &height);
    if (!console->background || !MakeVanillaSurface(width, height, &console->page, "Console2", 0, 0, nullptr, 0)) {
        DebugPrintf("RunConsole2: Could not create console surface\n");
        ReleasePage(console);
        return 0;
    }
    return 1;
}

void RunConsole2()
{
    ConsolePageType console = {};
    if (!OpenConsolePage(&console))
        return;
    DrawConsoleLines(&console);
    ShowPanel(console.page, console.strip);
    // Both pages hold the console from here, however the slide ended.
    PresentConsole(&console);
    // Keys held from before, such as the one that opened the console, must not reach the first
    // StepConsole.
    ClearKeyStates();
    consoleOpen = 1;
    int quit = 0;
    while (!(quit = PumpMessage()) && StepConsole(&console)) {
    }
    // The slide out still draws with the page and strip, so they are released only afterwards.
    RemovePanel(console.page, console.strip);
    ReleasePage(&console);
    viewClearFrames = 2;
    consoleOpen = 0;
    // The quit message closes the console and is left for the main loop.
    if (quit)
        HostPostQuitMessage(0);
}
