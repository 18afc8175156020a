/*
 * Runs the lobby screen, where the players of a session settle map, options, sides, colours and
 * funds before a game. Entering adds the panels and resets the shared state in stagingArea; each
 * run frame then takes in players and messages, tests for the start and has the panels redrawn
 * from that state. Clicks on options and on the player's own row leave as LobbyRequest calls, and
 * nothing here writes to the slots themselves. Drawing and hit tests repeat the same pixel
 * positions, partly as literals, so a box that moves has to move in both.
 */
#include "staging/lobby.h"

#include "session/players.h"
#include "host/clock.h"
#include "host/display.h"
#include "host/messages.h"
#include "platform/debug.h"
#include "platform/gametext.h"
#include "platform/pfont.h"
#include "platform/textstr.h"
#include "platform/vbk/vbkdisplay.h"
#include "platform/textformat.h"
#include "staging/connection.h"
#include "staging/drawkit.h"
#include "staging/handover.h"
#include "staging/lobbynet.h"
#include "staging/lobbyplayers.h"
#include "staging/multimaps.h"
#include "staging/panels.h"
#include "staging/scrollbar.h"
#include "staging/session.h"
#include "staging/staging.h"
#include "staging/textentry.h"
#include "ui/cursor.h"
#include "ui/keys.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Tick of the last rate-limited click, or LOBBY_NO_CLICK when the next one may pass at once.
u32 lastLobbyClick = LOBBY_NO_CLICK;
// What the log last said of the local player's choices.
static char loggedChoices[128];
// The chosen map's title that the map list's choice last followed.
static char followedMapTitle[LOBBY_TITLE_SIZE];

// The MAPS_ and CHAT_ values bound the two scroll bars, for drawing and for input alike. Row s of
// the player table lies ROW_HEIGHT * s below the ROW_ positions, so the boxes of row 2 start at
// 138 + 34 = 172.
enum : i32 {
    MAPS_LEFT = 185,
    MAPS_TOP = 254,
    MAPS_RIGHT = 202,
    MAPS_BOTTOM = 324,
    CHAT_LEFT = 324,
    CHAT_TOP = 360,
    CHAT_RIGHT = 341,
    CHAT_BOTTOM = 441,
    ROW_TEXT_Y = 137,
    ROW_BOX_Y = 138,
    ROW_HEIGHT = 17,
    CHAT_ENTRY_CHARS = 63,
    CHAT_ENTRY_WIDTH = 306,
    FUNDS_ENTRY_CHARS = 5,
    FUNDS_ENTRY_WIDTH = 51,
    SHOWN_WHOLE = 1000,
};

// Slot 0 is the host's, so the role follows the slot and can change while the lobby runs.
static int IsHost()
{
    return stagingArea->localSlot == 0;
}

static int CountingDown()
{
    return stagingArea->countdown != LOBBY_NO_COUNTDOWN;
}

// Null while this machine has no place among the listed players, so callers have to test it.
static LobbySlotType* LocalSlot()
{
    StagingAreaType* area = stagingArea;
    return area->localSlot >= 0 && area->localSlot < area->lobbyPlayerCount ? &area->lobbySlots[area->localSlot]
                                                                            : nullptr;
}

// Gate for changing choices: 0 once the local player is ready, and also 0 while there is no own
// slot.
static int LocalNotReady()
{
    LobbySlotType* own = LocalSlot();
    return own && !own->ready;
}

// ---- Text and colours ----

static void PrintAt(PFontType* font, i32 x, i32 y, const char* text)
{
    if (font && text && backBuffer)
        PFontPrintfSurface(font, backBuffer, x, y, text, 0);
}

static void PrintCentred(PFontType* font, i32 centreX, i32 y, const char* text)
{
    if (font && text)
        PrintAt(font, centreX - PFontStringWidth(font, text) / 2, y, text);
}

static void PrintEndingAt(PFontType* font, i32 right, i32 y, const char* text)
{
    if (font && text)
        PrintAt(font, right - PFontStringWidth(font, text), y, text);
}

// Colours count from 1. Others give -1, which DrawCheckBox takes as no fill.
static i32 LobbyColourPixel(i32 colour)
{
    return colour >= 1 && colour <= LOBBY_COLOUR_COUNT ? humanColours[colour] : -1;
}

static i32 HalfBright(i32 pixel)
{
    // The shift pushes the lowest bit of one channel into the top of the next, and the mask clears
    // those bits. In 565, white 0xFFFF becomes 0x7FFF and then 0x7BEF, which is 15, 31, 15. The -1
    // for no colour passes through unchanged.
    return pixel < 0 ? -1 : (pixel >> 1) & (rgb555 ? 0x3DEF : 0x7BEF);
}

// Green at its full value, 31 in 555 and 63 in 565.
static i32 MarkingGreen()
{
    return rgb555 ? 0x03E0 : 0x07E0;
}

// A slightly darker green than the ready mark: 27 of 31 in 555, 55 of 63 in 565.
static i32 TickColour()
{
    return rgb555 ? 0x0360 : 0x06E0;
}

