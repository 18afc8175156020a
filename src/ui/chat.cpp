/*
 * Draws the chat bar, the alliance panel and the status box straight into the 16-bit pixels of the
 * back buffer, and holds the chat line's state. Each Show function locks the surface with
 * LockOverlay, draws through the small helpers and unlocks it before returning; if the lock fails
 * it draws nothing. The helpers work on the OverlayType filled by the lock, so they may run only
 * between lock and unlock.
 */
#include "ui/chat.h"

#include "session/gameframe.h"
#include "session/handover.h"
#include "session/players.h"
#include "platform/debug.h"
#include "platform/gametext.h"
#include "platform/pfont.h"
#include "platform/qmt/qmtsurface.h"
#include "platform/textstr.h"
#include "platform/vbk/vbkdisplay.h"
#include "platform/vbk/vbkerror.h"
#include "render/canvas2d.h"
#include "ui/sidebar.h"

#include <cstdio>
#include <cstring>

i32 chatOpen;
char chatText[CHAT_ENTRY_SIZE];
i32 chatTarget;
i32 alliancePanelOpen;

enum : i32 {
    CHAT_LEFT = 10,
    CHAT_RIGHT = 476,
    CHAT_TOP = 4,
    CHAT_TEXT_X = 14,
    CHAT_FIRST_LINE_Y = 5,
    CHAT_SECOND_LINE_Y = 18,
    CHAT_ROWS_TO_ALL = 13,
    CHAT_ROWS_TO_ONE = 26,
    CHAT_BLUE_START = 180,
    CHAT_CARET_FRAMES = 20,
    CHAT_CARET_SHOWN_FROM = 10,
    PANEL_LEFT = 83,
    PANEL_RIGHT = 402,
    PANEL_TOP = 200,
    PANEL_BOTTOM = 291,
    PANEL_CENTRE_X = 243,
    PANEL_TITLE_Y = 204,
    STATUS_TEXT_Y = 236,
    ALLY_FIRST_ROW_Y = 220,
    ALLY_ROW_STEP = 17,
    ALLY_SWATCH_X = 91,
    ALLY_NAME_X = 109,
    ALLY_BOX_X = 333,
    ALLY_BOX_STEP = 15,
    ALLY_BOX_SIZE = 10,
    FIGHTING_PLAYERS = 4,
};

// Leaves chatTarget as it is; OpenChatEntry sets it anew for the next line.
void CloseChatEntry()
{
    chatOpen = 0;
    std::memset(chatText, 0, sizeof(chatText));
}

// The locked back buffer as a plain pixel grid.
struct OverlayType {
    // Kept whole because qmtUnlockSurface needs it back.
    LockedSurfaceType locked;
    // The same surface in the form that DrawBevelBox takes.
    HostSurfaceDescType desc;
    // Borrowed from the lock, not owned, and not to be used after the unlock.
    u16* pixels;
    i32 stride; // in pixels
};

static int LockOverlay(OverlayType* overlay, const char* owner)
{
    // A missing back buffer is given an error code, so it takes the same path as a failed lock.
    i32 result = backBuffer ? qmtLockSurface(backBuffer, 1, &overlay->locked) : HDDERR_INVALIDOBJECT;
    if (result != HDD_OK) {
        DebugPrintf("%s: Lock failure '%s'\n", owner, vbkErrorString(result));
        return 0;
    }
    overlay->pixels = (u16*)overlay->locked.pixels;
    // The pitch counts bytes and a pixel takes two, so 1280 bytes make a stride of 640.
    overlay->stride = overlay->locked.pitch / 2;
    overlay->desc = {};
    overlay->desc.width = (u32)overlay->locked.width;
    overlay->desc.height = (u32)overlay->locked.height;
    overlay->desc.pitch = overlay->locked.pitch;
    overlay->desc.surface = overlay->locked.pixels;
    return 1;
}

static void PutPixel(OverlayType* o, i32 x, i32 y, u16 colour)
{
    // Clips each pixel to the surface, so the bars and boxes at fixed coordinates need no checks
    // of their own on a small one.
    if (x >= 0 && y >= 0 && x < o->locked.width && y < o->locked.height)
        o->pixels[(i64)y * o->stride + x] = colour;
}

