/*
 * Loads, draws and releases the sidebar. SetupSidebar resets the state and loads the fonts, bar,
 * digits and pictures; UpdateSidebar then copies the bar to the back buffer and paints the moving
 * parts over it. The bar is held twice, so that the clean surface can supply the pixels that erase
 * a drawn area. Button presses arrive as tabPressed values, which DrawTabs animates and
 * OpenPressedPanel turns into a full-screen panel. ShutdownSidebar must come before another
 * SetupSidebar, which overwrites the font, digit and picture pointers without releasing what they
 * held.
 */
#include "ui/sidebar.h"

#include "session/gameframe.h"
#include "session/globals.h"
#include "world/units.h"
#include "ai/defcon.h"
#include "session/handover.h"
#include "session/mode.h"
#include "session/players.h"
#include "host/clock.h"
#include "platform/debug.h"
#include "platform/dx_draw.h"
#include "platform/gametext.h"
#include "platform/mem.h"
#include "platform/pfont.h"
#include "platform/qmt/qmtpicture.h"
#include "platform/qmt/qmtsurface.h"
#include "platform/textstr.h"
#include "platform/utils_surface.h"
#include "platform/vbk/vbkerror.h"
#include "platform/vbk/vbksurface.h"
#include "session/camera.h"
#include "ui/console.h"
#include "ui/cursor.h"
#include "ui/email.h"
#include "ui/hints.h"
#include "ui/menus.h"
#include "ui/minimap.h"
#include "ui/mouse.h"
#include "ui/fsmap.h"
#include "ui/selection.h"
#include "world/level.h"

#include <cstdio>
#include <cstring>

i32 sidebarRedrawFrames;
u8 hintActive;
i32 sidebarState[SIDEBAR_STATE_WORDS];

PFontType* sidebarSmallFont;
PFontType* sidebarLargeFont;
HostSurfaceType* sidebarSurface;
HostSurfaceType* sidebarCleanSurface;
HostSurfaceType* logoSurface;
HostSurfaceType* pauseSurface;
HostSurfaceType* hackGraphSurface;
HostSurfaceType* panelArtSurface;
u16* digitBuffer;
HostSurfaceType* timeIconSheet;
HostSurfaceType* unitIconSheet;
HostSurfaceType* actionIconSheet;
i32 tabPressed[SIDEBAR_TABS];
i32 tabFrame[SIDEBAR_TABS];
i32 minimapScale = 128;
i32 panelRedraw;
i32 cargoRedraw;
i32 creditsShown;

// The zoom the zoom lights last compared with, and the close light's step.
static i32 lastZoom;

enum : i32 {
    MINIMAP_START_SCALE = 128,
    // A tab rests at this frame and is fully pressed at frame 0.
    TAB_START_FRAME = 4,
    TAB_OPENS_AFTER = 2,
    PANEL_REDRAW_FRAMES = 2,
    // The end lies one pixel past the bar's 154, as 155 * 16. The slide stops moving once less
    // than 8 is left, so with 154 * 16 = 2464 it would stall at 2457, which is 153 pixels, and its
    // loop would never end.
    SLIDE_END = 2480, // in sixteenths of a pixel
    DIGITS = 6,
    DIGIT_SIZE = 9,
    DIGIT_ROW = 92,
    CREDITS_X = 56,
    CREDITS_Y = 272,
    CREDITS_SNAP = 6,
    PANEL_LEFT = 8,
    PANEL_TOP = 180,
    PANEL_RIGHT = 149,
    PANEL_BOTTOM = 476,
    ZOOM_LIGHT_WIDTH = 23,
    ZOOM_LIGHT_HEIGHT = 16,
    ZOOM_LIGHTS_Y = 10,
    ZOOM_IN_X = 52,
    ZOOM_OUT_X = 77,
    PAUSE_HALF_WIDTH = 45,
    PAUSE_Y = 230,
    TOOLTIP_REST_MS = 750,
    CLOSE_LIGHT_WIDTH = 20,
    CLOSE_LIGHT_HEIGHT = 45,
    CLOSE_LIGHT_TOP = 46,
    CLOSE_LIGHT_X = 495,
    CLOSE_LIGHT_Y = 215,
    SUCCESS_X = 20,
    SUCCESS_Y = 20,
    SUCCESS_SECOND_Y = 40,
};

