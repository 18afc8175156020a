/*
 * Checks which CD track a mission gets and where Idle_EndGame takes the campaign when a game is
 * over. The end-of-game tests share one path: StartCampaignGame fills the session globals from an
 * EndGameCase, Idle_EndGame(1) acts on them, and the test reads back gameMode, gameSave,
 * campaignMapName and missionIndex. Those globals outlive a test, so each run has to begin with
 * StartCampaignGame, and recordMode, which it does not set, is put back by the test that changes
 * it.
 */
#include "frontend/menu.h"
#include "session/campaign.h"
#include "game/gamesave.h"
#include "session/globals.h"
#include "session/mode.h"
#include "game/modes_game.h"
#include "session/players.h"
#include "world/mission.h"

#include <gtest/gtest.h>
#include <string>

namespace {

TEST(CampaignTest, EachSidePlaysItsOwnFourBattleTracksInTurn)
{
    // The rows fit a base track plus mission % 4, with base 3 for the human side and 7 for the
    // machine side: mission 15 gives 15 % 4 = 3, hence tracks 6 and 10.
    struct {
        i32 side, mission, track;
    } cases[] = {
        {SIDE_HUMAN, 1, 4},   {SIDE_HUMAN, 3, 6},   {SIDE_HUMAN, 4, 3},   {SIDE_HUMAN, 15, 6},
        {SIDE_MACHINE, 1, 8}, {SIDE_MACHINE, 4, 7}, {SIDE_MACHINE, 6, 9}, {SIDE_MACHINE, 15, 10},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BattleCDTrack(c.side, c.mission), c.track) << c.side << " " << c.mission;
}

// A secondary objective that holds: a NOT of a leaf that does not.
MissionConditionType unmetLeaf = {CONDITION_LEAF, 0, {}, {}};
MissionConditionType metCondition = {CONDITION_NOT, 0, {}, {&unmetLeaf, nullptr}};

struct EndGameCase {
    u8 side;
    i16 mission;
    int won, network, restart;
    i8 mode;         // the mode the end of the game leads to
    i16 nextMission; // currLevel afterwards
    const char* nextMap;
};

// A campaign against the computer: the local player 1 on the side, the
// computer on the other.
void StartCampaignGame(const EndGameCase& c)
{
    // The reset comes before the field writes that build on it. The tests also rely on it to clear
    // the objective slot that the previous row recorded.
    InitGameSave();
    gameSave.hardwareType = c.side;
    gameSave.currLevel = c.mission;
    networkGame = c.network;
    SetupComputerGamePlayers("Player1", "Player One", c.side);
    localPlayerRecord->complete = c.won;
    // Replaces whatever secondary objective the setup gave player 1 with one that holds, so a win
    // records both objectives unless a test swaps the condition afterwards.
    missionPlayers[1].secondary = &metCondition;
    restartRequest = c.restart;
    // A marker rather than a real map: a row that expects "previous" proves that the end of the
    // game left the map name alone.
    CopyString(campaignMapName, "previous", sizeof(campaignMapName));
    // missionIndex counts from 0 while currLevel counts from 1, so mission 1 has index 0.
    missionIndex = c.mission - 1;
    gameMode = GAMEMODE_RUNNING;
}

TEST(CampaignTest, TheEndOfAGameMovesTheCampaignOnOrGoesBackToTheMenu)
{
    // The row for mission 14 sets both won and restart. The win takes precedence: map 15 comes
    // next, not map 14 again.
    const EndGameCase cases[] = {
        // Winning a mission records it and starts the next one at once.
        {SIDE_HUMAN, 1, 1, 0, 0, GAMEMODE_BEGINGAME, 2, "Maps\\Human\\hMiss02.krm"},
        {SIDE_HUMAN, 9, 1, 0, 0, GAMEMODE_BEGINGAME, 10, "Maps\\Human\\hMiss10.krm"},
        {SIDE_MACHINE, 7, 1, 0, 0, GAMEMODE_BEGINGAME, 8, "Maps\\QORN\\qMiss08.krm"},
        {SIDE_MACHINE, 14, 1, 0, 1, GAMEMODE_BEGINGAME, 15, "Maps\\QORN\\qMiss15.krm"},
        // Winning the last mission ends the campaign.
        {SIDE_HUMAN, 15, 1, 0, 0, GAMEMODE_MAINMENU, 16, "Maps\\Human\\hMiss16.krm"},
        {SIDE_MACHINE, 15, 1, 0, 0, GAMEMODE_MAINMENU, 16, "Maps\\QORN\\qMiss16.krm"},
        // Losing goes back to the menu, or restarts the same map when asked.
        {SIDE_HUMAN, 3, 0, 0, 0, GAMEMODE_MAINMENU, 3, "previous"},
        {SIDE_MACHINE, 5, 0, 0, 1, GAMEMODE_BEGINGAME, 5, "previous"},
        // A network game always ends in the menu.
        {SIDE_HUMAN, 3, 1, 2, 0, GAMEMODE_MAINMENU, 3, "previous"},
        {SIDE_MACHINE, 2, 0, 4, 0, GAMEMODE_MAINMENU, 2, "previous"},
    };
    for (const EndGameCase& c : cases) {
        StartCampaignGame(c);
        std::string label = std::to_string(c.side) + ":" + std::to_string(c.mission);
        EXPECT_EQ(Idle_EndGame(1), 0u) << label;
        EXPECT_EQ(gameMode, c.mode) << label;
        EXPECT_EQ(gameSave.currLevel, c.nextMission) << label;
        EXPECT_STREQ(campaignMapName, c.nextMap) << label;
        // A won network game does not count as progress: the row for mission 3 with network 2
        // keeps index 2 and records no objective.
        int advanced = c.won && !c.network;
        EXPECT_EQ(missionIndex, c.mission - 1 + advanced) << label;
        // The slot is the mission number itself, not missionIndex, so winning mission 9 fills slot
        // 9. The loop checks every slot to catch a write to a neighbour.
        for (int m = 0; m < CAMPAIGN_OBJECTIVE_SLOTS; m++) {
            EXPECT_EQ(gameSave.primaryObj[m], advanced && m == c.mission) << label << " " << m;
            EXPECT_EQ(gameSave.secondaryObj[m], advanced && m == c.mission) << label << " " << m;
        }
    }
}

TEST(CampaignTest, AnUnmetSecondaryObjectiveIsRecordedAsSuch)
{
    StartCampaignGame({SIDE_HUMAN, 4, 1, 0, 0, GAMEMODE_BEGINGAME, 5, ""});
    // This has to follow StartCampaignGame, which installs the condition that holds.
    missionPlayers[1].secondary = &unmetLeaf;
    Idle_EndGame(1);
    EXPECT_EQ(gameSave.primaryObj[4], 1);
    EXPECT_EQ(gameSave.secondaryObj[4], 0);
}

TEST(CampaignTest, AMissionNumberBeyondTheObjectiveTablesRecordsNothing)
{
    for (i16 mission : {19, 20, 200, -1}) {
        GameSaveType before;
        StartCampaignGame({SIDE_HUMAN, mission, 1, 0, 0, GAMEMODE_MAINMENU, 0, ""});
        // Copied after the setup and before the call, so that differences come from Idle_EndGame
        // alone.
        before = gameSave;
        Idle_EndGame(1);
        EXPECT_EQ(gameSave.currLevel, mission + 1);
        bool inTable = mission >= 0 && mission < CAMPAIGN_OBJECTIVE_SLOTS;
        for (int m = 0; m < CAMPAIGN_OBJECTIVE_SLOTS; m++)
            EXPECT_EQ(gameSave.primaryObj[m], inTable && m == mission ? 1 : before.primaryObj[m]) << mission;
        // Catches a stray objective write that lands in the player's name.
        EXPECT_STREQ(gameSave.name, "Player1");
    }
}

TEST(CampaignTest, EndingAPlayedBackGameThatWasNotWonShutsDown)
{
    // Restart is requested as well, which would otherwise lead to GAMEMODE_BEGINGAME; playback
    // overrides it.
    StartCampaignGame({SIDE_HUMAN, 2, 0, 0, 1, GAMEMODE_SHUTDOWN, 2, ""});
    recordMode = RECORD_PLAYBACK;
    EXPECT_EQ(Idle_EndGame(1), 1u);
    EXPECT_EQ(gameMode, GAMEMODE_SHUTDOWN);
    recordMode = RECORD_OFF;
}

} // namespace
