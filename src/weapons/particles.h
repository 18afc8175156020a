// Particles: the wakes of ships and the trails of engines.
#pragma once

struct UnitType;

// The wake behind a moving ship.
void EmitShipWake(UnitType* ship);
