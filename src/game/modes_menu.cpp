/*
 * Runs the main menu a frame at a time and prepares the map name for the game that follows. With
 * play-back on, the first call skips the menu and starts the recorded mission; the next call drops
 * the recording and goes on as a normal menu. Entering loads the pictures and music, and a change
 * of gameMode during MenuFrame releases them again.
 */
#include "game/modes_game.h"
#include "staging/netgame.h"

#include "frontend/menu.h"
#include "session/campaign.h"
#include "game/gamesave.h"
#include "session/globals.h"
#include "session/handover.h"
#include "session/mode.h"
#include "session/players.h"
#include "game/record.h"
#include "platform/debug.h"
#include "platform/cdaudio.h"
#include "platform/dx_sound.h"
#include "ui/cursor.h"

enum : i32 { MENU_WELCOME_SAMPLE = 149 };
// The fog table's rows: the human side's missions first, then the machine's.
enum : i32 { MACHINE_MISSION_INDEX_OFFSET = 14 };

// A recorded game replays a campaign mission against the computer, with
// the recorded side as player 1 and its opponent as player 2.
static void StartPlaybackGame()
{
    // These defaults stand when StartPlayback cannot read the file, since it then leaves both
    // values untouched.
    u8 mission = 1;
    u8 side = SIDE_HUMAN;
    StartPlayback(&mission, &side);
    if (side != SIDE_HUMAN && side != SIDE_MACHINE) {
        DebugPrintf("StartPlaybackGame: The recording names side %d; the human side plays\n", side);
        side = SIDE_HUMAN;
    }
    networkGame = 0;
    SetupComputerGamePlayers("Demo", "Demo", side);
    FormatCampaignMapName(campaignMapName, sizeof(campaignMapName), side, mission);
    // The human side's mission 3 gives index 2; the machine side's mission 1 gives 1 + 14 = 15.
    missionIndex = side == SIDE_HUMAN ? mission - 1 : mission + MACHINE_MISSION_INDEX_OFFSET;
    mapName = campaignMapName;
    gameSave.currLevel = mission;
    gameMode = GAMEMODE_BEGINGAME;
}

// A recording plays once in a run; back in the menu the player plays.
static u8 playbackStarted;

void ResetMenuMode()
{
    playbackStarted = 0;
}

static int PlaybackFirst()
{
    if (recordMode != RECORD_PLAYBACK)
        return 0;
    // The flag is set before the start, so coming back to the menu takes the path below, which
    // frees the recording and turns play-back off.
    if (!playbackStarted) {
        playbackStarted = 1;
        StartPlaybackGame();
        return 1;
    }
    FreeRecordBuffer();
    recordMode = RECORD_OFF;
    return 0;
}

static void EnterMainMenu()
{
    SetCursorType(&mouse, 0);
    menuFrame = 0;
    menuPage = MENU_MAIN;
    menuNextMode = GAMEMODE_MAINMENU;
    // An empty name makes LeaveMainMenu fall back on campaignMapName.
    levelFileName[0] = 0;
    LoadMenuPictures();
    menuTexturesRefused = 0;
    displayPaused = 0;
    ResetPlayers();
    InitGameSave();
    PlayCDaudio(MENU_CD_TRACK);
    if (languageIndex == LANGUAGE_ENGLISH)
        PlaySoundEffect(MENU_WELCOME_SAMPLE, 0, 100, SOUND_UNPLACED, 0, 0);
}

static void LeaveMainMenu()
{
    // The running mode tests the same menuPage for MENU_OPTIONS, so the menu's last page must not
    // linger into the game.
    if (gameMode == GAMEMODE_BEGINGAME) {
        menuFrame = 0;
        menuPage = MENU_BACKGROUND;
        menuNextMode = GAMEMODE_MAINMENU;
    }
    UnloadMenuObjects();
    ReleaseMenuPictures();
    StopCDaudio();
    if (gameMode != GAMEMODE_BEGINGAME)
        return;
    DebugPrintf("'%s'\n", campaignMapName);
    mapName = levelFileName[0] ? levelFileName : campaignMapName;
    DebugPrintf("Mapname set to '%s'...\n", mapName);
}

u32 Idle_MainMenu(u32 entered)
{
    if (PlaybackFirst())
        return 0;
    if (entered)
        EnterMainMenu();
    displayPaused = 0;
    MenuFrame();
    if (gameMode != GAMEMODE_MAINMENU)
        LeaveMainMenu();
    return 0;
}
