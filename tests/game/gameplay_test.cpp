#include "frontend/debrief.h"
#include "frontend/menu.h"
#include "frontend/options.h"
#include "game/devrequests.h"
#include "game/gamesave.h"
#include "host/clock.h"
#include "host/messages.h"
#include "game/gamestart.h"
#include "game/gamethread.h"
#include "session/globals.h"
#include "session/handover.h"
#include "game/modeloop.h"
#include "game/record.h"
#include "session/mode.h"
#include "game/modes_game.h"
#include "session/players.h"
#include "session/speech.h"
#include "game/startup.h"
#include "game/window.h"
#include "demo_root.h"
#include "support/menudrive.h"
#include "support/net_helpers.h"
#include "support/simhash.h"
#include "ui/hints.h"
#include "platform/mem.h"
#include "platform/utils.h"
#include "platform/vbk/vbkdisplay.h"
#include "platform/vbk/vbksurface.h"
#include "render/engine.h"
#include "ui/camera.h"
#include "ui/chat.h"
#include "ui/console.h"
#include "ui/keys.h"
#include "ui/sidebar.h"
#include "unitinfo/unitinfo.h"
#include "weapons/fragments.h"
#include "platform/random.h"
#include "support/testsurface.h"
#include "world/level.h"
#include "world/mapunits.h"
#include "world/units.h"
#include "world/units.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>
#include <tuple>

#include <climits>
#include <string>
#include <vector>

