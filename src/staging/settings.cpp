/*
 * Draws the connection screen's settings for TCP/IP, IPX, modem and serial, and turns keys and
 * clicks into changes of them. Each provider has a draw, a key and a click handler, grouped in
 * providerSettings. The handlers meet in the shared staging area: clicks set editFocus, key
 * handlers type into the field it names, and the draw functions show the result on a later call.
 * EnumerateModems supplies the names for the modem panel by asking a short-lived DirectPlay
 * object, so it has to run before that panel has rows to show.
 */
#include "staging/settings.h"

#include "session/dx_play.h"
#include "session/globals.h"
#include "host/clock.h"
#include "host/messages.h"
#include "platform/debug.h"
#include "platform/gametext.h"
#include "platform/mem.h"
#include "platform/pfont.h"
#include "platform/textstr.h"
#include "staging/connection.h"
#include "staging/drawkit.h"
#include "staging/panels.h"
#include "staging/scrollbar.h"
#include "staging/stagingdata.h"
#include "staging/textentry.h"
#include "ui/cursor.h"
#include "ui/keys.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// Tick of the last click on an address row; ClickAddressRow measures a double click from it.
u32 lastTcpipClickTick;
// Tick at which Enter moved the focus from the address to the name. A mouse click into the name
// field leaves it unchanged.
u32 nameFocusTick;

// The rows stand in the order TCP/IP, IPX, modem, serial, so an index into the table must follow
// that order.
const ProviderSettingsType providerSettings[4] = {
    {SettingsPanel_Tcpip, SettingsKeys_Tcpip, SettingsClick_Tcpip},
    {SettingsPanel_Ipx, SettingsKeys_Ipx, SettingsClick_Ipx},
    {SettingsPanel_Modem, SettingsKeys_Modem, SettingsClick_Modem},
    {SettingsPanel_Serial, SettingsKeys_Serial, SettingsClick_Serial},
};

// The FOCUS values go into editFocus, and their meaning depends on the panel: FOCUS_FIRST is the
// address for TCP/IP but the phone number for the modem. BUTTON_AGE counts frames since the panel
// was built.
enum : i32 { FOCUS_NONE = 0, FOCUS_FIRST = 1, FOCUS_SECOND = 2, BUTTON_AGE = 16 };
// Limits on typed text, chosen to end inside the frames drawn below: address text starts at 92,
// and 92 + 130 = 222 stays short of the frame's right edge at 224. Change them together with the
// DrawEntryField coordinates.
enum : i32 { ADDRESS_WIDTH = 130, NAME_WIDTH = 138, NUMBER_WIDTH = 238 };
// Drawing and click tests both compute a row's top from these, so the two stay aligned: address
// row 3 starts at 314 + 12 * 3 = 350.
enum : i32 { ROW_Y = 314, ROW_HEIGHT = 12, MODEM_ROW_Y = 315, MODEM_ROW_HEIGHT = 13 };

static StagingAreaType* Area()
{
    return stagingArea;
}

// An entry field: its frame, and its text in the bright font with a caret when it has the focus.
static void DrawEntryField(i32 left, i32 top, i32 right, i32 bottom, i32 textX, i32 textY, const char* text,
                           int focused, i32 age)
{
    StagingAreaType* area = Area();
    // The focused field has a steady frame at 255, while the other's level follows the panel's age
    // through FlashLevel.
    if (focused) {
        DrawGlowFrame(left, top, right, bottom, 255, 0);
        DrawClippedText(area->font9Hi, textX, textY, text, STAGING_TEXT_SIZE);
        DrawTextCaret(area->font9Grn, textX, textY, text);
    } else {
        DrawGlowFrame(left, top, right, bottom, FlashLevel(age), 1);
        DrawClippedText(area->font9Grn, textX, textY, text, STAGING_TEXT_SIZE);
    }
}

