/*
 * Runs the screen on which a network provider is picked, set up and connected.
 * StagingEnter_Protocol registers the panels and rebuilds the provider and modem lists, the fade
 * functions report when the panels have settled, and StagingRun_Protocol does the work of each
 * frame in between. Input arrives in StagingMessage_Protocol, which offers it to a dialog first,
 * then to the address book's scroll bar, the provider's settings, and last the buttons and rows.
 * The state lives mostly in stagingArea, where dialogPhase takes a dialog from opening through
 * open to closing. A successful ConnectProvider leads on to the session screen.
 */
#include "staging/connection.h"

#include "session/dx_play.h"
#include "host/clock.h"
#include "host/messages.h"
#include "platform/debug.h"
#include "platform/gametext.h"
#include "platform/mem.h"
#include "platform/pfont.h"
#include "platform/textstr.h"
#include "staging/drawkit.h"
#include "staging/panels.h"
#include "staging/scrollbar.h"
#include "staging/session.h"
#include "staging/settings.h"
#include "staging/stagingdata.h"
#include "ui/cursor.h"
#include "ui/keys.h"

#include <algorithm>
#include <cstring>

u32 lastProviderClickTick;

enum : i32 { ROW_X = 8, ROW_Y = 88, ROW_HEIGHT = 19, TYPED_NAME_AGE = 64, BUILT_FADE_FRAMES = 40 };
enum : i32 { DIALOG_OPEN_AFTER = 50, DIALOG_TOP = 200, DIALOG_HEIGHT = 80 };
// The rectangle blitted over when a dialog closes. DIALOG_BOTTOM has to stay DIALOG_TOP +
// DIALOG_HEIGHT, and the box keeps within left and right for messages up to 280 pixels wide.
enum : i32 { DIALOG_LEFT = 170, DIALOG_RIGHT = 470, DIALOG_BOTTOM = 280 };

// A dialog button: its frame (inclusive), label box and text, drawn from
// frame r, at level 255 - min(255, 8 f - s), labelled from frame t.
struct DialogButtonType {
    // f counts the dialog's frames. With r 7, s 56 and t 15 the frame appears at f 8 with level
    // 255 - (64 - 56) = 247 and is down to 0 at f 39, while the label's first two characters come
    // at f 17.
    i32 left, top, right, bottom;
    i32 labelX, labelY, labelW, labelH;
    i32 text;
    i32 r, s, t;
};
static const DialogButtonType deleteOk = {230, 247, 300, 268, 230, 245, 70, 25, TEXTSTR_OK, 7, 56, 15};
static const DialogButtonType deleteCancel = {315, 247, 435, 268, 330, 245, 90, 25, TEXTSTR_CANCEL, 15, 120, 25};
static const DialogButtonType errorOk = {290, 247, 350, 268, 290, 245, 60, 25, TEXTSTR_OK, 7, 56, 15};

static int InButton(const DialogButtonType& button, i32 x, i32 y)
{
    // The frame is what takes the click, not the label box, which for deleteCancel starts 15
    // pixels further in.
    return InRect(x, y, button.left, button.top, button.right, button.bottom);
}

// ---- Wrapped text ----

// One line of the text from *at into line: the characters up to a
// newline, the end, the width or the line buffer's end; 1 when the space
// count reached the words shown, which ends the drawing.
static int TakeWrappedLine(const char** at, char* line, i32* spaces, i32 words, i32 width)
{
    PFontType* font = stagingArea->font9Grn;
    const char* p = *at;
    i32 length = 0;
    const char* lastSpace = nullptr;
    i32 lastSpaceLength = 0;
    line[0] = 0;
    for (; *p; p++) {
        if (*p == '\n') {
            *at = p + 1;
            // The newline is consumed, so an empty line still moves DrawWrappedText down by one
            // line.
            return 0;
        }
        // Other control characters are dropped. The cast keeps characters above 127 from counting
        // as such where char is signed.
        if ((u8)*p < 32)
            continue;
        // Leaves room for the terminator; the character at p is not consumed and starts the next
        // line.
        if (length >= WRAPPED_LINE_SIZE - 1)
            break;
        line[length++] = *p;
        line[length] = 0;
        // The line is measured with the new character already in it. A single character stays
        // however narrow the width is, so each call moves forward and the caller's loop ends.
        if (PFontStringWidth(font, line) > width && length > 1) {
            // Goes back to the last space: if "one two th" is too wide, the line becomes "one two"
            // and the next starts at "three". The part taken back holds no space, so the space
            // count stays right when it is read again.
            if (lastSpace) {
                line[lastSpaceLength] = 0;
                *at = lastSpace + 1;
            } else {
                line[--length] = 0; // a word wider than the line is cut here
                *at = p;
            }
            return 0;
        }
        if (*p == ' ') {
            lastSpace = p;
            lastSpaceLength = length - 1;
            (*spaces)++;
        }
        // Tested behind each character that fits, not just behind spaces: words 1 stops after the
        // first character, words 3 at the second space.
        if (*spaces >= words - 1) {
            *at = p + 1;
            return 1;
        }
    }
    *at = p;
    return 0;
}

