// The per-order steps the unit poll runs every frame for a unit's action,
// with the result of its move step (1 arrived, 0 moving, 2 blocked).
#pragma once

#include "platform/types.h"

struct UnitType;

void PollAction_Build(UnitType* unit, i32 arrived);
void PollAction_LayMine(UnitType* unit, i32 arrived);
void PollAction_Move(UnitType* unit, i32 arrived);
void PollAction_Occupy(UnitType* unit, i32 arrived);
void PollAction_Leave(UnitType* unit, i32 arrived);
void PollAction_Patrol(UnitType* unit, i32 arrived);
void PollAction_Pickup(UnitType* unit, i32 arrived);
void PollAction_PlaceBomb(UnitType* unit, i32 arrived);
void PollAction_Protect(UnitType* unit, i32 arrived);
void PollAction_Repair(UnitType* unit, i32 arrived);
void PollAction_Return(UnitType* unit, i32 arrived);
void PollAction_Hack(UnitType* unit, i32 arrived);
void PollAction_ClearMine(UnitType* unit, i32 arrived);
void PollAction_InterceptMissile(UnitType* unit, i32 arrived);
void PollAction_Capture(UnitType* unit, i32 arrived);
void PollAction_Sell(UnitType* unit, i32 arrived);
void PollAction_Cancel(UnitType* unit, i32 arrived);