// A label in the bright small font that ends at x, by its width in the green one.
static void DrawRightAligned(i32 text, i32 x, i32 y)
{
    // The label ends exactly at x only as long as both fonts give it the same width.
    const char* label = GameTextOf(text);
    DrawClippedText(Area()->font9Hi, x - PFontStringWidth(Area()->font9Grn, label), y, label, STAGING_TEXT_SIZE);
}

// ---- TCP/IP ----

static int CanAddEntry()
{
    // An address is required but a name is not. The count test also keeps AddTcpipEntry, which
    // writes at index tcpipCount, inside the book.
    return Area()->editText[0] && tcpipCount < TCPIP_BOOK_SIZE;
}

// Entry 0 can't be deleted, and a negative selection or one past the end is refused too.
static int CanDeleteEntry()
{
    return Area()->selectedTcpip >= 1 && Area()->selectedTcpip < tcpipCount;
}

// A button lights up only when a click on it would be accepted: the same CanAddEntry and
// CanDeleteEntry tests guard the clicks. An open dialog keeps both unlit.
static void DrawTcpipButtons(i32 age)
{
    StagingAreaType* area = Area();
    i32 level = FadingLevel(age, 120);
    DrawGlowFrame(216, 432, 400, 448, level, 1);
    int addLit = InRect(mouse.x, mouse.y, 216, 432, 400, 446) && CanAddEntry() && !area->dialog;
    // The text runs on its own slower age: at frame 16, when the buttons first appear, it is (16 -
    // 5) / 2 = 5 in whole numbers.
    DrawCentredText(ButtonFont(addLit), 216, 430, 184, 18, GameTextOf(TEXTSTR_ADDTOLIST), (age - 5) / 2, 1);
    DrawGlowFrame(8, 432, 122, 448, level, 1);
    int deleteLit = InRect(mouse.x, mouse.y, 8, 432, 122, 446) && CanDeleteEntry() && !area->dialog;
    DrawCentredText(ButtonFont(deleteLit), 8, 430, 114, 18, GameTextOf(TEXTSTR_DELETE), (age - 5) / 2, 1);
}

static void DrawTcpipRows(i32 age)
{
    StagingAreaType* area = Area();
    i32 nameX = languageIndex == LANGUAGE_GERMAN ? 170 : 190;
    // Rows appear one per frame: at age 3 only rows 0 to 2 are drawn. The second test stops at the
    // end of the book when the last page isn't full.
    for (i32 r = 0; r < std::min<i32>(age, TCPIP_LIST_ROWS) && area->tcpipScroll + r < tcpipCount; r++) {
        i32 entry = area->tcpipScroll + r;
        PFontType* font = entry == area->selectedTcpip ? area->font9Hi : area->font9Grn;
        char name[STAGING_TEXT_SIZE];
        std::snprintf(name, sizeof name, "- %s", tcpipBook[entry].name);
        DrawClippedText(font, 8, ROW_Y + ROW_HEIGHT * r, tcpipBook[entry].address, STAGING_TEXT_SIZE);
        DrawClippedText(font, nameX, ROW_Y + ROW_HEIGHT * r, name, STAGING_TEXT_SIZE);
    }
}

void SettingsPanel_Tcpip(i32 age)
{
    StagingAreaType* area = Area();
    const StagingPanelType* panel = &area->panels[CONNECTION_PANEL_SETTINGS];
    DrawScrollBar(TCPIP_LIST_LEFT, TCPIP_LIST_TOP, TCPIP_LIST_RIGHT, TCPIP_LIST_BOTTOM, FlashLevel(age), age < 32,
                  TCPIP_LIST_ROWS, tcpipCount, area->tcpipScroll, panel->upHeld ? 255 : -1, panel->downHeld ? 255 : -1,
                  panel->thumbHeld ? 255 : -1);
    DrawPanelBevel(4, 310, 432, 400, -1, 0);
    DrawPanelBevel(4, 404, 432, 424, -1, 0);
    DrawCentredText(area->font9Grn, 8, 405, 80, 18, GameTextOf(TEXTSTR_IPADDRESS), (age - 5) / 2, 1);
    DrawCentredText(area->font9Grn, 230, 405, 60, 18, GameTextOf(TEXTSTR_NAME), (age - 5) / 2, 1);
    DrawEntryField(90, 407, 224, 420, 92, 408, area->editText, area->editFocus == FOCUS_FIRST, age);
    DrawEntryField(286, 407, 428, 420, 288, 408, area->editText2, area->editFocus == FOCUS_SECOND, age);
    if (age >= BUTTON_AGE)
        DrawTcpipButtons(age);
    DrawTcpipRows(age);
}

