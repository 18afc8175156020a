// Fog of war: which vertices the local player has explored and sees
// now, the detector marks, the shade each vertex is drawn with, and which
// enemy units stay hidden.
#pragma once

#include "platform/types.h"

struct UnitType;
struct LevelType;

enum FogState : u8 { FOG_UNEXPLORED = 0, FOG_EXPLORED = 4, FOG_VISIBLE = 8 };

// The bits of specialVisibility: detector marks and the sight timer.
enum : u8 {
    SIGHT_MINE_DETECTION = 0x01,
    SIGHT_PATROL = 0x02,
    SIGHT_SEA_MINE_DETECTION = 0x04,
    SIGHT_SONAR = 0x08,
    SIGHT_SENSOR = 0x10,
    SIGHT_DETECTOR_BITS = 0x1F,
    SIGHT_TIMER_FULL = 0xE0,
    SIGHT_TIMER_SHIFT = 5,
};

enum : u8 { FOG_EXPLORED_SHADE = 22, FOG_FULL_SHADE = 31 };

// Allies share sight in a network game while this is set.
extern u8 sharedSightEnabled;

// Loads the four sight masks into the record; a missing or wrongly sized
// mask stays null (logged) and whatever needs it is skipped.
void LoadSightMasks(LevelType* record);
// The mask of a sight radius of 2, 4, 6 or 8 tiles; null for any other
// radius or a mask that is not loaded.
const u8* SightMask(i32 radius);

// The OR of the fog states of the corners of the tile under the point,
// each masked; corners off the grid count as 0.
u8 TileFogState(i32 x, i32 y, u8 mask);
// 1 when every corner of the point's tile carries the bit of the
// special-visibility grid; corners off the grid have none.
int TileHasSpecialVisibility(i32 x, i32 y, u8 bit);

// Window thread, once per drawn frame, from the display copies.
void UpdateVisibility();
void UpdateFogShade();
// 1 when the unit is hidden from the local player. With submergedOnly set
// a surfaced submarine counts as seen.
int IsUnitHidden(UnitType* unit, int submergedOnly);
// Game thread: makes a disc of the radius in tiles visible now.
void RevealMapArea(i32 x, i32 y, i32 radius);
