// The e-mail panel: the list of 14 rows with unread markers, and the
// selected message's body typed out word by word.
#include "ui/email.h"

#include "session/globals.h"
#include "session/mode.h"
#include "platform/dx_sound.h"
#include "platform/pfont.h"
#include "platform/qmt/qmtfont.h"
#include "platform/utils_surface.h"
#include "platform/vbk/vbksurface.h"
#include "ui/panelslide.h"
#include "ui/panelwrap.h"
#include "ui/sidebar.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr i32 LIST_ROWS = 14;
constexpr i32 ROW_HEIGHT = 12;
constexpr i32 LIST_TOP = 30;
constexpr i32 SENDER_X = 51, SENDER_WIDTH = 96;
constexpr i32 SUBJECT_X = 163, SUBJECT_WIDTH = 277;
constexpr i32 TEXT_X = 54, TEXT_TOP = 220, TEXT_WIDTH = 394, TEXT_BOTTOM = 470;
constexpr i32 CLICK_SAMPLE = 357;
constexpr i32 SHADE_GREY = 25;
constexpr i32 FIELD_SIZE = 128;

// The panel's state from one frame to the next. top is the message index shown in the first row,
// wordCount the number of frames the selected text has been typed for, and the mouse position is
// that of the latest mouse message.
struct EMailPanelType {
    HostSurfaceType* panel;
    HostSurfaceType* strip;
    PFontType* textFont;
    QmtFontType* fixedFont;
    i32 top, wordCount, pressCount, mouseX, mouseY;
};
EMailPanelType email;

struct AreaType {
    i32 left, top, right, bottom; // exclusive
};
constexpr AreaType closeButton = {494, 214, 515, 261};
constexpr AreaType listArea = {36, 31, 450, 198};
// Open on every side.
constexpr AreaType scrollUp = {455, 23, 465, 33};
constexpr AreaType scrollDown = {455, 189, 465, 199};

bool Within(const AreaType& area, i32 x, i32 y)
{
    return x >= area.left && x < area.right && y >= area.top && y < area.bottom;
}

bool Strictly(const AreaType& area, i32 x, i32 y)
{
    // The left and top edges miss too: for scrollUp x must be 456 to 464 and y 24 to 32.
    return x > area.left && x < area.right && y > area.top && y < area.bottom;
}

HostSurfaceType* LoadPanelPicture(const char* file)
{
    char name[64];
    std::snprintf(name, sizeof(name), "qdata\\%s\\%s", languageName, file);
    return LoadSurface(name, 0, 0, nullptr, 0);
}

// The message at the index from the oldest; the lock is held.
EMailType* MessageAt(i32 index)
{
    if (!emailList || index < 0 || index >= emailCount)
        return nullptr;
    // The root holds no message, so counting starts at its next entry. Coming back to the root
    // means that the ring is shorter than emailCount, and the result is null.
    EMailType* message = emailList->next;
    for (i32 i = 0; i < index && message != emailList; i++)
        message = message->next;
    return message == emailList ? nullptr : message;
}

// The field cut from its end until it fits, "..." added when anything went.
void FitField(char* field, const char* text, i32 width)
{
    std::snprintf(field, FIELD_SIZE, "%s", text ? text : "");
    std::size_t length = std::strlen(field);
    bool cut = false;
    while (length > 0 && PFontStringWidth(email.textFont, field) > width) {
        field[--length] = 0;
        cut = true;
    }
    if (cut) {
        // The dots and their terminator need 4 bytes, so they may start at 124 at the latest. A
        // field of 127 characters that lost just one would otherwise put them at 126, past the
        // end.
        length = std::min<std::size_t>(length, FIELD_SIZE - 4);
        std::memcpy(field + length, "...", 4);
    }
}

void DrawField(HostSurfaceType* surface, const char* text, i32 width, i32 x, i32 y)
{
    char field[FIELD_SIZE];
    FitField(field, text, width);
    PFontPrintfSurface(email.textFont, surface, x, y, field, 0);
}

void DrawEMailList(HostSurfaceType* surface)
{
    if (emailCount == 0)
        return;
    // The shaded band is drawn only when the selected row is in view. With top 3 and message 5
    // selected it runs from y = 30 + 12 x 2 = 54 to 66.
    if (emailSelected >= email.top && emailSelected < email.top + LIST_ROWS) {
        i32 y = LIST_TOP + ROW_HEIGHT * (emailSelected - email.top);
        ShadeSurfaceRect(surface, SHADE_GREY, 35, y, 450, y + ROW_HEIGHT);
    }
    u16 white = rgb555 ? 0x7FFF : 0xFFFF;
    for (i32 row = 0; row < LIST_ROWS; row++) {
        EMailType* message = MessageAt(email.top + row);
        if (!message)
            break;
        i32 y = LIST_TOP + ROW_HEIGHT * row;
        // Being drawn while selected is what marks a message as read. It comes before the marker
        // test, so the marker is gone in the same frame.
        if (email.top + row == emailSelected)
            message->flags |= 1;
        if (!(message->flags & 1))
            vbkFillSurface(surface, white, 37, y + 2, 45, y + 10);
        DrawField(surface, message->from, SENDER_WIDTH, SENDER_X, y);
        DrawField(surface, message->subject, SUBJECT_WIDTH, SUBJECT_X, y);
    }
}