void DrawWrappedText(const char* text, i32 words, i32 x, i32 y, i32 width)
{
    if (words <= 0 || !text || !stagingArea)
        return;
    char line[WRAPPED_LINE_SIZE];
    // Carried from line to line, so that the word limit holds for the whole text.
    i32 spaces = 0;
    const char* at = text;
    while (*at) {
        int last = TakeWrappedLine(&at, line, &spaces, words, width);
        DrawClippedText(stagingArea->font9Grn, x, y, line, WRAPPED_LINE_SIZE);
        y += WRAPPED_LINE_HEIGHT;
        if (last)
            return;
    }
}

// ---- Panels ----

void ProtocolPanel_Title(i32 age)
{
    DrawCentredText(stagingArea->font17Red, 50, 0, 280, 40, GameTextOf(TEXTSTR_NETWORKPROTOCOLS), age / 2, 0);
}

void ProtocolPanel_Providers(i32 age)
{
    StagingAreaType* area = stagingArea;
    if (area->phase == PHASE_FADEOUT)
        return;
    for (i32 i = 0; i < area->providerCount; i++) {
        // While fading in, a name shows as many characters as its age. From 64 on, or once the
        // fade is over, it is shown whole as far as the text buffer allows.
        i32 shown = area->phase == PHASE_FADEIN && age < TYPED_NAME_AGE ? age : STAGING_TEXT_SIZE;
        PFontType* font = i == area->selectedProvider ? area->font13Hi : area->font13Lo;
        DrawClippedText(font, ROW_X, ROW_Y + ROW_HEIGHT * i + 1, area->providers[i]->name, shown);
    }
}

void ProtocolPanel_Description(i32 age)
{
    const DPlayServiceType* provider = ChosenProvider();
    // The kind is added to the first description's id, so these texts must stay in the order of
    // the kinds. The age serves as the word limit, which reveals the text word by word.
    if (provider)
        DrawWrappedText(GameTextOf(TEXTSTR_PROTOCOL_DESC_TCPIP + provider->kind), age, 455, 110, 165);
}

void ProtocolPanel_Next(i32 age)
{
    DrawCentredText(ButtonFont(ButtonLit(CONNECTION_PANEL_NEXT)), 520, 380, 120, 40, GameTextOf(TEXTSTR_NEXT), age / 2,
                    1);
}

void ProtocolPanel_Back(i32 age)
{
    DrawCentredText(ButtonFont(ButtonLit(CONNECTION_PANEL_BACK)), 490, 444, 110, 32, GameTextOf(TEXTSTR_BACK), age / 2,
                    1);
}

void ProtocolPanel_MainMenu(i32 age)
{
    DrawCentredText(ButtonFont(ButtonLit(CONNECTION_PANEL_MAINMENU)), 440, 0, 180, 40, GameTextOf(TEXTSTR_MAINMENU),
                    age / 2, 1);
}

void ProtocolPanel_Settings(i32 age)
{
    const DPlayServiceType* provider = ChosenProvider();
    // The kind indexes providerSettings, so one outside 0 to 3 draws no settings.
    if (provider && provider->kind >= 0 && provider->kind < 4)
        providerSettings[provider->kind].panel(age);
}

// ---- Entering and fading ----

static void ListProviders()
{
    StagingAreaType* area = stagingArea;
    area->providerCount = 0;
    // Kinds that are not found leave no gap, so a row is an index into providers and not a kind.
    for (i32 kind = DPLAY_KIND_TCPIP; kind <= DPLAY_KIND_SERIAL; kind++)
        if (DPlayServiceType* provider = FindDPlayConnection(kind))
            area->providers[area->providerCount++] = provider;
    area->selectedProvider = area->providerCount ? 0 : -1;
}

