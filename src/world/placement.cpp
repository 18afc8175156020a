/*
 * Works out how a unit sits in the world: its turning, its lean on terrain or waves, its rocking,
 * its overlap with another unit and the points its box covers. The model box, reached through
 * ModelOf, feeds tilt, overlap and footprint; a unit without a model is skipped or counts as size
 * 0. Tilt and footprint share Turn, a fixed-point rotation by the heading, while the hot spot uses
 * floating trigonometry. Results go into the unit's fields, the caller's pointers or a callback.
 */
#include "world/placement.h"

#include "session/gameframe.h"
#include "platform/debug.h"
#include "platform/trig.h"
#include "unitinfo/model_type.h"
#include "unitinfo/unitinfo.h"
#include "world/heights.h"
#include "world/level.h"
#include "world/units.h"

#include <cstdlib>

enum : i32 {
    OVERLAP_WINDOW = 6000,
    TROOP_KEEP_CLEAR = 80000,
    TROOP_HALF_SIZE = 80,
    ROCK_LIMIT = 127,
};

#define RADIANS_PER_DEGREE 0.017453292f
#define DEGREES_PER_RADIAN 57.29577951

// With angle 1430, target 10 and shift 2, d is -1420, wrapped to 20; the step is 20 >> 2 = 5, so
// the angle becomes 1435 and the call returns 0. Both angles must lie in 0..1439, since each wrap
// adds or takes one full turn at most.
int TurnTowards(i32* angle, i32 target, i32 shift)
{
    i32 d = target - *angle;
    if (d == 0)
        return 1;
    if (d > HALF_TURN)
        d -= FULL_TURN;
    if (d < -HALF_TURN)
        d += FULL_TURN;
    i32 step = std::abs(shift);
    if (shift >= 1) {
        step = std::abs(d) >> shift;
        // Near the target the shift would give 0 and the turn would stall, so it ends in single
        // steps.
        if (step < 1)
            step = 1;
    }
    if (d < 1) {
        *angle -= step;
        if (*angle < 0)
            *angle += FULL_TURN;
    } else {
        *angle += step;
        if (*angle >= FULL_TURN)
            *angle -= FULL_TURN;
    }
    return *angle == target;
}

namespace {

// The heading's cosine and sine, times 4096, truncated.
struct TurnType {
    i32 c, s;
};

float HeadingRadians(i32 heading)
{
    return (float)heading * 0.25f * RADIANS_PER_DEGREE;
}

TurnType UnitTurn(i32 heading)
{
    return {Cosine4096(heading), Sine4096(heading)};
}

// px and py come by value, so the outputs may be the same variables as the inputs, as in
// TurnedFootprint. The 64-bit products can't overflow before the shift takes out the 4096.
void Turn(const TurnType& turn, i32 px, i32 py, i32* x, i32* y)
{
    *x = (i32)(((i64)turn.c * px + (i64)turn.s * py) >> 12);
    *y = (i32)(((i64)turn.c * py - (i64)turn.s * px) >> 12);
}

const QmtObjectType* ModelOf(const UnitType* unit)
{
    const UnitInfoType* info = GetModelInfo(unit);
    return info ? info->object : nullptr;
}

i32 AngleOf(double y, double x, double scale)
{
    i32 angle = (i32)(TrigAtan2(y, x) * DEGREES_PER_RADIAN * scale);
    return angle < 0 ? angle + FULL_TURN : angle;
}

// Tilts the unit by the heights at its box's four corners.
void TiltToCorners(UnitType* unit, const QmtObjectType* model, i32 (*heightAt)(const LevelType*, i32, i32))
{
    // Corners 0 and 1 lie at one end, 2 and 3 at the other, so the pairs 0-2 and 1-3 run along the
    // length, 0-1 and 2-3 across the width.
    const i32 corners[4][2] = {{-model->minX, model->maxY},
                               {model->minX, model->maxY},
                               {-model->minX, -model->maxY},
                               {model->minX, -model->maxY}};
    TurnType turn = UnitTurn(unit->heading);
    i32 h[4];
    for (int i = 0; i < 4; i++) {
        i32 dx, dy;
        Turn(turn, corners[i][0], corners[i][1], &dx, &dy);
        h[i] = heightAt(&level, unit->x + dx, unit->y + dy);
    }
    auto lowest = [&](int k) {
        for (int i = 0; i < 4; i++)
            if (i != k && h[k] >= h[i])
                return false;
        return true;
    };
    // Corner pairs (0-based Q1..Q4) for the pitch and the roll by the lowest corner.
    int p1 = 1, p2 = 3, r1 = 3, r2 = 2;
    // The chosen pairs leave out the lowest corner, so the unit rests on the other three. Heights
    // 100, 100, 100, 40 give lowest(3) and two differences of 0: it stays level over the dip. A
    // tie for lowest keeps the defaults, as does a lowest corner 0.
    if (lowest(3))
        p1 = 0, p2 = 2, r1 = 1, r2 = 0;
    else if (lowest(2))
        p1 = 1, p2 = 3, r1 = 1, r2 = 0;
    else if (lowest(1))
        p1 = 0, p2 = 2, r1 = 3, r2 = 2;
    unit->pitch = AngleOf(h[p1] - h[p2], model->maxY - model->minY, -4.0);
    unit->roll = AngleOf(h[r1] - h[r2], model->maxX - model->minX, 4.0);
}

} // namespace

