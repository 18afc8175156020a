// What the computer opponent asks of units: whether a GUID still names a
// unit in play, visibility, carriers, the last attacker, and its orders.
#pragma once

#include "platform/types.h"
#include "unitinfo/unittypes.h"

struct UnitType;

enum : u32 { ALL_WEAPON_SLOTS = 0x3F };

// The computer's foe: a unit of a human player (in a game against the
// computer, the local player). Every machine of a network game agrees on
// it, as it must for the computer's decisions to be the same everywhere.
int IsHumanOwned(const UnitType* unit);
// The unit the GUID names while it is in play; null for 0 or a destroyed unit.
UnitType* FindLiveUnit(u32 guid);
int IsVisibleToAI(const UnitType* unit);
int IsIdle(const UnitType* unit);
int IsAttacking(const UnitType* unit);
int IsAIAircraft(const UnitType* unit);
int IsSea(const UnitType* unit);
int IsPadBoundAircraft(const UnitType* unit);
int IsTransport(const UnitType* unit);
int IsHuntedSubmarine(const UnitType* unit);
// 1 when the points lie less than distance apart on both axes.
int IsWithinOnBothAxes(i32 x1, i32 y1, i32 x2, i32 y2, i32 distance);
// Every 4th frame for a candidate, by its GUID.
int IsCandidateFrame(const UnitType* candidate);
i32 MaxWeaponRange(const UnitType* unit);
// The unit that last hit this one while the hit is marked, or null.
UnitType* LastAttacker(const UnitType* unit);
// The carrier whose cargo holds the unit, or null.
UnitType* FindCarrierOf(const UnitType* unit);
// The unit itself, or its carrier when it rides in one.
UnitType* OutsideUnit(UnitType* unit);
// Computer orders, as every player's go; posted only by the machine that
// speaks for the unit's owner, though every machine decides them alike.
void PostAttackOn(const UnitType* unit, u32 targetGuid, u32 mode);
void PostAttack(const UnitType* unit, const UnitType* target, u32 mode);
void PostMove(const UnitType* unit, i32 x, i32 y);
void PostStop(const UnitType* unit);
// The cargo leaves its carrier.
void PostLeave(const UnitType* carrier, u32 cargoGuid);
