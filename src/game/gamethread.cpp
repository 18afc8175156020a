#include "game/gamethread.h"

#include "ai/ai.h"
#include "session/aitargets.h"
#include "game/devrequests.h"
#include "game/dispatch.h"
#include "orders/speech.h"
#include "session/dx_play.h"
#include "game/gametick.h"
#include "game/handover.h"
#include "session/globals.h"
#include "game/lockstep.h"
#include "session/mode.h"
#include "session/players.h"
#include "game/record.h"
#include "session/speech.h"
#include "host/clock.h"
#include "platform/debug.h"
#include "staging/staging.h"
#include "world/mission.h"

#include <chrono>
#include <system_error>
#include <thread>

enum : u32 { THREAD_END_SLEEP_MS = 50, STEP_WAIT_US = 200 };

// The display frame at which play-back last played a recorded frame.
static i32 playbackFramecount;

void ResetGameThreadState()
{
    leavingGame = 0;
    victoryOffered = 0;
    victoryClaimed = 0;
    opponentsDestroyRequested = 0;
    aiSubmarineTarget = aiGunshipTarget = 0;
    pauseRequest = paused = 0;
    modalPanel = 0;
    missionEventCursor = nullptr;
    frameSleepTime = totalWorkTime = 0;
    gameLatencySum = gameLatencySamples = 0;
    gameFramesGranted = gameFramesRun = 0;
    gframecount = startFrame;
}

void InitGameThread()
{
    InitMessageHandlers();
    ResetChatAssembly();
    ResetGameThreadState();
    gameThreadAlive = 1;
    gameThreadRunning = 1;
    try {
        std::thread(GameThread, nullptr).detach();
    } catch (const std::system_error& error) {
        DebugPrintf("InitGameThread: Could not start the game thread '%s'\n", error.what());
        gameThreadRunning = 0;
        gameThreadAlive = 0;
    }
}

void StopGameThread()
{
    gameThreadRunning = 0;
    SignalDPlayMessageEvent();
}

void StopGameThreadAndWait()
{
    if (gameThreadRunning)
        StopGameThread();
    while (gameThreadAlive)
        HostSleep(THREAD_END_SLEEP_MS);
}

void BeginGameThread()
{
    missionEventCursor = missionEventRoot ? missionEventRoot->next : nullptr;
    totalSleepTime = timedFrames = 0;
    playbackFramecount = framecount;
}

// In a network game the players whose leave frame has come are out; 0
// when the local player is one of them.
static int RemoveLeavingPlayers()
{
    for (i32 i = 1; i < playerCount; i++) {
        PlayerType* player = &players[i];
        if (player->leaveFrame != gframecount)
            continue;
        player->inGame = 0;
        ShowPlayerNotice(player, TEXTSTR_PLAYERLEFTGAME);
        DebugPrintf("Player %d '%s' has left the game\n", i, player->fullName);
    }
    if (localPlayerRecord && localPlayerRecord->leaveFrame == gframecount) {
        gameThreadRunning = 0;
        DebugPrintf("Local player has quit\n");
        return 0;
    }
    return 1;
}

// Play-back runs one game frame per drawn display frame.
static void WaitForDisplayFrame()
{
    while (framecount == playbackFramecount && gameThreadRunning)
        HostSleep(1);
    playbackFramecount = framecount;
}

// The real clock: a stepped game's test may run the manual one, which
// only the test advances.
static void WaitForFrameGrant()
{
    while (steppedGame && gameFramesRun >= gameFramesGranted && gameThreadRunning)
        std::this_thread::sleep_for(std::chrono::microseconds(STEP_WAIT_US));
}

static void TimeFrame(u32 start)
{
    frameWorkTime = (i32)(HostGetTicks() - start);
    totalWorkTime += frameWorkTime;
    frameSleepTime = GAME_FRAME_MS - frameWorkTime;
    if (frameSleepTime > MIN_FRAME_SLEEP_MS && recordMode != RECORD_PLAYBACK && !steppedGame)
        HostSleep((u32)frameSleepTime);
    totalSleepTime += frameSleepTime;
    timedFrames++;
}

static i32 GatherTimedFrameMessages()
{
    u32 start = HostGetTicks();
    i32 gathered = GatherFrameMessages();
    gameLatencySum += (i32)(HostGetTicks() - start);
    gameLatencySamples++;
    return gathered;
}

// The frame's messages, the players leaving and the tick; play-back
// dispatches the recorded frame's messages where the recording gathered
// them. 0 when the local player has left.
static int PlayGameFrame()
{
    if (recordMode == RECORD_PLAYBACK)
        PlaybackFrame();
    DispatchFrameMessages(GatherTimedFrameMessages());
    if (!IsComputerGame() && !RemoveLeavingPlayers())
        return 0;
    if (!paused) {
        GameTick();
        gframecount++;
        if (void (*hook)() = gameTickHook)
            hook();
    }
    return 1;
}

// A frame the modal panel holds gathers nothing, runs no tick and leaves
// no frame end in a recording, so that play-back, which plays one recorded
// frame per frame it plays, ticks where the recording did.
int RunGameFrame()
{
    WaitForFrameGrant();
    if (!gameThreadRunning)
        return 0;
    u32 start = HostGetTicks();
    if (recordMode == RECORD_RECORD)
        RecordFrameStart();
    ApplyDeveloperRequests();
    DestroyRequestedOpponents();
    int played = !modalPanel;
    if (played && !PlayGameFrame())
        return 0;
    SnapshotDisplayState();
    ServeSpeechChannels();
    if (recordMode == RECORD_RECORD && played)
        RecordFrameEnd();
    paused = pauseRequest;
    if (recordMode == RECORD_PLAYBACK)
        WaitForDisplayFrame();
    if (recordMode != RECORD_PLAYBACK || interfaceShown)
        TimeFrame(start);
    gameFramesRun++;
    return 1;
}

void EndGameThread()
{
    PostFrameMarker();
    if (!IsComputerGame())
        CloseSession();
    gameThreadAlive = 0;
}

void GameThread(void* unused)
{
    (void)unused;
    BeginGameThread();
    while (gameThreadRunning && RunGameFrame()) {
    }
    EndGameThread();
}
