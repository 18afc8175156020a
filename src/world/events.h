// The actions of the mission's scripted events, and the scripted
// deliveries of named units.
#pragma once

#include "platform/types.h"

struct UnitType;

// Runs event action method with its five arguments.
void ExecuteEvent(u32 method, i32 a1, i32 a2, i32 a3, i32 a4, i32 a5);

void eventSetFlag(i32 n, i32 value);
void eventSendMail(i32 n);
void eventPlayMsg(i32 n);
void eventSendForces(i32 a1, i32 a2, i32 a3, i32 a4, i32 a5);
void eventSetTimer(i32 n, i32 delay);
void eventSpecial(i32 n);
void eventSetAllegiance(u32 guid, i32 owner);

// The campaign's scripted delivery next to the unit.
void SpecialDelivery(i32 flag, UnitType* unit);
// Brings the named unit next to the unit, in its owner's hands and back in
// play; null when there is no such unit.
UnitType* DeliverNamedUnit(const char* name, UnitType* unit);
