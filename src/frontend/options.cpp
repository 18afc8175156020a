/*
 * Draws the options page frame by frame and turns mouse messages into changes of its state. Each
 * frame rebuilds the button list, steps the value under a held arrow, paints the bar into the page
 * picture, and then copies the picture, ring, label and save panel to the back buffer. The mouse
 * handler records the position and the press, picks buttons, and passes bar hits on at once, while
 * arrow presses wait for the next frame. Both sides meet in selectedOption, optionPress and the
 * mouse position. The frame with menuFrame 0 must come first, as it loads the pictures and sets
 * the page's origin.
 */
#include "frontend/options.h"

#include "frontend/menu.h"
#include "frontend/optionactions.h"
#include "frontend/optionpanel.h"
#include "session/globals.h"
#include "session/gameframe.h"
#include "session/handover.h"
#include "session/mode.h"
#include "session/players.h"
#include "platform/dx_sound.h"
#include "platform/gametext.h"
#include "platform/pfont.h"
#include "platform/textstr.h"
#include "platform/utils_surface.h"
#include "platform/vbk/vbkdisplay.h"
#include "platform/vbk/vbksurface.h"
#include "ui/cursor.h"

#include <cmath>
#include <cstdio>
#include <cstring>

HostSurfaceType* optionsBitmap;
HostSurfaceType* optionIcons;
i32 selectedOption;
u8 optionButtons[OPTION_BUTTON_COUNT];
i32 optionButtonCount;
i32 optionButtonX[OPTION_SPOTS], optionButtonY[OPTION_SPOTS];
i32 optionsPageX, optionsPageY;
i32 optionPress;
i32 optionMouseX, optionMouseY;

// Positions are pixels from the page's corner, and the rows of the bars and the strip are rows of
// the icon sheet. Some values depend on others: HIT_RADIUS_SQUARED is 23 * 23, and BAR_WIDTH is
// 279 - 109 = 170, so change them together.
enum : i32 {
    PAGE_WIDTH = 389,
    PAGE_HEIGHT = 245,
    ICON_SIZE = 48,
    ICON_HALF = 24,
    ICON_COLUMN = 96,
    HIT_HALF = 23,
    HIT_RADIUS_SQUARED = 529,
    RING_CENTRE_X = 194,
    RING_CENTRE_Y = 122,
    RING_RADIUS_X = 158,
    RING_RADIUS_Y = 88,
    BAR_LEFT = 109,
    BAR_TOP = 133,
    BAR_RIGHT = 279,
    BAR_BOTTOM = 159,
    BAR_WIDTH = 170,
    FILLED_BAR_TOP = 288,
    EMPTY_BAR_TOP = 316,
    STRIP_TOP = 343,
    STRIP_BOTTOM = 371,
    LOWER_ARROW_LEFT = 94,
    LOWER_ARROW_RIGHT = 105,
    RAISE_ARROW_LEFT = 282,
    RAISE_ARROW_RIGHT = 291,
    LABEL_CENTRE_X = 195,
    LABEL_Y = 97,
    LABEL_FIRST_Y = 91,
    LABEL_SECOND_Y = 103,
    LABEL_SPLIT_WIDTH = 175,
    TOOLTIP_REST_MS = 125,
    MOUSE_LEFT_DOWN = 0x201,
    MOUSE_LEFT_UP = 0x202,
};

// Single-precision pi and two pi, as the ring is laid out with them.
static const float RING_PI = 3.1415927f;
static const float RING_TWO_PI = 6.2831855f;

// Indexed by option number, so the order must follow OptionButton; entry 0 only fills the place
// before OPTION_SOUND.
static const i32 optionTexts[OPTION_BUTTON_COUNT + 1] = {
    0,
    TEXTSTR_OPTION_SOUND,
    TEXTSTR_OPTION_MUSIC,
    TEXTSTR_OPTION_SCREEN,
    TEXTSTR_OPTION_GAMMA,
    TEXTSTR_OPTION_SAVE,
    TEXTSTR_OPTION_LOAD,
    TEXTSTR_OPTION_MOUSE,
    TEXTSTR_OPTION_SCROLL,
    TEXTSTR_OPTION_RESTART,
    TEXTSTR_OPTION_QUIT,
    TEXTSTR_OPTION_SURRENDER,
    TEXTSTR_OPTION_CLAIMVICTORY,
};

static const char* OptionText(i32 option)
{
    // Both "no button" values, 0 from OptionButtonAt and OPTION_NONE (-1), end here as null, which
    // the callers take as nothing to show.
    if (option < 1 || option > OPTION_BUTTON_COUNT)
        return nullptr;
    return gameText[optionTexts[option]];
}

static int InFrontEnd()
{
    return gameMode == GAMEMODE_MAINMENU;
}

