/*
 * Turns the chosen map, and a save slot if one is pending, into a running battle. Idle_BeginGame
 * builds the lists, the level, the AI and the particles, lays the saved game over them, then sets
 * up the caches, the sidebar and the display hand-over, and starts the game thread last. A stage
 * that fails while loading goes through FailLevel, which frees what was made and returns to the
 * main menu. A game thread that does not start leads to shutdown instead, and a quit request
 * before the battle leads to the end-game mode.
 */
#include "game/modes_game.h"

#include "ai/ai.h"
#include "frontend/briefing.h"
#include "frontend/debrief.h"
#include "frontend/menu.h"
#include "session/campaign.h"
#include "session/gamemsg.h"
#include "game/gamesave.h"
#include "game/loadgame.h"
#include "game/gamethread.h"
#include "session/globals.h"
#include "game/handover.h"
#include "session/loadscreen.h"
#include "session/mode.h"
#include "session/players.h"
#include "game/record.h"
#include "session/speech.h"
#include "game/window.h"
#include "host/clock.h"
#include "host/dialogs.h"
#include "orders/speech.h"
#include "orders/globaleffects.h"
#include "orders/units.h"
#include "platform/cdaudio.h"
#include "platform/debug.h"
#include "platform/encfile.h"
#include "platform/mem.h"
#include "platform/random.h"
#include "platform/vbk/vbkdisplay.h"
#include "render/engine.h"
#include "render/flash.h"
#include "render/objload.h"
#include "render/qmt3d.h"
#include "render/texcache.h"
#include "render/texlib.h"
#include "ui/commands.h"
#include "ui/chat.h"
#include "session/mailbox.h"
#include "ui/input.h"
#include "ui/selection.h"
#include "ui/sidebar.h"
#include "weapons/animfx.h"
#include "weapons/kinds.h"
#include "weapons/particles.h"
#include "world/level.h"
#include "world/sounds.h"
#include "world/units.h"

#include <cstring>

enum : i32 { AI_LOADED_PERCENT = 60, TEAMS_PERCENT = 70, CACHE_PERCENT = 80, SEEDED_PERCENT = 90, DONE_PERCENT = 100 };
enum : int { UPGRADED_PLAYERS = 3 };

// Set by FailLevel and cleared at the next start.
u8 gameStartFailed;

// What a failed start made; the AI lists, the particles and the tile
// texture cache exist once the map has loaded.
static void FreeFailedLevel(int mapLoaded)
{
    EndCLUTFlashes();
    if (mapLoaded) {
        FreeTileTextureCache();
        FreeParticles();
        ShutdownAI(0);
    }
    FreeUnitList();
    FreeAnimFX();
    FreeUnitGroups();
    FreeEMail();
    FreeLevel(&level);
}

// The level could not be made: the player is told and goes back to the
// menu. The loading pictures go too, so that nothing is left behind.
static u32 FailLevel(const char* logLine, const char* text, const char* title, int mapLoaded)
{
    DebugPrintf("%s", logLine);
    // Brings the GDI surface to the front, since a message box could otherwise stay hidden behind
    // the DirectDraw picture.
    if (directDraw)
        HostFlipToGDISurface(directDraw);
    HostMessageBox(mainWindow, text, title, HMB_OK | HMB_ICONSTOP);
    FreeFailedLevel(mapLoaded);
    ShowLoadingScreen(LOADING_RELEASE);
    // The next game starts afresh rather than from the slot that failed.
    loadSlotPending = 0;
    gameStartFailed = 1;
    // Together with the result of 1, this makes the mode loop run the menu's handler in the same
    // pass.
    gameMode = GAMEMODE_MAINMENU;
    return 1;
}

// 0 when the unit list cannot be made.
static int StartGameLists()
{
    InitEMail();
    InitInput();
    // The result is only kept here, not acted on: the other lists are still set up, because
    // FreeFailedLevel frees them all.
    int made = InitUnitList();
    std::memset(tileTextures, 0, sizeof(tileTextures));
    InitAnimFX();
    return made;
}

static void ClearPlayerUpgrades()
{
    for (int i = 0; i < UPGRADED_PLAYERS; i++)
        players[i].armourLevel = players[i].speedLevel = players[i].firepowerLevel = 0;
    for (int i = 0; i < 3; i++)
        players[1].upgradeProgress[i] = players[1].degradeProgress[i] = 0;
}

// 0 when the tile texture cache cannot be made.
static int SetUpCaches()
{
    SetupAITeams();
    ShowLoadingScreen(TEAMS_PERCENT);
    DebugPrintf("Initialising texture cache...\n");
    // The cache must exist before SeedTileTextureCache can fill it.
    if (!InitTileTextureCache())
        return 0;
    ShowLoadingScreen(CACHE_PERCENT);
    SeedTileTextureCache();
    ShowLoadingScreen(SEEDED_PERCENT);
    return 1;
}

// A sidebar that lacks a picture leaves its place blank; the game goes on.
static void SetUpPlay()
{
    if (!SetupSidebar())
        DebugPrintf("SetUpPlay: The sidebar could not load all its pictures\n");
    // Copies the player records to the display at once, so it must follow the loading of a saved
    // game.
    InitDisplayState();
    InitNetwork();
    TouchMemPool();
    ShowLoadingScreen(DONE_PERCENT);
    ShowLoadingScreen(LOADING_RELEASE);
    SlideInSidebar(1);
    ClearKeyStates();
    // Drops requests made while loading; the quit test after the briefing sees only those raised
    // from here on.
    quitRequest = restartRequest = 0;
}

