// Building sites, harbours and decks: whether a building fits, levelling
// its ground, harbour points; and the shared geometry of points ahead of a
// unit, map edges and exit points, and falling fences.
#pragma once

#include "platform/types.h"

struct HarbourLocationType;
struct UnitType;

// The inclusive vertex rectangle a building of the type covers at (x, y);
// the single vertex (x >> 10, y >> 10) for a type without a model. It may
// reach past the grid.
void GetBuildingVertexRect(i32 x, i32 y, u8 type, i32* x0, i32* y0, i32* x1, i32* y1);
// Non-zero when a building of the type may stand at (x, y). With useLive 1
// (the game thread) the live units are tested, with 0 (the window thread)
// their display copies. A type without a model may stand nowhere.
int CanPlaceBuilding(i32 x, i32 y, u8 type, const UnitType* ignored, i32 useLive);
int CanPlaceBuildingOnGround(i32 x, i32 y, u8 type, const UnitType* ignored, i32 useLive);
int CanPlaceHarbour(i32 x, i32 y, u8 type, const UnitType* ignored, i32 useLive);
// 0 when a building (live units, or display copies with useLive 0) has
// levelled the vertex to a height more than 150 from h.
int CheckVertexAgainstBuildings(i32 vx, i32 vy, i32 h, i32 useLive);
// Moves every vertex of the site by up to step towards h; 1 when all were
// within the step.
int FlattenBuildingSite(i32 x, i32 y, u8 type, i32 h, i32 step);
// Moves one vertex of the site by up to step towards h (the water level
// for harbours and docks); 1 when the whole site is level.
int FlattenBuildingSiteStep(i32 x, i32 y, u8 type, i32 h, i32 step);
// The first nearest harbour point and its distance; null, with the
// distance unchanged, when the level has none.
HarbourLocationType* FindNearestHarbourPoint(i32 x, i32 y, float* distance);
// Moves every harbour and dock onto its nearest harbour point.
void SnapHarbours();
// The point 3200 world units ahead of the unit.
void GetPointAheadOfUnit(const UnitType* unit, i32* x, i32* y);
// The window thread's pick of a point on a deck: x, y carry the picked
// ground point in and the point on the deck under the view ray from the
// eye (x, y, z) out; the mover is looked up among the display copies.
int PickPointOnDeck(const UnitType* deck, const float eye[3], i32* x, i32* y, u32 moverGuid);
// The nearest exit point of the campaign mission, or the unit's own
// position when it has none.
void FindNearestMapExitPoint(const UnitType* unit, i32* x, i32* y);
// Edge codes: 0 low y, 1 low x, 2 high y, 3 high x.
i32 GetNearestMapEdgePoint(i32 x, i32 y, i32* outX, i32* outY);
i32 GetOppositeMapEdgePoint(i32 x, i32 y, i32* outX, i32* outY);
// Lays the fence down away from the other unit.
void SetFenceFallDirection(UnitType* fence, const UnitType* other);
