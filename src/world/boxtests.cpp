/*
 * Answers which unit covers a rectangle or a point, how high a deck lies there, and where points
 * of a unit's box fall on the map. Most tests first reject distant units by a plain coordinate
 * window and only then turn anything. Rectangles are tested in world space with the box turned,
 * while single points are turned back into model space, where the box is upright. Live units come
 * from the ring at unitListRoot and display copies from an array, with the same helper serving
 * both.
 */
#include "world/boxtests.h"

#include "platform/debug.h"
#include "platform/random.h"
#include "platform/trig.h"
#include "unitinfo/model_type.h"
#include "unitinfo/unitinfo.h"
#include "world/boxgeom.h"
#include "world/level.h"
#include "world/units.h"

#include <cstdlib>
#include <vector>

enum : i32 { DECK_WINDOW = 8000, FIXED_ONE = 4096 };

int UnitBlocksRect(i32 x1, i32 y1, i32 x2, i32 y2, const UnitType* unit)
{
    // The sums are done in 64 bits so that a rectangle near the ends of the i32 range cannot wrap
    // the window round.
    if ((i64)unit->x < (i64)x1 - UNIT_WINDOW || (i64)unit->x > (i64)x2 + UNIT_WINDOW ||
        (i64)unit->y < (i64)y1 - UNIT_WINDOW || (i64)unit->y > (i64)y2 + UNIT_WINDOW)
        return 0;
    const QmtObjectType* model = UnitModel(unit);
    if ((unit->flags & UNIT_DESTROYED) || !model)
        return 0;
    float pad = unitInfo[unit->type].category == CATEGORY_BUILDING ? (float)BUILDING_BOX_PAD : 0.0f;
    BoxPointType box[4], rect[4];
    ModelCorners(model, pad, box);
    BoxTurnType turn = HeadingTurn(unit->heading);
    for (BoxPointType& corner : box) {
        BoxPointType turned = TurnPoint(turn, corner.x, corner.y);
        corner = {(float)unit->x + turned.x, (float)unit->y + turned.y};
    }
    // Two steps are needed: this one looks for a gap along the rectangle's sides, BoxEdgeSeparates
    // for one along the turned box's own edges. A box standing diagonally off a corner of the
    // rectangle may pass the first and be told apart only by the second.
    if (PointsOutsideRect(box, (float)x1, (float)y1, (float)x2, (float)y2))
        return 0;
    RectCorners((float)x1, (float)y1, (float)x2, (float)y2, rect);
    return !BoxEdgeSeparates(box, rect);
}

static int BlocksRect(const UnitType* unit, i32 x1, i32 y1, i32 x2, i32 y2, const UnitType* except)
{
    return unit != except && !unit->inCarrier && UnitBlocksRect(x1, y1, x2, y2, unit);
}

UnitType* FindUnitBlockingRect(i32 x1, i32 y1, i32 x2, i32 y2, const UnitType* except)
{
    // The root is only the ring's anchor and is never tested itself. The first match in list order
    // is returned, not the nearest.
    for (UnitType* unit = unitListRoot->next; unit != unitListRoot; unit = unit->next)
        if (BlocksRect(unit, x1, y1, x2, y2, except))
            return unit;
    return nullptr;
}

UnitType* FindDisplayUnitBlockingRect(i32 x1, i32 y1, i32 x2, i32 y2, const UnitType* except)
{
    for (i32 i = 0; i < displayUnitCount; i++)
        if (BlocksRect(&displayUnits[i], x1, y1, x2, y2, except))
            return &displayUnits[i];
    return nullptr;
}

