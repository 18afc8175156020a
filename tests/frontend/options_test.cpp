/*
 * Checks the options page from the ring of buttons it shows to what its bar and its yes/no strip
 * do, in the front end and in both kinds of game. A case sets up players and mode, draws a frame
 * so that the buttons get their places, then clicks at those places or at fixed offsets from the
 * page's corner. The page sees players as the last hand-over left them, so a change to players[]
 * counts only after HandOver. Outcomes are read from option values, request flags and the outbox
 * of game messages.
 */
#include "options_fixture.h"

#include "host/messages.h"
#include "session/gameframe.h"
#include "unitinfo/sides.h"

#include <utility>

namespace {

// The page's top left corner, in the front end and in a game; the offsets used below are added to
// it.
enum : i32 { MENU_X = 201, MENU_Y = 98, GAME_X = 50, GAME_Y = 100 };

TEST_F(OptionsPageTest, TheFrontEndRingStandsWhereTheSinglePrecisionConstantsPutIt)
{
    Frame(MENU_X, MENU_Y);
    EXPECT_EQ(Buttons(), (std::vector<int>{1, 2, 3, 7, 8}));
    // Offsets from the page's corner, in button order. The ring is symmetrical about x 194: 44 +
    // 344 and 102 + 286 both give 388, twice 194.
    const std::pair<int, int> expected[] = {{194, 35}, {44, 95}, {102, 193}, {286, 193}, {344, 95}};
    for (int k = 0; k < 5; k++) {
        int option = optionButtons[k];
        EXPECT_EQ(optionButtonX[option - 1] - MENU_X, expected[k].first) << option;
        EXPECT_EQ(optionButtonY[option - 1] - MENU_Y, expected[k].second) << option;
    }
    // Options count from 1 and the position arrays from 0. A button that is not in the ring has -1
    // as its x.
    for (int option : {4, 5, 6, 9, 10, 11, 12})
        EXPECT_EQ(optionButtonX[option - 1], -1) << option;
    EXPECT_EQ(selectedOption, OPTION_SOUND);
    EXPECT_NE(optionsBitmap, nullptr);
    EXPECT_NE(optionIcons, nullptr);
    EXPECT_NE(menuSmallFont, nullptr);
}

TEST_F(OptionsPageTest, EachKindOfGameHasItsButtons)
{
    // The first five buttons are common to all cases. A 3D device loses 4, the brightness button.
    // In a network game 12 takes the place of 10 and 11 once no opponent is left in play, but a
    // local player who has surrendered or lost gets 10 alone, even with nobody else there.
    struct {
        const char* name;
        void (*setUp)();
        std::vector<int> buttons;
        void (*afterHandOver)() = [] {};
    } cases[] = {
        {"front end", [] {}, {1, 2, 3, 7, 8}},
        {"against the computer", [] { OptionsPageTest::ComputerGame(); }, {1, 2, 3, 7, 8, 4, 6, 5, 9, 10}},
        {"against the computer on a 3D device",
         [] {
             OptionsPageTest::ComputerGame();
             hardware3D = 1;
         },
         {1, 2, 3, 7, 8, 6, 5, 9, 10}},
        {"network, opponents in play", [] { OptionsPageTest::NetworkGame(3); }, {1, 2, 3, 7, 8, 4, 10, 11}},
        {"network, every opponent gone",
         [] {
             OptionsPageTest::NetworkGame(3);
             players[2].inGame = 0;
             players[3].eliminated = 1;
         },
         {1, 2, 3, 7, 8, 4, 12}},
        {"network, surrendered",
         [] {
             OptionsPageTest::NetworkGame(2);
             players[1].eliminated = 1;
         },
         {1, 2, 3, 7, 8, 4, 10}},
        {"network, beaten and alone",
         [] {
             OptionsPageTest::NetworkGame(2);
             players[1].lost = 1;
             players[2].inGame = 0;
         },
         {1, 2, 3, 7, 8, 4, 10}},
        // The page judges by the records the last game frame handed over.
        {"network, the opponent gone after the hand-over",
         [] { OptionsPageTest::NetworkGame(2); },
         {1, 2, 3, 7, 8, 4, 10, 11},
         [] { players[2].inGame = 0; }},
        {"network, surrendered after the hand-over",
         [] { OptionsPageTest::NetworkGame(2); },
         {1, 2, 3, 7, 8, 4, 10, 11},
         [] { players[1].eliminated = 1; }},
    };
    for (const auto& c : cases) {
        // A set-up changes only what it needs, so the mode, the device and the game kind left by
        // the previous case are cleared first.
        gameMode = GAMEMODE_MAINMENU;
        hardware3D = 0;
        networkGame = 0;
        c.setUp();
        // ComputerGame and NetworkGame hand over by themselves, but before the set-up's own
        // changes to the players; this second hand-over makes those visible to the page.
        HandOver();
        c.afterHandOver();
        BuildOptionButtons();
        EXPECT_EQ(Buttons(), c.buttons) << c.name;
    }
}

TEST_F(OptionsPageTest, APressSelectsOnlyAShownButtonInsideItsCircle)
{
    Frame(MENU_X, MENU_Y);
    i32 cx = optionButtonX[OPTION_MUSIC - 1], cy = optionButtonY[OPTION_MUSIC - 1];
    // The edge lies between the squared distances 512 and 529: 16,16 gives 512 and still hits,
    // while 23,0 gives 529 and misses.
    struct {
        i32 dx, dy;
        i32 selected;
    } cases[] = {
        {0, 0, OPTION_MUSIC},   {22, 0, OPTION_MUSIC},  {23, 0, OPTION_SOUND},
        {16, 16, OPTION_MUSIC}, {17, 17, OPTION_SOUND}, {0, -23, OPTION_SOUND},
    };
    for (const auto& c : cases) {
        // Sound is selected before each press, so a miss shows as sound still being selected.
        selectedOption = OPTION_SOUND;
        Click(LEFT_DOWN, cx + c.dx, cy + c.dy);
        Click(LEFT_UP, cx + c.dx, cy + c.dy);
        EXPECT_EQ(selectedOption, c.selected) << c.dx << "," << c.dy;
    }
    // Where a game's brightness button would stand the front end has none.
    ComputerGame();
    Frame(MENU_X, MENU_Y);
    // The place is read while the game's ring stands, because in the front end's ring this button
    // has no position.
    i32 rx = optionButtonX[OPTION_GAMMA - 1], ry = optionButtonY[OPTION_GAMMA - 1];
    gameMode = GAMEMODE_MAINMENU;
    Frame(MENU_X, MENU_Y);
    selectedOption = OPTION_SOUND;
    Click(LEFT_DOWN, rx, ry);
    EXPECT_EQ(selectedOption, OPTION_SOUND);
}

TEST_F(OptionsPageTest, TheBarGivesZeroToNinetyNineAndOnlyTheRightArrowReachesAHundred)
{
    Frame(MENU_X, MENU_Y);
    i32 barY = MENU_Y + 146;
    struct {
        // The hits fit (x - 109) * 100 / 170: x 194 gives 8500 / 170 = 50, and the last column,
        // 278, gives 16900 / 170 = 99.
        i32 x;
        i32 value;
    } cases[] = {{110, 0}, {194, 50}, {278, 99}, {109, 33}, {279, 33}};
    for (const auto& c : cases) {
        // None of the hits gives 33, so a 33 that remains means the bar did not take the press.
        optionValues[0] = 33;
        Click(LEFT_DOWN, MENU_X + c.x, barY);
        Click(LEFT_UP, MENU_X + c.x, barY);
        EXPECT_EQ(optionValues[0], c.value) << c.x;
    }
    // Held on an arrow the value moves one a frame and is applied each frame.
    optionValues[0] = 97;
    // Five frames are more than the three steps from 97 to 100, so the value must also stop at the
    // end.
    Click(LEFT_DOWN, MENU_X + 286, barY);
    for (int i = 0; i < 5; i++)
        Frame(MENU_X, MENU_Y);
    EXPECT_EQ(optionValues[0], 100);
    optionValues[0] = 2;
    // The button is still down: moving from the right arrow to the left one turns the direction
    // without a new press. From 2 the value reaches 0 in two frames and stays there.
    Click(MOUSE_MOVE, MENU_X + 100, barY);
    for (int i = 0; i < 5; i++)
        Frame(MENU_X, MENU_Y);
    EXPECT_EQ(optionValues[0], 0);
    Click(LEFT_UP, MENU_X + 100, barY);
    Frame(MENU_X, MENU_Y);
    EXPECT_EQ(optionValues[0], 0);
}

TEST_F(OptionsPageTest, ADragFromAButtonOntoTheBarSetsAPercentage)
{
    Frame(MENU_X, MENU_Y);
    i32 cx = optionButtonX[OPTION_SCROLL - 1], cy = optionButtonY[OPTION_SCROLL - 1];
    Click(LEFT_DOWN, cx, cy);
    EXPECT_EQ(selectedOption, OPTION_SCROLL);
    // The move alone sets the value; the scroll speed follows when the next frame applies it, here
    // 240 + 16 = 256.
    Click(MOUSE_MOVE, MENU_X + 194, MENU_Y + 146);
    EXPECT_EQ(optionValues[6], 50);
    Frame(MENU_X, MENU_Y);
    EXPECT_EQ(scrollSpeed, 50 * 480 / 100 + 16);
}

// The mouse bar sets the speed by which the mouse's own motion moves the
// pointer: one report of 7 along x at 0, 50 and 99 per cent.
TEST_F(OptionsPageTest, TheMouseBarChangesHowFarAMotionMovesThePointer)
{
    Frame(MENU_X, MENU_Y);
    i32 cx = optionButtonX[OPTION_MOUSE - 1], cy = optionButtonY[OPTION_MOUSE - 1];
    struct {
        // The motion of 7 is kept, doubled or quadrupled. At 50 per cent it exceeds the one
        // threshold in force, 4; at 99 it exceeds both, 4 and 6.
        i32 barX, percent, moved;
    } const cases[] = {{110, 0, 7}, {194, 50, 14}, {278, 99, 28}};
    for (const auto& c : cases) {
        Click(LEFT_DOWN, cx, cy);
        Click(MOUSE_MOVE, MENU_X + c.barX, MENU_Y + 146);
        Frame(MENU_X, MENU_Y);
        Click(LEFT_UP, MENU_X + c.barX, MENU_Y + 146);
        EXPECT_EQ(optionValues[5], c.percent);
        // Puts the pointer at 100,200 first, so the distance moved can be read as x - 100.
        HostPostMessage(nullptr, HMSG_MOUSEMOVE, 0, (i32)(200u << 16 | 100u));
        HostMovePointerBy(7, 0);
        i32 x = 0, y = 0;
        HostGetCursorPos(&x, &y);
        EXPECT_EQ(x - 100, c.moved) << c.percent;
        EXPECT_EQ(y, 200) << c.percent;
    }
}

TEST_F(OptionsPageTest, TheBarPictureFollowsThePercentage)
{
    Frame(MENU_X, MENU_Y);
    struct {
        // The width is 170 * percent / 100, cut to a whole pixel: 1 per cent gives 1 and 50 per
        // cent gives 85.
        i32 percent, filledWidth;
    } cases[] = {{0, 0}, {1, 1}, {50, 85}, {100, 170}};
    for (const auto& c : cases) {
        DrawOptionSlider(c.percent);
        // Row 146 of the page: filled bar pixels are green-ramped, empty ones dark.
        int filled = 0;
        for (int x = 111; x < 277; x++)
            filled += (Pixel16(optionsBitmap, x, 146) >> 5 & 0x3F) > 20;
        // The scan covers 166 columns, 111 to 276, and the expected count is the width, held to
        // 168, less 2. So 85 gives 83, 170 gives 166, and a width of 1 gives 0 instead of a
        // negative count.
        EXPECT_EQ(filled, std::max(0, std::min(c.filledWidth, 168) - 2)) << c.percent;
    }
}

TEST_F(OptionsPageTest, AVictoryOfferOpensOnClaimVictoryOnlyInAGame)
{
    victoryOffered = 1;
    Frame(MENU_X, MENU_Y);
    EXPECT_EQ(selectedOption, OPTION_SOUND);
    NetworkGame(2);
    players[2].inGame = 0;
    HandOver();
    // The front end's frame has moved the count on; the opening choice is made again only from
    // frame 0.
    menuFrame = 0;
    Frame(GAME_X, GAME_Y);
    EXPECT_EQ(selectedOption, OPTION_CLAIMVICTORY);
}

// Presses the strip's yes (left) or no (right) half.
void PressStrip(OptionsPageTest& test, int yes)
{
    // The strip lies on the same row as the bar, 146 below the page's corner.
    i32 x = GAME_X + (yes ? 120 : 250), y = GAME_Y + 146;
    test.Click(LEFT_DOWN, x, y);
    test.Click(LEFT_UP, x, y);
}

TEST_F(OptionsPageTest, QuittingANetworkGameLeavesThirteenFramesAhead)
{
    NetworkGame(3);
    Frame(GAME_X, GAME_Y);
    // The leave message names a frame 13 ahead of this count, so 500 must give 513.
    gframecount = 500;
    selectedOption = OPTION_QUIT;
    PressStrip(*this, 1);
    std::vector<GameMessageType> sent = Outbox();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].id, KRMSG_SYSTEM);
    EXPECT_EQ(sent[0].data[0], SYSMSG_LEAVE);
    EXPECT_EQ(sent[0].data[1], 1u);
    EXPECT_EQ(sent[0].data[2], 513u);
    EXPECT_EQ(sent[0].data[3], 0u);
    EXPECT_EQ(leavingGame.load(), 1u);
    EXPECT_EQ(menuPage, MENU_MAIN);
    EXPECT_EQ(viewClearFrames, 2);
}

