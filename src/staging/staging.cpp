/*
 * Runs the multiplayer staging area as a small state machine over one heap record, stagingArea.
 * InitStagingArea fills the record and enters the roster; from then on StagingFrame steps the
 * current screen through its row of stagingScreens as it fades in, runs and fades out.
 * FadeOutTowards only notes the next screen, and RunScreen makes the change through
 * SetStagingScreen once the fade-out reports its end. Window messages come in separately through
 * StagingMessage and reach a screen only while it runs. LeaveStagingArea frees the record, so code
 * that calls into a screen must expect stagingArea to be null afterwards.
 */
#include "staging/staging.h"

#include "frontend/menu.h"
#include "session/dx_play.h"
#include "session/gamemsg.h"
#include "session/mode.h"
#include "host/clock.h"
#include "host/messages.h"
#include "host/net.h"
#include "platform/debug.h"
#include "platform/dx_sound.h"
#include "platform/mem.h"
#include "platform/pfont.h"
#include "platform/utils_surface.h"
#include "staging/canvas.h"
#include "staging/connection.h"
#include "staging/panels.h"
#include "staging/roster.h"
#include "staging/lobby.h"
#include "staging/sessions.h"
#include "ui/cursor.h"
#include "ui/keys.h"

#include <cstring>

StagingAreaType* stagingArea;

// The row order must match the STAGING_ constants. Row 0 holds null pointers, so a caller has to
// rule out STAGING_NONE before calling through the table.
const StagingScreenType stagingScreens[STAGING_SCREEN_COUNT] = {
    {},
    {StagingEnter_Roster, StagingExit_Roster, StagingFadeIn_Roster, StagingFadeOut_Roster, StagingRun_Roster,
     StagingMessage_Roster},
    {StagingEnter_Protocol, StagingExit_Protocol, StagingFadeIn_Protocol, StagingFadeOut_Protocol, StagingRun_Protocol,
     StagingMessage_Protocol},
    {StagingEnter_Sessions, StagingExit_Sessions, StagingFadeIn_Sessions, StagingFadeOut_Sessions, StagingRun_Sessions,
     StagingMessage_Sessions},
    {StagingEnter_Lobby, StagingExit_Lobby, StagingFadeIn_Lobby, StagingFadeOut_Lobby, StagingRun_Lobby,
     StagingMessage_Lobby},
};

// The build buffer has one byte per pixel, 500 x 360 = 180000; the back copy has two, 640 x 480 x
// 2 = 614400.
enum : u32 { BUILD_BUFFER_SIZE = 180000, BACK_COPY_SIZE = STAGING_SCREEN_WIDTH * STAGING_SCREEN_HEIGHT * 2 };

// The staging fonts, in the order they are loaded.
static const struct {
    const char* name;
    // A pointer to member lets loading and freeing walk the same table, so a font added here is
    // also released.
    PFontType* StagingAreaType::*font;
} stagingFonts[STAGING_FONT_COUNT] = {
    {"data\\net13lo.pfo", &StagingAreaType::font13Lo},   {"data\\net13hi.pfo", &StagingAreaType::font13Hi},
    {"data\\net17red.pfo", &StagingAreaType::font17Red}, {"data\\net9grn.pfo", &StagingAreaType::font9Grn},
    {"data\\net9hi.pfo", &StagingAreaType::font9Hi},     {"data\\net9red.pfo", &StagingAreaType::font9Red},
    {"data\\net9yel.pfo", &StagingAreaType::font9Yel},   {"data\\net9cyan.pfo", &StagingAreaType::font9Cyan},
};

void PlayStagingClick()
{
    PlaySoundEffect(STAGING_CLICK_SAMPLE, 0, 100, SOUND_UNPLACED, SOUND_UNPLACED, 0);
}

void FadeOutTowards(i32 screen)
{
    stagingArea->phase = PHASE_FADEOUT;
    stagingArea->phaseFrames = 0;
    stagingArea->nextScreen = screen;
}

void OpenStagingDialog(i32 dialog)
{
    stagingArea->dialog = dialog;
    stagingArea->dialogPhase = DIALOG_OPENING;
    stagingArea->dialogFrames = 0;
}

// The dialog number stays set while the dialog closes, so an Escape pressed meanwhile is used up
// without going back a screen.
void CloseStagingDialog()
{
    stagingArea->dialogPhase = DIALOG_CLOSING;
    stagingArea->dialogFrames = 0;
}

// An 8-bit picture of the size given, or null after its log line.
static u8* LoadStagingPicture(const char* name, i32 width, i32 minHeight, u16* palette16, u8* paletteRGB)
{
    i32 w = 0, h = 0;
    u8* pixels = Load8bppBuffer(name, palette16, paletteRGB, &w, &h);
    // The width must match exactly, while extra rows at the bottom are accepted. A picture that
    // fails the test is freed here, so the caller has nothing to release.
    if (pixels && w == width && h >= minHeight)
        return pixels;
    DebugPrintf("InitStagingArea: '%s' is missing or not %d pixels wide and %d high\n", name, width, minHeight);
    if (pixels)
        FreeMem(pixels);
    return nullptr;
}