// One row serves both loading and release; surface points at the global that holds the picture.
struct SidebarPictureType {
    HostSurfaceType** surface;
    const char* file; // %s: the language folder
    const char* failure;
};

static const SidebarPictureType sidebarPictures[] = {
    {&logoSurface, "data\\iconPVX.bmp", "SetupSidebar: Could not load PVX icon bitmap\n"},
    {&pauseSurface, "data\\%s\\pause.bmp", "SetupSidebar: Could not load pause icon bitmap '%s'\n"},
    {&hackGraphSurface, "data\\hackgraph.bmp", "SetupSidebar: Could not hacking graph bitmap\n"},
    {&timeIconSheet, "data\\iconTime.bmp", "SetupSidebar: Could not load time icons bitmap\n"},
    {&unitIconSheet, "data\\iconCar.bmp", "SetupSidebar: Could not load cargo icons bitmap\n"},
    {&actionIconSheet, "data\\iconAct.bmp", "SetupSidebar: Could not load action icons bitmap\n"},
    {&panelArtSurface, nullptr, "SetupSidebar: Could not load fluff#1\n"},
};

// The source fields place frame 0 in the panel art, with the further frames to its right; x and y
// are the spot on the sidebar.
struct TabArtType {
    i32 sourceX, sourceY, width, height, x, y;
};

// The rows must keep the order of the tab numbers, since DrawTabs uses one index for the art,
// tabPressed and tabFrame.
static const TabArtType tabArt[SIDEBAR_TABS] = {
    {0, 0, 39, 23, 11, 177},   {0, 23, 40, 23, 103, 177}, {0, 92, 21, 44, 130, 285}, {0, 162, 50, 18, 53, 177},
    {0, 180, 50, 18, 53, 195}, {0, 198, 50, 18, 53, 213}, {0, 216, 50, 18, 53, 231}, {0, 234, 50, 14, 53, 249},
};

static void ResetSidebarState()
{
    ResetSidebarMenus();
    ResetSidebarMouse();
    ResetUnitPanel();
    minimapScale = MINIMAP_START_SCALE;
    defconLevel = 0;
    panelRedraw = PANEL_REDRAW_FRAMES;
    // The counter starts at zero and climbs to the player's resources over the following frames.
    creditsShown = 0;
    cargoRedraw = 0;
    // Equal zooms keep both zoom lights unlit on the first draw.
    lastZoom = cameraZoom;
    ResetHints();
}

static void LoadSidebarFonts()
{
    sidebarSmallFont = LoadPFont("qdata\\8x12.pfo");
    sidebarLargeFont = LoadPFont("qdata\\16x20.pfo");
}

static int AllOpponentsHuman()
{
    i32 humans = 0;
    for (i32 p = 1; p < playerCount && p < MAX_PLAYERS; p++)
        humans += !players[p].aiControlled;
    // Slot 0 is not counted. With playerCount 3 and players 1 and 2 both human, 2 == 2 gives 1; a
    // computer player among them gives 0. A playerCount of 1 also passes, as 0 == 0.
    return playerCount - 1 == humans;
}

static void LoadSidebarDigits()
{
    void* pixels = nullptr;
    i32 width = 0, height = 0;
    int depth = qmtLoadBMPBuffer("data\\resourcefont.bmp", &pixels, &width, &height, nullptr, 0, 0, 0);
    // DrawCreditsCounter steps through rows of exactly 92 pixels, so another width would garble
    // the digits. On a match the pixels belong to digitBuffer until ShutdownSidebar frees them;
    // otherwise they are freed below.
    if (depth == 16 && width == DIGIT_ROW && height >= DIGIT_SIZE) {
        digitBuffer = (u16*)pixels;
        return;
    }
    if (pixels)
        FreeMem(pixels);
    DebugPrintf("\n** ERROR: Could not load resource digit bitmap **\n\n");
}

// Every picture is tried; the first that is missing decides the result.
static int LoadSidebarPictures()
{
    int loaded = 1;
    for (const SidebarPictureType& picture : sidebarPictures) {
        char name[128];
        // This path is for the row with no file of its own, whose art differs between computer and
        // network games.
        const char* art = IsComputerGame() ? "qdata\\%s\\panFluf1.bmp" : "qdata\\%s\\net_panFluf1.bmp";
        // A path without %s ignores the language argument.
        std::snprintf(name, sizeof(name), picture.file ? picture.file : art, languageName);
        *picture.surface = LoadSurface(name, 0, 0, nullptr, 0);
        // After the first failure the loop goes on loading but prints no more messages.
        if (*picture.surface || !loaded)
            continue;
        DebugPrintf(picture.failure, name);
        loaded = 0;
    }
    return loaded;
}

