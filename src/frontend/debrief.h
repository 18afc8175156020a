// The debriefing: the statistics of the players at the end of a game,
// revealed row by row over a picture of the local player's side, with a
// "Main Menu" button that leaves the game.
#pragma once

#include "session/debriefstats.h"
#include "host/display.h"

struct PFontType;

enum : i32 {
    DEBRIEF_ROWS = 8,
    DEBRIEF_COUNT_STEPS = 30,
    DEBRIEF_BUTTON_LEFT = 440,
    DEBRIEF_BUTTON_TOP = 430,
    DEBRIEF_BUTTON_BOTTOM = 470,
    DEBRIEF_MONEY_LOWEST = 4000,
    DEBRIEF_MONEY_STEP = 50,
    DEBRIEF_MONEY_CHOICES = 300,
};

// What the page shows: the statistics as the last game frame handed them
// over when the page started, with the final counts.
extern DebriefStatsType debriefFinalStats[MAX_PLAYERS];
// Frames of the statistics page drawn so far.
extern i32 debriefFrame;
extern HostSurfaceType* debriefBackground;
extern PFontType* debriefBigFont;
extern PFontType* debriefSmallFont;

// Prepares the page once the game mode is the debriefing: the side movie
// after a won milestone mission, the pictures, the players' final counts,
// and in a game between people the notice to the others and the roster.
void StartDebrief();
// One frame of the page into the back buffer.
void ShowDebriefStats();
// The table of a network game.
void ShowNetDebriefStats();
// value x min(step, steps) / steps; the whole value for no steps.
i32 StatNumberShown(i32 value, i32 step, i32 steps);
// That number in the small font at (x, y).
void DrawStatNumber(i32 x, i32 y, i32 value, i32 step, i32 steps);
// Mouse messages of the debriefing; 1.
int debriefmousehandler(u32 message, u32 wParam, i32 lParam);
// Leaves the page: both buffers show the background, then it is released.
void EndDebrief();

// Field k (0 to 9, in record order) of a record.
i32 DebriefStatField(const DebriefStatsType* stats, i32 k);
// 1 when the point is on the "Main Menu" button.
int InDebriefButton(i32 x, i32 y);
// The movie shown before the page: after missions 5, 10 and 15 won
// outside a network game, by side; null otherwise.
const char* DebriefMovieName(u8 side, i32 mission, int won);
// The left edge of column c of a network table of the players given.
i32 NetDebriefColumnX(i32 column, i32 playerCount);
// The computer's money as shown: 4000 to 18950 in steps of 50.
i32 ShownComputerMoney();
