// Production: factories and harbours working through their orders, the
// computer's automatic orders, and the harbours' ship sites.
#pragma once

#include "platform/types.h"

struct UnitType;

// One step of the factory's current order.
void ProcessOrder(UnitType* factory);
// Starts the next order of a player's idle factory from its order list.
void ContinueFactoryOrders(UnitType* factory);
void TroopFactoryPoll(UnitType* factory);
void HarbourPoll(UnitType* harbour);
// A computer player's factory orders by itself.
void AutoOrderGround(UnitType* factory);
void AutoOrderAir(UnitType* factory);
void AutoOrderShip(UnitType* harbour);
// A harbour's order: 1 when the ship's construction site was made.
i32 CreateHarbourOrder(UnitType* harbour, u8 shipType);
// A finished ship leaves its harbour's order.
void ClearHarbourOrderAt(UnitType* ship);
void ReleaseHarbourOrder(UnitType* ship);
