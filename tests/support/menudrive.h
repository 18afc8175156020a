// Drives the main menu as a player would, through its own frames and
// clicks, to the start of a new campaign.
#pragma once

#include "frontend/menu.h"
#include "session/mode.h"
#include "game/modes_game.h"
#include "host/messages.h"
#include "ui/keys.h"
#include "unitinfo/sides.h"

// The click position of a mouse message.
inline i32 MenuPoint(i32 x, i32 y)
{
    return (i32)((u32)x | (u32)y << 16);
}

// Enters the main-menu mode, opens the side page with main button 0,
// switches to the machine side when asked and starts with Return; the
// begin-game mode is then chosen. Returns what the mode handler returns.
inline u32 StartCampaignFromMenu(u8 side = SIDE_HUMAN)
{
    gameMode = GAMEMODE_MAINMENU;
    Idle_MainMenu(1);
    if (gameMode != GAMEMODE_MAINMENU)
        return 0;
    MenuClick(HMSG_LBUTTONDOWN, 0, MenuPoint(80, 50));
    if (side == SIDE_MACHINE) {
        for (int frame = 0; frame < 21; frame++)
            Idle_MainMenu(0);
        keyState[VKEY_LEFT] = KEY_PRESSED;
        Idle_MainMenu(0);
    }
    keyState[VKEY_RETURN] = KEY_PRESSED;
    return Idle_MainMenu(0);
}