// Glow that fades with a panel's age: 255 at 0, 7 at 31, and 0 from 32 on.
static i32 EditLevel(i32 age)
{
    return 8 * age < 255 ? 255 - 8 * age : 0;
}

// ---- The chosen map ----

static const MultiMapEntryType* ChosenMap()
{
    // Null when no title is set or the title is not in this machine's list, so a start is refused
    // in both cases.
    StagingAreaType* area = stagingArea;
    if (!area->mapTitle[0])
        return nullptr;
    i32 index = FindMultiMap(area->mapTitle, nullptr);
    return index >= 0 ? &multiMaps[index] : nullptr;
}

// Every machine's information panel shows the chosen map: when the title
// changes, by the host's state or by a request the host applied, the list's
// choice follows it and the panel reveals its text again. A row this
// machine clicked is chosen already, and its text goes on.
static void FollowChosenMap()
{
    StagingAreaType* area = stagingArea;
    if (std::strncmp(followedMapTitle, area->mapTitle, LOBBY_TITLE_SIZE) == 0)
        return;
    // Remembered before the row is compared, so each change of title is handled once, even when
    // the row turns out to be chosen already.
    std::memcpy(followedMapTitle, area->mapTitle, LOBBY_TITLE_SIZE);
    i32 row = area->mapTitle[0] ? FindMultiMap(area->mapTitle, nullptr) : -1;
    if (row == area->mapListChoice)
        return;
    area->mapListChoice = row;
    area->panels[LOBBY_PANEL_MAPINFO].builtFrame = area->screenFrames;
}

// Decides only whether the start button lights up. ClickLobby and ClickStart test the conditions
// again for the click itself.
static int StartPossible()
{
    StagingAreaType* area = stagingArea;
    const MultiMapEntryType* map = ChosenMap();
    return map && area->lobbyPlayerCount > 1 && area->lobbyPlayerCount <= map->maxPlayers && AllPlayersReady() &&
           !CountingDown();
}

// ---- Panels ----

void LobbyPanel_Title(i32 age)
{
    // DrawCentredText takes half the character count, so age 8 shows 8 characters. The final 0
    // centres by the whole text, which keeps the letters in place while the title types out.
    DrawCentredText(stagingArea->font17Red, 50, 0, 280, 40, GameTextOf(TEXTSTR_GAMEPROPERTIES), age / 2, 0);
}

void LobbyPanel_Start(i32 age)
{
    int lit = ButtonLit(LOBBY_PANEL_START) && StartPossible();
    // The final 1 centres by the part shown so far, so the caption grows outwards from its middle.
    DrawCentredText(ButtonFont(lit), 520, 380, 120, 40, GameTextOf(TEXTSTR_BUTTON_START), age / 2, 1);
}

void LobbyPanel_Back(i32 age)
{
    DrawCentredText(ButtonFont(ButtonLit(LOBBY_PANEL_BACK)), 490, 444, 110, 32, GameTextOf(TEXTSTR_BACK), age / 2, 1);
}

void LobbyPanel_MainMenu(i32 age)
{
    DrawCentredText(ButtonFont(ButtonLit(LOBBY_PANEL_MAINMENU)), 460, 0, 140, 40, GameTextOf(TEXTSTR_MAINMENU), age / 2,
                    1);
}

void LobbyPanel_Session(i32 age)
{
    // Two characters per step of age, twice the pace of the centred captions.
    DrawClippedText(stagingArea->font13Hi, 0, 60, sessionName, 2 * age);
}

static void DrawPlayersHeader()
{
    PFontType* font = stagingArea->font9Grn;
    DrawPanelBevel(4, 118, 488, 129, 1, 0);
    PrintAt(font, 47, 119, GameTextOf(TEXTSTR_PLAYER));
    PrintCentred(font, 269, 119, GameTextOf(TEXTSTR_NET_HARDWARE));
    PrintCentred(font, 340, 119, GameTextOf(TEXTSTR_ALLIES));
    PrintCentred(font, 404, 119, GameTextOf(TEXTSTR_FUNDS));
    PrintAt(font, 440, 119, GameTextOf(TEXTSTR_READY));
}

static void DrawFunds(i32 s, i32 age, PFontType* font)
{
    StagingAreaType* area = stagingArea;
    i32 top = ROW_BOX_Y + ROW_HEIGHT * s;
    // While the local player types funds, the cell shows the unsent text from editText2 with a
    // caret. The slot's cash appears again once editFocus leaves 2.
    if (s == area->localSlot && area->editFocus == 2) {
        DrawGlowFrame(377, top, 429, top + 9, EditLevel(age), 1);
        PrintAt(area->font9Hi, 379, ROW_TEXT_Y + ROW_HEIGHT * s, area->editText2);
        DrawTextCaret(area->font9Hi, 379, ROW_TEXT_Y + ROW_HEIGHT * s, area->editText2);
        return;
    }
    char funds[16];
    std::snprintf(funds, sizeof funds, "%d", (int)area->lobbySlots[s].cash);
    // Cash of 0 stands for the default funds and is shown as that word.
    PrintCentred(font, 404, ROW_TEXT_Y + ROW_HEIGHT * s,
                 area->lobbySlots[s].cash ? funds : GameTextOf(TEXTSTR_DEFAULT));
}

