// The roster screen: the first staging screen, where the player picks,
// adds and deletes the profiles of the roster and sees their records.
#pragma once

#include "platform/types.h"

enum : i32 {
    ROSTER_DIALOG_DELETE = 1,
    ROSTER_DIALOG_FULL = 2,
    ROSTER_NAME_WIDTH_LIMIT = 252,
    ROSTER_DOUBLE_CLICK_MS = 300,
    GAME_FRAMES_PER_MINUTE = 1200,
    RANK_COUNT = 7,
};

// Tick count of the last click on a roster row.
extern u32 lastRosterClickTick;
// Wins needed for ranks 1 to 7.
extern const i32 rankThresholds[RANK_COUNT];

// The rank (0..7) of a number of wins.
i32 RosterRank(i32 gamesWon);
// gamesWon x 100 / gamesPlayed for any counts a file may hold; 0 for no games.
i32 RosterWonPercent(i32 gamesWon, i32 gamesPlayed);
// Credits one finished network game to the profile in use.
void UpdateRosterStats(i32 won, i32 surrendered, i32 unitsDestroyed, i32 unitsLost, i32 cashEarned, i32 cashSpent,
                       i32 frames);

void StagingEnter_Roster();
void StagingExit_Roster();
i32 StagingFadeIn_Roster();
i32 StagingFadeOut_Roster();
void StagingRun_Roster();
i32 StagingMessage_Roster(u32 msg, u32 wParam, u32 lParam);

void RosterPanel_Title(i32 age);
void RosterPanel_List(i32 age);
void RosterPanel_Name(i32 age);
void RosterPanel_Next(i32 age);
void RosterPanel_Back(i32 age);
void RosterPanel_Delete(i32 age);
void RosterPanel_Stats(i32 age);
