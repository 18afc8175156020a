/*
 * Checks the mission list page: which line the pointer is on and what a press there starts. The
 * fixture builds linked map lists and titles, hangs them on the global tables and draws until the
 * list is in place. The order is list, ShowAll, Move, Press, because Move sets the hovered line
 * and Press starts whatever line is hovered. Results are read from the campaign and player
 * globals.
 */
#include "options_fixture.h"

#include "frontend/missionpage.h"
#include "session/campaign.h"
#include "session/maplist.h"

#include <cstdio>

namespace {

// The mission page over map lists made here: the listed file names
// (sorted, some numbers missing) with a title each.
struct MissionPageTest : OptionsPageTest {
    // Holds the nodes of whichever list was made last. Both sides share it, so a further List call
    // overwrites or moves the nodes of the earlier list.
    std::vector<FileListType> files;
    void SetUp() override
    {
        OptionsPageTest::SetUp();
        humanMapFiles = qornMapFiles = nullptr;
        std::memset(humanMapTitles, 0, sizeof(humanMapTitles));
        std::memset(qornMapTitles, 0, sizeof(qornMapTitles));
        CopyString(gameSave.name, "Ann", sizeof(gameSave.name));
        CopyString(gameSave.fullName, "Ann Smith", sizeof(gameSave.fullName));
        menuNextMode = GAMEMODE_MAINMENU;
        menuPage = MENU_MISSION;
    }
    void TearDown() override
    {
        // The page is left while its list still exists. The global pointers are then dropped
        // before the base fixture tears down, since the nodes belong to the vector.
        ExitMissionPage();
        humanMapFiles = qornMapFiles = nullptr;
        OptionsPageTest::TearDown();
    }
    void List(FileListType** list, char (*titles)[MAP_TITLE_SIZE], std::vector<int> numbers)
    {
        files.resize(numbers.size());
        for (size_t i = 0; i < numbers.size(); i++) {
            std::snprintf(files[i].name, sizeof(files[i].name), "hMiss%02d.krm.fla", numbers[i]);
            files[i].next = i + 1 < numbers.size() ? &files[i + 1] : nullptr;
            std::snprintf(titles[i], MAP_TITLE_SIZE, "Mission %d", numbers[i]);
        }
        *list = numbers.empty() ? nullptr : files.data();
    }
    // Frames until the whole list has risen into place.
    void ShowAll()
    {
        // The page fills in missionCount as it draws, hence the draw before the test. Six lines
        // need 96 pixels at 8 a frame, so frames 0 to 12 are drawn.
        menuFrame = 0;
        do
            DrawMissionPage();
        while (menuFrame++ * 8 < missionCount * 16);
    }
    // Packs the point as a mouse message does, with y in the high 16 bits and x in the low 16.
    static void Move(i32 x, i32 y) { ClickMissionPage(MOUSE_MOVE, 0, (i32)((u32)y << 16 | (u32)x)); }
    static void Press() { ClickMissionPage(LEFT_DOWN, 0, 0); }
};

TEST_F(MissionPageTest, TheNumberIsTheLinesPlaceInTheListNotTheFilesNumber)
{
    menuSide = MENU_SIDE_HUMAN;
    List(&humanMapFiles, humanMapTitles, {1, 2, 3, 5, 6, 7});
    ShowAll();
    EXPECT_EQ(missionCount, 6);
    EXPECT_STREQ(missionTitles[3], "Mission 5");
    i32 y0 = 240 - 6 * 8;
    Move(231, y0 + 16 * 3 + 8);
    EXPECT_EQ(missionHover, 3);
    Press();
    EXPECT_STREQ(campaignMapName, "Maps\\Human\\hMiss04.krm");
    EXPECT_EQ(missionIndex, 3);
    EXPECT_EQ(gameSave.currLevel, 4);
    EXPECT_EQ(menuNextMode, GAMEMODE_BEGINGAME);
    EXPECT_EQ(networkGame, 0);
    EXPECT_EQ(playerCount, 3);
    EXPECT_STREQ(players[1].fullName, "Ann Smith");
    EXPECT_EQ(players[1].resources, 30000);
    EXPECT_TRUE(players[2].aiControlled);
    EXPECT_EQ(localPlayer, 1);
}

TEST_F(MissionPageTest, TheMachinesFirstAndTheHumansSixteenthShareIndexFifteen)
{
    struct {
        i32 side;
        int lines;
        int line;
        const char* map;
    } cases[] = {
        {MENU_SIDE_MACHINE, 3, 0, "Maps\\QORN\\qMiss01.krm"},
        {MENU_SIDE_HUMAN, 16, 15, "Maps\\Human\\hMiss16.krm"},
    };
    for (const auto& c : cases) {
        menuSide = c.side;
        std::vector<int> numbers;
        for (int i = 1; i <= c.lines; i++)
            numbers.push_back(i);
        if (c.side == MENU_SIDE_HUMAN)
            List(&humanMapFiles, humanMapTitles, numbers);
        else
            List(&qornMapFiles, qornMapTitles, numbers);
        ShowAll();
        Move(300, 240 - c.lines * 8 + 16 * c.line + 1);
        Press();
        EXPECT_STREQ(campaignMapName, c.map);
        // The machine's missions are offset by 15, so 15 + 0 for its first line equals the plain
        // 15 of the human's sixteenth.
        EXPECT_EQ(missionIndex, 15) << c.map;
    }
}

TEST_F(MissionPageTest, LinesHaveNoRightEdgeAndTheirBorderRowsBelongToNone)
{
    menuSide = MENU_SIDE_HUMAN;
    List(&humanMapFiles, humanMapTitles, {1, 2});
    ShowAll();
    i32 y0 = 240 - 2 * 8;
    // A line takes in x from 231 to the screen's edge and rows 1 to 15 of its 16, so y0 and y0 +
    // 16 belong to no line.
    struct {
        i32 x, y, hover;
    } cases[] = {
        {231, y0 + 1, 0},   {639, y0 + 15, 0}, {230, y0 + 8, -1},  {300, y0, -1},
        {300, y0 + 16, -1}, {300, y0 + 17, 1}, {300, y0 + 32, -1},
    };
    for (const auto& c : cases) {
        Move(c.x, c.y);
        EXPECT_EQ(missionHover, c.hover) << c.x << "," << c.y - y0;
    }
    Press();
    EXPECT_EQ(menuNextMode, GAMEMODE_MAINMENU) << "away from every line";
}

TEST_F(MissionPageTest, NothingIsChosenBeforeTheListHasAppearedOrFromAnEmptyList)
{
    menuSide = MENU_SIDE_HUMAN;
    List(&humanMapFiles, humanMapTitles, {1, 2, 3, 4});
    menuFrame = 0;
    DrawMissionPage();
    menuFrame = 7; // 7 * 8 < 4 * 16
    // The point lies in the first line's final place, so only the unfinished rise can keep it from
    // being hovered.
    Move(300, 240 - 32 + 4);
    EXPECT_EQ(missionHover, -1);
    List(&humanMapFiles, humanMapTitles, {});
    ShowAll();
    EXPECT_EQ(missionCount, 0);
    Move(300, 240);
    Press();
    EXPECT_EQ(menuNextMode, GAMEMODE_MAINMENU);
}

} // namespace