int SetupSidebar()
{
    ResetSidebarState();
    LoadSidebarFonts();
    // The bar takes the player's own colour when the opponents are all human and a local record
    // exists; otherwise -1 picks the default art.
    if (AllOpponentsHuman() && localPlayerRecord)
        LoadSidebarBitmap(localPlayerRecord->hardwareType, localPlayerRecord->colourIndex & 0xF);
    else
        LoadSidebarBitmap(-1, -1);
    LoadSidebarDigits();
    // The result depends on the pictures and the minimap; a missing font, bar or digit bitmap does
    // not change it.
    int loaded = LoadSidebarPictures();
    if (!SetupMiniMap())
        loaded = 0;
    for (i32 i = 0; i < SIDEBAR_TABS; i++)
        tabPressed[i] = 0, tabFrame[i] = TAB_START_FRAME;
    InitConsole();
    return loaded;
}

static void RestoreSidebarSurface(HostSurfaceType* surface, u32 context)
{
    (void)surface, (void)context;
}

// Returning null lets a caller release a surface and clear its pointer in one assignment.
static HostSurfaceType* Released(HostSurfaceType* surface)
{
    if (surface)
        releaseSurface(surface);
    return nullptr;
}

void LoadSidebarBitmap(i32 side, i32 colour)
{
    (void)side;
    static const char* colours[] = {"blue", "red", "yellow", "green"};
    char name[128];
    std::snprintf(name, sizeof(name), "data\\%s\\sidebar%s.bmp", languageName,
                  colour >= 0 && colour < 4 ? colours[colour] : "default");
    sidebarSurface = Released(sidebarSurface);
    sidebarCleanSurface = Released(sidebarCleanSurface);
    // minimapBackdrop is the same surface as sidebarCleanSurface, so it must not outlive it.
    minimapBackdrop = nullptr;
    // With the 3D capability this first attempt is skipped, and the load below is the normal path
    // instead of the fallback.
    if (!(ddCaps.caps & HDDCAPS_3D))
        sidebarSurface = LoadSurface(name, 1, 0, RestoreSidebarSurface, 0);
    if (!sidebarSurface) {
        DebugPrintf("** Sidebar is in SYSRAM\n");
        sidebarSurface = LoadSurface(name, 0, 0, RestoreSidebarSurface, 0);
    }
    if (!sidebarSurface) {
        DebugPrintf("SetupSidebar: Could not load sidebar bitmap\n");
        return;
    }
    // The clean copy comes from the same file, so its coordinates match the bar's one to one.
    sidebarCleanSurface = LoadSurface(name, 0, 0, RestoreSidebarSurface, 0);
    minimapBackdrop = sidebarCleanSurface;
}

// Both surfaces must exist; rectangles with right and bottom exclusive.
static void CopyArea(HostSurfaceType* source, HostSurfaceType* dest, i32 left, i32 top, i32 right, i32 bottom, i32 x,
                     i32 y, i32 keyed)
{
    // The size carries over unscaled, and a missing surface turns the copy into nothing, which is
    // how a picture that failed to load stays blank.
    if (source && dest)
        BltOrCopy(source, dest, left, top, right, bottom, x, y, x + right - left, y + bottom - top, keyed);
}

// This changes the bar alone; the erased area shows on screen once a later step copies it to the
// back buffer.
void RestoreSidebarRect(i32 left, i32 top, i32 right, i32 bottom)
{
    CopyArea(sidebarCleanSurface, sidebarSurface, left, top, right, bottom, left, top, 0);
}