static void ListModems()
{
    StagingAreaType* area = stagingArea;
    std::memset(area->modemNames, 0, sizeof area->modemNames);
    area->modemCount = 0;
    area->modemName[0] = 0;
    area->phoneNumber[0] = 0;
    EnumerateModems();
    // Preselects the last modem listed; with none this gives -1 and no name is copied.
    area->selectedModem = area->modemCount - 1;
    if (area->modemCount)
        CopyString(area->modemName, area->modemNames[area->selectedModem], sizeof area->modemName);
}

// Every entry of the screen starts with a network object of its own.
static void RenewDirectPlay()
{
    // The session is closed while its network object still exists, and only then is the object
    // released and replaced.
    CloseSession();
    HostNetRelease(directPlay);
    directPlay = HostNetCreate();
    if (!directPlay) {
        DebugPrintf("StagingEnter_Protocol: CoCreateInstance failure '%s'\n", GetDPlayErrorText(HNETERR_OUTOFMEMORY));
        return;
    }
    ClearKeyBuffer();
}

void StagingEnter_Protocol()
{
    StagingAreaType* area = stagingArea;
    area->refreshBack = 1;
    ResetBackCopy();
    AddStagingPanel(CONNECTION_PANEL_TITLE, 3, 50, 0, 300, 48, 8, 3, 1, ProtocolPanel_Title, 1);
    AddStagingPanel(CONNECTION_PANEL_PROVIDERS, 6, 0, 80, 420, 200, 4, 3, 0, ProtocolPanel_Providers, 1);
    AddStagingPanel(CONNECTION_PANEL_DESCRIPTION, 9, 440, 80, 200, 170, 6, 7, 0, ProtocolPanel_Description, 1);
    AddStagingPanel(CONNECTION_PANEL_NEXT, 12, 500, 380, 140, 40, 6, 1, 0, ProtocolPanel_Next, 1);
    AddStagingPanel(CONNECTION_PANEL_BACK, 15, 470, 440, 130, 40, 2, 7, 0, ProtocolPanel_Back, 1);
    AddStagingPanel(CONNECTION_PANEL_SETTINGS, 18, 0, 300, 440, 160, 4, 3, 0, ProtocolPanel_Settings, 1);
    AddStagingPanel(CONNECTION_PANEL_MAINMENU, 21, 450, 0, 180, 40, 8, 3, 0, ProtocolPanel_MainMenu, 1);
    // Drops what an earlier visit left behind, such as typed text or a dialog.
    area->editText[0] = 0;
    area->editText2[0] = 0;
    area->editFocus = 0;
    area->dialog = 0;
    ListProviders();
    SetSerialDefaults();
    ListModems();
    area->selectedTcpip = 0;
    area->tcpipScroll = 0;
    RenewDirectPlay();
}

void StagingExit_Protocol()
{
}

i32 StagingFadeIn_Protocol()
{
    UpdateStagingPanels();
    stagingArea->phaseFrames++;
    // Settled panels are not enough: with a provider list built at frame 6, the fade lasts until
    // frame 46 at least, which gives the names time to be typed.
    return PanelsAtShade(CONNECTION_PANEL_TITLE, CONNECTION_PANEL_MAINMENU, PANEL_REST_SHADE) &&
           stagingArea->phaseFrames - stagingArea->panels[CONNECTION_PANEL_PROVIDERS].builtFrame >= BUILT_FADE_FRAMES;
}

i32 StagingFadeOut_Protocol()
{
    // A dialog goes at once here, as RunConnectionDialog is not called during the fade.
    stagingArea->dialog = 0;
    UpdateStagingPanels();
    stagingArea->phaseFrames++;
    return PanelsAtShade(CONNECTION_PANEL_TITLE, CONNECTION_PANEL_MAINMENU, PANEL_GONE_SHADE);
}

// ---- The dialogs ----

static const char* DialogMessage()
{
    return GameTextOf(stagingArea->dialog == CONNECTION_DIALOG_DELETE ? TEXTSTR_DELETEENTRY
                                                                      : TEXTSTR_ERRORINITCONNECTION);
}

static void DrawDialogButton(const DialogButtonType& button, i32 f)
{
    if (f > button.r)
        DrawGlowFrame(button.left, button.top, button.right, button.bottom, 255 - std::min(255, 8 * f - button.s), 1);
    // The mouse is tested directly, since ButtonLit keeps the panels' buttons unlit while a dialog
    // is up.
    if (f > button.t)
        DrawCentredText(ButtonFont(InButton(button, mouse.x, mouse.y)), button.labelX, button.labelY, button.labelW,
                        button.labelH, GameTextOf(button.text), (f - button.t) / 2, 1);
}

