// The game-mode state machine run once per display pass, the display
// frame counters and the frame-rate meter.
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

// A mode handler: entered is 1 when the mode differs from the one of the
// previous call. A result of 1 runs the current mode's handler again at
// once, in the same pass.
typedef u32 (*GameModeHandlerType)(u32 entered);

extern i8 gameMode;
extern i32 lastGameMode;
extern GameModeHandlerType gameModeHandlers[GAMEMODE_COUNT];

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

// The machine starts again at the start-up mode, as yet unentered.
void InitGameModes();
void IdleLoop();
u32 Idle_Dead(u32 entered);
u32 Idle_Unused(u32 entered);
// Clears the meter and drawTime.
void ResetFrameRateMeter();
// The meter's step, once per in-game frame.
void UpdateFrameRate();
