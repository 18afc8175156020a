// The game-mode state machine run once per display pass.
#pragma once

#include "platform/types.h"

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
extern i32 framecount;
extern u8 oddFrame;

void IdleLoop();
