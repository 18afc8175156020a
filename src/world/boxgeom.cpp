/*
 * Turns model boxes by a unit's heading and tests them for separation. A heading becomes a cosine
 * and sine pair, which TurnPoint applies to each corner. PointsOutsideRect and BoxEdgeSeparates
 * together settle whether a turned box overlaps an upright rectangle, and the second relies on the
 * corner order that RectCorners lays down.
 */
#include "world/boxgeom.h"

#include "platform/trig.h"
#include "unitinfo/model_type.h"
#include "unitinfo/unitinfo.h"
#include "world/units.h"

#include <cmath>

#define RADIANS_PER_DEGREE 0.017453292f

// A full turn is 1440 quarter degrees, so the table covers every heading short of one turn either
// way.
enum : i32 { TURN_TABLE_REACH = 1439 };

static BoxTurnType ComputeHeadingTurn(i32 heading)
{
    float radians = (float)heading * 0.25f * RADIANS_PER_DEGREE;
    return {(float)TrigCosine(radians), (float)TrigSine(radians)};
}

struct HeadingTurnTableType {
    BoxTurnType turns[2 * TURN_TABLE_REACH + 1];
    HeadingTurnTableType()
    {
        for (i32 h = -TURN_TABLE_REACH; h <= TURN_TABLE_REACH; h++)
            turns[h + TURN_TABLE_REACH] = ComputeHeadingTurn(h);
    }
};

// Box tests turn by whole headings many times a frame: the turns of the
// headings either way round are worked out once, the same as computed.
BoxTurnType HeadingTurn(i32 heading)
{
    static const HeadingTurnTableType table;
    if (heading < -TURN_TABLE_REACH || heading > TURN_TABLE_REACH)
        return ComputeHeadingTurn(heading);
    // Heading -1439 reads entry 0, heading 0 entry 1439 and heading 1439 entry 2878.
    return table.turns[heading + TURN_TABLE_REACH];
}

BoxPointType TurnPoint(const BoxTurnType& turn, float x, float y)
{
    // At heading 360, 90 degrees, c is 0 and s is 1, so (1, 0) goes to (0, -1). Passing the
    // negated heading undoes the turn.
    return {x * turn.c + y * turn.s, y * turn.c - x * turn.s};
}

const QmtObjectType* UnitModel(const UnitType* unit)
{
    const UnitInfoType* info = GetModelInfo(unit);
    return info ? info->object : nullptr;
}

void ModelCorners(const QmtObjectType* model, float pad, BoxPointType corners[4])
{
    RectCorners((float)model->minX - pad, (float)model->minY - pad, (float)model->maxX + pad, (float)model->maxY + pad,
                corners);
}

void RectCorners(float x1, float y1, float x2, float y2, BoxPointType corners[4])
{
    corners[0] = {x1, y1};
    corners[1] = {x1, y2};
    corners[2] = {x2, y2};
    corners[3] = {x2, y1};
}

int PointsOutsideRect(const BoxPointType points[4], float minX, float minY, float maxX, float maxY)
{
    int left = 0, right = 0, below = 0, above = 0;
    for (int i = 0; i < 4; i++) {
        left += points[i].x < minX;
        right += points[i].x > maxX;
        below += points[i].y < minY;
        above += points[i].y > maxY;
    }
    // Corners beyond different sides prove nothing, so 0 does not yet mean an overlap.
    return left == 4 || right == 4 || below == 4 || above == 4;
}

int BoxEdgeSeparates(const BoxPointType box[4], const BoxPointType points[4])
{
    for (int i = 0; i < 4; i++) {
        const BoxPointType& a = box[i];
        const BoxPointType& b = box[(i + 1) % 4];
        float ex = b.x - a.x, ey = b.y - a.y;
        float length = std::sqrt(ex * ex + ey * ey);
        // An edge without length has no normal, and dividing by it would spoil the test.
        if (length == 0.0f)
            continue;
        // The first edge runs up the left side, so its normal is (-1, 0), pointing outward.
        // Reversing the corner order would turn every normal inward.
        float nx = -ey / length, ny = ex / length;
        float d = nx * a.x + ny * a.y;
        int outside = 0;
        for (int k = 0; k < 4; k++)
            outside += nx * points[k].x + ny * points[k].y > d;
        if (outside == 4)
            return 1;
    }
    return 0;
}

const float* FirstSubBox(const QmtObjectType* model)
{
    return model && model->subBoxCount > 0 && model->subBoxes ? model->subBoxes : nullptr;
}