// Callers must check CanAddEntry first, as nothing here tests for a full book or an empty address.
static void AddTcpipEntry()
{
    StagingAreaType* area = Area();
    TcpipEntryType* entry = &tcpipBook[tcpipCount];
    std::memset(entry, 0, sizeof *entry);
    CopyString(entry->address, area->editText, sizeof entry->address);
    CopyString(entry->name, area->editText2, sizeof entry->name);
    // The old count is the new entry's index. The increment must come before the next line, which
    // scrolls to the last page by the new count; with fewer entries than rows the difference is
    // negative and max holds it at 0.
    area->selectedTcpip = tcpipCount++;
    area->tcpipScroll = std::max(tcpipCount - TCPIP_LIST_ROWS, 0);
    area->editText[0] = 0;
    area->editText2[0] = 0;
    area->editFocus = FOCUS_NONE;
}

// Handles one key per call. Enter moves on to the name only when there is an address, and the tick
// noted here starts the guard time in TypeAddressName.
static void TypeAddress()
{
    StagingAreaType* area = Area();
    char c = PopKey();
    TakeBackspace(area->editText, c);
    if (EnterPressed(c) && area->editText[0]) {
        area->editFocus = FOCUS_SECOND;
        nameFocusTick = HostGetTicks();
        return;
    }
    AppendTyped(area->editText, c, area->font9Grn, ADDRESS_WIDTH);
}

static void TypeAddressName()
{
    StagingAreaType* area = Area();
    char c = PopKey();
    TakeBackspace(area->editText2, c);
    // The guard time keeps the Enter that ended the address from also adding the entry before a
    // name can be typed. The unsigned difference stays right when the tick counter wraps.
    if (EnterPressed(c) && CanAddEntry() && HostGetTicks() - nameFocusTick > NAME_FOCUS_GUARD_MS) {
        AddTcpipEntry();
        return;
    }
    AppendTyped(area->editText2, c, area->font9Grn, NAME_WIDTH);
}

void SettingsKeys_Tcpip()
{
    if (Area()->editFocus == FOCUS_FIRST)
        TypeAddress();
    else if (Area()->editFocus == FOCUS_SECOND)
        TypeAddressName();
}

// The first click selects a row; a second one on the same row within STAGING_DOUBLE_CLICK_MS
// connects. A slower second click only restarts the timing.
static void ClickAddressRow(i32 entry)
{
    StagingAreaType* area = Area();
    u32 now = HostGetTicks();
    // Must be taken before the stored tick is overwritten. Unsigned arithmetic survives a wrap:
    // from 0xFFFFFFF0 to 0x10 gives 32.
    u32 since = now - lastTcpipClickTick;
    lastTcpipClickTick = now;
    if (entry == area->selectedTcpip && since < STAGING_DOUBLE_CLICK_MS) {
        area->editFocus = FOCUS_NONE;
        PlayStagingClick();
        // If the connection fails, the screen stays as it is with the row still selected.
        if (ConnectProvider())
            FadeOutTowards(STAGING_SESSIONS);
    } else if (entry != area->selectedTcpip) {
        area->selectedTcpip = entry;
        area->editFocus = FOCUS_NONE;
    }
}