// One box per slot, 15 pixels apart from x = 312. The row's own box and those of unlisted slots
// stay empty, an ally's has the full colour with a cross, and another player's has the half-bright
// colour. For the cross, 0 is a pixel value (black) and only -1 means none.
static void DrawAllianceBoxes(i32 s)
{
    StagingAreaType* area = stagingArea;
    i32 top = ROW_BOX_Y + ROW_HEIGHT * s;
    for (i32 j = 0; j < LOBBY_SLOT_COUNT; j++) {
        i32 left = 312 + 15 * j;
        if (j == s || j >= area->lobbyPlayerCount)
            DrawCheckBox(left, top, left + 9, top + 9, -1, -1);
        else if (IsAlly(s, area->lobbySlots[j].playerId))
            DrawCheckBox(left, top, left + 9, top + 9, LobbyColourPixel(area->lobbySlots[j].colour), 0);
        else
            DrawCheckBox(left, top, left + 9, top + 9, HalfBright(LobbyColourPixel(area->lobbySlots[j].colour)), -1);
    }
}

static void DrawPlayerRow(i32 s, i32 age)
{
    StagingAreaType* area = stagingArea;
    const LobbySlotType& slot = area->lobbySlots[s];
    // The highlighted font marks the local player's row.
    PFontType* font = s == area->localSlot ? area->font9Hi : area->font9Grn;
    i32 textY = ROW_TEXT_Y + ROW_HEIGHT * s, top = ROW_BOX_Y + ROW_HEIGHT * s;
    PrintAt(font, 47, textY, slot.name);
    PrintCentred(font, 269, textY, slot.side ? "QORN" : "TARVO");
    DrawFunds(s, age, font);
    DrawCheckBox(29, top, 38, top + 9, LobbyColourPixel(slot.colour), -1);
    DrawAllianceBoxes(s);
    DrawCheckBox(458, top, 467, top + 9, -1, slot.ready ? MarkingGreen() : -1);
}

void LobbyPanel_Players(i32 age)
{
    DrawPlayersHeader();
    for (i32 s = 0; s < stagingArea->lobbyPlayerCount; s++)
        DrawPlayerRow(s, age);
}

static void DrawMapList(i32 age)
{
    StagingAreaType* area = stagingArea;
    const StagingPanelType* panel = &area->panels[LOBBY_PANEL_MAPS];
    PFontType* font = area->font9Grn;
    DrawPanelBevel(8, 232, 205, 245, 1, 0);
    PrintAt(font, 12, 233, GameTextOf(TEXTSTR_BUTTON_MAP));
    PrintEndingAt(font, 190, 233, GameTextOf(TEXTSTR_RECMAX));
    DrawPanelBevel(8, 250, 205, 328, -1, 0);
    // The thumb and buttons get level 255 while held and -1 otherwise.
    DrawScrollBar(MAPS_LEFT, MAPS_TOP, MAPS_RIGHT, MAPS_BOTTOM, EditLevel(age), age < 32, LOBBY_MAP_ROWS, multiMapCount,
                  area->mapListTop, panel->upHeld ? 255 : -1, panel->downHeld ? 255 : -1, panel->thumbHeld ? 255 : -1);
    // Ends at the last visible row or the end of the list, whichever comes first, so a short list
    // leaves rows blank.
    for (i32 k = 0; k < LOBBY_MAP_ROWS && area->mapListTop + k < multiMapCount; k++) {
        i32 row = area->mapListTop + k;
        const MultiMapEntryType& map = multiMaps[row];
        char counts[24];
        std::snprintf(counts, sizeof counts, "%d/%d", (int)map.recommended, (int)map.maxPlayers);
        PFontType* rowFont = row == area->mapListChoice ? area->font9Hi : font;
        PrintAt(rowFont, 12, 252 + 13 * k, map.title);
        // Ends at x = 181, short of the scroll bar that starts at MAPS_LEFT.
        PrintEndingAt(rowFont, 181, 252 + 13 * k, counts);
    }
}

static void DrawOptionBox(i32 left, i32 top, u32 on)
{
    DrawCheckBox(left, top, left + 9, top + 9, -1, on ? TickColour() : -1);
}