static void AddOptionButton(i32 option)
{
    optionButtons[optionButtonCount++] = (u8)option;
}

// The game thread owns the players' records: the page reads their copies
// as the last game frame handed them over.
static int OpponentInPlay()
{
    for (i32 i = 1; i < playerCount && i < MAX_PLAYERS; i++)
        if (i != localPlayer && displayPlayers[i].inGame && !displayPlayers[i].eliminated)
            return 1;
    return 0;
}

static int LocalPlayerFighting()
{
    const PlayerType* local = DisplayLocalPlayer();
    return local && !local->eliminated && !local->lost;
}

void BuildOptionButtons()
{
    // The order of adding is the order around the ring. The longest list is 5 common buttons,
    // gamma and the 4 of a local game, 10 in all, which fits the 12 entries of optionButtons.
    optionButtonCount = 0;
    for (i32 option : {OPTION_SOUND, OPTION_MUSIC, OPTION_SCREEN, OPTION_MOUSE, OPTION_SCROLL})
        AddOptionButton(option);
    if (InFrontEnd())
        return;
    if (!hardware3D)
        AddOptionButton(OPTION_GAMMA);
    if (!networkGame) {
        for (i32 option : {OPTION_LOAD, OPTION_SAVE, OPTION_RESTART, OPTION_QUIT})
            AddOptionButton(option);
    } else if (!OpponentInPlay() && LocalPlayerFighting()) {
        // With no opponent left, the claim stands in place of quitting; otherwise quitting is
        // offered, and surrender only to a player who is still fighting.
        AddOptionButton(OPTION_CLAIMVICTORY);
    } else {
        AddOptionButton(OPTION_QUIT);
        if (LocalPlayerFighting())
            AddOptionButton(OPTION_SURRENDER);
    }
}

static int HitsSpot(i32 cx, i32 cy, i32 x, i32 y)
{
    // The box is a quick first test, and the circle then cuts off its corners. An offset of (16,
    // 16) gives 512 and hits; (17, 16) gives 545 and misses.
    if (x <= cx - HIT_HALF || x >= cx + HIT_HALF || y <= cy - HIT_HALF || y >= cy + HIT_HALF)
        return 0;
    i32 dx = cx - x, dy = cy - y;
    return dx * dx + dy * dy < HIT_RADIUS_SQUARED;
}

i32 OptionButtonAt(i32 x, i32 y)
{
    for (i32 k = 0; k < optionButtonCount; k++) {
        i32 option = optionButtons[k];
        // The list can be rebuilt before PlaceRing has run again, so a button that was not in the
        // last ring still has -1 here and is passed over.
        if (optionButtonX[option - 1] >= 0 && HitsSpot(optionButtonX[option - 1], optionButtonY[option - 1], x, y))
            return option;
    }
    return 0;
}

static void PlaceRing(i32 x, i32 y)
{
    // Clearing every spot first keeps a button that has left the list from holding its old
    // position.
    for (i32 i = 0; i < OPTION_SPOTS; i++)
        optionButtonX[i] = optionButtonY[i] = -1;
    for (i32 k = 0; k < optionButtonCount; k++) {
        // Starting at pi puts the first button at the top, and growing angles go round to the
        // left. The casts cut toward zero: with 10 buttons the first lands at (194, 35) from the
        // page's corner and the second, 36 degrees on, at (102, 51).
        double angle = (double)RING_PI + k * (double)RING_TWO_PI / optionButtonCount;
        i32 option = optionButtons[k];
        optionButtonX[option - 1] = x + RING_CENTRE_X + (i32)((double)RING_RADIUS_X * std::sin(angle));
        optionButtonY[option - 1] = y + RING_CENTRE_Y + (i32)((double)RING_RADIUS_Y * std::cos(angle));
    }
}

static void DrawRing()
{
    if (!optionIcons)
        return;
    for (i32 k = 0; k < optionButtonCount; k++) {
        i32 option = optionButtons[k];
        // The sheet holds two options per row, each as a plain icon with its chosen form to the
        // right. Option 8 is at left 96, top 144, or left 144 when chosen.
        i32 left = ICON_COLUMN * ((option - 1) % 2) + (option == selectedOption ? ICON_SIZE : 0);
        i32 top = ICON_SIZE * ((option - 1) / 2);
        i32 cx = optionButtonX[option - 1], cy = optionButtonY[option - 1];
        BltOrCopy(optionIcons, backBuffer, left, top, left + ICON_SIZE, top + ICON_SIZE, cx - ICON_HALF, cy - ICON_HALF,
                  cx + ICON_HALF, cy + ICON_HALF, 1);
    }
}