static void ClickAddressRows(i32 x, i32 y)
{
    StagingAreaType* area = Area();
    // Click handlers aren't given the panel's age, so it is worked out here; the loop then accepts
    // only rows that have had time to appear, by the same limit as DrawTcpipRows.
    i32 age = area->screenFrames - area->panels[CONNECTION_PANEL_SETTINGS].builtFrame;
    for (i32 r = 0; r < std::min<i32>(age, TCPIP_LIST_ROWS) && area->tcpipScroll + r < tcpipCount; r++)
        if (InRect(x, y, 8, ROW_Y + ROW_HEIGHT * r, 409, ROW_Y + ROW_HEIGHT * r + 11)) {
            ClickAddressRow(area->tcpipScroll + r);
            return;
        }
}

// Returns 1 when a button was used or the focus moved. Row clicks report 0 even if they change the
// selection.
i32 SettingsClick_Tcpip(u32 msg, i32 x, i32 y)
{
    StagingAreaType* area = Area();
    if (msg != HMSG_LBUTTONDOWN)
        return 0;
    if (InRect(x, y, 216, 432, 399, 445) && CanAddEntry()) {
        AddTcpipEntry();
        return 1;
    }
    if (InRect(x, y, 8, 432, 121, 445) && CanDeleteEntry()) {
        PlayStagingClick();
        // Nothing is removed here; the click only opens the delete dialog.
        OpenStagingDialog(CONNECTION_DIALOG_DELETE);
        return 1;
    }
    if (InRect(x, y, 90, 407, 223, 419) && area->editFocus != FOCUS_FIRST) {
        area->editFocus = FOCUS_FIRST;
        return 1;
    }
    if (InRect(x, y, 286, 407, 427, 419) && area->editFocus != FOCUS_SECOND) {
        area->editFocus = FOCUS_SECOND;
        return 1;
    }
    ClickAddressRows(x, y);
    return 0;
}

// ---- IPX ----

void SettingsPanel_Ipx(i32 age)
{
    DrawCentredText(Area()->font9Grn, 0, 300, 400, 160, GameTextOf(TEXTSTR_IPXNOPARAMETERS), age, 1);
}

// There is no field to type into, but providerSettings needs a handler in this place.
void SettingsKeys_Ipx()
{
}

i32 SettingsClick_Ipx(u32, i32, i32)
{
    return 0;
}

// ---- Modem ----

void SettingsPanel_Modem(i32 age)
{
    StagingAreaType* area = Area();
    DrawPanelBevel(97, 313, 426, 425, -1, 0);
    DrawRightAligned(TEXTSTR_MODEMS, 93, 315);
    DrawRightAligned(TEXTSTR_NUMBERTOCALL, 154, 433);
    DrawEntryField(158, 433, 404, 446, 162, 433, area->phoneNumber, area->editFocus == FOCUS_FIRST, age);
    for (i32 i = 0; i < area->modemCount; i++) {
        PFontType* font = i == area->selectedModem ? area->font9Hi : area->font9Grn;
        DrawClippedText(font, 100, MODEM_ROW_Y + MODEM_ROW_HEIGHT * i, area->modemNames[i], STAGING_TEXT_SIZE);
    }
}

void SettingsKeys_Modem()
{
    StagingAreaType* area = Area();
    // Returning before PopKey means no key is taken while the number lacks the focus.
    if (area->editFocus != FOCUS_FIRST)
        return;
    char c = PopKey();
    TakeBackspace(area->phoneNumber, c);
    // Enter ends the editing only once there is a number; with an empty one the field keeps the
    // focus.
    if (EnterPressed(c) && area->phoneNumber[0]) {
        area->editFocus = FOCUS_NONE;
        return;
    }
    AppendTyped(area->phoneNumber, c, area->font9Grn, NUMBER_WIDTH);
}