static void DrawOptions()
{
    StagingAreaType* area = stagingArea;
    PFontType* font = area->font9Grn;
    DrawPanelBevel(209, 232, 370, 245, 1, 0);
    PrintCentred(area->font9Yel, 292, 232, area->mapTitle);
    const char* change = GameTextOf(TEXTSTR_CHANGEALLIANCES);
    const char* visible = GameTextOf(TEXTSTR_ALLIESVISIBLE);
    PrintAt(font, 215, 248, change);
    // The box follows its label, whose width depends on the text and font. The position is stored
    // because ClickLobby tests clicks against it.
    area->changeAlliancesBoxX = 219 + PFontStringWidth(font, change);
    DrawOptionBox(area->changeAlliancesBoxX, 249, area->changeAlliances);
    PrintAt(font, 215, 265, visible);
    area->alliesVisibleBoxX = 219 + PFontStringWidth(font, visible);
    DrawOptionBox(area->alliesVisibleBoxX, 266, area->alliesVisible);
    PrintAt(font, 215, 282, GameTextOf(TEXTSTR_UNITSELLPRICE));
    static const i32 boxes[LOBBY_SELL_PRICES] = {228, 277, 327};
    static const i32 labels[LOBBY_SELL_PRICES] = {242, 293, 342};
    static const char* const percents[LOBBY_SELL_PRICES] = {"40%", "60%", "80%"};
    for (i32 i = 0; i < LOBBY_SELL_PRICES; i++) {
        // sellPrice counts from 1: a value of 2 ticks the middle box, 60%.
        DrawOptionBox(boxes[i], 297, area->sellPrice == i + 1);
        PrintAt(font, labels[i], 296, percents[i]);
    }
}

void LobbyPanel_Maps(i32 age)
{
    DrawMapList(age);
    DrawOptions();
}

void LobbyPanel_MapInfo(i32 age)
{
    StagingAreaType* area = stagingArea;
    // The choice is -1 while no listed map is chosen, and it must not index multiMaps then.
    if (area->mapListChoice < 0 || area->mapListChoice >= multiMapCount)
        return;
    const MultiMapEntryType& map = multiMaps[area->mapListChoice];
    if (map.description)
        DrawWrappedText(map.description, age, 410, 238, 230);
    char cash[64];
    FormatGameText(cash, sizeof cash, GameTextOf(TEXTSTR_CASH), "d", (i32)map.cash);
    PrintCentred(area->font9Grn, 526, 350, cash);
}

void LobbyPanel_Chat(i32 age)
{
    StagingAreaType* area = stagingArea;
    const StagingPanelType* panel = &area->panels[LOBBY_PANEL_CHAT];
    DrawPanelBevel(8, 359, 344, 442, 0, 0);
    // With the focus on chat the entry line glows steadily and has a caret; otherwise its frame
    // fades with the panel's age.
    if (area->editFocus == 1) {
        DrawGlowFrame(8, 448, 324, 461, 255, 0);
        PrintAt(area->font9Hi, 10, 449, area->editText);
        DrawTextCaret(area->font9Hi, 10, 449, area->editText);
    } else {
        DrawGlowFrame(8, 448, 324, 461, EditLevel(age), 1);
        PrintAt(area->font9Grn, 10, 449, area->editText);
    }
    // Recounted on each draw, because the clamping and the scroll bar below rely on the current
    // number.
    CountChatLines();
    i32 lastPage = area->chatLineCount - LOBBY_CHAT_ROWS;
    if ((area->chatTop > lastPage && area->chatTop != 0) || area->chatFollow) {
        area->chatTop = lastPage > 0 ? lastPage : 0;
        area->chatFollow = 0;
    }
    DrawScrollBar(CHAT_LEFT, CHAT_TOP, CHAT_RIGHT, CHAT_BOTTOM, EditLevel(age), age < 32, LOBBY_CHAT_ROWS,
                  area->chatLineCount, area->chatTop, panel->upHeld ? 255 : -1, panel->downHeld ? 255 : -1,
                  panel->thumbHeld ? 255 : -1);
    DrawChatLines();
}

// ---- The chat view ----

static PFontType* CodeFont(u8 code)
{
    // The code is used as an index without a check, so it must lie in 0..LOBBY_COLOUR_COUNT.
    // WalkChatLines passes only such values.
    StagingAreaType* area = stagingArea;
    PFontType* fonts[LOBBY_COLOUR_COUNT + 1] = {area->font9Hi, area->font9Cyan, area->font9Red, area->font9Yel,
                                                area->font9Hi};
    return fonts[code];
}

static i32 LineWidth(PFontType* font, const char* text)
{
    // Without a font every line measures 0, so nothing wraps and only newlines end a line.
    return font ? PFontStringWidth(font, text) : 0;
}

