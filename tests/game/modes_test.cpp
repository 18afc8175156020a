/*
 * Drives the per-frame mode handlers directly and checks the globals they leave behind: the
 * victory offer in a running game, the help screen, the full-screen panels, the way from the main
 * menu into a campaign, and a recording played back. The fixture puts shared state such as
 * gameMode, players and keyState into a known condition, a case calls one handler for one frame,
 * and the expectations read the same globals afterwards. Players and units reach the window side
 * through the display snapshot, so they must be set before it is taken. Two further tests cover
 * the keyed surface copy and its clipping, without the fixture.
 */
#include "frontend/menu.h"
#include "frontend/options.h"
#include "session/campaign.h"
#include "game/gamethread.h"
#include "game/handover.h"
#include "session/mode.h"
#include "game/record.h"
#include "platform/utils_surface.h"
#include "game/modes_game.h"
#include "gameflow_fixture.h"
#include "support/menudrive.h"
#include "host/messages.h"
#include "platform/vbk/vbkdisplay.h"
#include "platform/vbk/vbksurface.h"
#include "support/testsurface.h"
#include "ui/chat.h"
#include "ui/helpscreen.h"
#include "ui/input.h"
#include "unitinfo/unittypes.h"
#include "world/units.h"

#include <gtest/gtest.h>
#include <cstring>
#include <vector>

