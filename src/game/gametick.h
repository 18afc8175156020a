// One tick of the simulation and the judgement of the players' objectives.
#pragma once

#include "session/players.h"
#include "platform/textstr.h"

#include <atomic>

void GameTick();
// Destroys the player's units and the mines it laid.
void DestroyPlayerUnits(i32 player);
// Carries out that request; game thread only.
void DestroyRequestedOpponents();
// Shows "<full name> <game text>" on screen.
void ShowPlayerNotice(const PlayerType* player, i32 textNumber);