// Splits chatText into display lines, calls visit for each one and returns their number; a null
// visit only counts. ownFonts measures each line in the font it is drawn with, otherwise in
// font9Grn. The text given to visit is a local buffer and is valid only during the call.
i32 WalkChatLines(int ownFonts, void (*visit)(i32 line, PFontType* font, const char* text))
{
    StagingAreaType* area = stagingArea;
    PFontType* font = CodeFont(0);
    PFontType* lineFont = font;
    char line[LOBBY_CHAT_SIZE];
    i32 length = 0, count = 0;
    // Ends the current line, even an empty one, and starts the next in the colour now in force, so
    // a colour carries on across wraps and newlines.
    auto endLine = [&]() {
        line[length] = 0;
        if (visit)
            visit(count, lineFont, line);
        count++;
        length = 0;
        lineFont = font;
    };
    for (const char* p = area->chatText; *p; p++) {
        u8 c = (u8)*p;
        if (c == '\n') {
            endLine();
            continue;
        }
        // Colour codes take no room in the line. A line has a single font, so a code before its
        // first character colours it, while a later code takes effect from the next line on.
        if (c >= 1 && c <= LOBBY_COLOUR_COUNT) {
            font = CodeFont(c);
            if (length == 0)
                lineFont = font;
            continue;
        }
        // Other control characters are dropped.
        if (c < 32)
            continue;
        line[length++] = (char)c;
        line[length] = 0;
        // Measured after each character, so an overflow is noticed at the first character that
        // does not fit.
        if (LineWidth(ownFonts ? lineFont : area->font9Grn, line) <= LOBBY_CHAT_WIDTH)
            continue;
        // Cut at the last space; a word wider than the line is cut where it overflows.
        char* space = std::strrchr(line, ' ');
        // If "hello wor" overflows at the r, the cut is at 5 and "wor" opens the next line. With
        // no space, or only a leading one, just the last character moves on.
        i32 cut = space && space != line ? (i32)(space - line) : length - 1;
        // A single character wider than the line gets a line to itself. A cut at 0 would give out
        // an empty line and carry the character along.
        if (cut == 0)
            cut = length;
        // The remainder is saved first, because endLine puts its terminator at line[cut], which
        // may be the remainder's first character.
        char rest[LOBBY_CHAT_SIZE];
        // The space at the cut is dropped, so the next line does not begin with it.
        i32 restStart = cut < length && line[cut] == ' ' ? cut + 1 : cut;
        i32 restLength = length - restStart;
        std::memcpy(rest, line + restStart, (std::size_t)restLength);
        length = cut;
        endLine();
        std::memcpy(line, rest, (std::size_t)restLength);
        length = restLength;
    }
    // Text after the last newline still counts as a line, but a closing newline adds no empty one.
    if (length)
        endLine();
    return count;
}

void CountChatLines()
{
    stagingArea->chatLineCount = WalkChatLines(0, nullptr);
}

static void DrawChatLine(i32 n, PFontType* font, const char* text)
{
    // Line chatTop lands at y = 359 and the one six further at 431. Lines outside that range are
    // walked but not printed, since wrapping has to be worked out from the start of the text.
    i32 y = 359 + 12 * (n - stagingArea->chatTop);
    if (y >= 359 && y <= 431)
        PrintAt(font, 10, y, text);
}

void DrawChatLines()
{
    WalkChatLines(1, DrawChatLine);
}

// ---- Entering, fading and leaving ----

void StagingEnter_Lobby()
{
    StagingAreaType* area = stagingArea;
    area->refreshBack = 1;
    ResetBackCopy();
    AddStagingPanel(LOBBY_PANEL_TITLE, 3, 50, 0, 300, 48, 8, 3, 1, LobbyPanel_Title, 1);
    AddStagingPanel(LOBBY_PANEL_START, 6, 500, 380, 140, 40, 6, 1, 0, LobbyPanel_Start, 1);
    AddStagingPanel(LOBBY_PANEL_BACK, 9, 470, 440, 130, 40, 2, 7, 0, LobbyPanel_Back, 1);
    AddStagingPanel(LOBBY_PANEL_MAINMENU, 12, 450, 0, 180, 40, 8, 3, 0, LobbyPanel_MainMenu, 1);
    AddStagingPanel(LOBBY_PANEL_SESSION, 15, 0, 60, 340, 40, 4, 9, 0, LobbyPanel_Session, 1);
    AddStagingPanel(LOBBY_PANEL_PLAYERS, 18, 0, 110, 500, 104, 4, 3, 0, LobbyPanel_Players, 1);
    AddStagingPanel(LOBBY_PANEL_MAPS, 21, 0, 220, 390, 120, 4, 3, 0, LobbyPanel_Maps, 1);
    AddStagingPanel(LOBBY_PANEL_MAPINFO, 24, 400, 230, 240, 140, 6, 1, 0, LobbyPanel_MapInfo, 1);
    AddStagingPanel(LOBBY_PANEL_CHAT, 27, 0, 350, 360, 120, 4, 3, 0, LobbyPanel_Chat, 1);
    area->editText[0] = 0;
    area->editText2[0] = 0;
    area->sellPrice = 1;
    area->alliesVisible = 1;
    area->changeAlliances = 1;
    area->countdown = LOBBY_NO_COUNTDOWN;
    // The session closes on leaving unless HandOverLobby clears this for the game.
    area->closeSessionOnExit = 1;
    area->dialog = 0;
    area->editFocus = 0;
    area->mapTitle[0] = 0;
    area->mapListTop = 0;
    area->mapListChoice = -1;
    area->stateResends = 0;
    area->chatText[0] = 0;
    area->chatLineCount = area->chatTop = 0;
    area->chatFollow = 0;
    area->sessionLocked = 0;
    // These three outlive a visit to the lobby. Clearing them lets the first click pass, logs the
    // first choices again, and makes the followed title match the emptied mapTitle.
    lastLobbyClick = LOBBY_NO_CLICK;
    loggedChoices[0] = 0;
    followedMapTitle[0] = 0;
    BuildMultiMapList();
    ClearKeyBuffer();
}