// Everything the screens draw with; 0 after a log line when something is missing.
static int LoadStagingResources(StagingAreaType* area)
{
    area->backPixels = LoadStagingPicture("data\\netback8.bmp", STAGING_SCREEN_WIDTH, STAGING_SCREEN_HEIGHT,
                                          area->backPalette16, &area->backPaletteRGB[0][0]);
    area->panelBits = LoadStagingPicture("data\\netbits.bmp", PANEL_BITS_WIDTH, PANEL_BITS_HEIGHT, nullptr, nullptr);
    area->buildBuffer = (u8*)AllocMem(BUILD_BUFFER_SIZE, "BuildPanel", __FILE__, __LINE__);
    area->backCopy = (u16*)AllocMem(BACK_COPY_SIZE, "BackCopy", __FILE__, __LINE__);
    if (!area->buildBuffer || !area->backCopy)
        DebugPrintf("InitStagingArea: Out of memory for the panel buffers\n");
    int fontsLoaded = 1;
    for (const auto& font : stagingFonts) {
        area->*font.font = LoadPFont(font.name);
        if (!(area->*font.font)) {
            DebugPrintf("InitStagingArea: Could not load font '%s'\n", font.name);
            fontsLoaded = 0;
        }
    }
    // Loading goes on after a failure, so one run logs each missing item. Whatever did load stays
    // in the record for FreeStagingArea.
    return area->backPixels && area->panelBits && area->buildBuffer && area->backCopy && fontsLoaded;
}

static void ClearBothBuffers()
{
    ClearStagingScreen();
    FlipStagingScreen();
    ClearStagingScreen();
}

void InitStagingArea()
{
    stagingArea = (StagingAreaType*)AllocMem(sizeof(StagingAreaType), "StagingArea", __FILE__, __LINE__);
    if (!stagingArea) {
        DebugPrintf("InitStagingArea: Out of memory (%d bytes)\n", (int)sizeof(StagingAreaType));
        LeaveStagingArea(1);
        return;
    }
    // FreeStagingArea tells what was loaded by its non-null pointers, so the record must be zeroed
    // before the first load can fail. Zero also makes the screen STAGING_NONE.
    std::memset(stagingArea, 0, sizeof(StagingAreaType));
    if (!LoadStagingResources(stagingArea)) {
        LeaveStagingArea(1);
        return;
    }
    ClearBothBuffers();
    FadeStagingBackground(1);
    stagingArea->screen = STAGING_NONE;
    stagingArea->stagingFrames = 0;
    // No exit runs here because the screen is still STAGING_NONE. The roster's enter runs inside
    // this call, before the shade table is built and the network started.
    SetStagingScreen(STAGING_ROSTER);
    BuildShadeTable();
    InitNetwork();
}

static int AnyScrollBarHeld()
{
    for (const StagingPanelType& panel : stagingArea->panels)
        if (panel.scrollMode || panel.upHeld || panel.downHeld || panel.thumbHeld)
            return 1;
    return 0;
}

// Escape goes back a screen, or closes an open dialog; it waits for a fade.
static void TakeEscape()
{
    if (!keyState[VKEY_ESCAPE] || stagingArea->phase != PHASE_RUN || stagingArea->screen == STAGING_NONE)
        return;
    // The key is cleared before the refusals below, so a refused Escape is dropped and not tried
    // again next frame. One pressed during a fade returned above and stays pending.
    keyState[VKEY_ESCAPE] = KEY_UP;
    if (AnyScrollBarHeld() || LobbyRefusesEscape())
        return;
    // From the roster, screen 1, this gives 0, STAGING_NONE, which RunScreen turns into leaving
    // for the main menu.
    if (!stagingArea->dialog)
        FadeOutTowards(stagingArea->screen - 1);
    else if (stagingArea->dialogPhase == DIALOG_OPEN)
        CloseStagingDialog();
}

// The current screen's step for its phase.
static void RunScreen()
{
    const StagingScreenType* screen = &stagingScreens[stagingArea->screen];
    switch (stagingArea->phase) {
    case PHASE_FADEOUT:
        if (screen->fadeOut()) {
            SetStagingScreen(stagingArea->nextScreen);
            // SetStagingScreen has already run the old screen's exit, so the record can go now.
            // stagingArea is null once this returns.
            if (stagingArea->screen == STAGING_NONE)
                LeaveStagingArea(1);
        }
        break;
    case PHASE_FADEIN:
        if (screen->fadeIn()) {
            stagingArea->phase = PHASE_RUN;
            DebugPrintf("Staging screen %d\n", stagingArea->screen);
            // Messages posted until now were made before the screen came up.
            stagingArea->postedBeforeRun = HostPostedMessageCount();
        }
        break;
    default:
        screen->run();
        break;
    }
}