// The deck top over the point when the unit is a deck whose first
// sub-box holds it, else -1.
static i32 DeckTopAt(const UnitType* unit, i32 x, i32 y)
{
    if (!(unitInfo[unit->type].flags & UNITFLAG_BRIDGE))
        return -1;
    const float* box = FirstSubBox(UnitModel(unit));
    if (!box || std::abs((i64)unit->x - x) > DECK_WINDOW || std::abs((i64)unit->y - y) > DECK_WINDOW)
        return -1;
    // Turning the offset by the negated heading brings it into the model's frame, where four
    // comparisons are enough. Entries 0 and 1 bound x, 4 and 5 bound y, and the limits themselves
    // count as on the deck.
    BoxPointType local = TurnPoint(HeadingTurn(-unit->heading), (float)(x - unit->x), (float)(y - unit->y));
    if (local.x < box[0] || local.x > box[1] || local.y < box[4] || local.y > box[5])
        return -1;
    // Entry 3 is the sub-box's upper z, cut to a whole number before the sum: 120.7 on a unit at z
    // 30 gives 150.
    return unit->z + (i32)box[3];
}

// The units of deck types, in list order: every moving unit asks for the
// deck under it each frame, and decks are few. Made again when a unit
// joins or leaves the list or changes its type.
static std::vector<UnitType*> deckUnits;
static u32 deckUnitsChanges;
static bool deckUnitsMade;

static const std::vector<UnitType*>& DeckUnits()
{
    // The flag is needed besides the counter, which could equal the initial 0 before the list was
    // ever made. Code that changes the list or a unit's type must change unitListChanges, or stale
    // pointers stay in use here.
    if (deckUnitsMade && deckUnitsChanges == unitListChanges)
        return deckUnits;
    deckUnits.clear();
    for (UnitType* unit = unitListRoot->next; unit != unitListRoot; unit = unit->next)
        if (unitInfo[unit->type].flags & UNITFLAG_BRIDGE)
            deckUnits.push_back(unit);
    deckUnitsChanges = unitListChanges;
    deckUnitsMade = true;
    return deckUnits;
}

i32 GetDeckHeight(i32 x, i32 y, u32* deckGuid)
{
    // The first deck in list order wins, even if another one over the point is higher. Without a
    // match deckGuid is left unwritten.
    for (UnitType* unit : DeckUnits()) {
        i32 top = DeckTopAt(unit, x, y);
        if (top != -1) {
            *deckGuid = unit->guid;
            return top;
        }
    }
    return -1;
}

i32 GetDisplayDeckHeight(i32 x, i32 y)
{
    for (i32 i = 0; i < displayUnitCount; i++) {
        i32 top = DeckTopAt(&displayUnits[i], x, y);
        if (top != -1)
            return top;
    }
    return -1;
}

static void PlaceModelPoint(const UnitType* unit, float px, float py, i32* x, i32* y)
{
    // The turned offset is cut toward zero before it is added, so -10.7 moves the point by -10.
    BoxPointType world = TurnPoint(HeadingTurn(unit->heading), px, py);
    *x = unit->x + (i32)world.x;
    *y = unit->y + (i32)world.y;
}

// GameRandom (n) for a sub-box extent, 0 for a negative one.
static float RandomExtent(float low, float high)
{
    i32 extent = (i32)(high - low);
    // The clamp keeps a negative extent from becoming a huge unsigned range. GameRandom is called
    // even for an extent of 0, so each coordinate takes one call whatever the box's size.
    return (float)GameRandom(extent > 0 ? (u32)extent : 0u) + low;
}

void RandomPointInUnitBox(const UnitType* unit, i32* x, i32* y)
{
    const float* box = FirstSubBox(UnitModel(unit));
    if (!box) {
        *x = unit->x;
        *y = unit->y;
        return;
    }
    // x is drawn before y; swapping the two would give other points from the same random sequence.
    float px = RandomExtent(box[0], box[1]);
    float py = RandomExtent(box[4], box[5]);
    PlaceModelPoint(unit, px, py, x, y);
}

void BridgeEndpoints(const UnitType* bridge, i32* x1, i32* y1, i32* x2, i32* y2)
{
    const float* box = FirstSubBox(UnitModel(bridge));
    if (!box) {
        DebugPrintf("\n** BridgeEndpoints: Bridge has no bounding boxes! **\n\n");
        *x1 = *x2 = bridge->x;
        *y1 = *y2 = bridge->y;
        return;
    }
    // The ends lie halfway across the width: y limits of -40 and 60 put both at model y 10.
    float middle = (box[4] + box[5]) * 0.5f;
    PlaceModelPoint(bridge, box[0], middle, x1, y1);
    PlaceModelPoint(bridge, box[1], middle, x2, y2);
}

