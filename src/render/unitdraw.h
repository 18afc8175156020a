// Unit drawing: the units of the display copy queued for the level view,
// each seen or not by distance, fog, cloak and mine rules, keyed over the
// ground it stands on, body first and then its turrets and parts; bridges
// with the units on them sorted by depth.
#pragma once

#include "platform/types.h"

struct UnitType;

enum : int { BRIDGE_SORT_ROOM = 128 };

// Queues every unit of the display copy that is seen.
void DrawAllUnits();
// Key 0 lets the unit find its own key over the ground; a carrier or bridge
// gives one for the units on its deck. Returns the key after the unit, or 0.
i32 DrawUnit(UnitType* unit, i32 depthKey);
// Bit 0: the model's box may be on screen; bit 1: its shadow may be.
i32 TestUnitOnScreen(const UnitType* unit, i32* visible, i32* shadowVisible);
// The dummy unit's building, growing from outlines to solid with its hit points.
void DrawBuildingUnderConstruction(UnitType* unit, i32 depthKey, i32 dimmed);
// The cargo hanging under a delivery craft; returns the next key.
i32 DrawDeliveryCargo(UnitType* unit, i32 depthKey, i32* screenBox, i32 teamColour);
// The troop's sprite; the sprite's key + 1, or 0 when nothing was drawn.
i32 DrawTroopSprite(UnitType* unit, i32 depthKey);
// Sort order of the bridge table's entries: farther first.
int CompareDrawDepth(const void* a, const void* b);
// The display units standing on the bridge, farthest first; returns the key.
i32 DrawDepthSortedUnits(const UnitType* bridge, i32 depthKey);
// The bridge's pieces with the units on it between them; -1 when nothing
// was drawn.
i32 DrawBridge(UnitType* unit);
