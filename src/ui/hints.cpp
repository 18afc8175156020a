/*
 * Runs timed hint boxes: a schedule of game seconds picks a text, which is wrapped once and then
 * revealed frame by frame. ResetHints fills the schedule, UpdateHints opens the box for a slot
 * that has come due, and DrawHintBox animates it from the shared counter hintTyped. An open box
 * sets hintActive and modalPanel, and UpdateHints opens no other meanwhile. ShowHint(0) closes it,
 * and so does marking its slot HINT_LEARNED.
 */
#include "ui/hints.h"

#include "session/campaign.h"
#include "session/gameframe.h"
#include "session/globals.h"
#include "session/handover.h"
#include "session/menupage.h"
#include "session/mode.h"
#include "platform/debug.h"
#include "platform/gametext.h"
#include "platform/pfont.h"
#include "platform/qmt/qmtdraw.h"
#include "platform/qmt/qmtsurface.h"
#include "platform/textstr.h"
#include "platform/vbk/vbkdisplay.h"
#include "platform/vbk/vbkerror.h"
#include "ui/chat.h"
#include "ui/cursor.h"
#include "ui/mouse.h"
#include "ui/selection.h"
#include "ui/sidebar.h"

#include <cstring>

i32 hintSchedule[HINT_SLOTS];
i32 hintShown;
i32 hintSlot = -1;
i32 hintTyped;
i32 hintLines;
char hintText[HINT_TEXT_SIZE];

enum : i32 {
    HINT_TYPING_STEP = 4,
    HINT_TYPED_LIMIT = 396,
    HINT_LINE_HEIGHT = 20,
    HINT_TEXT_X = 8,
    HINT_TEXT_Y = 88,
    HINT_SHADE = 2,
    FRAMES_PER_SECOND = 20,
};

// The game seconds of each slot in the first two missions.
static const i32 firstMissionSeconds[HINT_SLOTS] = {
    20, 60, 100, 140, 180, 220, 260, 300, 340, 380, 420, 460, 500, HINT_NOT_DUE, HINT_NOT_DUE, HINT_NOT_DUE,
};
// The slots used here are left free in the first table, so a slot belongs to one mission. Slot 13
// shows text 623 + 13 = 636.
static const i32 secondMissionSeconds[HINT_SLOTS] = {
    HINT_NOT_DUE, HINT_NOT_DUE, HINT_NOT_DUE, HINT_NOT_DUE, HINT_NOT_DUE, HINT_NOT_DUE, HINT_NOT_DUE, HINT_NOT_DUE,
    HINT_NOT_DUE, HINT_NOT_DUE, HINT_NOT_DUE, HINT_NOT_DUE, HINT_NOT_DUE, 40,           80,           120,
};

void ResetHints()
{
    // Missions after the second get HINT_NOT_DUE in each slot, so nothing falls due there.
    for (i32 i = 0; i < HINT_SLOTS; i++)
        hintSchedule[i] = gameSave.currLevel == 1   ? firstMissionSeconds[i]
                          : gameSave.currLevel == 2 ? secondMissionSeconds[i]
                                                    : (i32)HINT_NOT_DUE;
    hintSlot = -1;
    hintShown = 0;
    hintActive = 0;
    hintTyped = hintLines = 0;
    hintText[0] = 0;
}

// The 120 is the box's top at 80 plus 40 for margins and the prompt: three lines give 180.
i32 HintBoxBottom()
{
    return hintLines * HINT_LINE_HEIGHT + 120;
}

void UpdateHints()
{
    if (recordMode == RECORD_PLAYBACK || menuPage == MENU_OPTIONS || framecount % HINT_CHECK_FRAMES || hintActive)
        return;
    i32 seconds = gframecount / FRAMES_PER_SECOND;
    for (i32 i = 0; i < HINT_SLOTS; i++) {
        // Due means strictly later: a slot of 20 seconds can show from second 21, which is
        // gframecount 420. HINT_LEARNED and HINT_NOT_DUE are too large for the game clock to pass,
        // so such slots are skipped here.
        if (hintSchedule[i] >= seconds)
            continue;
        ShowHint(HINT_FIRST_TEXT + i);
        hintSchedule[i] = HINT_NOT_DUE;
        hintSlot = i;
    }
}

