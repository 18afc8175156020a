/*
 * Advances the simulation by one game frame and judges who has won or lost. GameTick opens the
 * unit grid, applies console commands, polls the modules, steps the mission events and judges
 * objectives, then closes the grid. gframecount paces the slower parts and is raised by the game
 * thread after the tick. The order of these steps must be the same on all machines of a network
 * game, which run in lockstep.
 */
#include "game/gametick.h"

#include "ai/ai.h"
#include "game/gamethread.h"
#include "session/globals.h"
#include "orders/globaleffects.h"
#include "orders/units.h"
#include "platform/debug.h"
#include "platform/gametext.h"
#include "platform/dx_sound.h"
#include "ui/commands.h"
#include "ui/message.h"
#include "unitinfo/unittypes.h"
#include "weapons/animfx.h"
#include "weapons/fragments.h"
#include "weapons/particles.h"
#include "weapons/missiles.h"
#include "world/mission.h"
#include "world/hosting.h"
#include "world/unitgrid.h"

// Objective passes come every 16th frame against the computer, every 4th
// in a network game.
enum : i32 { COMPUTER_GAME_JUDGEMENT = 16, NETWORK_GAME_JUDGEMENT = 4, EMJAM_STEP = 16 };

void ShowPlayerNotice(const PlayerType* player, i32 textNumber)
{
    const char* text = gameText[textNumber];
    ShowMessage("%s %s", player->fullName, text ? text : "");
}

void DestroyRequestedOpponents()
{
    // Reads and clears the request in one step, so one made from another thread meanwhile is
    // neither lost nor served twice.
    if (!opponentsDestroyRequested.exchange(0))
        return;
    for (i32 i = 1; i < playerCount; i++)
        if (i != localPlayer)
            DestroyPlayerUnits(i);
}

static void PollSimulation()
{
    PollAI();
    PollUnits();
    UpdateMissiles();
    PollWeaponSystems();
    PollAnimFX();
    PollFragments();
    PollParticles();
    PollGlobalEffects();
    PollAttackWarningTimers(baseAttackDelay, underAttackDelay);
}

// Four frames in a row out of every sixteen examine one mission event each.
static void StepMissionEvents()
{
    // Bits 2 and 3 are clear in frames 0 to 3, 16 to 19 and so on. The cursor moves on whether or
    // not the event fired.
    if ((gframecount & 12) != 0 || !missionEventCursor)
        return;
    if (ProcessMissionEvent(missionEventCursor))
        DebugPrintf("EVENT TRIGGERED\n");
    missionEventCursor = missionEventCursor->next;
}

static int IsOutOfNetworkGame(const PlayerType* player)
{
    return !player->inGame || player->lost || player->eliminated;
}

static void CheckLastPlayerStanding()
{
    if (!localPlayerRecord || IsOutOfNetworkGame(localPlayerRecord))
        return;
    for (i32 i = 1; i < playerCount; i++)
        if (i != localPlayer && !IsOutOfNetworkGame(&players[i]))
            return;
    localPlayerRecord->complete = 1;
}

static void CountDownJamming()
{
    for (PlayerType& player : players) {
        // Falls by 16 a pass and stops at zero: 40 goes to 24, 8, 0.
        if (player.emJam > 0)
            player.emJam = player.emJam > EMJAM_STEP ? player.emJam - EMJAM_STEP : 0;
        if (!player.noofunitsiown)
            player.present = 0;
    }
}

static i32 JudgedPlayer()
{
    if (playerCount <= 1)
        return 1;
    // Takes one player per 16 frames in turn, leaving out index 0. With playerCount 4, frames 0 to
    // 15 judge player 1, 16 to 31 player 2, 32 to 47 player 3, and frame 48 starts again. The test
    // above keeps the divisor from being zero.
    return ((gframecount >> 4) % (playerCount - 1)) + 1;
}

// A player's success and failure are each decided once: in a network game
// the simulation runs on through the debriefing, and judges on.
static void JudgeSuccess(i32 p)
{
    if (players[p].complete || !EvalCondition(missionPlayers[p].primary))
        return;
    DebugPrintf("Success triggered : %d:%d\n", p, 1);
    players[p].complete = 1;
    if (objectiveMessages)
        ShowMessage("Player %d's primary objective has been achieved\n", p);
}

// A player fails by the mission's condition or by having no units left. In a network game the lost
// flag then takes the player out of the count in CheckLastPlayerStanding; the failure of an AI
// player completes player 1's mission.
static void JudgeFailure(i32 p)
{
    PlayerType* player = &players[p];
    if (player->failed)
        return;
    int failed = EvalCondition(missionPlayers[p].fail);
    if (!failed && player->noofunitsiown)
        return;
    DebugPrintf("Failure triggered : %d, %d:%d\n", failed, p, player->noofunitsiown);
    if (!IsComputerGame()) {
        if (!leavingGame && !victoryClaimed && !player->eliminated)
            ShowPlayerNotice(player, TEXTSTR_PLAYERELIMINATED);
        if (!player->eliminated && player->inGame)
            player->lost = 1;
    }
    player->failed = 1;
    if (player->aiControlled)
        players[1].complete = 1;
    if (objectiveMessages)
        ShowMessage("Player %d's fail condition has been met\n", p);
    player->present = 0;
}

static void JudgeObjectives()
{
    i32 period = IsComputerGame() ? COMPUTER_GAME_JUDGEMENT : NETWORK_GAME_JUDGEMENT;
    if (gframecount % period != 0)
        return;
    CountDownJamming();
    // Comes before the judging, because a player with no units fails there.
    RecountPlayerUnits();
    i32 p = JudgedPlayer();
    JudgeSuccess(p);
    JudgeFailure(p);
}

void GameTick()
{
    OpenUnitGrid();
    ApplyConsoleCommands();
    if (localPlayerRecord)
        localPlayerRecord->framesPlayed++;
    PollSimulation();
    StepMissionEvents();
    if (!IsComputerGame())
        CheckLastPlayerStanding();
    JudgeObjectives();
    // A frequency of zero turns the update off and must not reach the modulo.
    if (defconFrequency > 0 && gframecount % defconFrequency == 0)
        UpdateDefconLevel();
    CloseUnitGrid();
}
