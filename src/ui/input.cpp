/*
 * Turns the key states into game actions once per frame and holds the input state that InitInput
 * resets for each game. ProcessInput ticks the clock, scrolls the view and then calls InputPoll,
 * which works through the keys in a fixed order. An open hint, the options page, a pause, a
 * playback or the chat each ends that order at its own point, so a poll's position decides when it
 * still works. Game endings are checked on the same path and lead to the debrief.
 */
#include "ui/input.h"

#include "session/devrequests.h"
#include "session/gamemsg.h"
#include "session/globals.h"
#include "world/units.h"
#include "session/handover.h"
#include "session/menupage.h"
#include "session/mode.h"
#include "session/players.h"
#include "host/clock.h"
#include "platform/debug.h"
#include "platform/dx_sound.h"
#include "session/camera.h"
#include "ui/camerakeys.h"
#include "ui/chat.h"
#include "ui/commandkeys.h"
#include "ui/cursor.h"
#include "ui/devkeys.h"
#include "ui/frameclock.h"
#include "ui/frontpages.h"
#include "ui/hints.h"
#include "ui/mouse.h"
#include "ui/scroll.h"
#include "ui/selection.h"
#include "ui/selectkeys.h"
#include "ui/sidebar.h"

#include <cstring>

enum : i32 {
    PLAIN_COLOUR_SETTING = 16,
    SCROLL_SPEED_OPTION = 6,
    FIRST_STALE_FRAME = 3,
    FIRST_ESCAPE_FRAME = 20,
    OPTIONS_PAGE_SLEEP_MS = 250,
    OPTIONS_CLOSE_CLEARS = 2,
};

i32 buildType;
u32 builderGuid;
i32 followSelection;
i32 scrollSpeed;
i32 colourSettings[COLOUR_SETTINGS];

static void ResetColourSettings()
{
    for (i32& setting : colourSettings)
        setting = PLAIN_COLOUR_SETTING;
    // The last three settings start from values of their own, so they must be set after the loop.
    colourSettings[12] = colourSettings[13] = 25;
    colourSettings[14] = 26;
}

int InitInput()
{
    ClearKeyStates();
    ClearKeyBuffer();
    ClearSelection();
    followSelection = 0;
    ResetMouseState();
    FreeUnitGroups();
    ResetColourSettings();
    ResetCameraKeys();
    StartFrameClock();
    ClearDeveloperRequests();
    colourBalanceRemoved = 0;
    std::memset(cameraBookmarkSet, 0, sizeof(cameraBookmarkSet));
    // Option 0 gives a step of 16, 50 gives 256 and 100 gives 496. Multiplying before dividing
    // keeps small options from rounding to nothing.
    scrollSpeed = optionValues[SCROLL_SPEED_OPTION] * 480 / 100 + 16;
    return 1;
}

static void CloseOptionsPage()
{
    mouse.tooltipWidth = 0;
    if (frontPages.leaveMenuPage)
        frontPages.leaveMenuPage();
    menuPage = MENU_MAIN;
    viewClearFrames = OPTIONS_CLOSE_CLEARS;
    modalPanel = 0;
}

static void OpenOptionsPage()
{
    menuFrame = 0;
    menuPage = MENU_OPTIONS;
    // In a network game the page opens without raising modalPanel.
    if (!networkGame)
        modalPanel = 1;
}

// Escape closes the chat entry if one is open, and otherwise opens or closes the options page.
// Shift+Escape, a paused game and the first 20 frames are left out, and the press is not used up
// then.
static void PollEscapeKey()
{
    if (keyState[VKEY_ESCAPE] != KEY_PRESSED || KeyIsDown(VKEY_SHIFT) || framecount <= FIRST_ESCAPE_FRAME ||
        displayPaused)
        return;
    // Marked held so that one press switches the page once, not again on the next frame.
    keyState[VKEY_ESCAPE] = KEY_HELD;
    if (chatOpen) {
        CloseChatEntry();
        return;
    }
    if (frontPages.releaseOptionsPicture)
        frontPages.releaseOptionsPicture();
    int closing = menuPage == MENU_OPTIONS;
    if (closing)
        CloseOptionsPage();
    else
        OpenOptionsPage();
    // Only opening the page in a network game goes without the sleep.
    if (closing || !networkGame)
        HostSleep(OPTIONS_PAGE_SLEEP_MS);
}

static void EndInDebrief(int pause)
{
    gameMode = GAMEMODE_DEBRIEF;
    if (pause)
        PostGameMessage(KRMSG_PAUSE, 0u);
    if (frontPages.startDebrief)
        frontPages.startDebrief();
}

// A player still fighting: present, not gone, not surrendered, not beaten.
static int StillFighting(const PlayerType* player)
{
    return player->present && !player->finished && !player->eliminated && !player->lost;
}