static void RunBriefing(int savedGame)
{
    if (skipBriefing || savedGame || networkGame || recordMode == RECORD_PLAYBACK)
        return;
    BriefingSequence();
}

static void ResetGameInterface()
{
    loadSlotPending = 0;
    // Play-back keeps the setting it already has.
    if (recordMode != RECORD_PLAYBACK)
        interfaceShown = 1;
    alliancePanelOpen = 0;
    debriefFrame = 0;
    victoryOffered = 0;
    victoryClaimed = 0;
}

// Must run before InitGameThread, because the hand-over slots are written here without the display
// mutex. -1 means no request.
static void EmptySpeechChannels()
{
    ResetSpeechLines();
    for (i32& line : speechHandOver)
        line = -1;
}

// 0 when the game thread could not start.
static int StartBattle()
{
    PlayCDaudio(BattleCDTrack(localPlayerRecord->hardwareType, gameSave.currLevel));
    // Recording begins before the game thread does, so that the first frame is included.
    if (recordMode == RECORD_RECORD)
        StartRecording();
    CountUsedObjects();
    CountUsedTextures(textureLib);
    InitSpeechPriorities();
    EmptySpeechChannels();
    CloseChatEntry();
    RecountPlayerUnits();
    InitGameThread();
    // InitGameThread reports through the run flag. On failure the caller returns 1, so the
    // shutdown mode is run in the same pass.
    if (!gameThreadRunning) {
        DebugPrintf("Idle_MainMenu: InitGameThread failure\n");
        gameMode = GAMEMODE_SHUTDOWN;
        return 0;
    }
    framecount = 0;
    gameMode = GAMEMODE_RUNNING;
    // The frame-rate meter counts from now, which leaves out the loading time.
    lastMeterTime = HostGetTicks();
    viewClearFrames = 0;
    return 1;
}

static void EndBeforeBattle()
{
    gameMode = GAMEMODE_ENDGAME;
    DebugPrintf("_ENDGAME from begingame\n");
    restartRequest = 0;
    localPlayerRecord->complete = 0;
}

static void FinishBeginGame()
{
    // Cleared a second time, since keys may have been pressed during the briefing.
    ClearKeyStates();
    if (menuPage == MENU_OPTIONS) {
        LeaveMenuPage();
        menuPage = MENU_MAIN;
    }
    // After a quit the mode is not running, and no mission sound is started.
    if (gameMode == GAMEMODE_RUNNING) {
        RemoveAllAmbientSounds();
        StartMissionAmbientSound();
    }
    optionsViewFrames = 0;
    globalEffectFrame = 0;
}

// Returns 1 after a failure, so that the mode set instead runs at once, and 0 after a start or a
// quit, which ends the pass. The order of the steps matters, since the clean-up after a failure
// depends on how far the start has come.
u32 Idle_BeginGame(u32 entered)
{
    (void)entered;
    gameStartFailed = 0;
    ShowLoadingScreen(LOADING_LOAD);
    CleanFileCache();
    ResetUnitGuid();
    localPlayerRecord->failed = localPlayerRecord->complete = 0;
    // loadSlotPending holds the slot number plus one so that 0 can mean none: 3 gives slot 2, and
    // 0 gives -1, a fresh game.
    i32 slot = loadSlotPending ? loadSlotPending - 1 : -1;
    if (slot >= 0)
        CopyMidGameSave();
    if (!StartGameLists())
        return FailLevel("Idle_BeginGame: No unit list\n", "Not enough memory to start the game", "Idle_BeginGame()",
                         0);
    DebugPrintf("Loading level '%s'\n", mapName);
    // Reset before the map loads, so that random numbers drawn from here on do not depend on what
    // was played before.
    ResetGameRandom();
    ResetWeaponKinds();
    InitLevel(&level);
    fogOfWar = 1;
    ClearConsoleCommands();
    if (!LoadKRM(mapName))
        return FailLevel("CreateTestLevel: LoadKRM failed\n", "Error loading map file", "CreateTestLevel()", 0);
    DebugPrintf("Initialising AI subsystem\n");
    if (!InitAI(0)) {
        // Called here because FailLevel with a last argument of 0 leaves the AI alone; the
        // particles and the tile cache have not been set up yet.
        ShutdownAI(0);
        return FailLevel("Idle_BeginGame: InitAI failed\n", "Not enough memory to start the game", "Idle_BeginGame()",
                         0);
    }
    if (!InitParticles())
        return FailLevel("Idle_BeginGame: No particle pools\n", "Not enough memory to start the game",
                         "Idle_BeginGame()", 1);
    ShowLoadingScreen(AI_LOADED_PERCENT);
    startFrame = 0;
    // Comes before the saved game, whose player records bring their own upgrade levels that must
    // not be cleared.
    ClearPlayerUpgrades();
    ClearDebriefStats();
    // Needs the level and the AI in place, since it replaces their unit and AI lists with the
    // saved ones.
    if (slot >= 0 && !LoadMidGamePositionPost(slot))
        return FailLevel("LoadMidGamePositionPost failed\n", "Error loading save game", "LoadMidGamePositionPost", 1);
    if (!SetUpCaches())
        return FailLevel("SetUpCaches: InitTileTextureCache failed\n", "Not enough memory to start the game",
                         "Idle_BeginGame()", 1);
    SetUpPlay();
    RunBriefing(slot >= 0);
    ResetGameInterface();
    if (!quitRequest) {
        if (!StartBattle())
            return 1;
    } else {
        EndBeforeBattle();
    }
    FinishBeginGame();
    return 0;
}
