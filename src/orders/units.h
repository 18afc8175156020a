// The per-frame unit poll.
#pragma once

#include "platform/types.h"

struct UnitType;

void PollUnits();
// 1 on the frame a human player's idle or patrolling unit looks for a
// target: every 16 frames, in the slot its GUID's last hex digit gives.
int IsAutoTargetDue(const UnitType* unit);
// The alert sample of the local player's side, heard from the unit's
// place; nothing for another player's unit.
void AlertLocalPlayer(const UnitType* unit, i32 humanSample, i32 machineSample);
// Fills the action-name table from the game text.
void InitActionNames();