// Both ends are drawn, so a row from 10 to 12 has three pixels.
static void PutRow(OverlayType* o, i32 left, i32 right, i32 y, u16 colour)
{
    for (i32 x = left; x <= right; x++)
        PutPixel(o, x, y, colour);
}

static void DrawText(OverlayType* o, i32 x, i32 y, const char* text)
{
    if (sidebarSmallFont)
        PFontDrawText(sidebarSmallFont, o->pixels, o->stride, o->locked.width, o->locked.height, x, y, text);
}

static void DrawCentred(OverlayType* o, i32 y, const char* text)
{
    // A text 100 pixels wide starts at 243 - 50 = 193.
    DrawText(o, PANEL_CENTRE_X - PFontStringWidth(sidebarSmallFont, text) / 2, y, text);
}

static const u16 WHITE = 0xFFFF, BLACK = 0;

// A framed row of the bar: black ends, white inside them, the middle in colour.
static void PutBarRow(OverlayType* o, i32 y, u16 middle)
{
    PutPixel(o, CHAT_LEFT, y, BLACK);
    PutPixel(o, CHAT_RIGHT, y, BLACK);
    PutPixel(o, CHAT_LEFT + 1, y, WHITE);
    PutPixel(o, CHAT_RIGHT - 1, y, WHITE);
    PutRow(o, CHAT_LEFT + 2, CHAT_RIGHT - 2, y, middle);
}

static void DrawChatBar(OverlayType* o, i32 rows)
{
    // Twice the rows take half the step, so both bars fade over nearly the same range: 180 down to
    // 60 in 13 rows, or to 55 in 26. The mask and shift make a five-bit blue of it, 22 down to 7
    // or 6, in the low bits that both pixel formats use for blue.
    i32 step = rows == CHAT_ROWS_TO_ALL ? 10 : 5;
    i32 y = CHAT_TOP;
    PutRow(o, CHAT_LEFT, CHAT_RIGHT, y++, BLACK);
    PutBarRow(o, y++, WHITE);
    for (i32 r = 0; r < rows; r++)
        PutBarRow(o, y++, (u16)(((CHAT_BLUE_START - r * step) & 0xF8) >> 3));
    PutBarRow(o, y++, WHITE);
    PutRow(o, CHAT_LEFT, CHAT_RIGHT, y, BLACK);
}

void ShowChatBox()
{
    OverlayType o;
    if (!LockOverlay(&o, "ShowChatBox"))
        return;
    // Any target out of range is drawn as a line to everyone, which also guards the index into
    // players below.
    int toOne = chatTarget >= 1 && chatTarget < MAX_PLAYERS;
    DrawChatBar(&o, toOne ? CHAT_ROWS_TO_ONE : CHAT_ROWS_TO_ALL);
    i32 textY = CHAT_FIRST_LINE_Y;
    if (toOne) {
        char line[PLAYER_FULL_NAME_SIZE + 8];
        // The precision ends the copy after PLAYER_FULL_NAME_SIZE - 1 characters, even where the
        // name has no terminator by then.
        std::snprintf(line, sizeof(line), "-> %.*s", PLAYER_FULL_NAME_SIZE - 1, players[chatTarget].fullName);
        DrawText(&o, CHAT_TEXT_X, CHAT_FIRST_LINE_Y, line);
        textY = CHAT_SECOND_LINE_Y;
    }
    // Two bytes more than the entry leave room for the caret after a full line.
    char typed[CHAT_ENTRY_SIZE + 2];
    // Blinks by game frames: hidden for remainders 0 to 9, shown for 10 to 19.
    int caret = gframecount % CHAT_CARET_FRAMES >= CHAT_CARET_SHOWN_FROM;
    std::snprintf(typed, sizeof(typed), caret ? "%s|" : "%s", chatText);
    DrawText(&o, CHAT_TEXT_X, textY, typed);
    qmtUnlockSurface(&o.locked);
}

