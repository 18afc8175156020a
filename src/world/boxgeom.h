// Turned model boxes in single precision: a model point (X, Y) of a unit
// at heading h (quarter degrees) lies at (ux + X c + Y s, uy + Y c - X s),
// with c and s the cosine and sine of h / 4 degrees.
#pragma once

#include "platform/types.h"

struct QmtObjectType;
struct UnitType;

enum : i32 { UNIT_WINDOW = 6000, BUILDING_BOX_PAD = 350 };

struct BoxPointType {
    float x, y;
};

struct BoxTurnType {
    float c, s;
};

BoxTurnType HeadingTurn(i32 heading);
BoxPointType TurnPoint(const BoxTurnType& turn, float x, float y);
// The model of the unit's type, or of the type a dummy stands for; null
// when there is none.
const QmtObjectType* UnitModel(const UnitType* unit);
// The corners (minX, minY), (minX, maxY), (maxX, maxY), (maxX, minY) of
// the model box grown by pad.
void ModelCorners(const QmtObjectType* model, float pad, BoxPointType corners[4]);
// 1 when all four points lie left of minX, or right of maxX, or below
// minY, or above maxY.
int PointsOutsideRect(const BoxPointType points[4], float minX, float minY, float maxX, float maxY);
// 1 when an edge of the box (corners in the order above, turned) has all
// four points strictly on its outer side.
int BoxEdgeSeparates(const BoxPointType box[4], const BoxPointType points[4]);
// The four corners of the rectangle in the order above.
void RectCorners(float x1, float y1, float x2, float y2, BoxPointType corners[4]);
// The first sub-box of the model (x min, x max, z min, z max, y min,
// y max), or null when it has none.
const float* FirstSubBox(const QmtObjectType* model);
