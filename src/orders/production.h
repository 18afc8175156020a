// Production: factories and harbours working through their orders, the
// computer's automatic orders, and the harbours' ship sites.
#pragma once

#include "platform/types.h"

struct UnitType;

// One step of the factory's current order: a step on frames divisible by
// gameSpeed (at least 1), and the delivery of the finished unit.
void ProcessOrder(UnitType* factory);
// Posts the order for the next queued type after the last one made; 1 when
// it posted one.
int ContinueFactoryOrders(UnitType* factory);
void TroopFactoryPoll(UnitType* factory);
void HarbourPoll(UnitType* harbour);
// A computer player's factory orders by itself.
void AutoOrderGround(UnitType* factory);
void AutoOrderAir(UnitType* factory);
void AutoOrderShip(UnitType* harbour);
// A harbour's order: 1 when the ship's construction site was made.
i32 CreateHarbourOrder(UnitType* harbour, u8 shipType);
// The harbour's remaining steps taken from its ship site's hit points.
i32 UpdateHarbourOrderProgress(UnitType* harbour);
// A finished ship leaves its harbour's order.
void ClearHarbourOrderAt(UnitType* ship);
// One of the types, drawn by their order scores; -1 when none can be.
i32 PickWeightedUnitType(const u8* types, i32 count);
// 1 when a new unit of the type beside the factory could reach a target.
int CanOrderedUnitHunt(const UnitType* factory, u8 type);
// Airfields and hangars.
int IsAircraftFactory(const UnitType* factory);
// A new unit is logged when asked and handed to the computer's bookkeeping;
// kind is "Unit " or "Air unit ".
void AnnounceArrival(UnitType* unit, const char* kind);