i32 SettingsClick_Modem(u32 msg, i32 x, i32 y)
{
    StagingAreaType* area = Area();
    if (msg != HMSG_LBUTTONDOWN)
        return 0;
    if (InRect(x, y, 158, 433, 404, 446) && area->editFocus != FOCUS_FIRST) {
        area->editFocus = FOCUS_FIRST;
        return 1;
    }
    for (i32 i = 0; i < area->modemCount; i++) {
        i32 top = MODEM_ROW_Y + MODEM_ROW_HEIGHT * i;
        // The ranges don't overlap, so at most one row matches: row 2 covers 341 to 353 and row 3
        // starts at 354.
        if (InRect(x, y, 100, top, 423, top + 12) && i != area->selectedModem) {
            area->selectedModem = i;
            // Index and name are kept in step: the index marks the row when drawing, and the name
            // is a separate copy.
            CopyString(area->modemName, area->modemNames[i], sizeof area->modemName);
        }
    }
    return 0;
}

// ---- Serial ----

struct SerialOptionType {
    const char* label; // null: the game text
    i32 text;
    // Note the order: left and right come before top and bottom, unlike the arguments of InRect
    // and DrawGlowFrame.
    i32 left, right, top, bottom;
    u32 value;
    // The field of comPortAddress this option sets. Options naming the same field exclude each
    // other, since it holds one value, and a single loop can draw or click all of them.
    u32 ComPortAddressType::*setting;
};

// The value is the code stored, which can differ from the label: stop bits "1" stores 0, and even
// parity is 2 while odd is 1. Frame and click area both come from the same row, so moving an
// option needs a change only here.
static const SerialOptionType serialOptions[] = {
    {"COM 1", 0, 95, 146, 312, 323, 1, &ComPortAddressType::comPort},
    {"COM 2", 0, 155, 206, 312, 323, 2, &ComPortAddressType::comPort},
    {"COM 3", 0, 215, 266, 312, 323, 3, &ComPortAddressType::comPort},
    {"COM 4", 0, 275, 326, 312, 323, 4, &ComPortAddressType::comPort},
    {"14400", 0, 95, 158, 334, 345, 14400, &ComPortAddressType::baudRate},
    {"19200", 0, 167, 230, 334, 345, 19200, &ComPortAddressType::baudRate},
    {"38400", 0, 239, 302, 334, 345, 38400, &ComPortAddressType::baudRate},
    {"56000", 0, 311, 374, 334, 345, 56000, &ComPortAddressType::baudRate},
    {"57600", 0, 95, 158, 353, 364, 57600, &ComPortAddressType::baudRate},
    {"115200", 0, 167, 230, 353, 364, 115200, &ComPortAddressType::baudRate},
    {"128000", 0, 239, 302, 353, 364, 128000, &ComPortAddressType::baudRate},
    {"256000", 0, 311, 374, 353, 364, 256000, &ComPortAddressType::baudRate},
    {"1", 0, 95, 136, 375, 386, 0, &ComPortAddressType::stopBits},
    {"1.5", 0, 145, 186, 375, 386, 1, &ComPortAddressType::stopBits},
    {"2", 0, 195, 236, 375, 386, 2, &ComPortAddressType::stopBits},
    {nullptr, TEXTSTR_NONE, 95, 158, 397, 408, 0, &ComPortAddressType::parity},
    {nullptr, TEXTSTR_EVEN, 167, 230, 397, 408, 2, &ComPortAddressType::parity},
    {nullptr, TEXTSTR_ODD, 239, 312, 397, 408, 1, &ComPortAddressType::parity},
    {nullptr, TEXTSTR_MARK, 321, 404, 397, 408, 3, &ComPortAddressType::parity},
    {nullptr, TEXTSTR_NONE, 95, 203, 419, 430, 0, &ComPortAddressType::flowControl},
    {"XOn / XOff", 0, 212, 310, 419, 430, 1, &ComPortAddressType::flowControl},
    {nullptr, TEXTSTR_HARDWAREDTR, 319, 427, 419, 430, 3, &ComPortAddressType::flowControl},
    {nullptr, TEXTSTR_HARDWARERTS, 95, 203, 436, 447, 2, &ComPortAddressType::flowControl},
    {nullptr, TEXTSTR_HARDWAREDTRRTS, 212, 354, 436, 447, 4, &ComPortAddressType::flowControl},
};