void DrawOptionSlider(i32 percent)
{
    if (!optionsBitmap || !optionIcons)
        return;
    // The empty bar goes down at full width first, because the filled part covers only its own
    // width and would leave a longer old bar showing after the value drops.
    BltOrCopy(optionIcons, optionsBitmap, 0, EMPTY_BAR_TOP, BAR_WIDTH, EMPTY_BAR_TOP + (BAR_BOTTOM - BAR_TOP), BAR_LEFT,
              BAR_TOP, BAR_RIGHT, BAR_BOTTOM, 0);
    if (percent <= 0)
        return;
    // 50 percent gives 85 pixels, so the filled part ends at x 194 of the page picture.
    i32 width = percent * BAR_WIDTH / OPTION_PERCENT_MAX;
    BltOrCopy(optionIcons, optionsBitmap, 0, FILLED_BAR_TOP, width, FILLED_BAR_TOP + (BAR_BOTTOM - BAR_TOP), BAR_LEFT,
              BAR_TOP, BAR_LEFT + width, BAR_BOTTOM, 0);
}

// The strip's 28 rows go into the bar's 26, one row at a time.
void DrawOptionConfirm()
{
    if (!optionsBitmap || !optionIcons)
        return;
    i32 rows = BAR_BOTTOM - BAR_TOP, sourceRows = STRIP_BOTTOM - STRIP_TOP;
    for (i32 row = 0; row < rows; row++) {
        // Rows 0 to 12 come from the same row of the strip and rows 13 to 25 from one row further,
        // so the strip's rows 13 and 27 are left out.
        i32 from = STRIP_TOP + row * sourceRows / rows;
        BltOrCopy(optionIcons, optionsBitmap, 0, from, BAR_WIDTH, from + 1, BAR_LEFT, BAR_TOP + row, BAR_RIGHT,
                  BAR_TOP + row + 1, 0);
    }
}

static void DrawBarArea()
{
    // The page picture keeps what was last painted into it. Save and load have no value, so they
    // get an empty bar instead of the previous option's.
    if (selectedOption == OPTION_SAVE || selectedOption == OPTION_LOAD)
        DrawOptionSlider(0);
    else if (IsBarOption(selectedOption))
        DrawOptionSlider(optionValues[OptionValueSlot(selectedOption)]);
    else if (selectedOption >= OPTION_RESTART && selectedOption <= OPTION_CLAIMVICTORY)
        DrawOptionConfirm();
}

static void SetUpPage(i32 x, i32 y)
{
    // The null checks let a picture that is still loaded be used again. The icon sheet outlives
    // the page, so it stays the one of the language in use when it was loaded.
    if (!optionsBitmap)
        optionsBitmap = LoadSurface("qdata\\options.bmp", 0, 0, nullptr, 0);
    if (!optionIcons) {
        char name[64];
        std::snprintf(name, sizeof(name), "qdata\\%s\\optFluff.bmp", languageName);
        optionIcons = LoadSurface(name, 0, 0, nullptr, 0);
    }
    optionsPageX = x;
    optionsPageY = y;
    optionPress = 0;
    LoadMenuSmallFont();
    menuButtonFrame = 0;
    // Starting on the claim brings up its yes/no strip at once, without a click on the button.
    selectedOption = victoryOffered && gameMode == GAMEMODE_RUNNING ? OPTION_CLAIMVICTORY : OPTION_SOUND;
}

static void ShowButtonTooltip()
{
    if (savePanelOpen || mouse.restMillis <= TOOLTIP_REST_MS || mouse.tooltipWidth != 0)
        return;
    const char* text = OptionText(OptionButtonAt(mouse.x, mouse.y));
    if (!text)
        return;
    // The pairs are the same two colours packed for each pixel format; green has one bit less in
    // 555.
    if (rgb555)
        SetTooltip(&mouse, text, 0x30C0, 0x4986);
    else
        SetTooltip(&mouse, text, 0x6180, 0x9326);
}

static int Between(i32 value, i32 low, i32 high)
{
    return value > low && value < high;
}

static void FollowArrows(i32 x, i32 y)
{
    if (!optionPress)
        return;
    // Runs once per frame while the button is held, so a value climbs or falls by one a frame:
    // from 40 to 50 takes ten frames. The position is that of the last mouse message, so a still
    // mouse keeps stepping.
    i32 slot = OptionValueSlot(selectedOption);
    // The slot test must come first, since options without a value give -1, which would index
    // before optionValues.
    if (slot >= 0 && Between(optionMouseY, y + BAR_TOP, y + BAR_BOTTOM)) {
        if (Between(optionMouseX, x + LOWER_ARROW_LEFT, x + LOWER_ARROW_RIGHT) && optionValues[slot] > 0)
            optionValues[slot]--;
        if (Between(optionMouseX, x + RAISE_ARROW_LEFT, x + RAISE_ARROW_RIGHT) &&
            optionValues[slot] < OPTION_PERCENT_MAX)
            optionValues[slot]++;
    }
    ApplyOption(selectedOption);
}

