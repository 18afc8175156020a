// The level's boundaries: the boundary set in use and the building
// boundaries.
#pragma once

#include "platform/types.h"

struct UnitType;

struct BuildingBoundaryType {
    u32 guid;
    BuildingBoundaryType* next;
};

// The boundary file in use: 0 the level's own, else its letter.
extern u32 bridgeBoundaryLetter;
// The building boundaries, singly linked; null when there are none.
extern BuildingBoundaryType* buildingBoundaries;

// The first building boundary of the unit, or null.
BuildingBoundaryType* FindBuildingBoundary(const UnitType* unit);
// Unlinks and frees one building boundary; null does nothing.
void RemoveBuildingBoundary(BuildingBoundaryType* boundary);
// Replaces the level's boundaries by those of the boundary file of that
// letter and, when asked, re-plans routes near (x, y); 1 on success.
int LoadExtendedBoundaryFile(u32 letter, i32 replan, i32 x, i32 y);