void SetUnitGroundTilt(UnitType* unit)
{
    if (unit->flags & UNIT_ONBRIDGE) {
        unit->pitch = unit->roll = 0;
        return;
    }
    if (const QmtObjectType* model = ModelOf(unit))
        TiltToCorners(unit, model, GetTerrainHeight);
}

void SetUnitWaveTilt(UnitType* unit)
{
    if (const QmtObjectType* model = ModelOf(unit))
        TiltToCorners(unit, model, GetGroundHeight);
}

void FloatUnit(UnitType* unit)
{
    if (unit->type == UTYPE_MAIVEH && unit->animCount)
        return;
    u32 deckGuid;
    if (unit->flags & UNIT_ONBRIDGE)
        unit->z = GetSurfaceHeight(&level, unit->x, unit->y, &deckGuid);
    else
        unit->z = GetTerrainHeight(&level, unit->x, unit->y);
    // A 1024-unit cell moves the phase by 32 along x and 64 along y, a frame by 8, so the pattern
    // repeats after 8 cells, 4 cells or 32 frames. At (2048, 1024) in frame 3 the phase is 64 + 64
    // + 24 = 152.
    u32 phase = ((u32)(unit->x >> 10) << 5) + ((u32)(unit->y >> 10) << 6) + 8 * (u32)gframecount;
    unit->z += waveTable[phase & 255] >> 1;
}

static i8 AddRock(i8 rock, double push)
{
    // The sum is held to -127..127 because a larger one would not fit the i8: 100 + 60 is kept as
    // 127.
    i32 value = rock + (i32)push;
    return (i8)(value > ROCK_LIMIT ? ROCK_LIMIT : value < -ROCK_LIMIT ? -ROCK_LIMIT : value);
}

void JoltUnit(UnitType* unit, i32 dx, i32 dy, i32 strength)
{
    if (unit->info->category != CATEGORY_GROUND)
        return;
    float from = (float)(TrigAtan2(dy, dx) * 57.29578);
    i32 heading = unit->heading >> 2;
    // Brings the blow's direction into the unit's own frame. A blow from (0, 1) is at 90 degrees,
    // so with heading 0 theta is about 0 and the strength goes into rockX.
    float theta = (90.0f - ((float)heading + from)) * RADIANS_PER_DEGREE;
    unit->rockX = AddRock(unit->rockX, TrigCosine(theta) * strength);
    unit->rockY = AddRock(unit->rockY, TrigSine(theta) * strength);
}

// The larger of the model box's width and length; 0 without a model.
static i64 Extent(const UnitType* unit)
{
    const QmtObjectType* model = ModelOf(unit);
    if (!model)
        return 0;
    i64 width = (i64)model->maxX - model->minX, length = (i64)model->maxY - model->minY;
    return width > length ? width : length;
}

int UnitsOverlap(const UnitType* a, const UnitType* b)
{
    if (a->inCarrier || b->inCarrier)
        return 0;
    i64 dx = (i64)a->x - b->x, dy = (i64)a->y - b->y;
    if (dx > OVERLAP_WINDOW || dx < -OVERLAP_WINDOW || dy > OVERLAP_WINDOW || dy < -OVERLAP_WINDOW)
        return 0;
    i64 s = Extent(a) + Extent(b);
    i64 d2 = dx * dx + dy * dy;
    // Units overlap when s * s exceeds three quarters of the squared distance. Extents of 300 each
    // give 360000: 690 apart makes 357075 and overlaps, 700 apart makes 367500 and doesn't.
    i64 t = d2 - (d2 >> 2);
    // The allowance is in squared units and applies only with the troop as a, so the order of the
    // arguments matters.
    if ((b->type == UTYPE_GUATWR || b->type == UTYPE_DEFPST) && a->info->category == CATEGORY_TROOP)
        t -= TROOP_KEEP_CLEAR;
    return s * s > t;
}

