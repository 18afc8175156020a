// Action lists that rows of both sides share.
#pragma once

#include "unitinfo/unitsetup.h"

// Ships that carry ground units and troops (13, 58).
extern const ActionListType shipTransportActions;
// Gun ships that fight everything but aircraft (14, 16, 18, 59, 61, 63).
extern const ActionListType gunShipActions;
// Gun ships that also fight aircraft but the reconnaissance planes (15, 60).
extern const ActionListType antiAirShipActions;
// Aircraft that hunt only submarines (19, 64).
extern const ActionListType submarineHunterActions;
// Aircraft that carry troops (21, 66).
extern const ActionListType transportAircraftActions;
// Reconnaissance aircraft (23, 68).
extern const ActionListType reconAircraftActions;
// Buildings that release the units inside them (33, 43, 45, 78, 88, 90).
extern const ActionListType releasingBuildingActions;
// Buildings with no action of their own (34, 35, 37, 44, 79, 80, 82).
extern const ActionListType inertBuildingActions;
// Buildings that repair ships (36, 81).
extern const ActionListType shipRepairActions;