void SlideInSidebar(i32 flag)
{
    (void)flag;
    if (!sidebarSurface || !backBuffer || !frontBuffer)
        return;
    i32 pos = 0, width = 0;
    while (width < SIDEBAR_WIDTH) {
        // Each step covers an eighth of the remaining way, so the slide slows down: pos goes 0,
        // 310, 581, for widths of 19 and then 36 pixels.
        pos += (SLIDE_END - pos) / 8;
        width = pos / 16;
        HostRectType source = {0, 0, width, SIDEBAR_HEIGHT};
        HostRectType dest = {screenWidth - width, 0, screenWidth, SIDEBAR_HEIGHT};
        i32 result = HostBlt(backBuffer, &dest, sidebarSurface, &source, HDDBLT_WAIT, nullptr);
        if (result != HDD_OK) {
            DebugPrintf("ShowPanel(): Blt failed '%s'\n", vbkErrorString(result));
            return;
        }
        FlipScreen();
        oddFrame ^= 1;
    }
    // The last flip put the finished picture in front, so it is copied back for later drawing to
    // build on.
    CopyArea(frontBuffer, backBuffer, 0, 0, screenWidth, screenHeight, 0, 0, 0);
}

void DrawCreditsCounter(i32 value)
{
    if (!digitBuffer || !backBuffer || !sidebarSurface)
        return;
    char digits[16];
    std::snprintf(digits, sizeof(digits), "%06d", value);
    LockedSurfaceType back, bar;
    if (qmtLockSurface(backBuffer, 1, &back) != HDD_OK)
        return;
    if (qmtLockSurface(sidebarSurface, 1, &bar) != HDD_OK) {
        // The back buffer is already locked at this point and has to be unlocked before leaving.
        qmtUnlockSurface(&back);
        return;
    }
    // Magenta in the display's 16-bit layout, 5-5-5 or 5-6-5, marks the see-through pixels of the
    // digits.
    u16 key = rgb555 ? 0x7C1F : 0xF81F;
    // A minus sign ends the loop at once, so a negative value draws nothing.
    for (i32 d = 0; d < DIGITS && digits[d] >= '0' && digits[d] <= '9'; d++) {
        i32 glyph = (digits[d] - '0') * DIGIT_SIZE;
        for (i32 y = 0; y < DIGIT_SIZE; y++)
            for (i32 x = 0; x < DIGIT_SIZE; x++) {
                i32 bx = CREDITS_X + d * DIGIT_SIZE + x, by = CREDITS_Y + y;
                if (bx >= bar.width || by >= bar.height || playAreaWidth + bx >= back.width || by >= back.height)
                    continue;
                u16 pixel = digitBuffer[y * DIGIT_ROW + glyph + x];
                // The background is read from the bar, not from the back buffer, which may still
                // hold the previous digits.
                if (pixel == key)
                    pixel = ((u16*)(bar.pixels + (i64)by * bar.pitch))[bx];
                ((u16*)(back.pixels + (i64)by * back.pitch))[playAreaWidth + bx] = pixel;
            }
    }
    qmtUnlockSurface(&bar);
    qmtUnlockSurface(&back);
}

static void CopyWholeSidebar()
{
    CopyArea(sidebarSurface, backBuffer, 0, 0, SIDEBAR_WIDTH, SIDEBAR_HEIGHT, playAreaWidth, 0, 0);
}

static void UpdatePanelArea()
{
    int carouselTurns = carouselTurnFrame >= 0 && carouselTurnFrame != gframecount;
    if (displaySidebarEvents || carouselTurns) {
        ShowSelectedUnitPanel(0xFFFFFFFFu);
        RefreshCursor();
    }
    if (panelRedraw > 0) {
        // The copy comes after the refresh above, so that it can carry the new panel in the same
        // frame.
        CopyArea(sidebarSurface, backBuffer, PANEL_LEFT, PANEL_TOP, PANEL_RIGHT, PANEL_BOTTOM,
                 playAreaWidth + PANEL_LEFT, PANEL_TOP, 0);
        panelRedraw--;
    }
    if (unitMenuOpen) {
        DrawSidebarMenu();
        // A menu without buttons is closed after this draw.
        if (!menuButtonCount)
            unitMenuOpen = 0;
    }
}

static void EaseCredits()
{
    const PlayerType* local = DisplayLocalPlayer();
    i32 r = local ? local->resources : 0;
    i32 gap = r - creditsShown;
    // The shown sum moves by a sixth of the gap and jumps to the target once the gap is under 6,
    // where gap / 6 would be 0 and the counter would stick. On the way from 0 to 1000 it shows
    // 166, then 305.
    creditsShown = gap > -CREDITS_SNAP && gap < CREDITS_SNAP ? r : creditsShown + gap / CREDITS_SNAP;
    DrawCreditsCounter(creditsShown);
}