void StagingFrame()
{
    if (!stagingArea)
        return;
    u32 start = HostGetTicks();
    stagingArea->stagingFrames++;
    stagingArea->screenFrames++;
    // The counter was raised just above, so frames 1 and 2 skip this; on frame 1 the staging area
    // has not yet drawn a cursor to undo.
    if (stagingArea->stagingFrames > 2)
        RestoreCursor(&mouse, 0, 1 + oddFrame);
    TakeEscape();
    if (stagingArea->phase == PHASE_RUN && stagingArea->refreshBack)
        BlitBackCopy();
    if (stagingArea->screen != STAGING_NONE) {
        // Taken before RunScreen, which may free the record. If the record goes during a run step,
        // the frame stops at once; if it goes at the end of a fade-out, the frame still finishes
        // with the mouse and the flip.
        i32 running = stagingArea->phase == PHASE_RUN;
        RunScreen();
        // The lobby has handed over to the game.
        if (running && !stagingArea)
            return;
    }
    ReadMouse(&mouse);
    AnimCursor(&mouse, 0, 1 + oddFrame);
    // Holds the frame to at least 32 ms. The unsigned difference survives a wrap of the tick
    // counter: from 0xFFFFFFF0 to 0x10 is still 32.
    while (HostGetTicks() - start < STAGING_FRAME_MS)
        HostSleep(1);
    FlipStagingScreen();
}

// A click made while the screen was still coming up, but taken from the
// queue only after, is not for it.
static int PostedBeforeRun()
{
    u32 number = HostDispatchedMessageNumber();
    // The signed difference keeps the order right across a wrap. With postedBeforeRun at 7,
    // message 7 gives 0 and is dropped, while message 8 gives 1 and is taken. Number 0 is never
    // treated as early.
    return number && (i32)(number - stagingArea->postedBeforeRun) <= 0;
}

i32 StagingMessage(u32 message, u32 wParam, u32 lParam)
{
    if (!stagingArea || stagingArea->screen == STAGING_NONE || stagingArea->phase != PHASE_RUN || PostedBeforeRun())
        return 1;
    return stagingScreens[stagingArea->screen].message(message, wParam, lParam);
}

void SetStagingScreen(i32 screen)
{
    if (screen < STAGING_NONE || screen >= STAGING_SCREEN_COUNT) {
        DebugPrintf("SetStagingScreen: No screen %d\n", screen);
        screen = STAGING_NONE;
    }
    // The old screen's exit must run while screen still names it, and the new screen's enter comes
    // last, so that the panels it adds are not wiped by the reset of panelCount.
    if (stagingArea->screen != STAGING_NONE)
        stagingScreens[stagingArea->screen].exit();
    stagingArea->screen = screen;
    stagingArea->nextScreen = STAGING_NONE;
    stagingArea->screenFrames = 0;
    stagingArea->phase = PHASE_FADEIN;
    stagingArea->phaseFrames = 0;
    stagingArea->panelCount = 0;
    if (screen == STAGING_NONE)
        stagingArea->phase = PHASE_RUN;
    else
        stagingScreens[screen].enter();
}

static void FreeIfThere(void* block)
{
    if (block)
        FreeMem(block);
}

static void FreeStagingArea()
{
    // The background fade is run only when its picture was loaded, and before that picture is
    // freed.
    if (stagingArea->backPixels) {
        FadeStagingBackground(0);
        FreeMem(stagingArea->backPixels);
    }
    for (const auto& font : stagingFonts)
        if (stagingArea->*font.font)
            FreePFont(stagingArea->*font.font);
    FreeIfThere(stagingArea->panelBits);
    FreeIfThere(stagingArea->buildBuffer);
    FreeIfThere(stagingArea->backCopy);
    FreeMem(stagingArea);
    stagingArea = nullptr;
}

// Also serves a failed InitStagingArea, with no record or a partly filled one. It does not call
// the current screen's exit; SetStagingScreen does that.
void LeaveStagingArea(i32 toMenu)
{
    menuFrame = 0;
    menuPage = MENU_MAIN;
    ShutdownNetwork();
    HostClipCursor(nullptr);
    if (stagingArea)
        FreeStagingArea();
    ClearBothBuffers();
    FlipStagingScreen();
    // On the way into a network game the session and directPlay stay open for the game to use.
    if (!toMenu)
        return;
    CloseSession();
    if (directPlay)
        HostNetRelease(directPlay);
    directPlay = nullptr;
    // One copy of the menu's pictures, whether or not the menu let go of them.
    ReleaseMenuPictures();
    LoadMenuPictures();
}
