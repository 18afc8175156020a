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
