// The game modes, the requests the pages make of them, the display frame
// counters and the frame-rate meter.
#pragma once

#include "platform/types.h"

#include <atomic>

enum GameMode : i8 {
    GAMEMODE_STARTUP,
    GAMEMODE_SHUTDOWN,
    GAMEMODE_DEAD,
    GAMEMODE_RUNNING,
    GAMEMODE_FSINFO,
    GAMEMODE_UNUSED,
    GAMEMODE_MAINMENU,
    GAMEMODE_FSMAP,
    GAMEMODE_BEGINGAME,
    GAMEMODE_VIEWONLY,
    GAMEMODE_ENDGAME,
    GAMEMODE_EMAIL,
    GAMEMODE_DEBRIEF,
    GAMEMODE_HELPSCREEN,
    GAMEMODE_COUNT
};

extern i8 gameMode;
extern i32 lastGameMode;

// The map of the game to begin, relative to the root, without ".fla".
extern const char* mapName;
// Set by the in-game options page (and the briefing) to restart or leave
// the mission.
extern i32 restartRequest;
extern i32 quitRequest;
// Set when this machine asked its game thread to quit. Left in play, the
// mission is then neither completed nor failed; left from the debriefing,
// it keeps its complete flag only when it was won. The running mode writes
// the result into the record once the thread that owns it has stopped, and
// the first quit asked decides it, however long the thread takes to stop.
enum QuitKind : i32 { QUIT_NONE, QUIT_IN_PLAY, QUIT_FROM_DEBRIEF };
extern QuitKind quitPosted;
// Asks the game thread to quit; the first kind asked is kept.
void PostQuitOfKind(QuitKind kind);
// The debriefing's button in a game against the computer asks the game
// thread to quit.
void PostDebriefQuit();
// Running frames left in which the 3D view area is cleared.
extern i32 viewClearFrames;
// 1 until the first running frame, which draws no level view.
extern i32 skipViewOnce;
// While the in-game options page is open: frames that still draw the
// level view under it.
extern i32 optionsViewFrames;

// Display passes, and a bit toggled with each. framecount is atomic: the
// window thread counts it, the game thread waits on it in play-back.
extern std::atomic<i32> framecount;
extern u8 oddFrame;

// The frame-rate meter.
extern u32 frameStartTime;
extern u32 lastMeterTime;
extern float frameRate;
extern float frameRateSum;
extern i32 frameRateSamples;
extern u32 drawTime;

// Clears the meter and drawTime.
void ResetFrameRateMeter();
// The meter's step, once per in-game frame.
void UpdateFrameRate();