void StagingExit_Lobby()
{
    if (stagingArea->closeSessionOnExit)
        CloseSession();
}

i32 StagingFadeIn_Lobby()
{
    // Players and messages are already taken in during the fade, so the panels can show the
    // lobby's state as they appear.
    EnumStagingPlayers();
    PollLobbyMessages();
    FollowChosenMap();
    UpdateStagingPanels();
    stagingArea->phaseFrames++;
    return PanelsAtShade(0, stagingArea->panelCount - 1, PANEL_REST_SHADE);
}

i32 StagingFadeOut_Lobby()
{
    // An open dialog is dropped, and no more lobby messages are polled from here on.
    stagingArea->dialog = 0;
    UpdateStagingPanels();
    stagingArea->phaseFrames++;
    return PanelsAtShade(0, stagingArea->panelCount - 1, PANEL_GONE_SHADE);
}

int LobbyRefusesEscape()
{
    // Holds for the host alone, in the last frames of a countdown. The first test allows calls
    // while there is no staging area.
    return stagingArea && stagingArea->screen == STAGING_LOBBY && IsHost() && LobbyInLastFrames();
}

// ---- The run frame ----

void LogLobbyState()
{
    StagingAreaType* area = stagingArea;
    char line[512];
    int at = std::snprintf(line, sizeof line, "Lobby state: map '%s', options %u %u %d, players %d:", area->mapTitle,
                           area->changeAlliances, area->alliesVisible, (int)area->sellPrice,
                           (int)area->lobbyPlayerCount);
    // snprintf returns the length it wanted, so at can pass the buffer's size once text is cut
    // off. The loop has to stop then, or sizeof line - at would wrap to a huge size.
    for (i32 i = 0; i < area->lobbyPlayerCount && at > 0 && at < (int)sizeof line; i++) {
        const LobbySlotType& s = area->lobbySlots[i];
        at += std::snprintf(line + at, sizeof line - (std::size_t)at,
                            " [%u colour %d side %u cash %d ready %u allies %u %u %u %u]", s.playerId, (int)s.colour,
                            s.side, (int)s.cash, s.ready, s.allies[0], s.allies[1], s.allies[2], s.allies[3]);
    }
    DebugPrintf("%s\n", line);
}

// The map and the local player's choices, logged as they change.
static void LogLocalChoices()
{
    const LobbySlotType* own = LocalSlot();
    if (!own)
        return;
    // Sized like loggedChoices, so the copy below fits exactly.
    char choices[sizeof loggedChoices];
    std::snprintf(choices, sizeof choices, "Lobby: map '%s' players %d colour %d side %u ready %u\n",
                  stagingArea->mapTitle, (int)stagingArea->lobbyPlayerCount, (int)own->colour, own->side, own->ready);
    if (std::strcmp(choices, loggedChoices) == 0)
        return;
    std::memcpy(loggedChoices, choices, sizeof choices);
    DebugPrintf("%s", choices);
}

static int StartTest()
{
    StagingAreaType* area = stagingArea;
    // The host hands over at exactly 0, the other machines from 4 frames on down.
    // LOBBY_NO_COUNTDOWN has to be above 4 for this to hold back a lobby that is not counting.
    if (IsHost() ? area->countdown != 0 : area->countdown > 4)
        return 0;
    LogLobbyState();
    HandOverLobby();
    return 1;
}

// The host sends the state in each run frame and keeps stateResends at 2. A machine that has lost
// slot 0 therefore still sends it twice and then falls silent.
static void BroadcastState()
{
    StagingAreaType* area = stagingArea;
    if (IsHost()) {
        area->stateResends = 2;
        SendLobbyState();
    } else if (area->stateResends > 0) {
        area->stateResends--;
        SendLobbyState();
    }
}

static void ShowCountdown()
{
    StagingAreaType* area = stagingArea;
    // The lock follows the countdown in both directions: a cancelled countdown opens the session
    // again on the next frame.
    if (!CountingDown()) {
        UnlockSession();
        return;
    }
    LockSession();
    DrawStagingPanel(400, 60, 240, 40, 6, 1, PANEL_REST_SHADE, 0, 0);
    char text[128];
    // Frames to seconds at 30 a second, rounded up: 31 shows 2, while 30 and 1 both show 1.
    FormatGameText(text, sizeof text, GameTextOf(TEXTSTR_GAMEWILLSTARTIN), "d", (i32)((area->countdown + 29) / 30));
    PrintAt(area->font13Hi, 430, 70, text);
}

// The first visible row is passed by address so that the scroll bar can move it. The result is
// nonzero when the bar has taken the message.
static i32 ScrollMaps(i32 msg, i32 x, i32 y)
{
    StagingAreaType* area = stagingArea;
    return ScrollBarInput(msg, x, y, MAPS_LEFT, MAPS_TOP, MAPS_RIGHT, MAPS_BOTTOM, LOBBY_MAP_ROWS, multiMapCount,
                          &area->mapListTop, &area->panels[LOBBY_PANEL_MAPS]);
}