// Selects COM 2, 57600 baud, 1 stop bit, no parity and DTR with RTS flow control. Each value has a
// matching row in serialOptions, so every group starts with one option lit.
void SetSerialDefaults()
{
    Area()->comPortAddress = ComPortAddressType{2, 57600, 0, 0, 4};
}

void DrawOptionButton(i32 chosen, i32 y, i32 left, i32 right, const char* text)
{
    PFontType* font = chosen ? Area()->font9Hi : Area()->font9Grn;
    // Centres the text by its width in the font actually used. Between 95 and 146 the middle is
    // 241 / 2 = 120, so a text 30 wide starts at 105.
    i32 x = (left + right) / 2 - PFontStringWidth(font, text) / 2;
    DrawClippedText(font, x, y, text, STAGING_TEXT_SIZE);
}

static int OptionChosen(const SerialOptionType& option)
{
    return Area()->comPortAddress.*option.setting == option.value;
}

void SettingsPanel_Serial(i32 age)
{
    (void)age;
    static const struct {
        i32 text, y;
    } labels[] = {{TEXTSTR_COMPORT, 312},
                  {TEXTSTR_BAUDRATE, 334},
                  {TEXTSTR_STOPBITS, 375},
                  {TEXTSTR_PARITY, 397},
                  {TEXTSTR_FLOWCONTROL, 419}};
    for (const auto& label : labels)
        DrawRightAligned(label.text, 90, label.y);
    for (const SerialOptionType& option : serialOptions) {
        int chosen = OptionChosen(option);
        // Flow control also has a "none" with value 0, so the field must be compared as well as
        // the value. Unchosen, this frame gets level 98 where the others get 0.
        int parityNone = option.setting == &ComPortAddressType::parity && option.value == 0;
        DrawGlowFrame(option.left, option.top, option.right, option.bottom, chosen ? 255 : parityNone ? 98 : 0, 0);
        DrawOptionButton(chosen, option.top, option.left, option.right,
                         option.label ? option.label : GameTextOf(option.text));
    }
}

void SettingsKeys_Serial()
{
}

i32 SettingsClick_Serial(u32 msg, i32 x, i32 y)
{
    if (msg != HMSG_LBUTTONDOWN)
        return 0;
    // A click on the option already chosen changes nothing and returns 0.
    for (const SerialOptionType& option : serialOptions)
        if (InRect(x, y, option.left, option.top, option.right, option.bottom) && !OptionChosen(option)) {
            Area()->comPortAddress.*option.setting = option.value;
            return 1;
        }
    return 0;
}

// ---- Modems ----

int ModemAddressCallback(const HostGuidType* type, u32 size, const void* data, void* context)
{
    (void)context;
    StagingAreaType* area = Area();
    // Returning 1 goes on to the next element, so other kinds of address data are passed over.
    if (!HostGuidEqual(type, &hostNetAddressModem))
        return 1;
    // The slot is written before the limit is tested, so modemCount must be below
    // STAGING_MODEM_LIMIT on entry.
    char* slot = area->modemNames[area->modemCount];
    // Longer names are cut to leave room for the terminator added below, so the data needn't bring
    // its own.
    u32 length = std::min<u32>(size, STAGING_MODEM_NAME_SIZE - 1);
    std::memcpy(slot, data, length);
    slot[length] = 0;
    area->modemCount++;
    DebugPrintf("    Found Modem #%d '%s'\n", area->modemCount, slot);
    // Becomes 0 once the list is full, which ends the enumeration.
    return area->modemCount < STAGING_MODEM_LIMIT;
}