static int AnyPlayerCompleted()
{
    // networkGame serves as the last player number here as well as a flag: with 3, slots 1 to 3
    // are looked at. Slot 0 is skipped.
    for (i32 p = 1; p <= networkGame && p < MAX_PLAYERS; p++)
        if (displayPlayers[p].complete)
            return 1;
    return 0;
}

static int NobodyFighting()
{
    for (i32 p = 1; p < playerCount && p < MAX_PLAYERS; p++)
        if (StillFighting(&displayPlayers[p]))
            return 0;
    return 1;
}

// Three endings are tried in order: the local player is no longer present, somebody has completed
// the mission, or nobody is left fighting. None of them posts the pause message.
static void EndFinishedNetworkGame(const PlayerType* local)
{
    if (!local->present && gameMode == GAMEMODE_RUNNING) {
        EndInDebrief(0);
        return;
    }
    if (AnyPlayerCompleted()) {
        for (i32 p = 0; p < MAX_PLAYERS; p++)
            DebugPrintf("player[%d].complete = %d\n", p, displayPlayers[p].complete);
        EndInDebrief(0);
        return;
    }
    if (NobodyFighting())
        EndInDebrief(0);
}

// Outside a network game the mission ends when the local player has
// failed, or has completed it and holds Space.
static void EndFinishedMission()
{
    const PlayerType* local = DisplayLocalPlayer();
    if (!local)
        return;
    if (networkGame) {
        EndFinishedNetworkGame(local);
        return;
    }
    int completed = local->complete && KeyIsDown(VKEY_SPACE);
    if (local->failed || completed)
        EndInDebrief(1);
}

static void PollPauseKey()
{
    // The chat is tested first because FirstKeyPress uses up the press, and a typed P must not
    // pause the game.
    if (chatOpen || !FirstKeyPress('P'))
        return;
    PostGameMessage(displayPaused ? KRMSG_UNPAUSE : KRMSG_PAUSE, 0u);
}

static void PollCameraKeys()
{
    PollTurning(chatOpen);
    if (!chatOpen)
        PollDeveloperDamageKeys();
    PollHeadingReset(chatOpen);
    if (!chatOpen) {
        PollMiniMapScaleKeys();
        PollZoomKeys();
        PollPitchKeys();
    }
    // Runs with the chat open too, so a camera movement under way is still eased.
    EaseCamera();
}

// The rest of the key table, in its order.
static void PollCommandKeys()
{
    PollViewKeys();
    // A result of 0 from the cycling keys ends the key table for this frame.
    if (!PollCyclingKeys())
        return;
    PollStopAndDisperseKeys();
    PollSameTypeKey();
    PollReturnKey();
    PollGroupKeys();
    PollColourDialogKey();
    PollScreenshotKey();
    PollDeveloperMissionKeys();
}

static void InputPoll()
{
    const PlayerType* local = DisplayLocalPlayer();
    // An open hint, or a local player whose leaveFrame is set, blocks every key below, Escape
    // included.
    if (hintActive || (local && local->leaveFrame != -1))
        return;
    PollEscapeKey();
    // Stands before the options page check, so a game can end while that page is open.
    EndFinishedMission();
    if (menuPage == MENU_OPTIONS)
        return;
    // Must come before the pause check, or P could not end a pause.
    PollPauseKey();
    if (displayPaused)
        return;
    if (!chatOpen)
        PollDeveloperSwitchKeys();
    if (recordMode == RECORD_PLAYBACK)
        return;
    PollCameraKeys();
    PollChatOpening();
    // The opening key may just have set chatOpen; returning here keeps typed letters from acting
    // as commands.
    if (chatOpen) {
        PollChatTyping();
        return;
    }
    PollCommandKeys();
}

void ProcessInput()
{
    TickFrameClock();
    // cameraMovedFrame holds the frame of the last move, so a mark made in frame 57 is cleared in
    // frame 58.
    if (framecount >= FIRST_STALE_FRAME && cameraMovedFrame != framecount && recordMode != RECORD_PLAYBACK)
        cameraMovedFrame = 0;
    if (!displayPaused)
        ScrollView();
    InputPoll();
}

// The camera jumps to the unit's position and the frame is marked as moved. A unit that can no
// longer be found leaves the camera where it is.
void FollowSelectedUnit()
{
    if (!followSelection || !numSelectedUnits)
        return;
    const UnitType* unit = FindDisplayUnit(selectedUnits[0]);
    if (!unit)
        return;
    cameraX = unit->x;
    cameraY = unit->y;
    cameraMovedFrame = framecount;
}

void HearFromCamera()
{
    SetSoundListener(cameraX, cameraY, cameraYaw);
}