static void DrawConnectionDialog(i32 f)
{
    StagingAreaType* area = stagingArea;
    const char* message = DialogMessage();
    i32 w = PFontStringWidth(area->font13Lo, message);
    i32* box = area->dialog == CONNECTION_DIALOG_DELETE ? area->deleteBox : area->errorBox;
    // Left, right and width of a box centred on x 320: a message 100 pixels wide gives 260, 380
    // and 120.
    box[0] = 310 - w / 2, box[1] = 330 + w / 2, box[2] = w + 20;
    // The shade runs from 15 at f 0 to 8 at f 7 before it rests.
    DrawStagingPanel(box[0], DIALOG_TOP, box[2], DIALOG_HEIGHT, -1, -1, f < 8 ? 15 - f : PANEL_REST_SHADE, 0, 0);
    if (f >= 11)
        DrawCentredText(area->font13Lo, box[0], 210, box[2], 20, message, f - 10, 0);
    if (area->dialog == CONNECTION_DIALOG_DELETE) {
        DrawDialogButton(deleteOk, f);
        DrawDialogButton(deleteCancel, f);
    } else {
        DrawDialogButton(errorOk, f);
    }
}

static void RunConnectionDialog()
{
    StagingAreaType* area = stagingArea;
    if (!area->dialog)
        return;
    // A closing dialog is no longer drawn, but its frames still count, as StagingRun_Protocol ends
    // it by them.
    if (area->dialogPhase != DIALOG_CLOSING) {
        DrawConnectionDialog(area->dialogFrames);
        // By then the slowest button glow, that of deleteCancel, has run out at f 47. ClickDialog
        // takes no click before this.
        if (area->dialogPhase == DIALOG_OPENING && area->dialogFrames > DIALOG_OPEN_AFTER)
            area->dialogPhase = DIALOG_OPEN;
    }
    area->dialogFrames++;
}

static i32 ScrollAddressBook(i32 msg, i32 x, i32 y)
{
    StagingAreaType* area = stagingArea;
    return ScrollBarInput(msg, x, y, TCPIP_LIST_LEFT, TCPIP_LIST_TOP, TCPIP_LIST_RIGHT, TCPIP_LIST_BOTTOM,
                          TCPIP_LIST_ROWS, tcpipCount, &area->tcpipScroll, &area->panels[CONNECTION_PANEL_SETTINGS]);
}

void StagingRun_Protocol()
{
    StagingAreaType* area = stagingArea;
    if (area->dialog && area->dialogPhase == DIALOG_CLOSING) {
        // Comes before the panels are updated, so that whatever they draw lands on top of the
        // blitted rectangle.
        BlitBackCopyRect(DIALOG_LEFT, DIALOG_TOP, DIALOG_RIGHT, DIALOG_BOTTOM);
        if (area->dialogFrames >= 2)
            area->dialog = 0;
    }
    HoverStagingPanels(mouse.x, mouse.y);
    UpdateStagingPanels();
    // Drawn after the panels, so that the dialog covers them.
    RunConnectionDialog();
    const DPlayServiceType* provider = ChosenProvider();
    if (area->dialog || !provider)
        return;
    providerSettings[provider->kind].keys();
    // The tick takes the place of a window message, so the scroll bar is also served on frames
    // without input.
    if (provider->kind == DPLAY_KIND_TCPIP)
        ScrollAddressBook(SCROLL_REPEAT_TICK, mouse.x, mouse.y);
}

// ---- Connecting ----

int ConnectProvider()
{
    void* address = nullptr;
    u32 size = BuildDirectPlayAddress(&address);
    // Size 0 skips the initialisation. The address belongs to this function and is freed on
    // success and failure alike, so nothing may hold on to it after the call.
    int connected = size && InitialiseDPlayService(address, size);
    if (address)
        FreeMem(address);
    if (connected)
        return 1;
    OpenStagingDialog(CONNECTION_DIALOG_ERROR);
    stagingArea->editFocus = 0;
    return 0;
}

// ---- Window messages ----