TEST_F(OptionsPageTest, ANetworkQuitAnsweredNoPostsNothingAndLeaves)
{
    // The same game as for a yes, so the empty outbox comes from the answer alone.
    NetworkGame(3);
    Frame(GAME_X, GAME_Y);
    selectedOption = OPTION_QUIT;
    PressStrip(*this, 0);
    EXPECT_TRUE(Outbox().empty());
    EXPECT_EQ(leavingGame.load(), 0u);
    EXPECT_EQ(menuPage, MENU_MAIN);
}

TEST_F(OptionsPageTest, SurrenderLeavesTheMarkToTheMessage)
{
    NetworkGame(3);
    Frame(GAME_X, GAME_Y);
    selectedOption = OPTION_SURRENDER;
    PressStrip(*this, 1);
    std::vector<GameMessageType> sent = Outbox();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].id, KRMSG_SYSTEM);
    EXPECT_EQ(sent[0].data[0], SYSMSG_ELIMINATED);
    EXPECT_EQ(sent[0].data[1], 1u);
    EXPECT_EQ(sent[0].data[2], 0u);
    // The page only posts the message. Setting the mark here as well would put this machine ahead
    // of the others.
    EXPECT_EQ(players[1].eliminated, 0) << "set by the message on every machine in the same frame";
    EXPECT_TRUE(Logged("\nI SURRENDER!\n\n"));
    EXPECT_EQ(menuPage, MENU_MAIN);
}

