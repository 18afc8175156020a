// One tick of the simulation and the judgement of the players' objectives.
#pragma once

#include "game/players.h"
#include "platform/textstr.h"

void GameTick();
// Destroys the player's units and the mines it laid.
void DestroyPlayerUnits(i32 player);
// Shows "<full name> <game text>" on screen.
void ShowPlayerNotice(const PlayerType* player, i32 textNumber);