static int HoldsPoint(const UnitType* unit, i32 x, i32 y, const UnitType* except, i32 m)
{
    // The exception is matched by GUID, so it need not point into the list being searched.
    if ((except && unit->guid == except->guid) || unit->inCarrier)
        return 0;
    const QmtObjectType* model = UnitModel(unit);
    if (!model)
        return 0;
    i32 dx = x - unit->x, dy = y - unit->y;
    if (std::abs(dx) > model->planRadius + m || std::abs(dy) > model->planRadius + m)
        return 0;
    // A point closer than the margin to the unit's position on both axes counts as a hit without
    // looking at the box. With a margin of 0 this never applies.
    if (std::abs(dx) < m && std::abs(dy) < m)
        return 1;
    BoxTurnType turn = HeadingTurn(-unit->heading);
    // Cosine and sine are scaled by 4096 and the shift by 12 takes the scale out again. For
    // heading 180, 45 degrees, c is 2896 and s is -2896, so an offset of (100, 0) gives lx = ly =
    // 289600 >> 12 = 70.
    i32 c = (i32)(turn.c * (float)FIXED_ONE), s = (i32)(turn.s * (float)FIXED_ONE);
    i32 lx = (c * dx + s * dy) >> 12, ly = (c * dy - s * dx) >> 12;
    return lx >= model->minX - m && lx <= model->maxX + m && ly >= model->minY - m && ly <= model->maxY + m;
}

UnitType* FindUnitAtPoint(i32 x, i32 y, const UnitType* except, i32 margin)
{
    for (UnitType* unit = unitListRoot->next; unit != unitListRoot; unit = unit->next)
        if (HoldsPoint(unit, x, y, except, margin))
            return unit;
    return nullptr;
}

UnitType* FindDisplayUnitAtPoint(i32 x, i32 y, const UnitType* except, i32 margin)
{
    for (i32 i = 0; i < displayUnitCount; i++)
        if (HoldsPoint(&displayUnits[i], x, y, except, margin))
            return &displayUnits[i];
    return nullptr;
}

static int StrictlyOnMap(i64 x, i64 y)
{
    // Points on the map's edge lines are refused too.
    return x > 0 && x < (i64)level.width * 1024 && y > 0 && y < (i64)level.height * 1024;
}

void GetSpiralPoint(i32 x, i32 y, i32 n, i32* outX, i32* outY, i32 step)
{
    *outX = x, *outY = y;
    if (n <= 0 || step <= 0)
        return;
    // Past this ring every point lies off the map.
    i64 lastRing = ((i64)(level.width > level.height ? level.width : level.height) * 1024) / step + 1;
    for (i64 k = 1; k <= lastRing; k++) {
        // Ring k starts k steps above the centre and has 8k points. With 64-bit positions a far
        // ring cannot overflow, and the result is narrowed only once it is known to be on the map.
        i64 px = x, py = (i64)y + k * step;
        for (i64 i = 0; i < 8 * k; i++) {
            // Points off the map use up the count as well, so the result is the first point on the
            // map at or after the n-th of the spiral.
            n--;
            if (n < 1 && StrictlyOnMap(px, py)) {
                *outX = (i32)px, *outY = (i32)py;
                return;
            }
            // The walk goes right, down, left, up and right again to its start. On ring 1, n = 1
            // is (x, y + step), n = 2 is (x + step, y + step) and n = 3 is (x + step, y); n = 9
            // opens ring 2 at (x, y + 2 step).
            if (i < k)
                px += step;
            else if (i < 3 * k)
                py -= step;
            else if (i < 5 * k)
                px -= step;
            else if (i < 7 * k)
                py += step;
            else
                px += step;
        }
    }
}