// A pressed tab runs down from frame 4 to 0 and then counts tabPressed up: starting at 1, the
// sixth call makes it 3, the first value above TAB_OPENS_AFTER. A released tab goes back up one
// frame a call.
static void StepTab(i32 i)
{
    if (!tabPressed[i]) {
        if (tabFrame[i] < TAB_START_FRAME)
            tabFrame[i]++;
    } else if (tabFrame[i] > 0) {
        tabFrame[i]--;
    } else {
        tabPressed[i]++;
    }
}

static void DrawTabs()
{
    // The tab is set only from 0, so a press already under way keeps its count.
    if (!tabPressed[TAB_EMAIL] && NewMailWaiting())
        tabPressed[TAB_EMAIL] = 1;
    // The DEFCON tabs are set anew from the flags on each draw, so their counts do not build up as
    // a button's does.
    for (i32 level = 0; level < DEFCON_LEVELS; level++)
        tabPressed[TAB_FIRST_DEFCON + level] = displayDefconFlags[level] ? 1 : 0;
    for (i32 i = 0; i < SIDEBAR_TABS; i++) {
        StepTab(i);
        const TabArtType& art = tabArt[i];
        i32 left = art.sourceX + art.width * tabFrame[i];
        CopyArea(panelArtSurface, backBuffer, left, art.sourceY, left + art.width, art.sourceY + art.height,
                 playAreaWidth + art.x, art.y, 1);
    }
}

static void DrawZoomLight(i32 sourceY, int lit, i32 x)
{
    // The lit picture lies one light's width, 23 pixels, to the right of the unlit one.
    i32 left = lit ? 128 : 105;
    CopyArea(panelArtSurface, backBuffer, left, sourceY, left + ZOOM_LIGHT_WIDTH, sourceY + ZOOM_LIGHT_HEIGHT,
             playAreaWidth + x, ZOOM_LIGHTS_Y, 1);
}

static void DrawZoomLights()
{
    // A smaller cameraZoom than at the last draw lights the zoom-in button. lastZoom is updated
    // after both tests, so a light goes out again once the zoom stands still.
    DrawZoomLight(92, cameraZoom < lastZoom, ZOOM_IN_X);
    DrawZoomLight(108, cameraZoom > lastZoom, ZOOM_OUT_X);
    lastZoom = cameraZoom;
}

static void OpenPressedPanel()
{
    if (gameMode != GAMEMODE_RUNNING || IsVoiceMailPlaying())
        return;
    if (tabPressed[TAB_INFO] > TAB_OPENS_AFTER) {
        const UnitType* first = numSelectedUnits ? FindDisplayUnit(selectedUnits[0]) : nullptr;
        gameMode = GAMEMODE_FSINFO;
        OpenFSInfoPanel(first ? first->type : 0xFFFFFFFFu);
    } else if (tabPressed[TAB_MAP] > TAB_OPENS_AFTER) {
        gameMode = GAMEMODE_FSMAP;
        ShowFSMapPanel();
    } else if (tabPressed[TAB_EMAIL] > TAB_OPENS_AFTER) {
        // While mail is waiting, the press animation starts over instead of opening the panel, so
        // the tab keeps moving. Once NewMailWaiting gives 0, the next run to the end opens it.
        if (NewMailWaiting()) {
            tabFrame[TAB_EMAIL] = TAB_START_FRAME;
            tabPressed[TAB_EMAIL] = 1;
            return;
        }
        gameMode = GAMEMODE_EMAIL;
        OpenEMailPanel();
    }
}

static void PrintOnBackBuffer(PFontType* font, i32 x, i32 y, i32 text)
{
    if (font && backBuffer)
        PFontPrintfSurface(font, backBuffer, x, y, GameTextOf(text), 0);
}

static void ShowMissionSuccess()
{
    const PlayerType* local = DisplayLocalPlayer();
    if (!local || !local->complete || !IsComputerGame())
        return;
    PrintOnBackBuffer(sidebarLargeFont, SUCCESS_X, SUCCESS_Y, TEXTSTR_MISSIONSUCCESS1);
    // The second line blinks: it shows for counts 8 to 15, is gone for 16 to 23, and so on.
    if (gframecount & 8)
        PrintOnBackBuffer(sidebarSmallFont, SUCCESS_X, SUCCESS_SECOND_Y, TEXTSTR_MISSIONSUCCESS2);
}

