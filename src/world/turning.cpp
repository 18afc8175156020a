/*
 * Steps a unit's heading towards a point by at most its type's scaled turn rate, adjusting roll or
 * ground tilt to match, and tests whether a heading is already close enough. A unit standing
 * exactly on the point counts as facing it.
 */
#include "world/turning.h"

#include "platform/trig.h"
#include "unitinfo/unitinfo.h"
#include "world/heading.h"
#include "world/placement.h"
#include "world/unitrow.h"
#include "world/units.h"

#include <cstdlib>

static int IsAt(const UnitType* unit, i32 x, i32 y)
{
    return unit->x == x && unit->y == y;
}

// Aircraft bank into a turn; the others settle on the ground.
static void TiltAfterTurn(UnitType* unit, i32 change, int turning)
{
    if (UnitRow(unit).category == CATEGORY_AIR) {
        // A turning step of 10 rolls most aircraft by 20 and the two named types by 40. The last
        // step rolls by the remaining difference alone, so an aircraft already on its heading
        // levels out.
        i32 bank = !turning ? 1 : unit->type == UTYPE_GRATAR || unit->type == UTYPE_PHOENX ? 4 : 2;
        unit->roll = WrapAngle(bank * change);
    } else if (change) {
        SetUnitGroundTilt(unit);
    }
}

i32 TurnUnitToPoint(UnitType* unit, i32 x, i32 y, i32 rateScale)
{
    if (IsAt(unit, x, y))
        return 1;
    // A scale of 256 is the full rate; a turn rate of 40 at scale 128 gives 20.
    i32 step = (i32)UnitRow(unit).turnrate * rateScale >> 8;
    i32 desired = HeadingTowards(unit->x, unit->y, x, y);
    i32 diff = HeadingDifference(desired, unit->heading);
    if (std::abs(diff) > step) {
        i32 signedStep = diff > 0 ? step : -step;
        unit->heading = WrapAngle(unit->heading + signedStep);
        TiltAfterTurn(unit, signedStep, 1);
        return 0;
    }
    // The rest fits in one step, so the heading is set exactly and cannot overshoot.
    unit->heading = desired;
    TiltAfterTurn(unit, diff, 0);
    return 1;
}

i32 IsUnitFacingPoint(UnitType* unit, i32 x, i32 y, i32 snap)
{
    if (IsAt(unit, x, y))
        return 1;
    i32 desired = HeadingTowards(unit->x, unit->y, x, y);
    if (std::abs(HeadingDifference(desired, unit->heading)) > (i32)UnitRow(unit).turnrate)
        return 0;
    if (snap)
        unit->heading = desired;
    return 1;
}