TEST_F(OptionsPageTest, ClaimingVictoryEndsEachPresentOpponentAndAsksForTheirUnits)
{
    NetworkGame(4);
    // Only player 3 is still present, so one leave message is due, for 3; players 2 and 4 have
    // already gone and get none.
    players[2].inGame = 0;
    players[3].eliminated = 1; // surrendered, still present
    players[4].inGame = 0;
    HandOver();
    Frame(GAME_X, GAME_Y);
    ASSERT_EQ(Buttons().back(), OPTION_CLAIMVICTORY);
    // A claim uses a shorter lead than quitting does: 40 + 3 = 43.
    gframecount = 40;
    selectedOption = OPTION_CLAIMVICTORY;
    PressStrip(*this, 1);
    std::vector<GameMessageType> sent = Outbox();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].data[0], SYSMSG_LEAVE);
    EXPECT_EQ(sent[0].data[1], 3u);
    EXPECT_EQ(sent[0].data[2], 43u);
    EXPECT_EQ(victoryClaimed.load(), 1);
    EXPECT_EQ(opponentsDestroyRequested.load(), 1u) << "the game thread destroys them";
    EXPECT_EQ(menuPage, MENU_MAIN);
}

TEST_F(OptionsPageTest, DecliningVictoryOnlyLeaves)
{
    NetworkGame(2);
    // With the only opponent gone the page can offer the claim, so it is the no that keeps the
    // flags at 0.
    players[2].inGame = 0;
    HandOver();
    Frame(GAME_X, GAME_Y);
    selectedOption = OPTION_CLAIMVICTORY;
    PressStrip(*this, 0);
    EXPECT_TRUE(Outbox().empty());
    EXPECT_EQ(victoryClaimed.load(), 0);
    EXPECT_EQ(opponentsDestroyRequested.load(), 0u);
    EXPECT_EQ(menuPage, MENU_MAIN);
}