static void ShowPausePicture()
{
    if (!displayPaused || !pauseSurface)
        return;
    i32 x = playAreaWidth / 2 - PAUSE_HALF_WIDTH;
    CopyArea(pauseSurface, backBuffer, 0, 0, pauseSurface->width, pauseSurface->height, x, PAUSE_Y, 1);
}

// The edges are in sidebar coordinates and lie outside the area; inNetworkGames 0 hides the
// tooltip in a network game.
struct TooltipAreaType {
    i32 left, top, right, bottom, text, inNetworkGames;
};

static void ShowSidebarTooltips()
{
    // The three button areas match those in panelButtons, which PressPanelButton also ignores in
    // network games. A button that moves needs both tables changed, and tabArt too.
    static const TooltipAreaType areas[] = {
        {103, 177, 141, 200, TEXTSTR_SIDE_INFOBTN, 0},
        {12, 177, 50, 200, TEXTSTR_SIDE_MAPBTN, 0},
        {131, 264, 154, 331, TEXTSTR_SIDE_EMAILBTN, 0},
        {53, 177, 103, 267, TEXTSTR_SIDE_DEFCON, 1},
    };
    if (gameMode != GAMEMODE_RUNNING)
        return;
    i32 x = mouse.x - playAreaWidth, y = mouse.y;
    // Each pair of colour values is the same shade in 5-5-5 and 5-6-5 pixels.
    for (const TooltipAreaType& a : areas)
        if (x > a.left && x < a.right && y > a.top && y < a.bottom && (a.inNetworkGames || !networkGame))
            SetTooltip(&mouse, GameTextOf(a.text), rgb555 ? 0x30C0 : 0x6180, rgb555 ? 0x4986 : 0x9326);
}

// Later steps draw over earlier ones on the back buffer, so the copy of the whole bar has to come
// first. The mode is read once at the start: when OpenPressedPanel changes it, the steps after it
// still run in this frame, though ShowSidebarTooltips tests the mode again for itself.
void UpdateSidebar()
{
    int running = gameMode == GAMEMODE_RUNNING;
    if (running) {
        for (; sidebarRedrawFrames > 0; sidebarRedrawFrames--)
            CopyWholeSidebar();
        UpdateHints();
    }
    const PlayerType* local = DisplayLocalPlayer();
    if (!local || local->emJam == 0) {
        // The minimap is left out until framecount reaches 3.
        if (framecount > 2)
            DrawMiniMap();
    } else {
        ShowWhiteNoise();
    }
    if (running) {
        ShowProductionIcons();
        UpdatePanelArea();
    }
    EaseCredits();
    DrawTabs();
    DrawZoomLights();
    if (running)
        OpenPressedPanel();
    ShowMissionSuccess();
    ShowPausePicture();
    DrawHintBox();
    if (mouse.restMillis > TOOLTIP_REST_MS)
        ShowSidebarTooltips();
}

void AnimateCloseButtonLight()
{
    static const i32 sequence[] = {4, 3, 2, 1, 1, 2, 3, 4};
    // A picture stays for 4 frames and the cycle lasts 32. At framecount 10, 10 / 4 % 8 is 2,
    // which picks frame 2, so the art starts at x 40.
    i32 frame = sequence[framecount / 4 % 8];
    i32 left = CLOSE_LIGHT_WIDTH * frame;
    CopyArea(panelArtSurface, backBuffer, left, CLOSE_LIGHT_TOP, left + CLOSE_LIGHT_WIDTH,
             CLOSE_LIGHT_TOP + CLOSE_LIGHT_HEIGHT, CLOSE_LIGHT_X, CLOSE_LIGHT_Y, 1);
}

void ShutdownSidebar()
{
    FreeMiniMap();
    for (PFontType** font : {&sidebarSmallFont, &sidebarLargeFont}) {
        if (*font)
            FreePFont(*font);
        *font = nullptr;
    }
    sidebarSurface = Released(sidebarSurface);
    // Walking the loading table again means a picture added there is released here as well.
    for (const SidebarPictureType& picture : sidebarPictures)
        *picture.surface = Released(*picture.surface);
    sidebarCleanSurface = Released(sidebarCleanSurface);
    minimapBackdrop = nullptr;
    if (digitBuffer)
        FreeMem(digitBuffer);
    digitBuffer = nullptr;
    ShutdownConsole();
}
