// Attack execution: the attack step, the mole's tunnel, automatic
// targeting, attacks from a landing pad, the interception of missiles,
// turrets and retaliation.
#pragma once

#include "platform/types.h"

struct UnitType;

void PollAction_Attack(UnitType* unit, i32 arrived);
void MoleAttackPoll(UnitType* unit, i32 arrived);
// A human player's idle or patrolling unit looks for a target in range.
void AutoTargetUnit(UnitType* unit);
// An anti-missile unit picks an incoming missile to shoot at.
void AnticipateMissiles(UnitType* unit);
// An aircraft of a pad-bound type starts an attack run from its pad; the
// result cell's value (1 accepted, -1 refused).
i32 AttackFromPad(UnitType* unit, UnitType* target);
// Turns the slot's turret one step toward (x, y); 1 when it faces it.
i32 TurnTurretToPoint(UnitType* unit, i32 slot, i32 x, i32 y);
// The protector attacks the first standing enemy that attacks the
// protected unit.
void RetaliateForProtected(UnitType* protector, UnitType* guarded);