static i32 ScrollChat(i32 msg, i32 x, i32 y)
{
    StagingAreaType* area = stagingArea;
    return ScrollBarInput(msg, x, y, CHAT_LEFT, CHAT_TOP, CHAT_RIGHT, CHAT_BOTTOM, LOBBY_CHAT_ROWS, area->chatLineCount,
                          &area->chatTop, &area->panels[LOBBY_PANEL_CHAT]);
}

i32 LobbyFundsValue(const char* text)
{
    // Reading stops at the first character that is not a digit, and as soon as the value exceeds
    // LOBBY_FUNDS_MAX, so a long row of digits cannot overflow. Empty text gives 0 before the
    // clamp.
    i64 value = 0;
    for (; *text >= '0' && *text <= '9' && value <= LOBBY_FUNDS_MAX; text++)
        value = value * 10 + (*text - '0');
    return ClampLobbyFunds(value);
}

// 1 when the chat line went out and the frame ends.
static int TypeChat()
{
    StagingAreaType* area = stagingArea;
    char c = PopKey();
    TakeBackspace(area->editText, c);
    // Enter on an empty line sends nothing.
    if (EnterPressed(c) && area->editText[0]) {
        SendChatLine(area->editText, 0);
        area->editText[0] = 0;
        return 1;
    }
    AppendTypedUpTo(area->editText, c, area->font9Grn, CHAT_ENTRY_WIDTH, CHAT_ENTRY_CHARS);
    return 0;
}

static void TypeFunds()
{
    StagingAreaType* area = stagingArea;
    char c = PopKey();
    TakeBackspace(area->editText2, c);
    // Enter sends the amount and closes the entry; the table shows the slot's cash again, which
    // changes only when the lobby state does.
    if (EnterPressed(c)) {
        LobbyRequest(LOBBY_SETCASH, area->localPlayerId, (u32)LobbyFundsValue(area->editText2));
        area->editText2[0] = 0;
        area->editFocus = 0;
        return;
    }
    AppendTypedUpTo(area->editText2, c, area->font9Grn, FUNDS_ENTRY_WIDTH, FUNDS_ENTRY_CHARS);
}

void StagingRun_Lobby()
{
    StagingAreaType* area = stagingArea;
    EnumStagingPlayers();
    PollLobbyMessages();
    FollowChosenMap();
    LogLocalChoices();
    // Tested right after the messages, so a countdown they changed counts in this frame. After a
    // hand-over nothing more of the lobby may run.
    if (StartTest())
        return;
    BroadcastState();
    HoverStagingPanels(mouse.x, mouse.y);
    UpdateStagingPanels();
    // Comes after the panels so that the countdown is drawn on top of them.
    ShowCountdown();
    // Both scroll bars get a tick per frame, which lets a held button repeat without new mouse
    // messages.
    ScrollMaps(SCROLL_REPEAT_TICK, mouse.x, mouse.y);
    ScrollChat(SCROLL_REPEAT_TICK, mouse.x, mouse.y);
    // One key is taken per frame, by the entry that has the focus.
    if (area->editFocus == 1 && TypeChat())
        return;
    if (area->editFocus == 2)
        TypeFunds();
}

// ---- Clicks ----

// A rate-limited click: 1 when it may send.
static int ClickAllowed()
{
    u32 now = HostGetTicks();
    // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 is
    // 32 ms.
    int allowed = lastLobbyClick == LOBBY_NO_CLICK || now - lastLobbyClick > LOBBY_CLICK_LIMIT_MS;
    // A refused click also restarts the wait, so steady fast clicking keeps being refused.
    lastLobbyClick = now;
    return allowed;
}

// True on the ten pixel rows of the own boxes; for slot 2 that is y = 172 to 181. It fails without
// a slot.
static int OwnRow(i32 y)
{
    i32 slot = stagingArea->localSlot;
    return slot >= 0 && y >= ROW_BOX_Y + ROW_HEIGHT * slot && y <= ROW_BOX_Y + 9 + ROW_HEIGHT * slot;
}

static void ClickStart()
{
    StagingAreaType* area = stagingArea;
    const MultiMapEntryType* map = ChosenMap();
    // The minimum of two players is not tested here; ClickLobby does that before calling.
    if (!map || area->lobbyPlayerCount > map->maxPlayers || !AllPlayersReady() || CountingDown())
        return;
    area->editFocus = 0;
    PlayStagingClick();
    LobbyRequest(LOBBY_START, 0, 0);
}

static void Leave(i32 screen)
{
    stagingArea->editFocus = 0;
    PlayStagingClick();
    FadeOutTowards(screen);
}

static void RateLimitedRequest(i32 kind, u32 a, u32 b)
{
    // Readiness comes first, because ClickAllowed records the click and a ready player's clicks
    // should not use up the limit.
    if (LocalNotReady() && ClickAllowed())
        LobbyRequest(kind, a, b);
}

static void ClickReady()
{
    StagingAreaType* area = stagingArea;
    // Not gated by LocalNotReady, since a ready player must be able to take it back.
    if (ClickAllowed())
        LobbyRequest(LOBBY_TOGGLEREADY, area->localPlayerId, 0);
    // Lets the next click pass at once, whatever it is for.
    lastLobbyClick = LOBBY_NO_CLICK;
    // Funds still being typed are left unsent.
    if (area->editFocus == 2)
        area->editFocus = 0;
}

