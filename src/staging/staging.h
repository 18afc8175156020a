// Multiplayer staging.
#pragma once

#include "platform/types.h"

// What the staging hands over to a network game: the chosen map's fog
// colour bytes, the game's player count and the count the map's session
// listed.
extern u8 networkMapFog[3];
extern u8 networkPlayerCount;
extern u8 mapRecommendedPlayers;
// Nonzero when the players may change their alliances during the game.
extern u8 allowAlliances;

void InitStagingData();
void LoadStagingArea();
void SaveStagingArea();

// Closes the network session; the transport is gone with it.
void CloseSession();

// The staging area, run by the front-end menu: entered on its first
// screen, one frame per display frame, every mouse message of the front
// end, and its end (1 back to the main menu, 0 on into a network game).
void InitStagingArea();
void StagingFrame();
i32 StagingMessage(u32 message, u32 wParam, u32 lParam);
void LeaveStagingArea(i32 toMenu);