namespace {

struct ModesTest : GameFlowTest {
    // The first display frames, before the input poll takes Escape.
    void SetUp() override
    {
        GameFlowTest::SetUp();
        framecount = 0;
    }
    void TearDown() override
    {
        // RunningFrame leaves this flag set, so it is cleared before the base fixture takes the
        // game apart; otherwise later code would still see a live game thread.
        gameThreadAlive = 0;
        GameFlowTest::TearDown();
    }
    // The running mode's frame while a game thread is alive.
    void RunningFrame()
    {
        // The window sees the players through the game thread's snapshot.
        SnapshotDisplayState();
        // Set after the snapshot and left set on return; TearDown clears it.
        gameThreadAlive = 1;
        gameMode = GAMEMODE_RUNNING;
        Idle_Running(0);
    }
};

// The players other than the local player 1 of a four-player network game.
struct Opponent {
    i32 inGame, eliminated;
};

// Opponent i goes into record i + 2, because record 0 is the neutral player and record 1 the local
// one. Three opponents therefore make a call for four players and fill records 2 to 4. Both flags
// are overwritten after the setup, which would otherwise decide them itself.
void SetOpponents(const std::vector<Opponent>& opponents)
{
    SetupNetworkPlayers((int)opponents.size() + 1, 1);
    for (size_t i = 0; i < opponents.size(); i++) {
        players[i + 2].inGame = opponents[i].inGame;
        players[i + 2].eliminated = opponents[i].eliminated;
    }
}

TEST_F(ModesTest, VictoryIsOfferedOnceWhenEveryOpponentLeftWithoutBeingBeaten)
{
    // The offer needs two things: no opponent who is both in the game and unbeaten, and at least
    // one who left unbeaten. {0,0},{1,1} qualifies, as the one still present is already
    // eliminated. {1,1},{0,1} does not, since everyone was beaten, and {1,0},{0,0} does not, since
    // one is still playing.
    struct {
        std::vector<Opponent> opponents;
        int offered;
    } cases[] = {
        {{{0, 0}}, 1},         {{{0, 0}, {0, 0}, {0, 0}}, 1}, {{{0, 0}, {1, 1}}, 1},
        {{{1, 1}, {0, 1}}, 0}, {{{1, 0}, {0, 0}}, 0},         {{{1, 0}}, 0},
    };
    for (const auto& c : cases) {
        SetOpponents(c.opponents);
        // The flag latches once an offer was made and would suppress the offer in the next case,
        // so it is cleared for each one.
        victoryOffered = 0;
        menuPage = MENU_MAIN;
        menuFrame = 5;
        selectedOption = 0;
        keyState[VKEY_ESCAPE] = KEY_PRESSED;
        RunningFrame();
        EXPECT_EQ(victoryOffered, c.offered) << c.opponents.size();
        EXPECT_EQ(menuPage, c.offered ? MENU_OPTIONS : MENU_MAIN);
        EXPECT_EQ(selectedOption, c.offered ? OPTION_CLAIMVICTORY : 0);
        // The page that opens swallows the Escape press, so the same press cannot act on the new
        // page as well. Without an offer the key stays pressed for whoever reads it next.
        EXPECT_EQ(keyState[VKEY_ESCAPE], c.offered ? KEY_UP : KEY_PRESSED);
    }
    // Closing the page does not bring it back.
    menuPage = MENU_MAIN;
    SetOpponents({{0, 0}});
    victoryOffered = 1;
    RunningFrame();
    EXPECT_EQ(menuPage, MENU_MAIN);
}

TEST_F(ModesTest, VictoryWaitsWhileThePageThePauseOrTheChatIsOpenAndIsNeverOfferedAgainstTheComputer)
{
    // In each row the opponent has left, which alone would bring the offer, and exactly one of the
    // three conditions holds it back. The flag must stay 0 too, so that the offer is only put off
    // and not used up.
    struct {
        i32 page, paused, chat;
    } waits[] = {{MENU_OPTIONS, 0, 0}, {MENU_MAIN, 1, 0}, {MENU_MAIN, 0, 1}};
    for (const auto& w : waits) {
        SetOpponents({{0, 0}});
        victoryOffered = 0;
        menuPage = w.page;
        paused = (u32)w.paused;
        SnapshotDisplayState();
        chatOpen = w.chat;
        RunningFrame();
        EXPECT_EQ(victoryOffered, 0) << w.page << w.paused << w.chat;
    }
    chatOpen = 0;
    paused = 0;
    SnapshotDisplayState();
    menuPage = MENU_MAIN;
    SetupComputerGamePlayers("Player1", "Player One", SIDE_HUMAN);
    // The computer player is marked as gone, the state that brings the offer in a network game.
    // With page, pause and chat all cleared above, only the kind of opponent can be what prevents
    // it here.
    players[2].inGame = 0;
    RunningFrame();
    EXPECT_EQ(victoryOffered, 0);
}

TEST_F(ModesTest, TheHelpScreenClosesOnEscapeOrControlHButNotOnHAlone)
{
    // Escape counts only on a fresh press, not while held over from earlier. For the combination,
    // H must be the fresh press and Control already down: H pressed with Control held closes, H
    // held with Control just pressed does not.
    struct {
        u8 escape, h, control;
        int closes;
    } cases[] = {
        {KEY_PRESSED, KEY_UP, KEY_UP, 1},   {KEY_HELD, KEY_UP, KEY_UP, 0},      {KEY_UP, KEY_PRESSED, KEY_UP, 0},
        {KEY_UP, KEY_PRESSED, KEY_HELD, 1}, {KEY_UP, KEY_HELD, KEY_PRESSED, 0},
    };
    for (const auto& c : cases) {
        ClearKeyStates();
        LoadHelpScreen();
        EXPECT_EQ(modalPanel, 1);
        gameMode = GAMEMODE_HELPSCREEN;
        keyState[VKEY_ESCAPE] = c.escape;
        keyState['H'] = c.h;
        keyState[VKEY_CONTROL] = c.control;
        EXPECT_EQ(Idle_HelpScreen(0), 0u);
        EXPECT_EQ(gameMode, c.closes ? GAMEMODE_RUNNING : GAMEMODE_HELPSCREEN);
        EXPECT_EQ(modalPanel, c.closes ? 0 : 1);
        if (c.closes) {
            // The three states are combined so that one check shows the closing keys were all
            // consumed and will not trigger something in the running game.
            EXPECT_EQ(keyState[VKEY_ESCAPE] | keyState['H'] | keyState[VKEY_CONTROL], KEY_UP);
        }
        FreeHelpScreen();
    }
}

TEST_F(ModesTest, OnlyTheViewOnlyModeOfThePanelsTakesTheNewestGameState)
{
    ASSERT_EQ(InitUnitList(), 1);
    SetupComputerGamePlayers("Player1", "Player One", SIDE_HUMAN);
    InitDisplayState();
    // Added before the snapshot, so the state waiting to be taken over holds exactly one unit;
    // that is the 1 expected of the view-only handler below.
    ASSERT_NE(AddUnit(FIRST_UNIT_GUID, UTYPE_JEEP, 1, 0, 0, 0, 0, 0, 0), nullptr);
    SnapshotDisplayState();
    const struct {
        i8 mode;
        u32 (*handler)(u32);
        i32 units;
    } cases[] = {
        {GAMEMODE_FSINFO, Idle_FSInfo, 0},
        {GAMEMODE_FSMAP, Idle_FSMap, 0},
        {GAMEMODE_EMAIL, Idle_Email, 0},
        {GAMEMODE_VIEWONLY, Idle_ViewOnly, 1},
    };
    for (const auto& c : cases) {
        // Zeroed as a marker: a handler that takes over the waiting snapshot raises it to 1, one
        // that does not leaves it at 0. The view-only case comes last because the snapshot is
        // taken only once, before the loop.
        displayUnitCount = 0;
        gameMode = c.mode;
        EXPECT_EQ(c.handler(0), 0u);
        EXPECT_EQ(displayUnitCount, c.units) << (int)c.mode;
        EXPECT_EQ(gameMode, c.mode);
    }
    ShutdownDisplayState();
    FreeUnitList();
}

// The pitch is in bytes and may exceed the width, so a row starts at y * pitch and a pixel takes
// two bytes: with a pitch of 8, pixel (3, 1) begins at byte 14. Copying the bytes avoids relying
// on the alignment of the pixel pointer.
void PutPixel16(HostSurfaceType* surface, int x, int y, u16 value)
{
    std::memcpy(surface->pixels + (std::size_t)y * surface->pitch + 2 * (std::size_t)x, &value, sizeof(value));
}

// A 4×2 source of plain and magenta pixels onto a destination whose rows
// are wider than its width: once inside the source, which the display
// blits, and once reaching past it, which the display refuses and the
// software copy makes of what lies inside.
TEST(BltOrCopyTest, ABlitIsKeyedOnMagentaInEitherLayoutAndMadeInSoftwareWhenTheDisplayRefusesIt)
{
    for (int layout555 : {0, 1}) {
        HostSetPixelFormat555(layout555);
        rgb555 = (u8)layout555;
        TestDisplay display;
        // Magenta is full red and blue without green, 0x7C1F in 5:5:5 and 0xF81F in 5:6:5. The
        // value belonging to the other layout is an ordinary colour here and must be copied even
        // when keyed.
        u16 magenta = layout555 ? 0x7C1F : 0xF81F;
        u16 otherMagenta = layout555 ? 0xF81F : 0x7C1F;
        HostSurfaceType* source = display.Make(4, 2);
        HostSurfaceType* dest = display.Make(6, 3, 8);
        ASSERT_TRUE(source && dest);
        const u16 pixels[8] = {1, magenta, 3, otherMagenta, magenta, 6, 7, 8};
        for (int i = 0; i < 8; i++)
            PutPixel16(source, i % 4, i / 4, pixels[i]);
        for (int pastTheSource : {0, 1}) {
            for (int keyed : {0, 1}) {
                vbkFillSurface(dest, 0x1111, -1, 0, 0, 0);
                // The plain pass copies source columns 1 to 3 of rows 0 and 1 to (2, 1). The other
                // pass widens both rectangles by one, to source column 4 and row 2 and destination
                // row 3, none of which exist. The same 3 by 2 pixels remain, so both passes share
                // one expected picture.
                BltOrCopy(source, dest, 1, 0, 4 + pastTheSource, 2 + pastTheSource, 2, 1, 5 + pastTheSource,
                          3 + pastTheSource, keyed);
                std::vector<u16> got;
                for (int y = 0; y < 3; y++)
                    for (int x = 0; x < 6; x++)
                        got.push_back(Pixel16(dest, x, y));
                u16 keyedOut = keyed ? (u16)0x1111 : magenta;
                std::vector<u16> expected = {0x1111, 0x1111,   0x1111, 0x1111,       0x1111, 0x1111, 0x1111,
                                             0x1111, keyedOut, 3,      otherMagenta, 0x1111, 0x1111, 0x1111,
                                             6,      7,        8,      0x1111};
                EXPECT_EQ(got, expected) << layout555 << pastTheSource << keyed;
            }
        }
    }
    HostSetPixelFormat555(0);
    rgb555 = 0;
}

TEST(BltOrCopyTest, ASoftwareCopyReachingPastEitherSurfaceKeepsToBoth)
{
    TestDisplay display;
    HostSurfaceType* source = display.Make(4, 4);
    HostSurfaceType* dest = display.Make(3, 3);
    ASSERT_TRUE(source && dest);
    vbkFillSurface(source, 0x2222, -1, 0, 0, 0);
    vbkFillSurface(dest, 0, -1, 0, 0, 0);
    // Only destination pixels (1, 1) to (2, 2) exist for this copy, which fills four of them. The
    // next one maps source x to x - 3 and y to y - 1, so source column 3, rows 1 to 3, fills
    // destination column 0. Pixels (1, 0) and (2, 0) keep their 0.
    BltOrCopy(source, dest, 0, 0, 10, 10, 1, 1, 11, 11, 0);
    BltOrCopy(source, dest, -1, 0, 4, 4, -4, -1, 1, 3, 1);
    std::vector<u16> got;
    for (int i = 0; i < 9; i++)
        got.push_back(Pixel16(dest, i % 3, i / 3));
    EXPECT_EQ(got, std::vector<u16>({0x2222, 0, 0, 0x2222, 0x2222, 0x2222, 0x2222, 0x2222, 0x2222}));
}

TEST_F(ModesTest, LeavingTheMainMenuForAGameSetsThePageForTheReturnAndTheMap)
{
    CopyString(languageName, "english", sizeof(languageName));
    // A level left over from an earlier campaign; starting from the menu must put it back to 1.
    gameSave.currLevel = 9;
    ResetPlayers();
    EXPECT_EQ(StartCampaignFromMenu(), 0u);
    EXPECT_EQ(gameMode, GAMEMODE_BEGINGAME);
    EXPECT_EQ(menuPage, MENU_BACKGROUND);
    EXPECT_EQ(menuFrame, 0);
    EXPECT_EQ(menuNextMode, GAMEMODE_MAINMENU);
    EXPECT_STREQ(mapName, "Maps\\Human\\hMiss01.krm");
    EXPECT_EQ(gameSave.currLevel, 1);
    EXPECT_EQ(playerCount, 3);
    EXPECT_EQ(localPlayer, 1);
    const char* pictures[] = {"qdata\\english\\mainmenu.bmp", "qdata\\english\\mainbtns.bmp",
                              "qdata\\english\\mainover.bmp", "qdata\\tub0001.bmp", "qdata\\tub0005.bmp"};
    std::string log = debugger.Joined();
    size_t at = 0;
    for (const char* picture : pictures) {
        // Each search starts where the previous picture was found, so the names must appear in the
        // log in this order. A missing one leaves npos, and the searches after it fail too.
        at = log.find(picture, at);
        EXPECT_NE(at, std::string::npos) << picture;
    }
    EXPECT_TRUE(Logged("Mapname set to 'Maps\\Human\\hMiss01.krm'...\n"));
}

TEST_F(ModesTest, APlayedBackRecordingStartsItsMissionAgainstTheComputer)
{
    recordMode = RECORD_PLAYBACK;
    gameMode = GAMEMODE_MAINMENU;
    EXPECT_EQ(Idle_MainMenu(1), 0u);
    EXPECT_EQ(gameMode, GAMEMODE_BEGINGAME);
    EXPECT_STREQ(mapName, "Maps\\Human\\hMiss01.krm");
    ASSERT_EQ(playerCount, 3);
    EXPECT_STREQ(players[1].name, "Demo");
    EXPECT_EQ(players[2].aiControlled, 1);
    EXPECT_EQ(localPlayer, 1);
    EXPECT_TRUE(IsComputerGame());
    recordMode = RECORD_OFF;
}

// A recording of the machine side plays the machine side's units as
// player 1, against the human side, as that side's campaign does.
TEST_F(ModesTest, APlayedBackRecordingOfTheMachineSidePlaysThatSide)
{
    // The header holds the mission number and the side. Human mission n has index n - 1, so 2
    // gives 1, while machine mission 3 has index 17. An unknown side such as 7 is played as the
    // human side.
    const struct {
        u8 header[2];
        const char* map;
        u8 side;
        i32 missionIndex;
    } cases[] = {
        {{3, SIDE_MACHINE}, "Maps\\QORN\\qMiss03.krm", SIDE_MACHINE, 17},
        {{2, SIDE_HUMAN}, "Maps\\Human\\hMiss02.krm", SIDE_HUMAN, 1},
        {{4, 7}, "Maps\\Human\\hMiss04.krm", SIDE_HUMAN, 3}, // no such side
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.map);
        std::strcpy(recordFileName, "side.rec");
        // The smallest recording: the two header bytes and the end tag, with no orders between.
        // The string is built with an explicit length because a zero byte in it would otherwise
        // end it early.
        const u8 file[] = {c.header[0], c.header[1], RECORD_TAG_END};
        root.Write("side.rec", std::string((const char*)file, sizeof(file)));
        InitModeHandlers();
        recordMode = RECORD_PLAYBACK;
        gameMode = GAMEMODE_MAINMENU;
        Idle_MainMenu(1);
        EXPECT_STREQ(mapName, c.map);
        EXPECT_EQ(missionIndex, c.missionIndex);
        EXPECT_EQ(players[1].hardwareType, c.side);
        EXPECT_EQ(players[2].hardwareType, c.side == SIDE_HUMAN ? SIDE_MACHINE : SIDE_HUMAN);
        EXPECT_EQ(players[2].aiControlled, 1);
        FreeRecordBuffer();
    }
    recordMode = RECORD_OFF;
}

} // namespace
