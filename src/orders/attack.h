// Attack execution: the attack step, the mole's tunnel, automatic
// targeting, attacks from a landing pad, the interception of missiles,
// turrets and retaliation.
#pragma once

#include "platform/types.h"

struct UnitType;

void PollAction_Attack(UnitType* unit, i32 arrived);
// The ordinary attack step: keeps the target, pursues or relocates, and
// fires the selected slots in range.
void Attack_Normal(UnitType* unit, i32 arrived);
// Hovering gunships circle their ground target now and then.
void GunshipAttack(UnitType* unit, i32 arrived);
// The devastator's descent, spinning discharge and climb over its target.
void DevastatorAttack(UnitType* unit, i32 arrived);
void MoleAttackPoll(UnitType* unit, i32 arrived);
// A human player's idle or patrolling unit looks for a target in range.
void AutoTargetUnit(UnitType* unit);
// An anti-missile unit picks an incoming missile to shoot at.
void AnticipateMissiles(UnitType* unit);
// An aircraft of a pad-bound type starts an attack run from its pad; the
// result cell's value (1 accepted, 0 refused while in flight).
i32 AttackFromPad(UnitType* unit, UnitType* target);
// Turns the slot's turret one step toward (x, y); 1 when it faces it.
i32 TurnTurretToPoint(UnitType* unit, i32 slot, i32 x, i32 y);
// A launcher's elevation moves one step toward the target's; 1 when it
// is there.
i32 MatchElevationToTarget(UnitType* launcher, const UnitType* target);
// The computer's submarine and gunship targets forget the GUID.
void ForgetComputerTarget(u32 guid);
// The protector attacks the first standing enemy that attacks the
// protected unit.
void RetaliateForProtected(UnitType* protector, UnitType* guarded);