static void ClickDialog(u32 msg, i32 x, i32 y)
{
    StagingAreaType* area = stagingArea;
    if (msg != HMSG_LBUTTONDOWN || area->dialogPhase != DIALOG_OPEN)
        return;
    if (area->dialog == CONNECTION_DIALOG_DELETE && InButton(deleteOk, x, y)) {
        CloseStagingDialog();
        // The deletion needs the selected index, so the selection goes back to the first entry
        // only afterwards.
        DeleteTcpipEntry(area->selectedTcpip);
        area->selectedTcpip = 0;
        PlayStagingClick();
    } else if ((area->dialog == CONNECTION_DIALOG_DELETE && InButton(deleteCancel, x, y)) ||
               (area->dialog == CONNECTION_DIALOG_ERROR && InButton(errorOk, x, y))) {
        CloseStagingDialog();
        PlayStagingClick();
    }
}

static i32 ProviderRowAt(i32 x, i32 y)
{
    StagingAreaType* area = stagingArea;
    for (i32 i = 0; i < area->providerCount; i++) {
        i32 rowY = ROW_Y + ROW_HEIGHT * i;
        i32 width = PFontStringWidth(area->font13Lo, area->providers[i]->name);
        // The strict comparisons leave the line between two rows to neither: row 0 takes y 89 to
        // 106, row 1 takes 108 to 125.
        if (x >= ROW_X && x <= ROW_X + width && y > rowY && y < rowY + ROW_HEIGHT)
            return i;
    }
    return -1;
}

static void ConnectAndGoOn()
{
    // On failure the screen simply stays, with the error dialog that ConnectProvider opened.
    if (ConnectProvider())
        FadeOutTowards(STAGING_SESSIONS);
}

static void ClickProviderRow(i32 row)
{
    StagingAreaType* area = stagingArea;
    u32 now = HostGetTicks();
    // The unsigned difference survives a wrap of the tick count: 5 - 0xFFFFFFFB is 10.
    u32 since = now - lastProviderClickTick;
    lastProviderClickTick = now;
    // The click that selects a row also stores its tick, so a second one on that row within 300 ms
    // connects. A quick click on another row just selects it.
    if (row == area->selectedProvider) {
        if (since < STAGING_DOUBLE_CLICK_MS) {
            PlayStagingClick();
            ConnectAndGoOn();
        }
        return;
    }
    area->selectedProvider = row;
    area->editFocus = 0;
    // Makes both panels count as built now, so that their age starts again for the new provider.
    area->panels[CONNECTION_PANEL_DESCRIPTION].builtFrame = area->screenFrames;
    area->panels[CONNECTION_PANEL_SETTINGS].builtFrame = area->screenFrames;
}

static void ClickConnectionScreen(i32 x, i32 y)
{
    StagingAreaType* area = stagingArea;
    if (HitStagingPanel(CONNECTION_PANEL_BACK, x, y)) {
        area->editFocus = 0;
        PlayStagingClick();
        FadeOutTowards(STAGING_ROSTER);
    } else if (HitStagingPanel(CONNECTION_PANEL_NEXT, x, y)) {
        area->editFocus = 0;
        PlayStagingClick();
        ConnectAndGoOn();
    } else if (HitStagingPanel(CONNECTION_PANEL_MAINMENU, x, y)) {
        area->editFocus = 0;
        PlayStagingClick();
        FadeOutTowards(STAGING_NONE);
    } else {
        i32 row = ProviderRowAt(x, y);
        if (row >= 0)
            ClickProviderRow(row);
    }
}

i32 StagingMessage_Protocol(u32 msg, u32 wParam, u32 lParam)
{
    (void)wParam;
    StagingAreaType* area = stagingArea;
    // The low half is x and the high half y: 0x00640032 is x 50, y 100.
    i32 x = (i32)(lParam & 0xFFFF), y = (i32)(lParam >> 16);
    if (area->dialog) {
        ClickDialog(msg, x, y);
        // Whatever ClickDialog ignores ends here too, so nothing under a dialog reacts, even while
        // it opens or closes.
        return 1;
    }
    const DPlayServiceType* provider = ChosenProvider();
    // Asked before the settings' click handler, so input the scroll bar takes does not reach the
    // entries as well.
    if (provider && provider->kind == DPLAY_KIND_TCPIP && ScrollAddressBook((i32)msg, x, y))
        return 1;
    if (provider && providerSettings[provider->kind].click(msg, x, y))
        return 1;
    if (msg == HMSG_LBUTTONDOWN)
        ClickConnectionScreen(x, y);
    return 1;
}
