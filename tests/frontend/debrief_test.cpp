/*
 * Checks the debriefing page from its plain arithmetic up to the finished picture. The first tests
 * call the helper functions directly; the later ones start the program on the demo root, fill in
 * players and statistics, hand them over as a game frame would, and open the page. What is drawn
 * is judged by the checksum of a small rectangle, compared with the same rectangle painted afresh
 * from the background and the expected text. The order of filling, handing over and opening
 * matters, because the page shows the last hand-over and not the live records.
 */
#include "menu_fixture.h"

#include "frontend/debrief.h"
#include "session/gamemsg.h"
#include "session/campaign.h"
#include "session/globals.h"
#include "game/handover.h"
#include "world/units.h"
#include "session/players.h"
#include "host/messages.h"
#include "platform/gametext.h"
#include "platform/pfont.h"
#include "platform/random.h"
#include "staging/stagingdata.h"
#include "unitinfo/unitinfo.h"

#include <filesystem>
#include <set>

namespace {

// The figure shown is value * step / steps, cut toward zero: 7 at step 15 of 30 is 3.5 and shows
// 3. Steps past the end hold the full value, and zero steps show it at once instead of dividing by
// zero. The case of two thousand million needs a product wider than 32 bits, since 2000000000 * 29
// is 58000000000.
TEST(DebriefFigures, ANumberCountsUpOverItsSteps)
{
    const struct {
        i32 value, step, steps, shown;
    } cases[] = {
        {7, 15, 30, 3},
        {7, 30, 30, 7},
        {7, 31, 30, 7},
        {7, 1, 30, 0},
        {1000, 29, 30, 966},
        {-500, 15, 30, -250},
        {2000000000, 29, 30, 1933333333},
        {42, 5, 0, 42},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StatNumberShown(c.value, c.step, c.steps), c.shown) << c.value << " at " << c.step << "/" << c.steps;
}

// The columns begin at 290 and share 320 pixels, so each is 320 / players wide in whole pixels:
// 160 for two, 106 for three (the remainder is dropped), 80 for four.
TEST(DebriefFigures, NetworkColumnsShareTheTableWidth)
{
    const struct {
        i32 players;
        std::vector<i32> columns;
    } cases[] = {
        {2, {290, 450}},
        {3, {290, 396, 502}},
        {4, {290, 370, 450, 530}},
    };
    for (const auto& c : cases)
        for (i32 column = 0; column < c.players; column++)
            EXPECT_EQ(NetDebriefColumnX(column, c.players), c.columns[column]) << c.players << " players";
}

// The pairs straddle the edges by one pixel: x 439 is out and 440 in, y 429 is out and 430 in, y
// 470 is in and 471 out. The bottom row therefore still belongs to the button.
TEST(DebriefFigures, TheButtonsEdgesBelongToIt)
{
    const struct {
        i32 x, y;
        int inside;
    } cases[] = {
        {439, 450, 0}, {440, 450, 1}, {600, 429, 0}, {600, 430, 1},
        {600, 470, 1}, {600, 471, 0}, {639, 450, 1}, {440, 470, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InDebriefButton(c.x, c.y), c.inside) << c.x << "," << c.y;
}

// A movie needs both a win and mission 5, 10 or 15. The neighbours 4, 6 and 16, mission 0 and the
// lost milestones must give a null pointer, which EXPECT_STREQ accepts as equal only to another
// null.
TEST(DebriefFigures, OnlyMilestoneMissionsWonShowTheSidesMovie)
{
    const struct {
        u8 side;
        i32 mission;
        int won;
        const char* movie;
    } cases[] = {
        {SIDE_HUMAN, 5, 1, "video\\human1.dat"},
        {SIDE_HUMAN, 10, 1, "video\\human2.dat"},
        {SIDE_HUMAN, 15, 1, "video\\humanend.dat"},
        {SIDE_MACHINE, 5, 1, "video\\qorn1.dat"},
        {SIDE_MACHINE, 10, 1, "video\\qorn2.dat"},
        {SIDE_MACHINE, 15, 1, "video\\qornend.dat"},
        {SIDE_HUMAN, 10, 0, nullptr},
        {SIDE_MACHINE, 15, 0, nullptr},
        {SIDE_HUMAN, 4, 1, nullptr},
        {SIDE_HUMAN, 6, 1, nullptr},
        {SIDE_MACHINE, 16, 1, nullptr},
        {SIDE_HUMAN, 0, 1, nullptr},
    };
    for (const auto& c : cases) {
        const char* movie = DebriefMovieName(c.side, c.mission, c.won);
        EXPECT_STREQ(movie, c.movie) << (int)c.side << " mission " << c.mission << " won " << c.won;
    }
}

// The amounts run from 4000 to 18950 in steps of 50, which makes (18950 - 4000) / 50 + 1 = 300
// different values. With 20000 draws spread roughly evenly, each value is expected some 66 times,
// so a missing one points to a wrong range or step and not to bad luck.
TEST(DebriefFigures, TheComputersMoneyStaysInItsRange)
{
    std::set<i32> seen;
    for (int i = 0; i < 20000; i++) {
        i32 money = ShownComputerMoney();
        ASSERT_GE(money, 4000);
        ASSERT_LE(money, 18950);
        ASSERT_EQ(money % 50, 0) << money;
        seen.insert(money);
    }
    EXPECT_EQ(seen.size(), 300u);
}

// The page on the demo root, after a campaign mission whose player table
// the test sets up: its rows drawn at chosen frames.
struct DebriefPageTest : MenuTest {
    void SetUp() override
    {
        MenuTest::SetUp();
        // An ASSERT that fails in the base SetUp leaves only that function, so without this check
        // the lines below would run on a program that never started.
        if (HasFatalFailure())
            return;
        networkGame = 0;
        SetupComputerGamePlayers("Ann", "Ann Smith", SIDE_HUMAN);
        ClearDebriefStats();
        displayUnitCount = 0;
    }
    void TearDown() override
    {
        // The page is closed before the base class stops the program under it. Several tests have
        // closed it already by then, so EndDebrief has to bear a second call.
        EndDebrief();
        MenuTest::TearDown();
    }
    void Start()
    {
        gameMode = GAMEMODE_DEBRIEF;
        StartDebrief();
    }
    // The game thread's statistics and players reach the page as a game
    // frame hands them over.
    void HandOver()
    {
        SnapshotDisplayState();
        PublishDisplayState();
    }
    // The back buffer after one frame at F.
    void DrawFrame(i32 frame)
    {
        // Setting the counter before each draw lets a test look at a frame directly, and at the
        // same frame several times, without playing through the ones before it.
        debriefFrame = frame;
        ShowDebriefStats();
    }
    // A rectangle of the background with the text drawn as the page draws it.
    u32 ExpectedRect(const char* text, i32 x, i32 y, i32 right)
    {
        // This paints over the page in the back buffer, so the checksum of what the page drew must
        // be taken before this is called. A null text leaves the bare background, which is how a
        // row not yet drawn looks.
        vbkBltSurface(backBuffer, debriefBackground, 0, 0);
        if (text)
            PFontPrintfSurface(debriefSmallFont, backBuffer, x, y, text, 0);
        return CrcOfRect(backBuffer, x, y, right, y + 12);
    }
    void AddDisplayUnit(u8 type, u8 owner, u32 flags = 0)
    {
        UnitType* unit = &displayUnits[displayUnitCount++];
        *unit = {};
        unit->type = type, unit->owner = owner, unit->flags = flags;
    }
};

// Row k is at step F - 60 - 15k of 30 and is drawn once that step is above zero. At frame 90 row 0
// is at step 30 and shows 40 whole, row 1 is at step 15 and shows 60 as 30, and row 2 is at step 0
// and still missing. Row 2 is left at zero on purpose: from frame 91 a zero is printed as "0" and
// not left blank.
TEST_F(DebriefPageTest, RowsAppearAndCountUpOnTheirFrames)
{
    debriefStats[1].unitsLost = 7, debriefStats[2].unitsLost = 40;
    debriefStats[1].unitsOrdered = 9, debriefStats[2].unitsOrdered = 60;
    debriefStats[1].buildingsLost = 11;
    HandOver();
    Start();
    ASSERT_NE(debriefBackground, nullptr);
    ASSERT_NE(debriefSmallFont, nullptr);
    // Row k's figures at y = 201 + 22k in the columns at 340 and 440.
    const struct {
        i32 frame, row, column, value;
        const char* shown; // null: the row is not drawn yet
    } cases[] = {
        {60, 0, 340, 7, nullptr},   {61, 0, 340, 7, "0"},     {61, 0, 440, 40, "1"},  {75, 0, 440, 40, "20"},
        {89, 0, 440, 40, "38"},     {90, 0, 340, 7, "7"},     {90, 0, 440, 40, "40"}, {90, 1, 340, 9, "4"},
        {90, 1, 440, 60, "30"},     {90, 2, 340, 0, nullptr}, {91, 2, 340, 0, "0"},   {105, 1, 440, 60, "60"},
        {105, 3, 340, 11, nullptr}, {106, 3, 340, 11, "0"},   {120, 3, 340, 11, "5"}, {200, 3, 340, 11, "11"},
    };
    for (const auto& c : cases) {
        i32 y = 201 + 22 * c.row;
        DrawFrame(c.frame);
        // The rectangle is 90 pixels wide where the columns lie 100 apart, and 12 high where the
        // rows lie 22 apart, so no neighbouring figure gets into the checksum.
        u32 drawn = CrcOfRect(backBuffer, c.column, y, c.column + 90, y + 12);
        EXPECT_EQ(drawn, ExpectedRect(c.shown, c.column, y, c.column + 90)) << "frame " << c.frame << " row " << c.row;
    }
}

// The first type below the neutral ones that is (or is not) a building.
u8 FirstTypeOf(int building)
{
    // Entries of category 0 are passed over for both questions. The search starts at type 1, which
    // leaves 0 free to mean that nothing was found; callers must check for it.
    for (u8 type = 1; type < 92; type++)
        if ((unitInfo[type].category == CATEGORY_BUILDING) == (building != 0) && unitInfo[type].category != 0)
            return type;
    return 0;
}

// Of the four units of player 1 only one tank and one building count: the second tank is destroyed
// and type 92 is neutral. Player 2 keeps a single building, as type 150 is neutral too and the
// other building is destroyed. Player 1's money is the handed-over 1234, while the computer's is
// made up within its range.
TEST_F(DebriefPageTest, TheFinalCountsLeaveOutTheDeadAndTheNeutral)
{
    u8 tank = FirstTypeOf(0), building = FirstTypeOf(1);
    ASSERT_NE(tank, 0);
    ASSERT_NE(building, 0);
    players[1].resources = 1234;
    HandOver();
    // The units go straight into the display list after the hand-over, so no later hand-over can
    // change the list before the page counts it.
    AddDisplayUnit(tank, 1);
    AddDisplayUnit(tank, 1, UNIT_DESTROYED);
    AddDisplayUnit(building, 1);
    AddDisplayUnit(92, 1);
    AddDisplayUnit(150, 2);
    AddDisplayUnit(building, 2);
    AddDisplayUnit(building, 2, UNIT_DESTROYED);
    Start();
    EXPECT_EQ(debriefFinalStats[1].unitsRemaining, 1);
    EXPECT_EQ(debriefFinalStats[1].buildingsRemaining, 1);
    EXPECT_EQ(debriefFinalStats[2].unitsRemaining, 0);
    EXPECT_EQ(debriefFinalStats[2].buildingsRemaining, 1);
    EXPECT_EQ(debriefFinalStats[1].moneyRemaining, 1234);
    EXPECT_GE(debriefFinalStats[2].moneyRemaining, 4000);
    EXPECT_LE(debriefFinalStats[2].moneyRemaining, 18950);
    EXPECT_EQ(debriefFinalStats[2].moneyRemaining % 50, 0);
}

// The game thread may go on counting under the page: the page keeps the
// figures of the frame that handed them over last.
TEST_F(DebriefPageTest, ThePageShowsTheFiguresTheLastFrameHandedOver)
{
    debriefStats[1].unitsLost = 7, debriefStats[1].cashSpent = 900;
    players[1].resources = 1234;
    HandOver();
    debriefStats[1].unitsLost = 8, debriefStats[1].cashSpent = 1000;
    players[1].resources = 50;
    Start();
    EXPECT_EQ(debriefFinalStats[1].unitsLost, 7);
    EXPECT_EQ(debriefFinalStats[1].cashSpent, 900);
    EXPECT_EQ(debriefFinalStats[1].moneyRemaining, 1234);
    EXPECT_EQ(debriefStats[1].unitsLost, 8) << "the game thread's own record is left alone";
}

// The log keeps growing over the three cases. A movie is therefore looked for by its own name,
// which may occur once in the whole run, while the lost mission is checked by the total number of
// movie lines staying the same.
TEST_F(DebriefPageTest, AWonMilestoneMissionPlaysTheSidesMovieFirst)
{
    const struct {
        i32 mission;
        int won;
        const char* logged; // null: no movie
    } cases[] = {
        {10, 1, "Playing smack file 'video\\human2.dat'"},
        {10, 0, nullptr},
        {5, 1, "Playing smack file 'video\\human1.dat'"},
    };
    for (const auto& c : cases) {
        gameSave.currLevel = (i16)c.mission;
        localPlayerRecord->complete = c.won;
        HandOver();
        size_t before = CountLogged("Playing smack file");
        Start();
        // Each pass closes its page, so that the next Start opens a new one instead of running
        // over a page that is still open.
        EndDebrief();
        if (c.logged)
            EXPECT_EQ(CountLogged(c.logged), 1u) << c.mission;
        else
            EXPECT_EQ(CountLogged("Playing smack file"), before) << c.mission;
    }
}

// Against the computer the button does not end the game itself: it returns to the running mode
// with quitRequest set, and that mode carries out the ending.
TEST_F(DebriefPageTest, TheButtonEndsTheGameAgainstTheComputer)
{
    Start();
    for (i32 frame = 0; frame < 170; frame++)
        ShowDebriefStats();
    // The position is packed with y in the upper 16 bits and x in the lower, so this click is at x
    // 439, one pixel left of the button. The next message is inside it but a release, and only a
    // press counts.
    debriefmousehandler(HMSG_LBUTTONDOWN, 0, 450 << 16 | 439);
    EXPECT_EQ(gameMode, GAMEMODE_DEBRIEF);
    debriefmousehandler(HMSG_LBUTTONUP, 0, 450 << 16 | 600);
    EXPECT_EQ(gameMode, GAMEMODE_DEBRIEF);
    localPlayerRecord->complete = 1;
    EXPECT_EQ(debriefmousehandler(HMSG_LBUTTONDOWN, 0, 430 << 16 | 600), 1);
    EXPECT_EQ(gameMode, GAMEMODE_RUNNING);
    EXPECT_EQ(quitRequest, 1);
    // A won mission keeps its flag, so that the campaign moves on.
    EXPECT_EQ(localPlayerRecord->complete, 1);
    EXPECT_EQ(debriefBackground, nullptr);
    EXPECT_EQ(debriefSmallFont, nullptr);
}

// A two-player network game as the local player 1 ends it.
struct NetDebriefTest : DebriefPageTest {
    void SetUp() override
    {
        DebriefPageTest::SetUp();
        if (HasFatalFailure())
            return;
        networkGame = 2;
        // The players of the computer game set up by the base class are dropped first, so that the
        // three added here take the places 0, 1 and 2, with Ann at the 1 made local below.
        ResetPlayers();
        AddPlayer("Neutral", "Neutral player", 0, SIDE_NEUTRAL, 0, 3, 0);
        AddPlayer(".", "Ann", 0, SIDE_HUMAN, 5000, 0, 0);
        AddPlayer(".", "Bob", 0, SIDE_MACHINE, 5000, 1, 0);
        SetLocalPlayer(1);
        gameMessageOutboxCount = 0;
    }
    // The game thread runs on under the page, which sees the players as it
    // last handed them over.
    void StartWithPlayersHandedOver()
    {
        SnapshotDisplayState();
        PublishDisplayState();
        Start();
    }
    void TearDown() override
    {
        // The flag is global and outlives the test, so it is cleared before the next test starts a
        // campaign page.
        networkGame = 0;
        DebriefPageTest::TearDown();
    }
};

// The roster entry is copied before the page opens and only the differences are checked, so its
// starting figures do not matter. Playing time is counted at 1200 frames a minute, so 2400 frames
// add 2, and the stolen cash of 150 is what counts as earned.
TEST_F(NetDebriefTest, TheOthersHearOfItAndTheRosterCountsTheGame)
{
    ASSERT_GT(rosterCount, 0);
    currentRoster = 0;
    RosterEntryType before = roster[0];
    localPlayerRecord->complete = 1;
    localPlayerRecord->framesPlayed = 2 * 1200;
    debriefStats[1].unitsDestroyed = 12, debriefStats[1].unitsLost = 3;
    debriefStats[1].cashStolen = 150, debriefStats[1].cashSpent = 4000;
    StartWithPlayersHandedOver();
    ASSERT_EQ(gameMessageOutboxCount, 1);
    EXPECT_EQ(gameMessageOutbox[0].id, KRMSG_SYSTEM);
    EXPECT_EQ(gameMessageOutbox[0].data[0], (u32)SYSMSG_FINISHED);
    EXPECT_EQ(gameMessageOutbox[0].data[1], 1u);
    EXPECT_EQ(roster[0].gamesPlayed, before.gamesPlayed + 1);
    EXPECT_EQ(roster[0].gamesWon, before.gamesWon + 1);
    EXPECT_EQ(roster[0].unitsDestroyed, before.unitsDestroyed + 12);
    EXPECT_EQ(roster[0].unitsLost, before.unitsLost + 3);
    EXPECT_EQ(roster[0].cashEarned, before.cashEarned + 150);
    EXPECT_EQ(roster[0].cashSpent, before.cashSpent + 4000);
    EXPECT_EQ(roster[0].minutesPlayed, before.minutesPlayed + 2);
    // Nobody's money is made up in a game between people.
    EXPECT_EQ(debriefFinalStats[2].moneyRemaining, 5000);
}

// The local player has no result here, neither won nor lost, so opening the page must leave the
// roster alone.
TEST_F(NetDebriefTest, APlayerStillInTheGameIsNotCounted)
{
    currentRoster = 0;
    i32 played = roster[0].gamesPlayed;
    StartWithPlayersHandedOver();
    EXPECT_EQ(roster[0].gamesPlayed, played);
}

// Frame 203 is 11 modulo 16 and the last one shown, 204 is 12 and hidden, and 208 is 0 and shown
// again. By frame 200 the count-up is over, so the figure is the whole 77. In a network game the
// button goes directly to the end of the game, not through the running mode.
TEST_F(NetDebriefTest, TheWinnersColumnBlinksAndTheButtonEndsTheGame)
{
    players[2].complete = 1;
    localPlayerRecord->lost = 1;
    debriefStats[2].unitsLost = 77;
    StartWithPlayersHandedOver();
    // Bob's figures in the second column, at x = 290 + 160: shown while F mod 16 < 12.
    const struct {
        i32 frame;
        int shown;
    } cases[] = {{200, 1}, {203, 1}, {204, 0}, {207, 0}, {208, 1}};
    for (const auto& c : cases) {
        DrawFrame(c.frame);
        u32 drawn = CrcOfRect(backBuffer, 450, 177, 540, 189);
        EXPECT_EQ(drawn, ExpectedRect(c.shown ? "77" : nullptr, 450, 177, 540)) << c.frame;
    }
    debriefmousehandler(HMSG_LBUTTONDOWN, 0, 450 << 16 | 600);
    EXPECT_EQ(gameMode, GAMEMODE_ENDGAME);
    EXPECT_EQ(CountLogged("_ENDGAME from debriefmousehandler\n"), 1u);
}

struct DebriefWithoutPicturesTest : DebriefPageTest {
    DebriefWithoutPicturesTest()
    {
        // The constructor runs before SetUp, which calls this hook once the demo root exists and
        // before the menu starts. The lambda captures nothing, as the hook is a plain function
        // pointer.
        damage = [](const std::string& root) { std::filesystem::remove(root + "/qdata/humanDebriefBack.bmp"); };
    }
};

TEST_F(DebriefWithoutPicturesTest, TheTableIsDrawnOnBlackAndTheButtonStillWorks)
{
    debriefStats[1].unitsLost = 7;
    HandOver();
    Start();
    EXPECT_EQ(debriefBackground, nullptr);
    for (i32 frame = 0; frame < 200; frame++)
        ShowDebriefStats();
    // Both rectangles are 100 by 12 pixels, so on a black page their checksums would agree; they
    // differ only if the table's figure was drawn in the first.
    EXPECT_NE(CrcOfRect(backBuffer, 340, 201, 440, 213), CrcOfRect(backBuffer, 340, 420, 440, 432));
    debriefmousehandler(HMSG_LBUTTONDOWN, 0, 450 << 16 | 600);
    EXPECT_EQ(gameMode, GAMEMODE_RUNNING);
}

} // namespace