void ShowHint(i32 textNumber)
{
    hintTyped = 0;
    if (networkGame || displayPaused || chatOpen || alliancePanelOpen || bandActive)
        return;
    if (!textNumber) {
        // With no hint open, modalPanel may have been raised by another panel, so it is left
        // alone.
        if (hintActive)
            modalPanel = 0;
        hintShown = 0;
        hintActive = 0;
        return;
    }
    hintShown = textNumber;
    hintActive = 1;
    SetCursorType(&mouse, CURSOR_POINTER);
    hintLines = WrapHintText(hintText, GameTextOf(textNumber));
    modalPanel = 1;
}

// The text as the wrap reads it: cut to what the box holds, control
// characters but the line break dropped, line breaks read as spaces.
static void CleanHintSource(char* source, const char* text)
{
    i32 n = 0;
    for (const char* c = text; *c && n < HINT_TEXT_SIZE - 2; c++) {
        // The unsigned comparison keeps characters above 0x7F; where char is signed they would be
        // negative and be dropped as control characters.
        if (*c == '\n')
            source[n++] = ' ';
        else if ((unsigned char)*c >= 0x20)
            source[n++] = *c;
    }
    source[n] = 0;
}

struct HintWrapType {
    char* dest;
    i32 used;
    i32 lines;
};

static void EmitHintLine(HintWrapType* wrap, const char* line, i32 length, int breakAfter)
{
    // One byte stays reserved for the terminating zero. Text beyond the buffer is cut, but its
    // line still counts.
    i32 room = HINT_TEXT_SIZE - 1 - wrap->used;
    i32 n = length < room ? length : room;
    std::memcpy(wrap->dest + wrap->used, line, (size_t)n);
    wrap->used += n;
    if (breakAfter && wrap->used < HINT_TEXT_SIZE - 1)
        wrap->dest[wrap->used++] = '\n';
    wrap->dest[wrap->used] = 0;
    wrap->lines++;
}

static i32 LastSpace(const char* line, i32 length)
{
    for (i32 i = length - 1; i >= 0; i--)
        if (line[i] == ' ')
            return i;
    return -1;
}

// Adds one word at a time to line and measures the whole. While it fits, a space is added and the
// next word fetched; once it is too wide, the part before the last space goes out and the rest
// begins the next line. Null or empty text gives one empty line.
i32 WrapHintText(char* dest, const char* text)
{
    char source[HINT_TEXT_SIZE];
    CleanHintSource(source, text ? text : "");
    HintWrapType wrap = {dest, 0, 0};
    dest[0] = 0;
    char line[HINT_LINE_SIZE];
    i32 length = 0;
    const char* c = source;
    for (;;) {
        while (*c && *c != ' ' && length < HINT_LINE_SIZE - 1)
            line[length++] = *c++;
        int atEnd = *c == 0;
        line[length] = 0;
        if (PFontStringWidth(sidebarLargeFont, line) < HINT_WRAP_WIDTH) {
            if (atEnd) {
                EmitHintLine(&wrap, line, length, 0);
                return wrap.lines;
            }
            if (*c == ' ')
                c++;
            if (length < HINT_LINE_SIZE - 1)
                line[length++] = ' ';
            continue;
        }
        // If "move the tank" is too wide, the last space is at 8: "move the" goes out and 13 - 9 =
        // 4 characters, "tank", move to the front to be measured again.
        i32 cut = LastSpace(line, length);
        if (cut >= 0) {
            EmitHintLine(&wrap, line, cut, 1);
            length -= cut + 1;
            std::memmove(line, line + cut + 1, (size_t)length);
            continue;
        }
        // There is no space to break at, so a word wider than the box goes out as far as it was
        // read.
        EmitHintLine(&wrap, line, length, !atEnd);
        length = 0;
        if (atEnd)
            return wrap.lines;
        if (*c == ' ')
            c++;
    }
}

