// One tick of the simulation and the judgement of the players' objectives.
#pragma once

#include "session/players.h"
#include "platform/textstr.h"

#include <atomic>

void GameTick();
// Carries out that request; game thread only.
void DestroyRequestedOpponents();
// Shows "<full name> <game text>" on screen.
void ShowPlayerNotice(const PlayerType* player, i32 textNumber);