struct BodyCanvasType {
    HostSurfaceType* surface;
};

int DrawBodyLine(const char* line, i32 number, void* context)
{
    i32 y = TEXT_TOP + number * ROW_HEIGHT;
    // Number 19 ends at 220 + 228 + 12 = 460 and is drawn; number 20 would end at 472 and is
    // refused.
    if (y + ROW_HEIGHT > TEXT_BOTTOM)
        return 0; // the body is cut at the panel's bottom
    PFontPrintfSurface(email.textFont, ((BodyCanvasType*)context)->surface, TEXT_X, y, line, 0);
    return 1;
}

// Typing advances by drawn frames: each call reveals the text up to the current wordCount and then
// raises it by one.
void DrawEMailText(HostSurfaceType* surface, i32 index)
{
    EMailType* message = MessageAt(index);
    if (!message || !message->text)
        return;
    i32 length = RevealedLength(message->text, email.wordCount - 1);
    BodyCanvasType canvas = {surface};
    WrapPanelText(email.textFont, message->text, length, TEXT_WIDTH, WRAP_FEED_ENDS_LINE, DrawBodyLine, &canvas);
    // The click sounds on every second frame and stops once the whole text is out.
    if (email.wordCount % 2 == 0 && length < (i32)std::strlen(message->text))
        PlaySoundEffect(CLICK_SAMPLE, 0, 100, SOUND_UNPLACED, SOUND_UNPLACED, 0);
    email.wordCount++;
}

void ScrollHeldArrow()
{
    if ((email.pressCount & 15) != 1)
        return;
    // top stays between 0 and emailCount - 14: with 20 messages it stops at 6, showing 6 to 19.
    // With 14 or fewer the list does not scroll down.
    if (Strictly(scrollUp, email.mouseX, email.mouseY) && email.top > 0)
        email.top--;
    else if (Strictly(scrollDown, email.mouseX, email.mouseY) && email.top < emailCount - LIST_ROWS)
        email.top++;
}

void SelectClickedRow(i32 y)
{
    // The lock is taken here, so the mouse handler must not be called by code that already holds
    // it; std::mutex cannot be locked twice by one thread.
    std::lock_guard<std::mutex> lock(emailMutex);
    // listArea keeps y within 31 to 197, which gives rows 0 to 13. With top 3, a click at y = 54
    // selects message 3 + 24 / 12 = 5.
    i32 row = email.top + (y - LIST_TOP) / ROW_HEIGHT;
    if (row < emailCount) {
        emailSelected = row;
        // Typing starts over, also when the row was already selected.
        email.wordCount = 0;
    }
}

} // namespace

void OpenEMailPanel()
{
    modalPanel = 1;
    TakeCursorOffBuffers();
    email.textFont = LoadPFont("qdata\\8x12.pfo");
    email.fixedFont = qmtLoadFont("qdata\\emlfont.bmp", 8, 12);
    email.panel = LoadPanelPicture("panmail1.bmp");
    email.strip = LoadPanelPicture("panmail2.bmp");
    {
        // The lock covers only the choice of rows and is released before the slide. The newest
        // message is selected and the list scrolled to its end: 20 messages give top 6 and
        // selection 19.
        std::lock_guard<std::mutex> lock(emailMutex);
        if (emailCount > 0) {
            email.top = emailCount > LIST_ROWS ? emailCount - LIST_ROWS : 0;
            emailSelected = emailCount - 1;
        }
    }
    SlidePanelIn(email.panel, email.strip);
    email.pressCount = email.wordCount = 0;
}

void RunEMailPanel()
{
    std::lock_guard<std::mutex> lock(emailMutex);
    newMail = 0;
    ScrollHeldArrow();
    if (email.panel) {
        // List and text lie within these 451 x 470 pixels, so copying this part of the picture
        // wipes the last frame's drawing before the new one.
        HostRectType area = {0, 0, 451, 470};
        HostBlt(backBuffer, &area, email.panel, &area, HDDBLT_WAIT, nullptr);
    }
    if (email.textFont) {
        DrawEMailList(backBuffer);
        DrawEMailText(backBuffer, emailSelected);
    }
}

void CloseEMailPanel()
{
    // The slide still uses both pictures, so they are released after it.
    SlidePanelOut(email.panel, email.strip);
    ReleasePanelPictures({&email.panel, &email.strip}, &email.textFont, &email.fixedFont);
}

int EMailMouseHandler(u32 message, u32 wParam, i32 lParam)
{
    (void)wParam;
    // x is in the low word and y in the high word, both signed, so positions left of or above the
    // origin stay negative. 0x00D60200 gives x = 512 and y = 214, which is inside the close
    // button.
    email.mouseX = (i16)(lParam & 0xFFFF);
    email.mouseY = (i16)((u32)lParam >> 16);
    if (message == HMSG_LBUTTONDOWN) {
        email.pressCount++;
        if (Within(closeButton, email.mouseX, email.mouseY)) {
            CloseEMailPanel();
            tabPressed[TAB_EMAIL] = 0;
            gameMode = GAMEMODE_RUNNING;
        } else if (Within(listArea, email.mouseX, email.mouseY)) {
            SelectClickedRow(email.mouseY);
        }
    } else if (message == HMSG_LBUTTONUP) {
        email.pressCount = 0;
    }
    return 1;
}