// The box of the alliance panel and the status box: black edges and a
// checkerboard of the colour that lets the view show through.
static void DrawDitheredBox(OverlayType* o, u16 colour)
{
    PutRow(o, PANEL_LEFT, PANEL_RIGHT, PANEL_TOP, BLACK);
    PutRow(o, PANEL_LEFT, PANEL_RIGHT, PANEL_BOTTOM, BLACK);
    for (i32 y = PANEL_TOP + 1; y < PANEL_BOTTOM; y++) {
        PutPixel(o, PANEL_LEFT, y, BLACK);
        PutPixel(o, PANEL_RIGHT, y, BLACK);
        // Odd rows start one pixel further right, which makes the checkerboard: row 201 begins at
        // x = 85, row 202 at 84.
        for (i32 x = PANEL_LEFT + 1 + (y & 1); x < PANEL_RIGHT; x += 2)
            PutPixel(o, x, y, colour);
    }
}

static int StillInGame(i32 p)
{
    return p >= 1 && p < playerCount && p < MAX_PLAYERS && displayPlayers[p].inGame;
}

static u16 HalfBright(u32 colour)
{
    // The mask clears the bits that the shift moves from one channel into the next: 0x7FFF in 555
    // becomes 0x3FFF, then 0x3DEF.
    return (u16)((colour >> 1) & (rgb555 ? 0x3DEF : 0x7BEF));
}

static void FillSquare(OverlayType* o, i32 left, i32 top, u16 colour)
{
    for (i32 y = top; y < top + ALLY_BOX_SIZE; y++)
        PutRow(o, left, left + ALLY_BOX_SIZE - 1, y, colour);
}

static void DrawAllianceBoxes(OverlayType* o, i32 p, i32 y)
{
    for (i32 q = 1; q <= FIGHTING_PLAYERS; q++) {
        i32 left = ALLY_BOX_X + (q - 1) * ALLY_BOX_STEP;
        // A 16-bit colour is never negative once widened, so -1 is free to mean no colour.
        i32 fill = -1, cross = -1;
        if (q != p && StillInGame(q)) {
            // Reads p's own list, so a row shows whom p counts as allies, not who counts p.
            int allied = displayPlayers[p].allies[q] != 0;
            fill = allied ? (i32)(u16)players[q].colour : HalfBright(players[q].colour);
            cross = allied ? BLACK : -1;
        }
        DrawBevelBox(&o->desc, left, y, left + ALLY_BOX_SIZE - 1, y + ALLY_BOX_SIZE - 1, fill, cross);
    }
}

void ShowAlliancePanel()
{
    OverlayType o;
    if (!LockOverlay(&o, "ShowAlliancePanel"))
        return;
    DrawDitheredBox(&o, rgb555 ? 0x0202 : 0x0402);
    DrawCentred(&o, PANEL_TITLE_Y, GameTextOf(TEXTSTR_ALLIES));
    i32 y = ALLY_FIRST_ROW_Y;
    for (i32 p = 1; p < playerCount && p < MAX_PLAYERS; p++) {
        // Skipped players do not advance y, so the rows close up without gaps. Four rows start at
        // 220, 237, 254 and 271, and the last box ends at 280, above the bottom edge at 291.
        if (!displayPlayers[p].inGame)
            continue;
        FillSquare(&o, ALLY_SWATCH_X, y, (u16)players[p].colour);
        char name[PLAYER_FULL_NAME_SIZE];
        std::snprintf(name, sizeof(name), "%s", players[p].fullName);
        DrawText(&o, ALLY_NAME_X, y, name);
        DrawAllianceBoxes(&o, p, y);
        y += ALLY_ROW_STEP;
    }
    qmtUnlockSurface(&o.locked);
}

void ShowNetStatusBox(i32 text)
{
    OverlayType o;
    if (!LockOverlay(&o, "ShowNetStatusBox"))
        return;
    DrawDitheredBox(&o, rgb555 ? 0x1CE7 : 0x39E7);
    DrawCentred(&o, STATUS_TEXT_Y, GameTextOf(text));
    qmtUnlockSurface(&o.locked);
}