// A wide name with a blank goes on two lines, split at its last blank.
static void DrawLabel(i32 x, i32 y)
{
    const char* text = OptionText(selectedOption);
    if (!text || !menuSmallFont)
        return;
    // The last blank is taken, so a name of three words puts two on the first line.
    const char* blank = std::strrchr(text, ' ');
    if (!blank || PFontStringWidth(menuSmallFont, text) < LABEL_SPLIT_WIDTH) {
        DrawMenuTextCentred(menuSmallFont, x + LABEL_CENTRE_X, y + LABEL_Y, text);
        return;
    }
    char first[256];
    std::snprintf(first, sizeof(first), "%.*s", (int)(blank - text), text);
    DrawMenuTextCentred(menuSmallFont, x + LABEL_CENTRE_X, y + LABEL_FIRST_Y, first);
    DrawMenuTextCentred(menuSmallFont, x + LABEL_CENTRE_X, y + LABEL_SECOND_Y, blank + 1);
}

void DrawOptionsPage(i32 x, i32 y)
{
    // The order matters: the bar is painted into the page picture before that is copied, the
    // backdrop goes under the page, and the ring needs both the fresh list and its positions. The
    // save panel comes last to lie on top. The tooltip still tests the previous frame's positions.
    if (menuFrame == 0)
        SetUpPage(x, y);
    BuildOptionButtons();
    ShowButtonTooltip();
    FollowArrows(x, y);
    DrawBarArea();
    if (InFrontEnd())
        DrawMenuBackdrop();
    if (optionsBitmap)
        BltOrCopy(optionsBitmap, backBuffer, 0, 0, PAGE_WIDTH, PAGE_HEIGHT, x, y, x + PAGE_WIDTH, y + PAGE_HEIGHT, 1);
    PlaceRing(x, y);
    DrawRing();
    DrawLabel(x, y);
    DrawSavePanel();
}

static void PressOptionButton(i32 x, i32 y)
{
    // Set even when no button is hit, because the arrows and the bar act only while optionPress is
    // not 0.
    optionPress = 1;
    i32 option = OptionButtonAt(x, y);
    if (!option)
        return;
    selectedOption = option;
    PlaySoundEffect(MENU_CLICK_SAMPLE, 0, 100, SOUND_UNPLACED, 0, 0);
    if (option == OPTION_SAVE || option == OPTION_LOAD)
        OpenSavePanel(option);
}

static void FollowBar(i32 x, i32 y)
{
    if (!optionPress)
        return;
    // Both ends are excluded, so offsets 1 to 169 give 0 to 99 percent: 85 pixels in is 85 * 100 /
    // 170 = 50. The raise arrow is what steps a value to 100.
    if (Between(x, optionsPageX + BAR_LEFT, optionsPageX + BAR_RIGHT) &&
        Between(y, optionsPageY + BAR_TOP, optionsPageY + BAR_BOTTOM))
        ActOnOptionBar((x - optionsPageX - BAR_LEFT) * OPTION_PERCENT_MAX / BAR_WIDTH);
    // Tested again after the bar's action, so that a press which has been set to 0 there stays
    // ended instead of counting up to 1.
    if (optionPress)
        optionPress++;
}

int ClickOptionsPage(u32 message, u32 wParam, i32 lParam)
{
    (void)wParam;
    // Each half is a signed 16-bit number, so 0xFFFF becomes -1 and not 65535 for a point left of
    // or above the origin.
    optionMouseX = (i16)(lParam & 0xFFFF);
    optionMouseY = (i16)((u32)lParam >> 16);
    if (message == MOUSE_LEFT_DOWN) {
        // An open panel takes the press whole: optionPress is not set, so the arrows and the bar
        // under it do not react.
        if (savePanelOpen)
            ClickSavePanel(optionMouseX, optionMouseY);
        else
            PressOptionButton(optionMouseX, optionMouseY);
    } else if (message == MOUSE_LEFT_UP) {
        optionPress = 0;
    }
    // Comes after the press and release are noted, so a press acts on the bar at once, a release
    // does not, and other mouse messages in between drag it.
    FollowBar(optionMouseX, optionMouseY);
    return 1;
}

void ExitOptionsPage()
{
    ReleaseSavePanel();
    ReleaseOptionsBitmap();
    FreeMenuSmallFont();
}

void ReleaseOptionsBitmap()
{
    if (!optionsBitmap)
        return;
    releaseSurface(optionsBitmap);
    // Null marks the picture as gone, so a second release does nothing and the next SetUpPage
    // loads a fresh one.
    optionsBitmap = nullptr;
}

void ReleaseOptionIcons()
{
    if (!optionIcons)
        return;
    releaseSurface(optionIcons);
    optionIcons = nullptr;
}