// Clears the state directly, because ShowHint(0) returns early while the game is paused or the
// chat is open.
static void CloseLearnedHint()
{
    modalPanel = 0;
    hintShown = 0;
    hintActive = 0;
    hintSlot = -1;
}

// right and bottom lie inside the surface.
static void DrawHintFrame(LockedSurfaceType* locked, i32 right, i32 bottom)
{
    u16* pixels = (u16*)locked->pixels;
    i32 stride = locked->pitch / 2;
    qmtShadeRect(locked->pixels, locked->pitch, 0, HINT_BOX_TOP, right, bottom, HINT_SHADE);
    for (i32 x = 0; x < right; x++)
        pixels[(i64)HINT_BOX_TOP * stride + x] = pixels[(i64)bottom * stride + x] = 0xFFFF;
    for (i32 y = HINT_BOX_TOP; y < bottom; y++)
        pixels[(i64)y * stride + right] = 0xFFFF;
}

static void DrawHintWords(LockedSurfaceType* locked)
{
    if (!sidebarLargeFont || hintTyped <= HINT_OPENED)
        return;
    char shown[HINT_TEXT_SIZE];
    // The counter grows in steps of 4, so 12 is its first value past HINT_OPENED and shows two
    // characters.
    i32 length = (i32)std::strlen(hintText), typed = hintTyped - HINT_OPENED;
    i32 n = typed < length ? typed : length;
    std::memcpy(shown, hintText, (size_t)n);
    shown[n] = 0;
    u16* pixels = (u16*)locked->pixels;
    i32 stride = locked->pitch / 2;
    PFontDrawText(sidebarLargeFont, pixels, stride, locked->width, locked->height, HINT_TEXT_X, HINT_TEXT_Y, shown);
    if (typed <= length)
        return;
    const char* prompt = GameTextOf(TEXTSTR_CLICKTOCONTINUE);
    i32 x = (HINT_BOX_RIGHT - PFontStringWidth(sidebarLargeFont, prompt)) / 2;
    // For three lines the prompt is drawn at 156, below text that starts at 88 and above the box's
    // bottom at 180.
    PFontDrawText(sidebarLargeFont, pixels, stride, locked->width, locked->height, x, hintLines * HINT_LINE_HEIGHT + 96,
                  prompt);
}

void DrawHintBox()
{
    if (gameMode != GAMEMODE_RUNNING || !hintActive)
        return;
    if (hintSlot >= 0 && hintSlot < HINT_SLOTS && hintSchedule[hintSlot] == HINT_LEARNED) {
        CloseLearnedHint();
        return;
    }
    // The counter stops at 396, which leaves 386 characters as the most that are shown.
    if (hintTyped < HINT_TYPED_LIMIT)
        hintTyped += HINT_TYPING_STEP;
    i32 right = HINT_BOX_RIGHT, bottom = HintBoxBottom();
    // The box grows from the top left corner. With three lines, counter 4 gives right 120 and
    // bottom 100 * 4 / 10 + 80 = 120; at 10 the formula would meet HintBoxBottom's 180.
    if (hintTyped < HINT_OPENED) {
        right = hintTyped * HINT_BOX_RIGHT / HINT_OPENED;
        bottom = (hintLines * HINT_LINE_HEIGHT + 40) * hintTyped / HINT_OPENED + HINT_BOX_TOP;
    }
    LockedSurfaceType locked;
    i32 result = backBuffer ? qmtLockSurface(backBuffer, 1, &locked) : HDDERR_INVALIDOBJECT;
    if (result != HDD_OK) {
        DebugPrintf("Half brite lock failed '%s'\n", vbkErrorString(result));
        return;
    }
    // DrawHintFrame writes to the column right and the row bottom themselves, so both must be
    // valid indices on a small surface too.
    right = right < locked.width - 1 ? right : locked.width - 1;
    bottom = bottom < locked.height - 1 ? bottom : locked.height - 1;
    DrawHintFrame(&locked, right, bottom);
    DrawHintWords(&locked);
    qmtUnlockSurface(&locked);
}