namespace {

// Start-up runs on the manual clock, so its pictures take no time; the
// game itself runs on the real one.
struct GameplayTest : DemoRootTest {
    void SetUp() override
    {
        DemoRootTest::SetUp();
        ASSERT_EQ(WriteDemoPart(root.path, WriteDemoFolders), 1);
    }
    void StartUp()
    {
        ASSERT_EQ(SetupGame(nullptr, 1, commandLine.c_str()), 1);
        ASSERT_EQ(SetupRasterLib(), 1);
        ASSERT_TRUE(InitGame());
        HostSetManualClock(0);
        skipBriefing = 1; // it waits for a click
    }
    // The menu chooses the first human mission, as in a fresh run; the
    // begin-game mode makes it.
    u32 BeginGame(const char* map = nullptr)
    {
        StartCampaignFromMenu();
        EXPECT_EQ(gameMode, GAMEMODE_BEGINGAME);
        if (map)
            mapName = map;
        return Idle_BeginGame(1);
    }
    void EndRunningGame()
    {
        StopGameThread();
        WaitForGameThreadEnd();
        EXPECT_EQ(Idle_Running(0), 1u);
        EXPECT_EQ(gameMode, GAMEMODE_ENDGAME);
        Idle_EndGame(1);
    }
    void ShutDown()
    {
        gameMode = GAMEMODE_SHUTDOWN;
        IdleLoop();
        EXPECT_EQ(gameMode, GAMEMODE_DEAD);
        EXPECT_EQ(Log().find("Memory leak"), std::string::npos) << Log();
        ShutdownDebug();
    }
};

const u16 BUFFER_MARK = 0x0841;

void MarkBuffers()
{
    vbkFillSurface(backBuffer, BUFFER_MARK, -1, -1, -1, -1);
    vbkFillSurface(frontBuffer, BUFFER_MARK, -1, -1, -1, -1);
}

// Pixels of the lower middle of the view (clear of the interface's text),
// in either buffer, that are neither the mark nor the fog colour: the
// terrain the last frame drew.
i32 TerrainPixels()
{
    i32 count = 0;
    for (HostSurfaceType* surface : {backBuffer, frontBuffer}) {
        HostSurfaceDescType desc = {};
        desc.size = SURFACE_DESC_SIZE;
        if (HostLockSurface(surface, nullptr, &desc, HDDLOCK_WAIT) != HDD_OK)
            continue;
        for (i32 y = 300; y < 470; y++) {
            const u16* row = (const u16*)((const u8*)desc.surface + y * desc.pitch);
            for (i32 x = 100; x < 400; x++)
                count += row[x] != BUFFER_MARK && row[x] != fogColour;
        }
        HostUnlockSurface(surface);
    }
    return count;
}

struct HeadlessRunType {
    int menuEntries, runningFrames;
    u32 firstFrameTicks, quitTicks;
    i32 framesAtQuit;
} headlessRun;

// The first visit of the menu starts a game; the second quits.
u32 MenuOnceThenQuit(u32 entered)
{
    headlessRun.menuEntries += entered;
    if (headlessRun.menuEntries > 1) {
        gameMode = GAMEMODE_SHUTDOWN;
        return 1;
    }
    HostSetManualClock(0);
    skipBriefing = 1;
    return StartCampaignFromMenu();
}

enum : u32 { PLAY_MS = 500 };

// Plays for half a second, then leaves as the options page's quit would.
u32 PlayThenQuit(u32 entered)
{
    u32 now = HostGetTicks();
    if (!headlessRun.runningFrames++)
        headlessRun.firstFrameTicks = now;
    if (!headlessRun.quitTicks && now - headlessRun.firstFrameTicks >= PLAY_MS) {
        headlessRun.quitTicks = now;
        headlessRun.framesAtQuit = gframecount;
        quitRequest = 1;
    }
    return Idle_Running(entered);
}

TEST_F(GameplayTest, AHeadlessRunPlaysAGameAtTwentyFramesASecondAndComesBackToTheMenu)
{
    gameModeHandlers[GAMEMODE_MAINMENU] = MenuOnceThenQuit;
    gameModeHandlers[GAMEMODE_RUNNING] = PlayThenQuit;
    EXPECT_EQ(WinMain(nullptr, nullptr, commandLine.c_str(), 1), 0);
    EXPECT_EQ(headlessRun.menuEntries, 2);
    ASSERT_GT(headlessRun.quitTicks, 0u);
    double perSecond = headlessRun.framesAtQuit * 1000.0 / (headlessRun.quitTicks - headlessRun.firstFrameTicks);
    EXPECT_GE(perSecond, 12.0);
    EXPECT_LE(perSecond, 22.0);
    EXPECT_EQ(gameThreadAlive, 0u);
    EXPECT_EQ(gameMode, GAMEMODE_DEAD);
    ExpectInOrder({
        "Mapname set to 'Maps\\Human\\hMiss01.krm'...\n",
        "Loading level 'Maps\\Human\\hMiss01.krm'\n",
        "Initialising AI subsystem\n",
        "Initialising texture cache...\n",
        // 1 when the thread had ended before the display frame began, 2 when
        // it ended during the frame: the machine's load decides which.
        "_ENDGAME from running ",
        "In ENDGAME...\n",
        "Killing game thread...\n",
        "ShutdownMem...\n",
    });
    EXPECT_EQ(Log().find("Memory leak"), std::string::npos) << Log();
    EXPECT_EQ(level.width, 0);
}

struct LeftAfterCompletionType {
    int requested, quitting, endings, completeAtEnd, failedAtEnd;
} leftAfterCompletion;

// Has the mission completed by the game thread, then leaves as the options
// page's quit would once the display shows it completed.
u32 CompleteThenLeave(u32 entered)
{
    LeftAfterCompletionType& run = leftAfterCompletion;
    if (!run.requested++)
        RequestMissionComplete();
    const PlayerType* local = DisplayLocalPlayer();
    if (!run.quitting && local && local->complete)
        run.quitting = quitRequest = 1;
    return Idle_Running(entered);
}

u32 NoteResultThenEnd(u32 entered)
{
    LeftAfterCompletionType& run = leftAfterCompletion;
    run.endings++;
    run.completeAtEnd = localPlayerRecord->complete;
    run.failedAtEnd = localPlayerRecord->failed;
    return Idle_EndGame(entered);
}

TEST_F(GameplayTest, AMissionLeftAfterItWasCompletedEndsNeitherWonNorFailed)
{
    leftAfterCompletion = {};
    headlessRun = {};
    gameModeHandlers[GAMEMODE_MAINMENU] = MenuOnceThenQuit;
    gameModeHandlers[GAMEMODE_RUNNING] = CompleteThenLeave;
    gameModeHandlers[GAMEMODE_ENDGAME] = NoteResultThenEnd;
    EXPECT_EQ(WinMain(nullptr, nullptr, commandLine.c_str(), 1), 0);
    ASSERT_EQ(leftAfterCompletion.quitting, 1) << "the display saw the mission completed";
    ASSERT_EQ(leftAfterCompletion.endings, 1);
    EXPECT_EQ(leftAfterCompletion.completeAtEnd, 0);
    EXPECT_EQ(leftAfterCompletion.failedAtEnd, 0);
    EXPECT_EQ(headlessRun.menuEntries, 2) << "back to the menu, not on to the next mission";
}

// A mission won against the computer and left from its debriefing while
// the game thread is slow to end: the win still moves the campaign on.
// The options page was open when the player ended the mission.
struct WonAndLeftType {
    int requested, debriefs, endings, completeAtEnd, stoppedByTest;
    std::atomic<int> clicked, runningFramesAfterClick;
    std::thread releaser;
} wonAndLeft;

enum : int { GIVE_UP_FRAMES = 400 };

u32 CompleteThenDebrief(u32 entered)
{
    WonAndLeftType& run = wonAndLeft;
    if (!run.requested++)
        RequestMissionComplete();
    const PlayerType* local = DisplayLocalPlayer();
    if (local && local->complete && !run.clicked) {
        modalPanel = 1;                  // the options page holds the game thread's frames
        keyState[VKEY_SPACE] = KEY_HELD; // the player ends the won mission
    }
    if (run.clicked && ++run.runningFramesAfterClick == GIVE_UP_FRAMES) {
        run.stoppedByTest = 1; // the quit never reached the game thread
        StopGameThread();
    }
    return Idle_Running(entered);
}

// Holds the game thread between two frames; 1 once it is held.
int HoldGameThread()
{
    i32 running = gameFramesRun;
    gameFramesGranted = running;
    steppedGame = 1;
    return WaitUntil([running] { return gameFramesRun > running || !gameThreadAlive; }, 30000);
}

// The thread goes on once the display has drawn frames after the click,
// or after a while if the click waits for the thread.
void ReleaseGameThreadLater()
{
    WaitUntil([] { return wonAndLeft.runningFramesAfterClick >= 2; }, 1000);
    steppedGame = 0;
}

u32 ClickMainMenuWithTheThreadHeld(u32 entered)
{
    WonAndLeftType& run = wonAndLeft;
    if (run.debriefs++)
        return Idle_Debrief(entered);
    keyState[VKEY_SPACE] = KEY_UP;
    EXPECT_EQ(HoldGameThread(), 1);
    run.releaser = std::thread(ReleaseGameThreadLater);
    run.clicked = 1;
    debriefmousehandler(HMSG_LBUTTONDOWN, 0, 450 << 16 | 600);
    return 0;
}

u32 NoteWinThenStop(u32 entered)
{
    WonAndLeftType& run = wonAndLeft;
    run.endings++;
    run.completeAtEnd = localPlayerRecord->complete;
    u32 result = Idle_EndGame(entered);
    gameMode = GAMEMODE_SHUTDOWN;
    return result;
}

TEST_F(GameplayTest, AMissionWonAndLeftFromItsDebriefingStaysWonHoweverLongTheThreadTakes)
{
    WonAndLeftType& run = wonAndLeft;
    run.requested = run.debriefs = run.endings = run.completeAtEnd = run.stoppedByTest = 0;
    run.clicked = run.runningFramesAfterClick = 0;
    headlessRun = {};
    gameModeHandlers[GAMEMODE_MAINMENU] = MenuOnceThenQuit;
    gameModeHandlers[GAMEMODE_RUNNING] = CompleteThenDebrief;
    gameModeHandlers[GAMEMODE_DEBRIEF] = ClickMainMenuWithTheThreadHeld;
    gameModeHandlers[GAMEMODE_ENDGAME] = NoteWinThenStop;
    EXPECT_EQ(WinMain(nullptr, nullptr, commandLine.c_str(), 1), 0);
    if (run.releaser.joinable())
        run.releaser.join();
    steppedGame = 0;
    keyState[VKEY_SPACE] = KEY_UP;
    ASSERT_EQ(run.clicked, 1) << "the won mission reached its debriefing";
    EXPECT_EQ(run.stoppedByTest, 0);
    ASSERT_EQ(run.endings, 1);
    EXPECT_EQ(run.completeAtEnd, 1);
    EXPECT_EQ(gameSave.currLevel, 2) << "the campaign moved on";
}

// The simulation's hash after every tick, and its parts' hashes, taken on
// the game thread.
struct TickRunType {
    std::vector<u64> hashes;
    std::vector<std::vector<u64>> parts;
};
TickRunType tickRun;

void NoteTickHash()
{
    tickRun.hashes.push_back(HashSimulation());
    tickRun.parts.push_back(HashSimulationParts());
}

// Follows the game thread's ticks while it lives.
struct TickHashes {
    TickHashes()
    {
        tickRun = {};
        gameTickHook = NoteTickHash;
    }
    ~TickHashes() { gameTickHook = nullptr; }
};

// The first count ticks of both runs have the same hashes.
void ExpectSameTicks(const TickRunType& run, const TickRunType& expected, size_t count)
{
    ASSERT_GE(run.hashes.size(), count);
    ASSERT_GE(expected.hashes.size(), count);
    for (size_t i = 0; i < count; i++)
        ASSERT_EQ(run.hashes[i], expected.hashes[i]) << "tick " << i + 1 << " of " << count << " differs in "
                                                     << NameSimulationDifference(run.parts[i], expected.parts[i]);
}

// One game of a run: the hash after each tick, a checksum of the messages
// each game frame executed before the window asked to leave, the messages
// executed after that, and the pool's blocks once the game was taken down.
struct PlayedGameType {
    TickRunType ticks;
    std::vector<u64> frameChecksums;
    std::vector<u8> messagesAfterLeaving;
    std::vector<std::tuple<u32, u32, u8>> blocks;
};

struct TwoGamesRunType {
    std::string root;
    int menuEntries, games;
    PlayedGameType played[2];
} twoGames;

enum : i32 { FRAMES_BEFORE_LEAVING = 20 };
constexpr u64 EMPTY_CHECKSUM = 0xCBF29CE484222325ull;

u64 Checksum(u64 sum, const u8* bytes, u32 count)
{
    for (u32 i = 0; i < count; i++)
        sum = (sum ^ bytes[i]) * 0x100000001B3ull;
    return sum;
}

// The game's recording, frame by frame: its message entries, then the
// frame's end with the view and the selection.
void ReadPlayedGame(const std::string& recording, PlayedGameType* game)
{
    const u8* bytes = (const u8*)recording.data();
    u32 at = 2, size = (u32)recording.size();
    u64 sum = EMPTY_CHECKSUM;
    while (at < size && bytes[at] != RECORD_TAG_END) {
        if (bytes[at] == RECORD_TAG_MESSAGE) {
            ASSERT_LE(at + 1 + GAME_MESSAGE_SIZE, size);
            if ((i32)game->frameChecksums.size() < FRAMES_BEFORE_LEAVING)
                sum = Checksum(sum, bytes + at + 1, GAME_MESSAGE_SIZE);
            else
                game->messagesAfterLeaving.insert(game->messagesAfterLeaving.end(), bytes + at + 1,
                                                  bytes + at + 1 + GAME_MESSAGE_SIZE);
            at += 1 + GAME_MESSAGE_SIZE;
            continue;
        }
        ASSERT_LE(at + 1 + RECORD_VIEW_SIZE + 4, size);
        const u8* count = bytes + at + 1 + RECORD_VIEW_SIZE;
        u32 selected = (u32)count[0] | (u32)count[1] << 8 | (u32)count[2] << 16 | (u32)count[3] << 24;
        at += 1 + RECORD_VIEW_SIZE + 4 + 4 * selected;
        if ((i32)game->frameChecksums.size() < FRAMES_BEFORE_LEAVING)
            game->frameChecksums.push_back(sum);
        sum = EMPTY_CHECKSUM;
    }
    EXPECT_LT(at, size) << "the recording has no end";
}

// The first two visits of the menu record the game they start; the third
// ends the program.
u32 MenuStartsTwoGames(u32 entered)
{
    twoGames.menuEntries += entered;
    HostSetManualClock(0);
    if (twoGames.menuEntries > 2) {
        gameMode = GAMEMODE_SHUTDOWN;
        return 1;
    }
    recordMode = RECORD_RECORD;
    std::snprintf(recordFileName, sizeof(recordFileName), "game%d.rec", twoGames.games);
    skipBriefing = 1;
    return StartCampaignFromMenu();
}

// Plays a fixed number of frames, then leaves as the options page's quit would.
u32 PlayFramesThenLeave(u32 entered)
{
    if (gframecount >= FRAMES_BEFORE_LEAVING)
        quitRequest = 1;
    return Idle_Running(entered);
}

// The game thread has ended: its recording is closed and read, then the
// game is taken down and the pool's blocks noted.
u32 EndAndNoteGame(u32 entered)
{
    StopRecording();
    recordMode = RECORD_OFF;
    PlayedGameType* game = &twoGames.played[twoGames.games];
    game->ticks = tickRun;
    ReadPlayedGame(ReadWholeFile(twoGames.root + "/" + recordFileName), game);
    u32 result = Idle_EndGame(entered);
    for (i32 i = 0; i <= memLastRecord; i++)
        game->blocks.emplace_back(memRecords[i].offset, memRecords[i].size, memRecords[i].used);
    twoGames.games++;
    return result;
}

TEST_F(GameplayTest, TheSecondGameOfARunPlaysExactlyAsTheFirst)
{
    twoGames = {};
    twoGames.root = root.path;
    gameModeHandlers[GAMEMODE_MAINMENU] = MenuStartsTwoGames;
    gameModeHandlers[GAMEMODE_RUNNING] = PlayFramesThenLeave;
    gameModeHandlers[GAMEMODE_ENDGAME] = EndAndNoteGame;
    TickHashes ticks;
    EXPECT_EQ(WinMain(nullptr, nullptr, commandLine.c_str(), 1), 0);
    EXPECT_EQ(twoGames.menuEntries, 3);
    ASSERT_EQ(twoGames.games, 2);
    const PlayedGameType& first = twoGames.played[0];
    const PlayedGameType& second = twoGames.played[1];
    // Each game ticks on until its window has left: every tick both ran.
    ASSERT_GE(first.ticks.hashes.size(), (size_t)FRAMES_BEFORE_LEAVING);
    ASSERT_GE(second.ticks.hashes.size(), (size_t)FRAMES_BEFORE_LEAVING);
    ExpectSameTicks(second.ticks, first.ticks, std::min(first.ticks.hashes.size(), second.ticks.hashes.size()));
    ASSERT_EQ(first.frameChecksums.size(), (size_t)FRAMES_BEFORE_LEAVING);
    EXPECT_EQ(second.frameChecksums, first.frameChecksums);
    // Leaving executes the quit and nothing else, in both.
    ASSERT_EQ(first.messagesAfterLeaving.size(), (size_t)GAME_MESSAGE_SIZE);
    EXPECT_EQ(first.messagesAfterLeaving[0], KRMSG_QUIT);
    EXPECT_EQ(second.messagesAfterLeaving, first.messagesAfterLeaving);
    EXPECT_FALSE(first.blocks.empty());
    EXPECT_EQ(second.blocks, first.blocks);
    ExpectInOrder({"Loading level 'Maps\\Human\\hMiss01.krm'\n", "In ENDGAME...\n",
                   "Loading level 'Maps\\Human\\hMiss01.krm'\n", "In ENDGAME...\n", "ShutdownMem...\n"});
    EXPECT_EQ(Log().find("Memory leak"), std::string::npos) << Log();
}

// A run that records a mission started from the menu, with a hint box and
// a pause in it and orders after each, and a run that plays it back.
struct RecordedRunType {
    int menuEntries;
    int networkGame;
    i32 hintFrame, hintOpenedAt, hintClosedAt;
    i32 pauseFrame, pausedAt, unpausedAt;
    int ordersAfterStops;
} recordedRun;

u32 MenuOnceThenQuitOnTheMachineSide(u32 entered)
{
    recordedRun.menuEntries += entered;
    HostSetManualClock(0);
    if (recordedRun.menuEntries > 1) {
        gameMode = GAMEMODE_SHUTDOWN;
        return 1;
    }
    if (recordMode == RECORD_PLAYBACK)
        return Idle_MainMenu(entered);
    skipBriefing = 1; // it waits for a click
    return StartCampaignFromMenu(SIDE_MACHINE);
}

// A move of one of the local player's mobile units, as a click would give.
void OrderALocalUnitToMove(i32 step)
{
    for (i32 i = 0; i < displayUnitCount; i++) {
        const UnitType& unit = displayUnits[i];
        u8 category = unitInfo[unit.type].category;
        if (unit.owner != localPlayer || unit.inCarrier || category == 0 || category == CATEGORY_BUILDING)
            continue;
        PostGameMessage(KRMSG_MOVE, unit.guid, (u32)(unit.x + 2048 * step), (u32)unit.y, ~0u);
        recordedRun.ordersAfterStops++;
        return;
    }
}

// While recording, at the frames chosen: a hint box held open for a few
// game frames, then a move; a pause held a few frames, then a move.
void StopAndOrder()
{
    if (!recordedRun.hintOpenedAt && gframecount >= recordedRun.hintFrame) {
        ShowHint(HINT_FIRST_TEXT);
        recordedRun.hintOpenedAt = gameFramesRun + 1;
    } else if (hintActive && gameFramesRun >= recordedRun.hintOpenedAt + 4) {
        ShowHint(0);
        recordedRun.hintClosedAt = gameFramesRun;
        OrderALocalUnitToMove(1);
    }
    if (!recordedRun.pausedAt && gframecount >= recordedRun.pauseFrame) {
        PostGameMessage(KRMSG_PAUSE, 0u);
        recordedRun.pausedAt = gameFramesRun + 1;
    } else if (!recordedRun.unpausedAt && displayPaused && gameFramesRun >= recordedRun.pausedAt + 4) {
        PostGameMessage(KRMSG_UNPAUSE, 0u);
        recordedRun.unpausedAt = gameFramesRun;
        OrderALocalUnitToMove(-1);
    }
}

// The recording's thread runs a frame per drawn frame and leaves after 40
// ticks; the played-back one runs on until its recording has ended.
u32 StopOrderThenLeave(u32 entered)
{
    if (recordMode == RECORD_RECORD)
        gameFramesGranted = gameFramesRun + 1;
    u32 result = Idle_Running(entered);
    recordedRun.networkGame |= networkGame;
    if (recordMode == RECORD_RECORD) {
        StopAndOrder();
        if (gframecount >= 40)
            quitRequest = 1;
    } else if (!HasRecordBuffer()) {
        quitRequest = 1;
    }
    return result;
}

TEST_F(GameplayTest, AMissionStartedFromTheMenuIsRecordedAndPlayedBackAlike)
{
    TickRunType recorded;
    for (const char* flag : {" record menu.rec", " playback menu.rec"}) {
        SCOPED_TRACE(flag);
        recordedRun = {};
        recordedRun.hintFrame = 10, recordedRun.pauseFrame = 25;
        steppedGame = recorded.hashes.empty();
        gameModeHandlers[GAMEMODE_MAINMENU] = MenuOnceThenQuitOnTheMachineSide;
        gameModeHandlers[GAMEMODE_RUNNING] = StopOrderThenLeave;
        TickHashes ticks;
        EXPECT_EQ(WinMain(nullptr, nullptr, (commandLine + flag).c_str(), 1), 0);
        EXPECT_NE(Log().find("Loading level 'Maps\\QORN\\qMiss01.krm'\n"), std::string::npos);
        EXPECT_EQ(recordedRun.networkGame, 0) << "a game against the computer";
        if (recorded.hashes.empty()) {
            recorded = tickRun;
            EXPECT_GT(recordedRun.hintClosedAt, recordedRun.hintOpenedAt) << "the hint box held the game";
            EXPECT_GT(recordedRun.unpausedAt, recordedRun.pausedAt) << "the pause held the game";
            EXPECT_EQ(recordedRun.ordersAfterStops, 2);
        }
    }
    steppedGame = 0;
    recordMode = RECORD_OFF;
    ASSERT_GE(recorded.hashes.size(), 40u);
    // Once the recording has ended the played-back game runs on by itself.
    ExpectSameTicks(tickRun, recorded, recorded.hashes.size());
}

TEST_F(GameplayTest, AMapThatDoesNotLoadIsReportedAndLeadsBackToTheMenu)
{
    root.Write("maps/human/hmiss07.krm", std::string(200, 'x'));
    std::string badWidth = ReadWholeFile(root.path + "/maps/human/hmiss01.krm.fla");
    StartUp();
    const struct {
        const char* map;
        const char* line;
    } cases[] = {
        {"Maps\\Human\\hMiss09.krm", "LoadKRM: Could not open file 'maps\\Maps\\Human\\hMiss09.krm'\n"},
        {"Maps\\Human\\hMiss07.krm", "LoadKRM: File is not a valid KRM format\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BeginGame(c.map), 1u) << c.map;
        EXPECT_EQ(gameMode, GAMEMODE_MAINMENU);
        EXPECT_EQ(gameThreadRunning, 0u);
        ExpectInOrder({c.line, "CreateTestLevel: LoadKRM failed\n", "Error loading map file"});
    }
    ShutDown();
}

TEST_F(GameplayTest, AGameWithoutRoomForItsUnitListIsNotStarted)
{
    StartUp();
    std::vector<void*> filler;
    for (u32 step = 1u << 20; step >= 16; step /= 2)
        while (void* block = AllocMem(step, "filler", __FILE__, __LINE__))
            filler.push_back(block);
    EXPECT_EQ(BeginGame(), 1u);
    for (void* block : filler)
        FreeMem(block);
    EXPECT_EQ(gameMode, GAMEMODE_MAINMENU);
    EXPECT_EQ(gameThreadRunning, 0u);
    EXPECT_EQ(unitListRoot, nullptr);
    ExpectInOrder(
        {"InitUnitList: Out of memory", "Idle_BeginGame: No unit list\n", "Not enough memory to start the game"});
    ShutDown();
}

TEST_F(GameplayTest, AGameWithoutRoomForItsTileTextureCacheIsNotStarted)
{
    StartUp();
    // Room for the map in holes of half a megabyte, none big enough for the
    // cache's texels.
    std::vector<void*> filler;
    while (void* block = AllocMem(1u << 19, "filler", __FILE__, __LINE__))
        filler.push_back(block);
    for (size_t i = 1; i < filler.size(); i += 2) {
        FreeMem(filler[i]);
        filler[i] = nullptr;
    }
    EXPECT_EQ(BeginGame(), 1u);
    for (void* block : filler)
        FreeMem(block);
    EXPECT_EQ(gameMode, GAMEMODE_MAINMENU);
    EXPECT_EQ(gameThreadRunning, 0u);
    ExpectInOrder({"InitTileTextureCache: Out of memory for cache (1024K)\n",
                   "SetUpCaches: InitTileTextureCache failed\n", "Not enough memory to start the game"});
    ShutDown();
}

TEST_F(GameplayTest, AfterAGameOrAStartThatFailedTheMenuShowsItsMainPageAgain)
{
    StartUp();
    for (const char* map : {"Maps\\Human\\hMiss09.krm", (const char*)nullptr}) {
        BeginGame(map);
        if (gameMode == GAMEMODE_RUNNING)
            EndRunningGame();
        ASSERT_EQ(gameMode, GAMEMODE_MAINMENU);
        Idle_MainMenu(1);
        EXPECT_EQ(gameMode, GAMEMODE_MAINMENU) << (map ? map : "first mission");
        EXPECT_EQ(menuPage, MENU_MAIN);
        EXPECT_EQ(menuFrame, 1);
    }
    ShutDown();
}

// A slot whose players and campaign pre-load but whose unit list is cut.
std::string DamagedSlot()
{
    std::string file(64, '\0');
    auto word = [&](u32 value) {
        for (int i = 0; i < 4; i++)
            file += (char)(value >> (8 * i));
    };
    word(10), word(1), word(110);
    file += "KR" + std::string(108, '\0');
    file[64 + 12 + 2 + 24 + 40 + 2] = 1;
    word(1), word(1), word(3 * 167);
    file += std::string(3 * 167, '\0');
    word(3), word(1), word(8), word(5), word(0);
    word(255), word(1), word(0);
    return file;
}

TEST_F(GameplayTest, ASaveThatDoesNotLoadIsReportedWithoutABriefing)
{
    StartUp();
    root.Write("saves/slot03.sav", DamagedSlot());
    ASSERT_EQ(LoadMidGamePosition(3, 1), 1);
    ASSERT_EQ(loadSlotPending, 4);
    EXPECT_EQ(BeginGame(), 1u);
    EXPECT_EQ(gameMode, GAMEMODE_MAINMENU);
    ExpectInOrder({"Initialising AI subsystem\n", "LoadMidGamePositionPost failed\n", "Error loading save game"});
    EXPECT_EQ(Log().find("BriefingSequence"), std::string::npos);
    EXPECT_EQ(loadSlotPending, 0);
    ShutDown();
}

TEST_F(GameplayTest, AGameSavedInPlayIsResumedByTheNextGameStart)
{
    StartUp();
    ASSERT_EQ(BeginGame(), 0u);
    StopGameThread();
    WaitForGameThreadEnd();
    HostSetManualClock(1);
    ASSERT_NE(AddUnit(0x4000ABCD, UTYPE_JEEP, 1, 3000, 4000, 0, 0, 0, 0), nullptr);
    gframecount = 321;
    ASSERT_EQ(SaveMidGamePosition(2, "Resume me"), 1);
    HostSetManualClock(0);
    gameThreadRunning = 0;
    EXPECT_EQ(Idle_Running(0), 1u);
    Idle_EndGame(1);
    ReadSaveSlotNames();
    EXPECT_STREQ(saveSlotNames[2], "Resume me");
    ASSERT_EQ(LoadMidGamePosition(2, 1), 1);
    EXPECT_EQ(BeginGame(), 0u);
    ASSERT_EQ(gameMode, GAMEMODE_RUNNING);
    EXPECT_EQ(loadSlotPending, 0);
    ASSERT_NE(FindUnitByGuid(0x4000ABCD), nullptr);
    EXPECT_EQ(FindUnitByGuid(0x4000ABCD)->y, 4000);
    EXPECT_EQ(startFrame, 321);
    EXPECT_EQ(Log().find("BriefingSequence", Log().find("Trying to post-load slot 2")), std::string::npos);
    EndRunningGame();
    ShutDown();
}

// Lets the held game thread run that many more frames and waits for them.
int RunHeldFrames(i32 frames)
{
    i32 target = gameFramesRun + frames;
    gameFramesGranted = target;
    return WaitUntil([target] { return gameFramesRun >= target || !gameThreadAlive; }, 120000) && gameThreadAlive;
}

// Sends the local player's mobile units off, read while the thread is held.
void SendLocalUnitsAcrossTheMap()
{
    for (UnitType* unit = unitListRoot->next; unit != unitListRoot; unit = unit->next) {
        u8 category = unitInfo[unit->type].category;
        if (unit->owner == localPlayer && !unit->inCarrier && category && category != CATEGORY_BUILDING)
            PostGameMessage(KRMSG_MOVE, unit->guid, (u32)(unit->x + 6000), (u32)(unit->y + 3000), ~0u);
    }
}

TEST_F(GameplayTest, AGameSavedMidMissionRunsTheSameTicksAfterEachOfTwoLoads)
{
    StartUp();
    const FragmentType* fragments = fragmentList; // made once, at start-up
    steppedGame = 1;
    ASSERT_EQ(BeginGame(), 0u);
    ASSERT_TRUE(RunHeldFrames(40));
    SendLocalUnitsAcrossTheMap();
    ASSERT_TRUE(RunHeldFrames(20));
    StopGameThread();
    WaitForGameThreadEnd();
    ASSERT_EQ(SaveMidGamePosition(4, "Mid mission"), 1);
    i32 savedFrame = gframecount;
    gameThreadRunning = 0;
    EXPECT_EQ(Idle_Running(0), 1u);
    Idle_EndGame(1);
    TickRunType runs[2];
    for (TickRunType& run : runs) {
        ASSERT_EQ(LoadMidGamePosition(4, 1), 1);
        TickHashes ticks;
        ASSERT_EQ(BeginGame(), 0u);
        ASSERT_EQ(gameMode, GAMEMODE_RUNNING);
        EXPECT_EQ(startFrame, savedFrame);
        EXPECT_EQ(fragmentList, fragments);
        EXPECT_TRUE(RunHeldFrames(200));
        run = tickRun;
        EndRunningGame();
    }
    steppedGame = 0;
    ShutDown();
    EXPECT_EQ(runs[0].hashes.size(), 200u);
    ExpectSameTicks(runs[1], runs[0], 200);
    EXPECT_NE(runs[0].hashes.front(), runs[0].hashes.back());
}

TEST_F(GameplayTest, OnlyTheFirstRunningFrameSinceStartDrawsNoView)
{
    StartUp();
    for (int game = 0; game < 2; game++) {
        EXPECT_EQ(BeginGame(), 0u);
        ASSERT_EQ(gameMode, GAMEMODE_RUNNING);
        EXPECT_EQ(gameThreadRunning, 1u);
        EXPECT_EQ(framecount, 0);
        // The fog of war lifts once the units' first display copies arrive.
        while (gframecount < startFrame + 2)
            HostSleep(1);
        MarkBuffers();
        Idle_Running(1);
        EXPECT_EQ(TerrainPixels() > 0, game != 0) << game;
        MarkBuffers();
        Idle_Running(0);
        EXPECT_GT(TerrainPixels(), 0) << game;
        EndRunningGame();
        EXPECT_EQ(gameMode, GAMEMODE_MAINMENU);
    }
    ShutDown();
}

TEST_F(GameplayTest, BeginningAGameClearsWhatTheLastOneLeftAndStartsTheThread)
{
    StartUp();
    StartCampaignFromMenu();
    players[1].armourLevel = players[2].firepowerLevel = 2;
    players[1].upgradeProgress[1] = 40;
    debriefStats[3].unitsLost = 9;
    victoryOffered = alliancePanelOpen = chatOpen = restartRequest = 1;
    CopyString(chatText, "hello", sizeof(chatText));
    speechPending[2] = speechHandOver[1] = 170;
    startFrame = 77;
    interfaceShown = 0;
    menuPage = MENU_OPTIONS;
    EXPECT_EQ(Idle_BeginGame(1), 0u);
    EXPECT_EQ(gameMode, GAMEMODE_RUNNING);
    EXPECT_EQ(gameThreadRunning, 1u);
    EXPECT_EQ(players[1].armourLevel | players[2].firepowerLevel | players[1].upgradeProgress[1], 0);
    EXPECT_EQ(debriefStats[3].unitsLost, 0);
    EXPECT_EQ(victoryOffered | alliancePanelOpen | chatOpen | restartRequest, 0);
    EXPECT_STREQ(chatText, "");
    EXPECT_EQ(speechPending[2], -1);
    EXPECT_EQ(speechHandOver[1], -1);
    EXPECT_EQ(startFrame, 0);
    EXPECT_EQ(interfaceShown, 1);
    EXPECT_EQ(menuPage, MENU_MAIN);
    EXPECT_EQ(level.width, 64);
    EndRunningGame();
    ShutDown();
}

TEST_F(GameplayTest, AMissingSidebarPictureIsReportedAndTheGameStillStartsWithItsConsole)
{
    ASSERT_EQ(WriteDemoPart(root.path, WriteDemoIconSheets), 1);
    ASSERT_EQ(WriteDemoPart(root.path, WriteDemoSidebarPictures), 1);
    ASSERT_EQ(std::remove((root.path + "/data/english/pause.bmp").c_str()), 0);
    StartUp();
    StartCampaignFromMenu();
    EXPECT_EQ(Idle_BeginGame(1), 0u);
    EXPECT_EQ(gameMode, GAMEMODE_RUNNING);
    EXPECT_EQ(gameThreadRunning, 1u);
    ExpectInOrder({"SetupSidebar: Could not load pause icon bitmap 'data\\english\\pause.bmp'\n",
                   "SetUpPlay: The sidebar could not load all its pictures\n"});
    EXPECT_NE(consoleLines[0][0], 0) << "the console was started";
    EXPECT_NE(panelArtSurface, nullptr) << "the pictures after the missing one loaded";
    EndRunningGame();
    ShutDown();
}

// The computer's centre takes its money from the generator while the map
// loads; the begin-game mode reseeds it first, so every game starts alike.
TEST_F(GameplayTest, EveryGameDrawsTheSameMapMoneyAfterTheReseed)
{
    StartUp();
    i32 money[2];
    for (i32& value : money) {
        ASSERT_EQ(BeginGame(), 0u);
        StopGameThread();
        WaitForGameThreadEnd();
        UnitType* centre = FindUnitByGuid(FindNamedUnitGuid("EnemyHQ"));
        ASSERT_NE(centre, nullptr);
        value = centre->special[0];
        EndRunningGame();
        GameRandom(5000);
    }
    EXPECT_EQ(money[0], money[1]);
    EXPECT_GE(money[0], 5000);
    ShutDown();
}

TEST_F(GameplayTest, ClosingTheWindowDuringAGameEndsItBeforeEverythingGoes)
{
    StartUp();
    EXPECT_EQ(BeginGame(), 0u);
    ASSERT_EQ(gameThreadAlive, 1u);
    Idle_Running(1);
    HostSendMessage(mainWindow, HMSG_CLOSE, 0, 0);
    EXPECT_EQ(gameThreadAlive, 0u);
    EXPECT_EQ(gameMode, GAMEMODE_DEAD);
    EXPECT_EQ(mainWindow, nullptr);
    EXPECT_EQ(unitListRoot, nullptr);
    ExpectInOrder({"received WM_CLOSE\n", "In ENDGAME...\n", "received WM_DESTROY\n", "ShutdownMem...\n"});
    EXPECT_EQ(Log().find("Memory leak"), std::string::npos) << Log();
    ShutdownDebug();
}

TEST_F(GameplayTest, ClosingTheWindowWritesOutARecordingInProgress)
{
    StartUp();
    recordMode = RECORD_RECORD;
    std::strcpy(recordFileName, "closing.rec");
    EXPECT_EQ(BeginGame(), 0u);
    ASSERT_TRUE(HasRecordBuffer());
    Idle_Running(1);
    HostSendMessage(mainWindow, HMSG_CLOSE, 0, 0);
    std::string recording = root.Read("closing.rec");
    ASSERT_GE(recording.size(), 3u);
    EXPECT_EQ(recording.back(), (char)RECORD_TAG_END);
    EXPECT_FALSE(HasRecordBuffer());
    EXPECT_EQ(Log().find("Memory leak"), std::string::npos) << Log();
    ShutdownDebug();
    recordMode = RECORD_OFF;
}

} // namespace

namespace {

// Each unit the demo mission places is drawn with the camera over it:
// a model or an animation missing from the libraries would leave it undrawn.
// The game thread is held after its first frame, so no unit moves away or
// changes its place in the display copy while the view is drawn.
TEST_F(GameplayTest, EveryKindOfUnitTheDemoMissionPlacesIsDrawn)
{
    ASSERT_EQ(WriteDemoPart(root.path, WriteDemoUnitRefs), 1);
    StartUp();
    struct HeldGame {
        HeldGame() { steppedGame = 1; }
        ~HeldGame() { steppedGame = 0; }
    } held;
    EXPECT_EQ(BeginGame(), 0u);
    ASSERT_EQ(gameMode, GAMEMODE_RUNNING);
    gameFramesGranted = 1;
    WaitUntil([] { return gameFramesRun >= 1; }, 30000);
    Idle_Running(1);
    Idle_Running(0);
    ASSERT_GT(displayUnitCount, 0);
    fogOfWar = 0; // every unit in sight, wherever it stands
    std::vector<int> typesSeen(UNIT_TYPE_COUNT, 0);
    std::string undrawn;
    for (i32 i = 0; i < displayUnitCount; i++) {
        UnitType* unit = &displayUnits[i];
        bool unseenMine = (unit->type == UTYPE_LANDMINE || unit->type == UTYPE_SEAMINE) && unit->fuel != localPlayer;
        bool cloaked = (unitInfo[unit->type].flags & UNITFLAG_STEALTHY) && unit->cloak > 0; // flickers
        if (typesSeen[unit->type] || unit->inCarrier || unseenMine || cloaked)
            continue;
        typesSeen[unit->type] = 1;
        cameraX = unit->x, cameraY = unit->y, cameraZ = unit->z;
        PlotLevelView();
        UnitType* drawn = FindDisplayUnit(unit->guid);
        ASSERT_NE(drawn, nullptr);
        if (drawn->screenBox[0] == INT_MAX)
            undrawn += std::string(GetUnitName(drawn)) + " (" + std::to_string(drawn->type) + ") ";
    }
    EXPECT_EQ(undrawn, "");
    steppedGame = 0;
    EndRunningGame();
    ShutDown();
}

} // namespace

namespace {

// Pixels of the rows of the screen that are neither black nor the mark.
i32 LitPixels(HostSurfaceType* surface, i32 top, i32 bottom, i32 left = 0, i32 right = 640)
{
    i32 count = 0;
    for (i32 y = top; y < bottom; y++)
        for (i32 x = left; x < right; x++) {
            u16 pixel = Pixel16(surface, x, y);
            count += pixel != 0 && pixel != BUFFER_MARK;
        }
    return count;
}

TEST_F(GameplayTest, TheOptionsPageInAGameRestartsTheMissionWithItsText)
{
    ASSERT_EQ(WriteDemoPart(root.path, WriteDemoOptionPictures), 1);
    StartUp();
    ASSERT_EQ(BeginGame(), 0u);
    ASSERT_EQ(gameMode, GAMEMODE_RUNNING);
    menuFrame = 0;
    menuPage = MENU_OPTIONS;
    modalPanel = 1;
    Idle_Running(1);
    ASSERT_NE(optionsBitmap, nullptr);
    ASSERT_NE(menuSmallFont, nullptr);
    EXPECT_EQ(std::vector<int>(optionButtons, optionButtons + optionButtonCount),
              (std::vector<int>{1, 2, 3, 7, 8, 4, 6, 5, 9, 10}));
    EXPECT_EQ(optionButtonX[OPTION_SOUND - 1], 50 + 194);
    EXPECT_EQ(optionButtonY[OPTION_SOUND - 1], 100 + 35);
    MarkBuffers();
    Idle_Running(0);
    EXPECT_GT(LitPixels(frontBuffer, 100, 345, 50, 439), 20000) << "the page over the frozen view";
    selectedOption = OPTION_RESTART;
    ClickOptionsPage(0x201, 0, (100 + 146) << 16 | (50 + 120));
    EXPECT_EQ(restartRequest, 1);
    EXPECT_EQ(modalPanel, 0);
    MarkBuffers();
    Idle_Running(0);
    EXPECT_GT(LitPixels(frontBuffer, 234, 254), 100) << "the restart text in the large font";
    EXPECT_EQ(LitPixels(frontBuffer, 0, 230), 0);
    EXPECT_EQ(menuLargeFont, nullptr) << "freed after its two frames";
    EXPECT_EQ(menuSmallFont, nullptr);
    EXPECT_EQ(optionsBitmap, nullptr);
    EXPECT_EQ(menuPage, MENU_MAIN);
    WaitForGameThreadEnd();
    EXPECT_EQ(Idle_Running(0), 1u);
    EXPECT_EQ(gameMode, GAMEMODE_ENDGAME);
    Idle_EndGame(1);
    restartRequest = 0;
    ShutDown();
}

} // namespace
