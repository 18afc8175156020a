// Cruise missiles: the MISSILESILO's eight tubes and the SEABASEB's main
// launcher. A missile stands in its tube for its ignition, rises on a
// boost, cruises toward its target 1500 above the terrain and detonates
// with a blast that spares nobody.
#pragma once

#include "platform/types.h"

enum : i32 { CRUISE_HIT_POINTS = 100, CRUISE_IGNITION_FRAMES = 20, CRUISE_BOOST_END = 60, CRUISE_TUBES = 8 };

// The silo's tube offsets from its origin, world units.
extern const i32 siloTubes[CRUISE_TUBES][2];