static void ClickMapRow(i32 row)
{
    StagingAreaType* area = stagingArea;
    // Chosen here before the title comes back with the lobby state. FollowChosenMap then finds the
    // row already set and does not start the description again.
    area->mapListChoice = row;
    area->panels[LOBBY_PANEL_MAPINFO].builtFrame = area->screenFrames;
    LobbyRequest(LOBBY_SETMAP, 0, 0, multiMaps[row].title);
}

// The last rule: an alliance box of the own row, or a row of the map list.
static void ClickElsewhere(i32 x, i32 y)
{
    StagingAreaType* area = stagingArea;
    if (!LocalNotReady())
        return;
    // Box j covers x = 312 + 15 * j to 321 + 15 * j, so box 1 is 327 to 336, and the five pixels
    // between boxes hit nothing.
    for (i32 j = 0; j < LOBBY_SLOT_COUNT; j++)
        if (j != area->localSlot && OwnRow(y) && x >= 312 + 15 * j && x <= 321 + 15 * j) {
            if (ClickAllowed())
                LobbyRequest(LOBBY_TOGGLEALLY, area->localPlayerId, area->lobbySlots[j].playerId);
            return;
        }
    for (i32 k = 0; k < LOBBY_MAP_ROWS; k++) {
        i32 row = area->mapListTop + k;
        // Rows are 12 pixels high in steps of 13. The row must exist before ClickMapRow indexes
        // multiMaps, and a click on the chosen map sends nothing.
        if (InRect(x, y, 12, 252 + 13 * k, 180, 263 + 13 * k) && row < multiMapCount && row != area->mapListChoice) {
            ClickMapRow(row);
            return;
        }
    }
}

static void ClickLobby(i32 x, i32 y)
{
    StagingAreaType* area = stagingArea;
    // A running countdown blocks leaving and opening the chat entry here, and ClickStart refuses a
    // second start.
    int counting = CountingDown();
    if (HitStagingPanel(LOBBY_PANEL_BACK, x, y) && !counting)
        Leave(STAGING_SESSIONS);
    else if (HitStagingPanel(LOBBY_PANEL_START, x, y) && area->lobbyPlayerCount >= 2 && area->mapTitle[0])
        ClickStart();
    else if (HitStagingPanel(LOBBY_PANEL_MAINMENU, x, y) && !counting)
        Leave(STAGING_NONE);
    else if (InRect(x, y, 8, 448, 324, 461) && area->editFocus == 0 && !counting)
        area->editFocus = 1;
    else if (InRect(x, y, area->changeAlliancesBoxX, 249, area->changeAlliancesBoxX + 9, 258))
        RateLimitedRequest(LOBBY_TOGGLECHANGEALLIANCES, 0, 0);
    else if (InRect(x, y, area->alliesVisibleBoxX, 266, area->alliesVisibleBoxX + 9, 275))
        RateLimitedRequest(LOBBY_TOGGLEALLIESVISIBLE, 0, 0);
    else if (InRect(x, y, 228, 297, 237, 306) || InRect(x, y, 277, 297, 286, 306) || InRect(x, y, 327, 297, 336, 306)) {
        // The three boxes start at 228, 277 and 327, so 250 and 300 separate them: x = 280 gives
        // 2.
        if (LocalNotReady())
            LobbyRequest(LOBBY_SETSELLPRICE, x < 250 ? 1 : x < 300 ? 2 : 3, 0);
    } else if (OwnRow(y) && x >= 29 && x <= 38)
        RateLimitedRequest(LOBBY_NEXTCOLOUR, area->localPlayerId, 0);
    else if (OwnRow(y) && x >= 458 && x <= 467 && area->mapTitle[0])
        ClickReady();
    else if (OwnRow(y) && x >= 244 && x <= 293)
        RateLimitedRequest(LOBBY_TOGGLESIDE, area->localPlayerId, 0);
    else if (OwnRow(y) && x >= 377 && x <= 429 && area->editFocus != 2) {
        // Funds can be opened for typing only before the player is ready.
        if (LocalNotReady())
            area->editFocus = 2;
    } else
        ClickElsewhere(x, y);
}

i32 StagingMessage_Lobby(u32 msg, u32 wParam, u32 lParam)
{
    (void)wParam;
    StagingAreaType* area = stagingArea;
    // x is the low half of lParam and y the high half: 0x00C80064 is (100, 200).
    i32 x = (i32)(lParam & 0xFFFF), y = (i32)(lParam >> 16);
    // Input counts only in the run phase and without a dialog, but the message is reported as
    // handled all the same.
    if (area->dialog || area->phase != PHASE_RUN)
        return 1;
    // The scroll bars come first, so a click they take does not also reach the lists.
    if (ScrollMaps((i32)msg, x, y) || ScrollChat((i32)msg, x, y))
        return 1;
    if (msg == HMSG_LBUTTONDOWN)
        ClickLobby(x, y);
    return 1;
}
