#include "frontend/optionactions.h"

#include "frontend/menu.h"
#include "frontend/options.h"
#include "session/gamemsg.h"
#include "session/gameframe.h"
#include "session/globals.h"
#include "session/handover.h"
#include "session/mode.h"
#include "session/players.h"
#include "host/clock.h"
#include "platform/debug.h"
#include "ui/cursor.h"

enum : i32 {
    YES_LIMIT = 50,
    LEAVE_FRAMES_AHEAD = 13,
    CLAIM_FRAMES_AHEAD = 3,
    PLAY_AREA_CLEAR_FRAMES = 2,
};
enum : u32 { QUIT_WAIT_MS = 100, PAGE_WAIT_MS = 250, DECLINE_CLAIM_WAIT_MS = 300, CLAIM_WAIT_MS = 600 };

void LeaveOptionsPage(u32 waitMs)
{
    mouse.tooltipWidth = 0;
    LeaveMenuPage();
    menuPage = MENU_MAIN;
    viewClearFrames = PLAY_AREA_CLEAR_FRAMES;
    modalPanel = 0;
    if (waitMs)
        HostSleep(waitMs);
}

static int AtThePress()
{
    return optionPress == 1;
}

// Restart, and quit against the computer: the choice is made at the
// press; the running mode ends the game when it was yes.
static void RequestEnd(i32* request, int yes)
{
    if (AtThePress())
        *request = yes;
    if (!*request) {
        LeaveOptionsPage(PAGE_WAIT_MS);
        return;
    }
    modalPanel = 0;
    HostSleep(PAGE_WAIT_MS);
}

static void QuitNetworkGame(int yes)
{
    if (AtThePress() && yes) {
        leavingGame = 1;
        PostGameMessage(KRMSG_SYSTEM, SYSMSG_LEAVE, (u32)localPlayer, (u32)(gframecount + LEAVE_FRAMES_AHEAD), 0u);
    }
    LeaveOptionsPage(QUIT_WAIT_MS);
}

// Every machine marks the player out when the message runs.
static void Surrender(int yes)
{
    if (!AtThePress())
        return;
    if (!yes) {
        LeaveOptionsPage(PAGE_WAIT_MS);
        return;
    }
    DebugPrintf("\nI SURRENDER!\n\n");
    LeaveOptionsPage(0);
    PostGameMessage(KRMSG_SYSTEM, SYSMSG_ELIMINATED, (u32)localPlayer, 0u, 0u);
}

// The opponents' units go on the game thread, between two ticks. Who is
// still in the game is read from the players' display copies.
static void ClaimVictory(int yes)
{
    if (!AtThePress())
        return;
    if (!yes) {
        LeaveOptionsPage(DECLINE_CLAIM_WAIT_MS);
        return;
    }
    for (i32 i = 1; i < playerCount && i < MAX_PLAYERS; i++)
        if (i != localPlayer && displayPlayers[i].inGame)
            PostGameMessage(KRMSG_SYSTEM, SYSMSG_LEAVE, (u32)i, (u32)(gframecount + CLAIM_FRAMES_AHEAD), 0u);
    victoryClaimed = 1;
    opponentsDestroyRequested = 1;
    LeaveOptionsPage(CLAIM_WAIT_MS);
}

void ActOnOptionBar(i32 q)
{
    int yes = q < YES_LIMIT;
    if (IsBarOption(selectedOption)) {
        optionValues[OptionValueSlot(selectedOption)] = q;
        return;
    }
    switch (selectedOption) {
    case OPTION_RESTART:
        RequestEnd(&restartRequest, yes);
        break;
    case OPTION_QUIT:
        if (IsComputerGame())
            RequestEnd(&quitRequest, yes);
        else
            QuitNetworkGame(yes);
        break;
    case OPTION_SURRENDER:
        Surrender(yes);
        break;
    case OPTION_CLAIMVICTORY:
        ClaimVictory(yes);
        break;
    }
}