// The dummy address that opens the modem provider: its GUID and a number.
static u32 BuildDummyModemAddress(const DPlayServiceType* modem, void** block)
{
    u8 guid[HOST_GUID_BYTES];
    HostGuidBytes(&modem->guid, guid);
    HostNetAddressElementType elements[2] = {{hostNetAddressProvider, HOST_GUID_BYTES, guid},
                                             {hostNetAddressPhone, 5, "12345"}};
    u32 size = 0;
    // Without a buffer this call only reports the size needed; a size still 0 is taken as failure.
    HostNetCreateCompoundAddress(elements, 2, nullptr, &size);
    DebugPrintf("EnumerateModems: CompoundAddress requires %d bytes\n", (int)size);
    if (!size)
        return 0;
    *block = AllocMem(size, "Dummy DirectPlayAddress", __FILE__, __LINE__);
    if (!*block)
        return 0;
    // The second call fills the block, which then belongs to the caller, who must free it.
    HostNetCreateCompoundAddress(elements, 2, *block, &size);
    return size;
}

static void WalkModemList(HostNetType* net)
{
    u32 size = 0;
    u32 result = HostNetGetPlayerAddress(net, HNET_SYSTEM, nullptr, &size);
    // HNETERR_BUFFERTOOSMALL is the expected answer here, as the call passes no buffer and only
    // wants the size.
    if (result != HNET_OK && result != HNETERR_BUFFERTOOSMALL) {
        DebugPrintf("EnumerateModems: GetPlayerAddress failure '%s'\n", GetDPlayErrorText(result));
        return;
    }
    DebugPrintf("EnumerateModems: Modem list size is %d bytes\n", (int)size);
    if (!size)
        return;
    void* list = AllocMem(size, "ModemList", __FILE__, __LINE__);
    if (!list) {
        DebugPrintf("EnumerateModems: Out of memory (%d bytes)\n", (int)size);
        return;
    }
    result = HostNetGetPlayerAddress(net, HNET_SYSTEM, list, &size);
    if (result != HNET_OK)
        DebugPrintf("EnumerateModems: GetPlayerAddress #2 failure '%s'\n", GetDPlayErrorText(result));
    else if ((result = HostNetEnumAddress(list, size, ModemAddressCallback, nullptr)) != HNET_OK)
        DebugPrintf("EnumerateModems: EnumAddress failure '%s'\n", GetDPlayErrorText(result));
    // Reached after success and failure alike. The names outlive the list because
    // ModemAddressCallback has copied them into the staging area.
    FreeMem(list);
}

// Without a modem provider the list is left untouched. Otherwise a temporary object is opened on
// the dummy address, asked for its modems and released; new names are added after those already
// counted in modemCount.
void EnumerateModems()
{
    const DPlayServiceType* modem = FindDPlayConnection(DPLAY_KIND_MODEM);
    if (!modem)
        return;
    HostNetType* net = HostNetCreate();
    DebugPrintf("\n");
    DebugPrintf("Enumerating modems :\n");
    void* block = nullptr;
    u32 size = BuildDummyModemAddress(modem, &block);
    if (size) {
        // The object must be initialised with the modem provider before WalkModemList can ask it
        // for addresses.
        u32 result = HostNetInitializeConnection(net, block, size, 0);
        if (result == HNETERR_ALREADYINITIALIZED)
            DebugPrintf("EnumerateModems: ERROR - Connection already initialised\n");
        else if (result != HNET_OK)
            DebugPrintf("EnumerateModems: InitializeConnection Error '%s'\n", GetDPlayErrorText(result));
        else
            WalkModemList(net);
    }
    // Stays null when the size query or the allocation failed, so it is tested apart from size.
    if (block)
        FreeMem(block);
    HostNetRelease(net);
}