TEST_F(OptionsPageTest, RestartAndQuitAgainstTheComputerAreRequestsToTheRunningMode)
{
    // A yes raises one request flag and stays on the options page; a no raises none and goes back
    // to the main page.
    struct {
        i32 option;
        int yes;
        i32 restart, quit;
        i32 page;
    } cases[] = {
        {OPTION_RESTART, 1, 1, 0, MENU_OPTIONS},
        {OPTION_RESTART, 0, 0, 0, MENU_MAIN},
        {OPTION_QUIT, 1, 0, 1, MENU_OPTIONS},
        {OPTION_QUIT, 0, 0, 0, MENU_MAIN},
    };
    for (const auto& c : cases) {
        ComputerGame();
        restartRequest = quitRequest = 0;
        menuPage = MENU_OPTIONS;
        // Set beforehand, so that the 0 checked below has to come from the page.
        modalPanel = 1;
        menuFrame = 0;
        Frame(GAME_X, GAME_Y);
        selectedOption = c.option;
        PressStrip(*this, c.yes);
        EXPECT_EQ(restartRequest, c.restart) << c.option << c.yes;
        EXPECT_EQ(quitRequest, c.quit) << c.option << c.yes;
        EXPECT_EQ(menuPage, c.page) << c.option << c.yes;
        EXPECT_EQ(modalPanel, 0) << "the game thread runs the quit message";
        EXPECT_TRUE(Outbox().empty());
    }
}

TEST_F(OptionsPageTest, ADragOntoTheStripLeavesAsNoDoes)
{
    ComputerGame();
    Frame(GAME_X, GAME_Y);
    i32 cx = optionButtonX[OPTION_RESTART - 1], cy = optionButtonY[OPTION_RESTART - 1];
    Click(LEFT_DOWN, cx, cy);
    ASSERT_EQ(selectedOption, OPTION_RESTART);
    // This is the spot where PressStrip answers yes. Reached by a drag from the button it does not
    // restart, so a yes takes a press of its own on the strip.
    Click(MOUSE_MOVE, GAME_X + 120, GAME_Y + 146);
    EXPECT_EQ(restartRequest, 0);
    EXPECT_EQ(menuPage, MENU_MAIN);
}

} // namespace