namespace {

struct FootprintType {
    i32 x[4], y[4];
    i32 firstRow, lastRow;
};

FootprintType TurnedFootprint(const UnitType* unit, const QmtObjectType* model)
{
    i32 minX = model->minX, maxX = model->maxX, minY = model->minY, maxY = model->maxY;
    if (unit->info->category == CATEGORY_TROOP)
        minX = minY = -TROOP_HALF_SIZE, maxX = maxY = TROOP_HALF_SIZE;
    FootprintType f = {{minX, minX, maxX, maxX}, {minY, maxY, minY, maxY}, minY, maxY};
    if (unit->heading != 0) {
        TurnType turn = UnitTurn(unit->heading);
        for (int i = 0; i < 4; i++)
            Turn(turn, f.x[i], f.y[i], &f.x[i], &f.y[i]);
        f.firstRow = f.lastRow = f.y[0];
        for (int i = 1; i < 4; i++) {
            f.firstRow = f.y[i] < f.firstRow ? f.y[i] : f.firstRow;
            f.lastRow = f.y[i] > f.lastRow ? f.y[i] : f.lastRow;
        }
    }
    for (int i = 0; i < 4; i++)
        f.x[i] += unit->x, f.y[i] += unit->y;
    f.firstRow += unit->y, f.lastRow += unit->y;
    return f;
}

// The row's span over the segments 0-1, 1-2, 2-3 and 3-0; 0 when no
// segment meets the row.
int RowSpan(const FootprintType& f, i32 y, i32* spanMin, i32* spanMax)
{
    int found = 0;
    auto add = [&](i32 x) {
        *spanMin = found && *spanMin < x ? *spanMin : x;
        *spanMax = found && *spanMax > x ? *spanMax : x;
        found = 1;
    };
    for (int i = 0; i < 4; i++) {
        int lo = i, hi = (i + 1) & 3;
        // A level segment would divide by zero below, so both its ends count, whatever y is.
        if (f.y[lo] == f.y[hi]) {
            add(f.x[lo]);
            add(f.x[hi]);
            continue;
        }
        if (f.y[lo] > f.y[hi])
            lo = hi, hi = i;
        if (y >= f.y[lo] && y <= f.y[hi])
            add((i32)(f.x[lo] + (i64)(f.x[hi] - f.x[lo]) * (y - f.y[lo]) / (f.y[hi] - f.y[lo])));
    }
    return found;
}

} // namespace

void CalcUnitFootprint(const UnitType* unit, i32 step, void (*callback)(void* context, i32 x, i32 y), void* context)
{
    const QmtObjectType* model = ModelOf(unit);
    if (!model) {
        DebugPrintf("CalcUnitFootprint: WARNING - invalid unit pointer #%d '%s'\n", unit->type, GetUnitName(unit));
        return;
    }
    if (step <= 0)
        return;
    FootprintType f = TurnedFootprint(unit, model);
    for (i32 y = f.firstRow;;) {
        i32 spanMin, spanMax;
        if (RowSpan(f, y, &spanMin, &spanMax)) {
            // x is 64-bit so that adding the step can't overflow. The far end is visited once,
            // after the loop: a span 0..100 with step 40 gives 0, 40, 80, 100.
            for (i64 x = spanMin; x < spanMax; x += step)
                callback(context, (i32)x, y);
            callback(context, spanMax, y);
        }
        if (y >= f.lastRow)
            return;
        y = (i64)y + step > f.lastRow ? f.lastRow : y + step;
    }
}

void GetUnitHotSpot(const UnitType* unit, i32* x, i32* y)
{
    const UnitInfoType* info = GetModelInfo(unit);
    *x = unit->x, *y = unit->y;
    // A hot spot of (0, 0) is the unit's own position, which is already set.
    if (!info || (info->hotSpotX == 0 && info->hotSpotY == 0))
        return;
    double radians = HeadingRadians(unit->heading);
    double c = TrigCosine(radians), s = TrigSine(radians);
    *x += (i32)(info->hotSpotX * c + info->hotSpotY * s);
    *y += (i32)(info->hotSpotY * c - info->hotSpotX * s);
}
